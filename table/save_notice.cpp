/*
 * Turns the store's save-failure signal into a repeating toast. Changed starts one Remind routine
 * on failure and stops it on success; shownAt_ outlives the routine, so a new failure still
 * respects the interval.
 */
#include "table/save_notice.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/prefs.h"
#include "table/localized_text.h"
#include "table/table_texts.h"
#include "table/toast_manager.h"

namespace hokm {

void SaveNotice::Awake() {
  stores_.saveFailingChanged.Add(*this, [this](bool failing) { Changed(failing); });
  // The subscription reports changes, so a failure already under way is picked up here.
  if (stores_.SaveFailing()) Changed(true);
}

const char* SaveNotice::Text() {
  return IsEnglish() ? tabletext::kNotSavedEn : tabletext::kNotSavedFa;
}

void SaveNotice::Changed(bool failing) {
  if (failing) {
    std::fprintf(stderr, "hokm: progress not saved: %s\n", stores_.SaveError().c_str());
    if (!reminder_.IsRunning()) reminder_ = StartRoutine(Remind());
    return;
  }
  std::fprintf(stderr, "hokm: progress is saved again\n");
  Scheduler::Main().Stop(reminder_);
  if (ToastManager* t = ToastManager::Instance()) {
    // Both texts, as the language may have changed since the toast.
    t->Withdraw(tabletext::kNotSavedEn);
    t->Withdraw(tabletext::kNotSavedFa);
  }
}

Routine SaveNotice::Remind() {
  // Never inside the failed save that started it: the first wait is at least one frame.
  for (bool first = true;; first = false) {
    // Shown at 100 s and failing anew at 130 s, it waits 100 + 60 - 130 = 30 s.
    const double wait = shownAt_ + kRepeatSeconds - Time::realtimeSinceStartup();
    co_await WaitForSecondsRealtime{wait > 0 ? wait : 0};
    if (!first) {
      // A success stops this routine and withdraws the toast.
      stores_.Save();
      if (!stores_.SaveFailing()) co_return;
    }
    shownAt_ = Time::realtimeSinceStartup();
    if (ToastManager* t = ToastManager::Instance()) t->ShowToast(Text(), 2, kShowSeconds);
  }
}

}  // namespace hokm
