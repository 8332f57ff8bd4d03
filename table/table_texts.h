#pragma once
// The table's own texts that code shows. Toasts are plain (left-to-right) widgets, so their
// Farsi is stored already shaped, in display order.
namespace hokm::tabletext {

inline constexpr const char* kWrongCardEn = "Incorrect card!";
inline constexpr const char* kWrongCardFa = "ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ";
inline constexpr const char* kRewardEn = "you earn 20 coins!";
inline constexpr const char* kRewardFa = "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾرﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 20";

}  // namespace hokm::tabletext
