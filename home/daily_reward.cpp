/*
 * Shows the daily offer by comparing a stored day with today, and pays coins for a watched video.
 * Start runs check; collect only asks for the video, and onReward pays once it is earned. The day
 * onReward stores is what the next check reads.
 */
#include "home/daily_reward.h"

#include <cstdio>

#include "home/adverts.h"
#include "home/home_texts.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/wall_clock.h"
#include "table/localized_text.h"
#include "table/toast_manager.h"

namespace hokm {

void DailyReward::check() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  const int last = db ? db->Prefs().GetInt(prefkeys::kLastReward, prefkeys::kLastRewardDefault)
                      : prefkeys::kLastRewardDefault;
  // Only logs: a stored 400 equals no day from 1 to 366, so the offer still shows below.
  if (last != prefkeys::kLastRewardDefault && (last < 1 || last > 366))
    std::fprintf(stderr,
                 "hokm: the stored day of the last daily reward (%d) is no day of the year; "
                 "ignored\n",
                 last);
  if (Node* offer = Offer()) offer->SetActive(last != WallClock::Get().LocalDayOfYear());
}

void DailyReward::collect() {
  RequestRewardedVideo(
      *this, [this] { onReward(); }, RewardOffer::DailyGift);
}

void DailyReward::onReward() {
  if (ToastManager* t = ToastManager::Instance())
    t->ShowToast(IsEnglish() ? hometext::kDailyRewardEn : hometext::kDailyRewardFa, 1, kToastTime);
  DataBaseHandler* db = DataBaseHandler::Instance();
  if (db) db->AddCoinCount(kCoins);
  if (db) {
    // The day is read when the reward arrives: a video requested on day 100 but earned on day 101
    // uses up day 101.
    db->Prefs().SetInt(prefkeys::kLastReward, WallClock::Get().LocalDayOfYear());
    db->Prefs().Save();
  }
  if (Node* offer = Offer()) offer->SetActive(false);
}

bool DailyReward::offerShown() const {
  const Node* offer = Offer();
  return offer && offer->activeSelf();
}

}  // namespace hokm
