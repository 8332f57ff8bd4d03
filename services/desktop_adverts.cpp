/*
 * Plays the part of an advertising service with built-in house adverts. DesktopAdvertService
 * answers consent, initialisation and load requests according to its settings, while
 * HouseAdvertScreen owns the panels and runs the timers. A load waits on the screen, then hands
 * over a small advert object whose Show opens a panel; the end of the countdown calls the reward
 * callback and closing calls the other. The screen keeps its per-panel state in arrays, with index
 * 0 for the interstitial and 1 for the video. The user's consent lives in the stored preferences
 * and is read again at each check.
 */
#include "services/desktop_adverts.h"

#include "persistence/data_base_handler.h"
#include "platform/store_pages.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "table/lang_switcher.h"
#include "table/localized_text.h"
#include "table/screen_stack.h"

namespace hokm {

namespace {

// The stored answers; 0, also the result without a database, means not answered yet.
constexpr int kConsentAllowed = 1;
constexpr int kConsentRefused = 2;

int StoredConsent() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  return db ? db->Prefs().GetInt(DesktopAdvertService::kConsentKey, 0) : 0;
}

Node* Child(Node* panel, const char* path) {
  return panel ? panel->Find(path) : nullptr;
}

// Puts both forms of a text into a label that follows the language.
void SetLabel(Node* label, const std::string& fa, const std::string& en) {
  if (label == nullptr) return;
  // A switcher gets both texts, so it can change them with the language later. A plain Text gets
  // only the form for the present language.
  if (auto* sw = label->GetComponent<LangSwitcher>()) {
    sw->inittext = fa;
    sw->engText = en;
    sw->onchangelang();
  } else if (Text* t = label->GetComponent<Text>()) {
    const bool english = IsEnglish();
    ShowInLanguage(*t, english ? en : fa, english);
  }
}

// Runs `then` after `seconds` of real time, on the screen; false when there is no screen.
bool AfterOnScreen(double seconds, std::function<void()> then) {
  HouseAdvertScreen* s = HouseAdvertScreen::Instance();
  // With false, `then` will never run, so a caller that owes an answer has to give it itself.
  if (s == nullptr) return false;
  // The wait and the function are parameters because they are kept in the coroutine frame;
  // captures would die with the temporary lambda.
  s->StartRoutine([](double wait, std::function<void()> fn) -> Routine {
    co_await WaitForSecondsRealtime{wait};
    fn();
  }(seconds, std::move(then)));
  return true;
}

// ------------------------------------------------------------------ the advert objects

class HouseBanner : public BannerView {
 public:
  // Holds the service by reference, so the service must outlive its banners.
  HouseBanner(DesktopAdvertService& service, BannerPosition position)
      : service_(service), position_(position) {}
  ~HouseBanner() override {
    *loaded_ = false;
    // Gives back the room reserved on the screens; hiding the strip itself is left to Destroy.
    SetCanvasStrip({});
  }
  void Load(const AdExtras&, std::function<void()> onLoaded) override {
    const AdvertLoadRule& rule = service_.settings().banner;
    // A failing banner stays silent: the interface has a callback for success only.
    if (rule.fail) return;
    auto loaded = loaded_;
    AfterOnScreen(rule.delaySeconds, [this, loaded, onLoaded] {
      // Must come before any use of a member: the flag is shared with this callback and outlives
      // the banner, while `this` may already be gone.
      if (!*loaded) return;
      // Placed before it is shown, because Show reserves room on the side that the anchors name.
      Place();
      Show();
      if (onLoaded) onLoaded();
    });
  }
  void Show() override {
    if (Node* b = Strip()) b->SetActive(true);
    Reserve();
  }
  void Hide() override {
    if (Node* b = Strip()) b->SetActive(false);
    Reserve();
  }
  void SetPosition(BannerPosition position) override {
    position_ = position;
    Place();
    Reserve();
  }
  void Destroy() override {
    *loaded_ = false;
    Hide();
  }

