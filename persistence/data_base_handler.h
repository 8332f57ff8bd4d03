#pragma once
// The facade over both preference stores: each accessor fixes its key, its store, its type and
// its default, so no caller spells a key. Every write is saved at once (inside a PrefsBatch the
// batch commits it), so a setting survives any exit.
#include <cstdint>
#include <string>
#include <vector>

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

class DataBaseHandler {
 public:
  // The first live handler becomes the instance; a later one, while it lives, is not used.
  explicit DataBaseHandler(PrefStores& stores);
  virtual ~DataBaseHandler();
  DataBaseHandler(const DataBaseHandler&) = delete;
  DataBaseHandler& operator=(const DataBaseHandler&) = delete;

  // Null when no handler lives.
  static DataBaseHandler* Instance() { return instance_; }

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
  // count is negative for a purchase; the sum saturates at the int range.
  void AddCoinCount(int count);

 protected:
  // The key text of an indexed entry: the fixed text followed by the index in decimal.
  static std::string IndexedKey(const char* key, int index);
  // Saves at once; inside a PrefsBatch the batch's end commits.
  void Save() { stores_.Save(); }

 private:
  PrefStores& stores_;
  CatalogDefaults catalog_;
  static DataBaseHandler* instance_;
};

}  // namespace hokm
