/*
 * Runs the home screen and its exit dialog. Awake claims the single instance and copies the
 * shipped settings; Start reads the stored state and subscribes to the wallet, whose changes then
 * redraw the balance. From there the screen's operations call the public methods, which hand the
 * work to the database, the store pages, the adverts, the wheel or the scene fade. Most of these
 * helpers are fetched when needed and tested for null, so a missing one drops its own effect and
 * leaves the rest working.
 */
#include "home/main_menu.h"

#include <cstdio>

#include "home/adverts.h"
#include "home/coin_format.h"
#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/home_config.h"
#include "home/home_texts.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/device.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "platform/wall_clock.h"
#include "rules/core.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/confirm_dialog.h"
#include "table/fade_manager.h"
#include "table/localized_text.h"
#include "table/panels.h"
#include "table/screen_stack.h"
#include "table/sound_manager.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// A panel with an AnimatedClose must open through it; one without is simply activated. Null is
// accepted, so callers can pass an unresolved link directly.
void OpenAnimated(Node* n) {
  if (n == nullptr) return;
  if (auto* a = n->GetComponent<AnimatedClose>())
    a->Open();
  else
    n->SetActive(true);
}

// The language is chosen at the moment of the call; a toast already handed over is not reworded
// here when the language changes.
void Toast(const char* en, const char* fa, int colour, float seconds) {
  if (ToastManager* t = ToastManager::Instance())
    t->ShowToast(IsEnglish() ? en : fa, colour, seconds);
}

}  // namespace

// ------------------------------------------------------------------ home start

void MainMenu::Awake() {
  // The settings are copied into members, so replacing them on this object leaves the shipped ones
  // untouched. If the wheel file could not be read, rewards holds eight empty labels.
  ClaimInstance(this, node());
  store = StorePages::Shipped();
  rewards = WheelConfig::Shipped().rewards;
}

void MainMenu::Start() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  // Decided once per home start: a match saved later during this visit does not enable it.
  if (Button* b = btnresume.Get(&node())) b->interactable = db != nullptr && db->HasResume();
  // The wheel, the daily gift, the shop and the video all pay or charge through the wallet.
  if (db) db->onCoinsChanged.Add(*this, [this] { updateCoins(); });
  // The listener hears only later changes, so the present balance is drawn by hand.
  updateCoins();
  updateAvatar();
  // The banner's place on this screen is the top edge, also after a visit to the table.
  AdvertGateway::Get().showBannerTop();
  // At start the prompt needs both a download link and, inside forceUpdate, a version above 1.
  // Called as an operation, forceUpdate tests the version alone.
  if (!CurrentUpdatePrompt().downloadLink.empty()) forceUpdate();
}

void MainMenu::Update() {
  // Comes first because the back key test below returns early on frames without that key.
  PlaceUpdateControl();
  // The back key closes what is open over the screen; with nothing open it asks to exit.
  if (ScreenStack::TakeBackKey() || !PointerInput::Get().GetKeyUp(Key::Back)) return;
  exitGame();
}

void MainMenu::updateCoins() {
  Text* t = txtcoins.Get(&node());
  if (t == nullptr) return;
  const DataBaseHandler* db = DataBaseHandler::Instance();
  // Shows 0 when there is no database.
  t->SetText(FormatN0(db ? db->GetCoinCoint() : 0));
}

void MainMenu::updateAvatar() {
  Image* im = imgavatar.Get(&node());
  const Core* core = Core::Instance();
  const DataBaseHandler* db = DataBaseHandler::Instance();
  if (im == nullptr || core == nullptr || core->lstavatars.empty()) return;
  const int i = db ? db->GetCurAvatar() : 0;
  // A stored index outside the list falls back to the first avatar: with five avatars, both 7 and
  // -1 show number 0. The list is known not to be empty by this point.
  const bool inside = i >= 0 && static_cast<size_t>(i) < core->lstavatars.size();
  im->sprite = core->lstavatars[inside ? static_cast<size_t>(i) : 0].avatar;
}

