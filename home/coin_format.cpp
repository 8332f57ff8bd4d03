#include "home/coin_format.h"

namespace hokm {

std::string FormatN0(int64_t value) {
  // Unsigned, so the most negative value has a magnitude too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  int n = 0;
  do {
    if (n > 0 && n % 3 == 0) digits.push_back(',');
    digits.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    ++n;
  } while (magnitude != 0);
  if (value < 0) digits.push_back('-');
  return {digits.rbegin(), digits.rend()};
}

}  // namespace hokm
