#pragma once
// Whole numbers as the balance shows them: group separators every three digits, no decimals
// ("N0" in a culture whose separator is the comma): 1234567 -> "1,234,567".
#include <cstdint>
#include <string>

namespace hokm {

std::string FormatN0(int64_t value);

}  // namespace hokm
