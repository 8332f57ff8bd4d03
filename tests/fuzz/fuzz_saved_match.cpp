// links: hokm_persistence
// The saved match's text decoders on any bytes, and on the stored texts of a whole store given
// as a dump: the lenient readers never fail, and what the strict ones accept is exactly the
// text that writing it back gives.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_store.h"
#include "persistence/saved_match.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  auto disk = hokm::fuzz::DiskFromDump(data, size);
  for (const auto& [key, value] : disk->obscured)
    if (const std::string* s = std::get_if<std::string>(&value)) CheckText(*s);
  return 0;
}