 private:
  // The strip node belongs to the screen, not to the banner, and is looked up at each use; without
  // a screen there is none.
  static Node* Strip() {
    HouseAdvertScreen* s = HouseAdvertScreen::Instance();
    return s ? s->banner.Get(&s->node()) : nullptr;
  }
  void Place() {
    Node* b = Strip();
    RectTransform* r = b ? b->GetComponent<RectTransform>() : nullptr;
    if (r == nullptr) return;
    const bool top = position_ == BannerPosition::Top || position_ == BannerPosition::TopLeft ||
                     position_ == BannerPosition::TopRight;
    // The three top positions give 1 and all others 0. With anchors and pivot at the same height,
    // the strip spans the full width and sits flush against that edge.
    const float y = top ? 1.0f : 0.0f;
    r->anchorMin = {0, y};
    r->anchorMax = {1, y};
    r->pivot = {0.5f, y};
    r->setAnchoredPosition({0, 0});
  }
  // The screens make room for the strip while it shows.
  void Reserve() {
    Node* b = Strip();
    const RectTransform* r = b ? b->GetComponent<RectTransform>() : nullptr;
    // A strip hidden by itself or through a parent reserves nothing.
    if (r == nullptr || !b->activeInHierarchy()) {
      SetCanvasStrip({});
      return;
    }
    const float h = r->size().y;
    // A strip 100 high gives {100, 0} when anchored at the top and {0, 100} at the bottom.
    SetCanvasStrip(r->anchorMin.y > 0.5f ? CanvasStrip{h, 0} : CanvasStrip{0, h});
  }

  DesktopAdvertService& service_;
  BannerPosition position_;
  // True from construction: it says that the banner is still wanted, not that it has loaded.
  // Destroy and the destructor clear it to cancel a pending load.
  std::shared_ptr<bool> loaded_ = std::make_shared<bool>(true);
};

class HouseInterstitial : public InterstitialAdvert {
 public:
  HouseInterstitial(double seconds, bool autoClose) : seconds_(seconds), autoClose_(autoClose) {}
  // An advert can be shown once; Destroy uses the same flag to rule out a later showing.
  bool CanShowAd() const override { return !shown_ && HouseAdvertScreen::Instance() != nullptr; }
  void Show(std::function<void()> onClosed) override {
    HouseAdvertScreen* s = HouseAdvertScreen::Instance();
    if (s == nullptr || shown_) return;
    shown_ = true;
    // An interstitial has nothing to pay, so it passes only the closing callback.
    s->ShowPanel(false, seconds_, autoClose_, {}, std::move(onClosed));
  }
  // Prevents a future showing but does not close a panel that is already open.
  void Destroy() override { shown_ = true; }
  std::string ResponseInfo() const override { return "house advert: the shop"; }

 private:
  double seconds_;
  bool autoClose_;
  bool shown_ = false;
};

class HouseRewarded : public RewardedAdvert {
 public:
  HouseRewarded(double seconds, bool autoClose) : seconds_(seconds), autoClose_(autoClose) {}
  bool CanShowAd() const override { return !shown_ && HouseAdvertScreen::Instance() != nullptr; }
  void Show(std::function<void()> onReward) override {
    HouseAdvertScreen* s = HouseAdvertScreen::Instance();
    if (s == nullptr || shown_) return;
    shown_ = true;
    // The reward goes in as the countdown's callback, so it is paid when the time is up, not when
    // the panel closes.
    s->ShowPanel(true, seconds_, autoClose_, std::move(onReward), {});
  }
  void Destroy() override { shown_ = true; }
  std::string ResponseInfo() const override { return "house advert: the wheel"; }

