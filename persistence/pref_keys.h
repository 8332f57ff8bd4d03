#pragma once
// Every fixed key of the settings, the shop and the wallet, with its default. The key texts are
// what existing installs have on disk: never rename one.
#include <cstdint>

#include "platform/prefs.h"

namespace hokm::prefkeys {

// Obscured store.
inline constexpr const char* kSpeed = "speed";  // int: 0 slow, 1 normal, 2 fast, 3 very fast
inline constexpr int kSpeedDefault = 1;
inline constexpr const char* kSfx = "sfx";  // bool: sound effects on
inline constexpr bool kSfxDefault = true;
inline constexpr const char* kClick = "click";  // bool: tap-to-play (false: drag-to-play)
inline constexpr bool kClickDefault = true;
inline constexpr const char* kCoinCount = "coincount";  // int: the coin balance
inline constexpr int kCoinCountDefault = 50;
inline constexpr const char* kLastSpin = "lastspin";  // long: ms since the epoch, 0 never
inline constexpr int64_t kLastSpinDefault = 0;
// Ownership flags, followed by the catalog index: bool, default the catalog's own flag.
inline constexpr const char* kCardFrontOpen = "card";
inline constexpr const char* kCardBackOpen = "cardback";
inline constexpr const char* kBackOpen = "back";
inline constexpr const char* kAvatarOpen = "avatar";
// Selected catalog entries: int, default 0.
inline constexpr const char* kCurrCardFront = "cardcurr";
inline constexpr const char* kCurrCardBack = "cardbackcurr";
inline constexpr const char* kCurrBack = "backcurr";
inline constexpr const char* kCurrAvatar = "avatarcurr";

// Plain store, written and read directly by the screens that own them.
inline constexpr const char* kLang = "lang";  // int: 1 English, anything else Farsi
inline constexpr int kLangDefault = 0;
inline constexpr int kLangEnglish = 1;
// The one reading of "lang": English only when it is 1; 0, a missing key and any other value
// are Farsi.
inline constexpr bool IsEnglish(int lang) {
  return lang == kLangEnglish;
}
inline bool IsEnglish(const PlainPrefs& plain) {
  return IsEnglish(plain.GetInt(kLang, kLangDefault));
}
inline constexpr const char* kAvalin = "avalin";  // int: 1 once the first launch has run
inline constexpr int kAvalinDefault = 0;
inline constexpr const char* kLastReward = "lastreward";  // int: day of the year, -1 never
inline constexpr int kLastRewardDefault = -1;
inline constexpr const char* kNotId = "notid";  // int: scheduled reminder, 0 none
inline constexpr int kNotIdDefault = 0;
inline constexpr const char* kNpa = "npa";  // int: non-personalised adverts extra
inline constexpr int kNpaDefault = 1;
// The window's place and size when it last closed (desktop only): int, absent until then.
inline constexpr const char* kWindowX = "windowx";
inline constexpr const char* kWindowY = "windowy";
inline constexpr const char* kWindowWidth = "windowwidth";
inline constexpr const char* kWindowHeight = "windowheight";
inline constexpr const char* kRate = "rate";  // int: 1 once the user answered the rating prompt
// Our own: on the human's turn after a lead, the cards that may not be played show dimmed.
inline constexpr const char* kDimCards = "dimcards";  // int: 1 dim (default), 0 not
inline constexpr int kDimCardsDefault = 1;

}  // namespace hokm::prefkeys
