#pragma once
// The home screen's own texts that code shows. Toasts are plain (left-to-right) widgets, so their
// Farsi is stored already shaped, in display order.
namespace hokm::hometext {

inline constexpr const char* kDailyRewardEn = "you earn 50 coins!";
inline constexpr const char* kDailyRewardFa = "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾﺭﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 50";
// Differs from the table's text in one letter (the isolated form of RE).
inline constexpr const char* kVideoRewardEn = "you earn 20 coins!";
inline constexpr const char* kVideoRewardFa = "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾﺭﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 20";

// The share text around the product name and the store page's web address.
inline constexpr const char* kShareBeforeName = "بازی ";
inline constexpr const char* kShareAfterName = " رو نصب کن و از بازی لذت ببر \n ";

// The share toast of a desktop, where the text goes to the clipboard.
inline constexpr const char* kSharedEn = "Invitation copied";
inline constexpr const char* kSharedFa = "ﺪﺷ ﯽﭙﮐ ﺕﻮﻋﺩ ﻦﺘﻣ";

// The controls whose screens come later.
inline constexpr const char* kComingSoonEn = "Coming soon";
inline constexpr const char* kComingSoonFa = "ﯼﺩﻭﺯ ﻪﺑ";

}  // namespace hokm::hometext