 private:
  double seconds_;
  bool autoClose_;
  bool shown_ = false;
};

// Ours speaks both languages; the exit dialog shows the one the game is in.
class HouseNative : public NativeAd {
 public:
  std::string headline() const override { return "Free coins every day"; }
  std::string advertiser() const override { return "Hokm"; }
  std::string callToAction() const override { return "Play"; }
  std::string headlineFa() const override { return "هر روز سکهٔ رایگان"; }
  std::string advertiserFa() const override { return "حکم"; }
  std::string callToActionFa() const override { return "بازی کنید"; }
  std::string iconTexture() const override { return "art/adverts/icon.png"; }
  std::string adChoicesTexture() const override { return "art/adverts/adchoices.png"; }
  // As an outside advertiser's would, the call to action's box becomes a control that opens the
  // advertised app's store page.
  void RegisterViews(const std::vector<Node*>& views) override {
    registered_ = views.size();
    for (Node* v : views) {
      const Text* t = v ? v->GetComponent<Text>() : nullptr;
      Node* box = v ? v->parent() : nullptr;
      // Only the label with the call to action counts, and a box that already has a Button is
      // passed over, so registering the same views again adds no second click handler.
      if (t == nullptr || t->text() != callToAction() || box == nullptr ||
          box->GetComponent<Button>() != nullptr)
        continue;
      Button& b = box->AddComponent<Button>();
      b.onClick.Add(b, [] {
        const StorePages& store = StorePages::Shipped();
        store.OpenDetails(store.packageId);
      });
    }
  }

 private:
  size_t registered_ = 0;
};

}  // namespace

// ------------------------------------------------------------------ the screen

RewardOfferTexts TextsOfOffer(RewardOffer offer) {
  // The texts come in the order Farsi body, English body, Farsi earned, English earned.
  switch (offer) {
    case RewardOffer::DailyGift:
      return {"تا پایان ببینید و هدیهٔ امروز، ۵۰ سکه، را بگیرید.",
              "Watch to the end for today's 50 coins.", "تمام شد! ۵۰ سکه گرفتید.",
              "Done! 50 coins are yours."};
    case RewardOffer::WheelMultiplier:
      return {"تا پایان ببینید تا چرخ ضریب را بچرخانید.",
              "Watch to the end to spin the multiplier.", "تمام شد! چرخ ضریب آماده است.",
              "Done! The multiplier wheel is ready."};
    case RewardOffer::WheelSpin:
      return {"تا پایان ببینید و همین حالا گردونه را بچرخانید.",
              "Watch to the end for a spin of the wheel.", "تمام شد! گردونه آمادهٔ چرخش است.",
              "Done! Your spin is ready."};
    // Leaves the switch for the shared return below, which also serves any value outside the list.
    case RewardOffer::Coins:
      break;
  }
  return {"تا پایان ببینید و ۲۰ سکه بگیرید.", "Watch to the end to earn 20 coins.",
          "تمام شد! ۲۰ سکه گرفتید.", "Done! 20 coins are yours."};
}

std::string SecondsLeftText(int seconds, bool english) {
  const std::string n = std::to_string(seconds);
  // 1 gives "1 second left" and 5 gives "5 seconds left"; the Farsi form is the same for both.
  if (english) return n + (seconds == 1 ? " second left" : " seconds left");
  return PersianDigits(n) + " ثانیه مانده";
}

void HouseAdvertScreen::Awake() {
  if (!ClaimInstance(this, node())) return;
  Engine::Get().DontDestroyOnLoad(node());
}

Node* HouseAdvertScreen::Panel(bool video) {
  return (video ? rewarded : interstitial).Get(&node());
}

