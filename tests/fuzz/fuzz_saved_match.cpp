// links: hokm_persistence
// The saved match's decoders. The text readers on any bytes and on every stored text of a
// store given as a dump: the lenient ones never fail, and what the strict ones accept is exactly
// the text that writing it back gives. The whole record read from that store: every entry it
// gives is in its kind's range, and an entry that is there but holds no such value is named.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_store.h"
#include "persistence/data_base_handler.h"
#include "persistence/saved_match.h"
#include "platform/prefs.h"

namespace {

void CheckText(std::string_view text) {
  std::vector<hokm::StoredCard> strict;
  const std::vector<hokm::StoredCard> lenient = hokm::ParseCardList(text);
  if (hokm::ParseCardListStrict(text, strict)) {
    std::string again;
    for (const hokm::StoredCard& c : strict) hokm::AppendCardText(again, c.suit, c.seat, c.number);
    if (again != text || lenient != strict) __builtin_trap();
  }
  hokm::StoredCard one;
  if (hokm::ParseCardTextStrict(text, one) &&
      hokm::CardText(one.suit, one.seat, one.number) != std::string(text) + "*")
    __builtin_trap();
  for (int pn = -1; pn <= 2; ++pn) {
    const int d = hokm::PairDigit(text, pn);
    if (d < -1 || d > 9) __builtin_trap();
  }
}

bool In(const std::optional<int>& v, int lo, int hi) {
  return !v || (*v >= lo && *v <= hi);
}

bool CardsFine(const std::optional<std::vector<hokm::StoredCard>>& cards) {
  if (!cards) return true;
  for (const hokm::StoredCard& c : *cards)
    if (c.suit < 0 || c.suit > 3 || c.seat < 0 || c.seat > 3 || c.number < 0 || c.number > 12)
      return false;
  return true;
}

void CheckRecord(const std::shared_ptr<hokm::MemoryPrefsDisk>& disk) {
  std::unique_ptr<hokm::PrefStores> stores = hokm::PrefStores::InMemory(disk);
  hokm::DataBaseHandler db(*stores);
  const hokm::SavedMatch m = db.ReadSavedMatch();
  bool ok = In(m.hakem, 0, 3) && In(m.seatToPlay, 0, 3) && In(m.difficulty, 0, 2) &&
            In(m.gameType, 0, 3) && In(m.hokm, 0, 3) && (!m.matchLength || *m.matchLength >= 1) &&
            (!m.handNumber || *m.handNumber >= 0) && CardsFine(m.field);
  for (int t = 0; t < 2; ++t)
    ok = ok && In(m.tricks[t], 0, 9) && In(m.points[t], 0, 9) && CardsFine(m.piles[t]);
  for (int i = 0; i < 4; ++i)
    ok = ok && In(m.maxOfCards[i], -1, 12) && In(m.typesGone[i], 0, 13) && CardsFine(m.hands[i]);
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  auto disk = hokm::fuzz::DiskFromDump(data, size);
  for (const auto& [key, value] : disk->obscured)
    if (const std::string* s = std::get_if<std::string>(&value)) CheckText(*s);
  CheckRecord(disk);
  return 0;
}
