/*
 * Fills the settings panel and stores each choice as soon as it is made. show() loads the
 * pictures, the speed, the toggles and the language from their stored values, and it has to run
 * before the step controls are used, because these move currspeedindx and currlangindx from where
 * it left them. Speed and language changes are stored first and then announced through Core's
 * events, so that other screens can read the new value.
 */
#include "home/settings_screen.h"

#include "home/shop.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/ui/widgets.h"
#include "rules/core.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/localized_text.h"
#include "table/sound_manager.h"
#include "table/trick_follow.h"

namespace hokm {

namespace {

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

void RaiseSpeedChanged() {
  if (Core* core = Core::Instance()) core->onSpeedChanged.Raise();
}

void RaiseLangChanged() {
  if (Core* core = Core::Instance()) core->onChangeLang.Raise();
}

void StoreLang(int lang) {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) {
    db->Prefs().SetInt(prefkeys::kLang, lang);
    db->Prefs().Save();
  }
}

// The list must not be empty, since an element is taken from it; the widget then keeps the picture
// it has.
void Picture(Image* im, const std::vector<cardShop>& list, int current) {
  if (im == nullptr || list.empty()) return;
  im->sprite = list[ShownIndex(current, list.size())].img;
}

}  // namespace

void settingCtrl::SetInteractable(SceneLink<Button>& b, bool on) {
  if (Button* button = b.Get(&node())) button->interactable = on;
}

void settingCtrl::show() {
  // Opens through AnimatedClose when the panel has one, and activates the node otherwise.
  if (auto* a = node().GetComponent<AnimatedClose>())
    a->Open();
  else
    node().SetActive(true);
  ShowPreviews();
  Click();
  ShowSpeed();
  // Filled before their listeners are put back, so filling them stores nothing.
  const DataBaseHandler* db = DataBaseHandler::Instance();
  if (Toggle* t = sfxToggle.Get(&node())) {
    // Removing the listeners also keeps them from piling up, since show() adds them again at each
    // opening. Without a database the sound and click toggles show as on.
    t->onValueChanged.RemoveAll();
    t->SetIsOn(db == nullptr || db->GetSFX());
    t->onValueChanged.Add(*this, [this](bool v) { onValueChanged(v); });
  }
  if (Toggle* t = clickToggle.Get(&node())) {
    t->onValueChanged.RemoveAll();
    t->SetIsOn(db == nullptr || db->GetCLICK());
    t->onValueChanged.Add(*this, [this](bool v) { onValueChanged2(v); });
  }
  if (Toggle* t = dimToggle.Get(&node())) {
    t->onValueChanged.RemoveAll();
    t->SetIsOn(DimIllegalCardsOn());
    t->onValueChanged.Add(*this, [this](bool v) { onDimChanged(v); });
  }
  if (Toggle* t = adsToggle.Get(&node())) {
    t->onValueChanged.RemoveAll();
    t->SetIsOn(AdvertGateway::Get().AdvertsAllowed());
    t->onValueChanged.Add(*this, [this](bool v) { onAdsChanged(v); });
  }
  const bool english = IsEnglish();
  if (Text* t = txtlang.Get(&node()))
    t->SetText(english ? settingstext::kEnglish : settingstext::kFarsi);
  // 1 stands for English and 0 for Farsi. Only the arrow towards the other language is left
  // usable.
  currlangindx = english ? 1 : 0;
  SetInteractable(btnlangnext, !english);
  SetInteractable(btnlangprev, english);
}

void settingCtrl::ShowPreviews() {
  const Core* core = Core::Instance();
  const DataBaseHandler* db = DataBaseHandler::Instance();
  if (core == nullptr) return;
  // Read again at each opening, so a card or back chosen since the last one is shown. Without a
  // database index 0 is used; without Core the pictures stay as they are.
  Picture(imgcard.Get(&node()), core->lstcards, db ? db->GetCurrCard() : 0);
  Picture(imgcardfront.Get(&node()), core->lstcardsfront, db ? db->GetCurrCardFront() : 0);
  Picture(imgback.Get(&node()), core->lstbacks, db ? db->GetCurBack() : 0);
}

void settingCtrl::ShowSpeedLabel() {
  Text* t = txtspeed.Get(&node());
  // The index goes straight into the label arrays below, so anything outside 0 to kSpeedSteps - 1
  // must stop here.
  if (t == nullptr || currspeedindx < 0 || currspeedindx >= settingstext::kSpeedSteps) return;
  const bool english = IsEnglish();
  const auto i = static_cast<size_t>(currspeedindx);
  ShowInLanguage(*t, english ? settingstext::kSpeedEn[i] : settingstext::kSpeedFa[i], english,
                 true);
}

