#pragma once
// The table's own texts that code shows. Toasts are plain (left-to-right) widgets, so their
// Farsi is stored already shaped, in display order.
namespace hokm::tabletext {

inline constexpr const char* kWrongCardEn = "Incorrect card!";
inline constexpr const char* kWrongCardFa = "ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ";
inline constexpr const char* kRewardEn = "you earn 20 coins!";
inline constexpr const char* kRewardFa = "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾرﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 20";
// The trump countdown ran out and chose this suit (Del, Pik, Khesht, Khaj); the Farsi reads
// "وقت تمام شد: حکم دل ♥" and so on.
inline constexpr const char* kTimerTrumpEn[] = {
    "Time's up: Hearts ♥ is trump", "Time's up: Spades ♠ is trump",
    "Time's up: Diamonds ♦ is trump", "Time's up: Clubs ♣ is trump"};
inline constexpr const char* kTimerTrumpFa[] = {"♥ ﻝﺩ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ", "♠ ﮏﯿﭘ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ",
                                                "♦ ﺖﺸﺧ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ", "♣ ﺝﺎﺧ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ"};

}  // namespace hokm::tabletext
