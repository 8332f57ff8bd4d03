#pragma once
// The table's own texts that code shows. Toasts are plain (left-to-right) widgets, so their
// Farsi is stored already shaped, in display order.
namespace hokm::tabletext {

inline constexpr const char* kWrongCardEn = "Incorrect card!";
inline constexpr const char* kWrongCardFa = "ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ";
inline constexpr const char* kRewardEn = "you earn 20 coins!";
inline constexpr const char* kRewardFa = "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾرﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 20";
// The trump countdown ran out and chose this suit (Del, Pik, Khesht, Khaj); the Farsi reads
// "وقت تمام شد: حکم دل ♥" (time is up: the trump is hearts) and so on. Short enough for one line.
inline constexpr const char* kTimerTrumpEn[] = {"Trump chosen: Hearts ♥", "Trump chosen: Spades ♠",
                                                "Trump chosen: Diamonds ♦",
                                                "Trump chosen: Clubs ♣"};
inline constexpr const char* kTimerTrumpFa[] = {"♥ ﻝﺩ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ", "♠ ﮏﯿﭘ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ",
                                                "♦ ﺖﺸﺧ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ", "♣ ﺝﺎﺧ ﻢﮑﺣ :ﺪﺷ ﻡﺎﻤﺗ ﺖﻗﻭ"};
// Saves are failing (a full disk, files made read-only); the Farsi reads "پیشرفت بازی ذخیره
// نمی‌شود!" (the game's progress is not being saved), shaped with the non-joiner of
// نمی‌شود.
inline constexpr const char* kNotSavedEn = "Progress is not being saved!";
inline constexpr const char* kNotSavedFa = "!ﺩﻮﺷﯽﻤﻧ ﻩﺮﯿﺧﺫ ﯼﺯﺎﺑ ﺖﻓﺮﺸﯿﭘ";

// The no-trump variants' names under their icon at the table, by choice code 4, 5, 6 (Saras,
// Naras, Taknaras), as the trump panel names them.
inline constexpr const char* kVariantNameEn[] = {"Saras", "Naras", "Taknaras"};
inline constexpr const char* kVariantNameFa[] = {"سرس", "نرس", "تک‌نرس"};

}  // namespace hokm::tabletext
