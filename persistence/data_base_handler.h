#pragma once
// The facade over both preference stores: each accessor fixes its key, its store, its type and
// its default, so no caller spells a key. Every write is saved at once (inside a PrefsBatch the
// batch commits it), so a setting survives any exit.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "persistence/saved_match.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/prefs.h"

namespace hokm {

// The built-in ownership flag of every catalog entry (`isOpen`), by catalog index; the defaults
// of the ownership getters.
struct CatalogDefaults {
  std::vector<bool> cardFronts;
  std::vector<bool> cardBacks;
  std::vector<bool> backgrounds;
  std::vector<bool> avatars;
};

class DataBaseHandler : public SingleInstance<DataBaseHandler> {
 public:
  // The first live handler becomes the instance; a later one, while it lives, is not used.
  explicit DataBaseHandler(PrefStores& stores);
  virtual ~DataBaseHandler();
  DataBaseHandler(const DataBaseHandler&) = delete;
  DataBaseHandler& operator=(const DataBaseHandler&) = delete;

  void SetCatalogDefaults(CatalogDefaults defaults) { catalog_ = std::move(defaults); }
  const CatalogDefaults& catalogDefaults() const { return catalog_; }

  PrefStores& Stores() { return stores_; }
  PlainPrefs& Prefs() { return stores_.Plain(); }
  ObscuredPrefs& Obscured() { return stores_.Obscured(); }

  // Settings.
  void setSpeed(int val);
  int GetSpeed() const;
  void setSFX(bool val);
  bool GetSFX() const;
  void setCLICK(bool val);
  bool GetCLICK() const;
  void setLastSpin(int64_t spin);
  int64_t getLastSpin() const;

  // Shop: ownership by catalog index. An index outside its catalog owns nothing unless an entry
  // was stored for it.
  void SetCardFrontOpen(int index, bool val);
  bool GetIsCardFrontOpen(int index) const;
  void SetCardOpen(int index, bool val);
  bool GetIsCardOpen(int index) const;
  void SetBackOpen(int index, bool val);
  bool GetIsBackOpen(int index) const;
  void SetAvatarOpen(int index, bool val);
  bool GetIsAvatarOpen(int index) const;

  // Shop: the selected entry of each catalog.
  void SetCurrCardFront(int val);
  int GetCurrCardFront() const;
  void SetCurrCard(int val);
  int GetCurrCard() const;
  void SetCurrBack(int val);
  int GetCurBack() const;
  void SetCurrAvatar(int val);
  int GetCurAvatar() const;

  // Wallet: the balance lives only in the store.
  int GetCoinCoint() const;
  // count is negative for a purchase; the sum saturates at the int range. Raises
  // onCoinsChanged once the sum is stored.
  void AddCoinCount(int count);
  // Raised after every change of the balance, whoever made it; a listener reads the balance
  // again. Screens that show it listen with themselves as owner, so a screen gone is not called.
  Event<> onCoinsChanged;

  // Saved match (defined in saved_match.cpp). Every writer saves at once; the table wraps the
  // writes of one step of play in a PrefsBatch so they reach disk together.
  SavedMatchKeys matchKeys;

  void SetResumeOn();
  void SetResumeOff();
  bool HasResume() const;
  // The hand of seat `id`, every card written with seat `id`.
  void SetHandCards(const std::vector<StoredCard>& cards, int id) {
    SetHandCards(std::span<const StoredCard>(cards), id);
  }
  void SetHandCards(std::span<const StoredCard> cards, int id);
  // Appends to the trick in progress; `isOwn` is not used.
  void AddCardToField(bool isOwn, const StoredCard& card);
  void ResetFieldCards();
  // Appends to team 1's won pile when `isOwn`, else to team 2's.
  void AddCardToWin(bool isOwn, const StoredCard& card);
  // Both won piles emptied; the hands are left as they are.
  void ResetHandCards();
  void SetScore(int p1, int p2);
  int GetScore(int pn) const;
  void SetResult(int p1, int p2);
  int GetResult(int pn) const;
  void SetHokm(int id);
  // The stored suit when it is 1, 2 or 3; 0 for 0, an absent entry or anything else.
  int GetHokm() const;
  void SetHokmPlayer(int id);
  int GetHokmPlayer() const;
  void SetCurrentPlayer(int id);
  int GetCurrentPlayer() const;
  void SetDifficulity(int d);
  int GetDifficulity() const;
  void SetDastCount(int dast);
  int GetDastCount() const;
  void SetPlayerName(int id, const std::string& name);
  std::string GetPlayerName(int id) const;
  void SetPlayerAvatar(int id, int indx);
  int GetPlayerAvatar(int id) const;
  void SetMaxOfCards(int index, int num);
  int GetMaxOfCards(int index) const;
  void SetTypesGone(int index, int num);
  int GetTypesGone(int index) const;
  void SetNadare(int index, int pid, bool nad);
  int GetNadare(int index, int pid) const;
  void SetAIHokmLazem(bool hl);
  int GetAIHokmLazem() const;

  // The variant of the hand (GameType 0..3); -1 when the record has none.
  void SetGameType(int type);
  int GetGameType() const;
  // The match's variant option; off when the record has none.
  void SetWithSaras(bool on);
  bool GetWithSaras() const;
  // Set while a hand is dealt and its trump chosen: the record then describes no position.
  void SetDealing(bool on);
  bool GetDealing() const;
  void SetHandNumber(int n);
  int GetHandNumber() const;

  // Parses one card text (without its "*") into the handler's one sample card; the same object
  // is returned by every call.
  SampleCard& GetSampleCard(std::string_view s);
  // Every entry of the saved match, each checked for presence and for its kind's range.
  SavedMatch ReadSavedMatch() const;

 protected:
  // The key text of an indexed entry: the fixed text followed by the index in decimal.
  static std::string IndexedKey(const char* key, int index);
  // Saves at once; inside a PrefsBatch the batch's end commits.
  void Save() { stores_.Save(); }

 private:
  void AppendTo(const std::string& key, const StoredCard& card);

  PrefStores& stores_;
  CatalogDefaults catalog_;
  SampleCard sample_;
  // Where the card texts of a write are put together, kept between writes.
  std::string text_;
};

}  // namespace hokm