void HouseAdvertScreen::ShowPanel(bool video, double seconds, bool autoClose,
                                  std::function<void()> onDone, std::function<void()> onClosed) {
  Node* panel = Panel(video);
  // Without a panel nothing is stored and neither callback is called.
  if (panel == nullptr) return;
  const int i = video ? 1 : 0;
  onDone_[i] = std::move(onDone);
  onClosed_[i] = std::move(onClosed);
  panel->SetActive(true);
  if (video) {
    // The offer is read as the panel opens, so it must be set on the gateway before the video is
    // shown.
    const RewardOfferTexts texts = TextsOfOffer(AdvertGateway::Get().rewardOffer);
    SetLabel(Child(panel, "Body"), texts.bodyFa, texts.bodyEn);
    SetLabel(Child(panel, "Earned"), texts.earnedFa, texts.earnedEn);
  }
  // The panels are reused, so what the previous showing left visible is put back first.
  if (Node* earned = Child(panel, "Earned")) earned->SetActive(false);
  // The video can be closed from the start, at the price of the reward; the interstitial gets its
  // control when the countdown ends.
  if (Node* close = Child(panel, "Close")) close->SetActive(video);
  if (Node* count = Child(panel, "Countdown")) count->SetActive(true);
  // Must be set before the routine starts, which would otherwise take the panel for closed and end
  // at once.
  counting_[i] = true;
  StartRoutine(Countdown(video, seconds, autoClose));
  // Over everything: the back key closes it when its own control may.
  ScreenStack::Opened(*this, *panel, [this, video] { ClosePanel(video); });
}

Routine HouseAdvertScreen::Countdown(bool video, double seconds, bool autoClose) {
  const int i = video ? 1 : 0;
  Node* panel = Panel(video);
  Text* text = nullptr;
  if (Node* t = Child(panel, "Countdown/Text")) text = t->GetComponent<Text>();
  // The video's close control stands where the countdown does, so its seconds are also said in
  // words under the offer.
  Node* words = video ? Child(panel, "Left") : nullptr;
  if (words) words->SetActive(true);
  double left = seconds;
  // Closing the panel clears the flag, which ends the loop after the current wait. With zero
  // seconds the loop is skipped and the advert counts as finished.
  while (left > 0 && counting_[i]) {
    // Rounds up, so the display does not reach 0 while time is left: 2.5 shows 3, and exactly 3
    // shows 3 as well.
    const int whole = static_cast<int>(left + 0.999);
    if (text) text->SetText(std::to_string(whole));
    if (words)
      if (Text* t = words->GetComponent<Text>()) {
        const bool english = IsEnglish();
        ShowInLanguage(*t, SecondsLeftText(whole, english), english);
      }
    // The last step may be shorter: 2.5 seconds wait 1, 1 and 0.5, showing 3, 2 and 1.
    const double step = left < 1 ? left : 1;
    co_await WaitForSecondsRealtime{step};
    left -= step;
  }
  // Closed early: nothing is paid.
  if (!counting_[i]) co_return;
  // Cleared before the automatic close below, because ClosePanel refuses an interstitial that is
  // still counting.
  counting_[i] = false;
  if (words) words->SetActive(false);
  if (Node* count = Child(panel, "Countdown")) count->SetActive(false);
  if (Node* close = Child(panel, "Close")) close->SetActive(true);
  if (video)
    if (Node* earned = Child(panel, "Earned")) earned->SetActive(true);
  // Moved into a local first, so the running callback does not depend on a member that closing the
  // panel resets.
  if (auto done = std::move(onDone_[i])) done();
  // Closes without a click; the closing callback thus comes after the reward.
  if (autoClose) ClosePanel(video);
}

std::string HouseAdvertScreen::countdownText(bool video) {
  Node* t = Child(Panel(video), "Countdown/Text");
  Text* text = t ? t->GetComponent<Text>() : nullptr;
  // Returns an empty string when the panel or its label does not exist.
  return text ? text->text() : std::string();
}

bool HouseAdvertScreen::panelShown(bool video) {
  Node* p = Panel(video);
  return p && p->activeSelf();
}

void HouseAdvertScreen::ClosePanel(bool video) {
  Node* panel = Panel(video);
  // A panel that is not showing is ignored, so closing twice reports only once.
  if (panel == nullptr || !panel->activeSelf()) return;
  const int i = video ? 1 : 0;
  // An interstitial can only be closed once its countdown is over.
  if (!video && counting_[i]) return;
  // For a video closed early this tells the waiting countdown to stop without paying.
  counting_[i] = false;
  // Drops a reward not yet earned; after a full countdown it has already been taken.
  onDone_[i] = nullptr;
  panel->SetActive(false);
  ScreenStack::Closed(*panel);
  // Called last, when the panel is hidden and off the stack, so the callback finds the screen free
  // and may open something else.
  if (auto closed = std::move(onClosed_[i])) closed();
}