void settingCtrl::StoreSpeed() {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->setSpeed(currspeedindx);
}

void settingCtrl::ShowSpeed() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  // Takes the stored step again and drops whatever the index held before; without a database it is
  // the default speed.
  currspeedindx = db ? db->GetSpeed() : prefkeys::kSpeedDefault;
  ShowSpeedLabel();
  if (currspeedindx > 0) SetInteractable(btnspeedprev, true);
  if (currspeedindx == settingstext::kSpeedSteps - 1) SetInteractable(btnspeednext, false);
  Click();
}

void settingCtrl::NextSpeed() {
  Click();
  SetInteractable(btnspeednext, true);
  ++currspeedindx;
  // The index has already moved, so a step past the end is neither shown nor stored. Reaching
  // kSpeedSteps - 1 switches the next control off again, after it was enabled above.
  if (currspeedindx >= 0 && currspeedindx < settingstext::kSpeedSteps) {
    ShowSpeedLabel();
    StoreSpeed();
  }
  if (currspeedindx > 0) SetInteractable(btnspeedprev, true);
  if (currspeedindx > settingstext::kSpeedSteps - 2) SetInteractable(btnspeednext, false);
  RaiseSpeedChanged();
}

void settingCtrl::PreSpeed() {
  Click();
  --currspeedindx;
  // The same guard at the lower end: from 1 the step to 0 is shown and stored, and the previous
  // control is then switched off.
  if (currspeedindx >= 0 && currspeedindx < settingstext::kSpeedSteps) {
    ShowSpeedLabel();
    StoreSpeed();
  }
  SetInteractable(btnspeednext, true);
  if (currspeedindx <= 0) SetInteractable(btnspeedprev, false);
  RaiseSpeedChanged();
}

void settingCtrl::Speed() {
  Click();
  // One control that goes round: 0 to 1, 1 to 2, then 2 back to 0. Both arrows are set from the
  // new step, so they agree with it after the jump back.
  currspeedindx = currspeedindx >= 2 ? 0 : currspeedindx + 1;
  ShowSpeedLabel();
  StoreSpeed();
  SetInteractable(btnspeedprev, currspeedindx > 0);
  SetInteractable(btnspeednext, currspeedindx < settingstext::kSpeedSteps - 1);
  RaiseSpeedChanged();
}

void settingCtrl::NextLang() {
  Click();
  SetInteractable(btnlangnext, true);
  ++currlangindx;
  // Only the step from 0 to 1 changes the stored language; any other index leaves it alone.
  if (currlangindx == 1) {
    if (Text* t = txtlang.Get(&node())) t->SetText(settingstext::kEnglish);
    StoreLang(prefkeys::kLangEnglish);
  }
  RaiseLangChanged();
  if (currlangindx >= 1) {
    SetInteractable(btnlangprev, true);
    SetInteractable(btnlangnext, false);
  }
  // The speed label is worded by language, so it is written again once the new language is stored.
  ShowSpeed();
}

void settingCtrl::PreLang() {
  Click();
  --currlangindx;
  // The mirror of NextLang: the step from 1 to 0 stores Farsi, again before the event goes out.
  if (currlangindx == 0) {
    if (Text* t = txtlang.Get(&node())) t->SetText(settingstext::kFarsi);
    StoreLang(0);
  }
  RaiseLangChanged();
  SetInteractable(btnlangnext, true);
  if (currlangindx <= 0) SetInteractable(btnlangprev, false);
  ShowSpeed();
}

void settingCtrl::Lang() {
  // Chooses by the language in force, while the two steps count from currlangindx; show() sets the
  // two to agree. In English the index is 1, so PreLang brings it to 0.
  if (IsEnglish())
    PreLang();
  else
    NextLang();
}

void settingCtrl::onValueChanged(bool val) {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->setSFX(val);
}

void settingCtrl::onValueChanged2(bool val) {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->setCLICK(val);
}

void settingCtrl::onAdsChanged(bool val) {
  // Goes to the advert gateway, the same place show() reads this toggle from, and not to the
  // preferences here.
  AdvertGateway::Get().SetAdvertsAllowed(val);
}

void settingCtrl::onDimChanged(bool val) {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) {
    // Kept as 1 or 0 and saved at once, so the choice does not wait for the panel to close.
    db->Prefs().SetInt(prefkeys::kDimCards, val ? 1 : 0);
    db->Prefs().Save();
  }
}

}  // namespace hokm