void MainMenu::forceUpdate() {
  const UpdatePrompt p = CurrentUpdatePrompt();
  if (p.minVer <= 1) return;
  // The cancel control is switched before placing, since PlaceUpdateControl reads its state, and
  // the box is opened before placing, since a control that is not active in the scene is left
  // alone. Placing it now avoids waiting for the next Update.
  if (Node* cancel = btncancelupdate.Get(&node())) cancel->SetActive(!p.isForceUpdate);
  OpenAnimated(forceupdateMsgbox.Get(&node()));
  PlaceUpdateControl();
}

void MainMenu::PlaceUpdateControl() {
  Node* cancel = btncancelupdate.Get(&node());
  Node* update = cancel && cancel->parent() ? cancel->parent()->Find("Update") : nullptr;
  auto* mirror = update ? update->GetComponent<MirrorInFarsi>() : nullptr;
  if (mirror == nullptr || !update->activeInHierarchy()) return;
  // Read once, before this method first moves the control. Reading it later could return the
  // centred 0 and lose the scene's own place.
  if (!updatePlaceKnown_) {
    updateX_ = mirror->englishX();
    updatePlaceKnown_ = true;
  }
  // Alone, the update control stands in the middle; beside Later, in its own place. Looked at
  // each frame, since a new layout of the canvas gives it the scene's place again.
  const float want = cancel->activeSelf() ? updateX_ : 0;
  // Written only on a difference, so a control already in place is not touched each frame.
  if (mirror->englishX() != want) mirror->SetEnglishX(want);
}

void MainMenu::downloadGame() {
  OpenDownloadLink();
}

// ------------------------------------------------------------------ leaving

void MainMenu::NewMatch() {
  Node* setup = setupPanel.Get(&node());
  auto open = [setup] {
    if (auto* panel = setup ? setup->GetComponent<GsettingCntrl>() : nullptr) panel->Show();
  };
  // Without a parent there is no node to hand to the question, so the panel is opened directly;
  // without the panel itself, open does nothing.
  if (setup == nullptr || setup->parent() == nullptr) return open();
  AskBeforeNewMatch(
      *setup->parent(), [this] { ResumeGame(); }, open);
}

void MainMenu::ResumeGame() {
  // The interstitial belongs to this path only; resume by itself goes straight to the match.
  ShowInterstitialIfReady();
  resume();
}

void MainMenu::resume() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  // Asked again because the resume control was decided once in Start, and other paths lead here as
  // well. The click sounds only when there is a match to resume.
  if (db == nullptr || !db->HasResume()) return;
  Click();
  if (FadeManager* f = FadeManager::Instance()) f->FadeToScene("Game");
}

void MainMenu::exitGame() {
  OpenAnimated(msgboxExit.Get(&node()));
}

void MainMenu::exit() {
  Device::Get().Quit();
}

// ------------------------------------------------------------------ store pages and sharing

void MainMenu::MarkRated() {
  // Saved at once, before the callers go on to open a store page.
  if (DataBaseHandler* db = DataBaseHandler::Instance()) {
    db->Prefs().SetInt(prefkeys::kRate, 1);
    db->Prefs().Save();
  }
}

void MainMenu::Rate() {
  MarkRated();
  store.OpenDetails(store.packageId);
}

void MainMenu::PelnikOpen() {
  MarkRated();
  // Takes the first sibling id, and SorvelOpen the second. Both set the same rated mark as Rate
  // does.
  store.OpenDetails(store.siblingIds[0]);
}

void MainMenu::SorvelOpen() {
  MarkRated();
  store.OpenDetails(store.siblingIds[1]);
}

void MainMenu::moreApps() {
  store.OpenDeveloperPage();
}

void MainMenu::OnClickRateUs() {
  Click();
  if (store.packageId.empty()) return;
  // The toast appears only when the device reports that it took the text.
  if (Device::Get().ShareText(store.productName, ShareText(store)))
    Toast(hometext::kSharedEn, hometext::kSharedFa, 1, kToastTime);
}

// ------------------------------------------------------------------ coins

void MainMenu::onVideoRewardClick() {
  Click();
  // Nothing is paid here. The coins come from onreward, which is handed over as the callback.
  RequestRewardedVideo(
      *this, [this] { onreward(); }, RewardOffer::Coins);
}

void MainMenu::onreward() {
  Toast(hometext::kVideoRewardEn, hometext::kVideoRewardFa, 1, kToastTime);
  // The balance on screen needs no refresh here: the wallet's change event reaches updateCoins
  // through the listener added in Start.
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->AddCoinCount(kVideoCoins);
}