void HouseAdvertScreen::CloseInterstitial() {
  ClosePanel(false);
}

void HouseAdvertScreen::CloseRewarded() {
  ClosePanel(true);
}

void HouseAdvertScreen::ShowConsent(std::function<void(bool)> answered) {
  consentAnswered_ = std::move(answered);
  if (Node* c = consent.Get(&node())) {
    c->SetActive(true);
    // Answered by its buttons only.
    ScreenStack::Opened(*this, *c, {});
  }
}

void HouseAdvertScreen::AnswerConsent(bool allowed) {
  if (Node* c = consent.Get(&node())) {
    c->SetActive(false);
    ScreenStack::Closed(*c);
  }
  // The form is gone before the answer is passed on, so the callback does not run behind an open
  // question.
  if (auto answered = std::move(consentAnswered_)) answered(allowed);
}

// ------------------------------------------------------------------ the service

DesktopAdvertService::DesktopAdvertService(DesktopAdvertSettings settings)
    : settings_(std::move(settings)) {}

DesktopAdvertService::~DesktopAdvertService() = default;

bool DesktopAdvertService::CoversScreen() const {
  HouseAdvertScreen* s = HouseAdvertScreen::Instance();
  if (s == nullptr) return false;
  const Node* c = s->consent.Get(&s->node());
  // The interstitial, the video and the consent form count as covering; the banner strip does not.
  return s->panelShown(false) || s->panelShown(true) || (c && c->activeSelf());
}

// Answers within the call, on the caller's thread, so the caller must be ready for the callback
// before this returns.
void DesktopAdvertService::RequestConsentInfoUpdate(std::function<void(MaybeError)> done) {
  if (settings_.consent == DesktopAdvertSettings::Consent::Error)
    done(std::string("consent information update failed: no consent service"));
  else
    done(std::nullopt);
}

void DesktopAdvertService::LoadAndShowConsentFormIfRequired(
    std::function<void(MaybeError)> dismissed) {
  HouseAdvertScreen* s = HouseAdvertScreen::Instance();
  // The form appears only in Ask mode, with no answer stored and a screen to show it on. Otherwise
  // it counts as dismissed without error, and CanRequestAds decides what follows.
  if (settings_.consent != DesktopAdvertSettings::Consent::Ask || StoredConsent() != 0 ||
      s == nullptr) {
    dismissed(std::nullopt);
    return;
  }
  s->ShowConsent([dismissed](bool allowed) {
    if (DataBaseHandler* db = DataBaseHandler::Instance()) {
      // Stored before `dismissed` runs, because that callback may ask CanRequestAds, which reads
      // this value.
      db->Prefs().SetInt(kConsentKey, allowed ? kConsentAllowed : kConsentRefused);
      db->Prefs().Save();
    }
    dismissed(std::nullopt);
  });
}

// For a run started as Granted, a no stores 2 and switches to Ask, so CanRequestAds compares 2
// with 1 and refuses. Error mode is left alone and goes on refusing.
void DesktopAdvertService::SetConsent(bool allowed) {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) {
    db->Prefs().SetInt(kConsentKey, allowed ? kConsentAllowed : kConsentRefused);
    db->Prefs().Save();
  }
  // From now on the stored answer rules, whatever the run was started with.
  if (settings_.consent != DesktopAdvertSettings::Consent::Error)
    settings_.consent = DesktopAdvertSettings::Consent::Ask;
}

bool DesktopAdvertService::CanRequestAds() const {
  switch (settings_.consent) {
    case DesktopAdvertSettings::Consent::Granted:
      return true;
    case DesktopAdvertSettings::Consent::Refused:
    case DesktopAdvertSettings::Consent::Error:
      return false;
    case DesktopAdvertSettings::Consent::Ask:
      // An unanswered question, stored as 0, counts as a no.
      return StoredConsent() == kConsentAllowed;
  }
  return false;
}