void MainMenu::checktime() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  const int64_t lastspin = db ? db->getLastSpin() : 0;
  // Read once, so the time kept in Core and the time used for the availability are the same
  // moment, in milliseconds. Without a database the last spin counts as 0, and without Core the
  // interval is 6.
  const int64_t now = WallClock::Get().NowMs();
  Core* core = Core::Instance();
  if (core) core->dt = now;
  const WheelAvailability a = ComputeWheelAvailability(lastspin, now, core ? core->spinhours : 6);
  showWheelFor(a.available, a.remainingMs, a.lastspin);
}

void MainMenu::showSpin() {
  showWheelFor(true, 0, 0);
}

void MainMenu::showWheelFor(bool available, int64_t remainingMs, int64_t lastspin) {
  if (FortuneWheelManager* w = wheelmanager.Get(&node()))
    w->init(rewards, available, remainingMs, lastspin);
}

void MainMenu::ComingSoon() {
  Toast(hometext::kComingSoonEn, hometext::kComingSoonFa, 0, kToastTime);
}

void MainMenu::ToggleLanguage() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  if (db == nullptr) return;
  // Stored before the event is raised, so that listeners asking for the language get the new one.
  db->Prefs().SetInt(prefkeys::kLang, IsEnglish() ? 0 : prefkeys::kLangEnglish);
  db->Prefs().Save();
  if (Core* core = Core::Instance()) core->onChangeLang.Raise();
  updateCoins();
}

// ------------------------------------------------------------------ the exit dialog

void MsgboxExit::Start() {
  // The width is taken before Update first writes the size. If the first child or its
  // RectTransform is missing, rectt stays null and the frame is never resized.
  if (Node* first = node().GetChild(0)) rectt = first->GetComponent<RectTransform>();
  if (rectt) initx = rectt->size().x;
}

void MsgboxExit::OnEnable() {
  if (Node* panel = adNativePanel.Get(&node())) panel->SetActive(false);
  // Here true means that this opening still has to put an advert in; Update sets it to false once
  // it does.
  nativeLoaded = true;
}

void MsgboxExit::Update() {
  const NativeAdvert* ad = LoadedNativeAdvert();
  // The height follows the advert on each frame, 717 with one and 420 without, while the filling
  // below happens once per opening.
  if (rectt) rectt->sizeDelta = {initx, ad ? kAdvertHeight : kPlainHeight};
  RawImage* icon = adIcon.Get(&node());
  if (!ad || !nativeLoaded || icon == nullptr) return;
  nativeLoaded = false;
  icon->texture = ad->iconTexture;
  RawImage* choices = adChoices.Get(&node());
  if (choices) choices->texture = ad->adChoicesTexture;
  Text* headline = adHeadline.Get(&node());
  Text* advertiser = adAdvertiser.Get(&node());
  Text* action = adCallToAction.Get(&node());
  // An advert with Farsi texts shows them in Farsi, right to left and aligned to the right; any
  // other shows its own texts as they come, left to right.
  const bool farsi = !IsEnglish() && !ad->headlineFa.empty();
  // The Farsi headline decides for all three texts, so one advert never mixes the two directions.
  auto put = [farsi](Text* t, const std::string& en, const std::string& fa, bool bold) {
    if (t == nullptr) return;
    ShowInLanguage(*t, farsi ? fa : en, !farsi, bold);
    // Only texts at the middle left or middle right change sides; a centred label keeps its
    // alignment.
    if (t->alignment == TextAnchor::MiddleLeft || t->alignment == TextAnchor::MiddleRight)
      t->alignment = farsi ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
  };
  put(headline, ad->headline, ad->headlineFa, true);
  put(advertiser, ad->advertiser, ad->advertiserFa, false);
  put(action, ad->callToAction, ad->callToActionFa, true);
  // Collects the parts that exist, so an unresolved link leaves its view out of the registration.
  std::vector<Node*> views;
  for (Component* c :
       std::initializer_list<Component*>{icon, choices, headline, action, advertiser})
    if (c) views.push_back(&c->node());
  RegisterNativeAdvertViews(views);
  // Shown last, once its pictures and texts are in place.
  if (Node* panel = adNativePanel.Get(&node())) panel->SetActive(true);
}

}  // namespace hokm