// An empty result means that the load may go ahead; consent is checked before initialisation, so
// its message wins when both are lacking.
MaybeError DesktopAdvertService::Refusal() const {
  if (!CanRequestAds()) return std::string("adverts may not be requested");
  if (!initialized_) return std::string("the advertising service is not initialised");
  return std::nullopt;
}

void DesktopAdvertService::Initialize(std::function<void()> done) {
  // Set before the callback, so that a load started from it is not refused.
  initialized_ = true;
  // The service reports readiness from a thread of its own, as a phone's does; it is awaited
  // here so that the hand-over to the main thread happens in a known frame.
#ifdef __EMSCRIPTEN__
  done();  // the page has no threads of its own
#else
  // The calling thread is blocked in join meanwhile, so `done` may post work to it but must not
  // wait for it.
  std::thread([done = std::move(done)] { done(); }).join();
#endif
}

// The unit identifier is not used. Consent is not checked here either; the caller asks
// CanRequestAds first, as LoadAds does.
std::unique_ptr<BannerView> DesktopAdvertService::CreateBanner(const std::string&,
                                                               BannerPosition position) {
  return std::make_unique<HouseBanner>(*this, position);
}

void DesktopAdvertService::LoadInterstitial(const std::string&, Loaded<InterstitialAdvert> done) {
  if (MaybeError no = Refusal()) return done(nullptr, no);
  // Only a reference here, but the lambda below captures the rule by copy, so the delayed answer
  // does not depend on the service's settings any more.
  const AdvertLoadRule& rule = settings_.interstitial;
  const double seconds = settings_.interstitialSeconds;
  const bool autoClose = settings_.autoClose;
  // `done` is called once on each path: with a refusal above, from the timer, or below when there
  // is no screen and the timer never starts.
  if (!AfterOnScreen(rule.delaySeconds, [rule, seconds, autoClose, done] {
        if (rule.fail)
          done(nullptr, std::string("No fill."));
        else
          done(std::make_unique<HouseInterstitial>(seconds, autoClose), std::nullopt);
      }))
    done(nullptr, std::string("no advert screen"));
}

void DesktopAdvertService::LoadRewarded(const std::string&, Loaded<RewardedAdvert> done) {
  if (MaybeError no = Refusal()) return done(nullptr, no);
  const AdvertLoadRule& rule = settings_.rewarded;
  const double seconds = settings_.videoSeconds;
  const bool autoClose = settings_.autoClose;
  // The same path as for an interstitial, with the video's own rule, length and error text.
  if (!AfterOnScreen(rule.delaySeconds, [rule, seconds, autoClose, done] {
        if (rule.fail)
          done(nullptr, std::string("Network error."));
        else
          done(std::make_unique<HouseRewarded>(seconds, autoClose), std::nullopt);
      }))
    done(nullptr, std::string("no advert screen"));
}

void DesktopAdvertService::LoadNative(const std::string&,
                                      std::function<void(std::shared_ptr<NativeAd>)> loaded) {
  const AdvertLoadRule& rule = settings_.native;
  // The callback has no error to carry, so a failed or refused load is not answered at all; a
  // missing screen below ends the same way.
  if (rule.fail || Refusal()) return;
  AfterOnScreen(rule.delaySeconds, [loaded] { loaded(std::make_shared<HouseNative>()); });
}

void DesktopAdvertService::CheckCrashReporting(std::function<void(CrashReportingStatus)> done) {
  // Copied out so that the thread does not touch the service. The join makes the call return only
  // after the status has been reported.
  const bool ok = settings_.crashReportingAvailable;
#ifdef __EMSCRIPTEN__
  done(ok ? CrashReportingStatus::Available : CrashReportingStatus::UnavailableOther);
#else
  std::thread([done = std::move(done), ok] {
    done(ok ? CrashReportingStatus::Available : CrashReportingStatus::UnavailableOther);
  }).join();
#endif
}

}  // namespace hokm
