#include "home/fortune_wheel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "home/adverts.h"
#include "persistence/data_base_handler.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/ui/widgets.h"
#include "platform/wall_clock.h"
#include "rules/core.h"
#include "table/animated_close.h"
#include "table/sound_manager.h"

namespace hokm {

namespace {

int SpinHours() {
  const Core* core = Core::Instance();
  return core ? core->spinhours : 6;
}

// Multiplied in 64 bits, where two ints cannot overflow, then clamped: 2000000000 times 2 gives
// 2147483647.
int SaturatingProduct(int a, int b) {
  const int64_t p = int64_t{a} * b;
  if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (p < 0) return 0;
  return static_cast<int>(p);
}

}  // namespace

WheelAvailability ComputeWheelAvailability(int64_t lastspin, int64_t nowMs, int spinhours) {
  if (lastspin < 0) {
    std::fprintf(stderr, "hokm: the stored last spin is negative; read as never spun\n");
    lastspin = 0;
  } else if (lastspin > nowMs) {
    std::fprintf(stderr, "hokm: the stored last spin lies in the future; counted from now\n");
    lastspin = nowMs;
  }
  if (lastspin == 0) return {true, 0, 0};
  const int64_t next = lastspin + spinhours * FortuneWheelManager::kMsPerHour;
  // The comparison is strict: at the exact due moment the spin is not yet available but 0 ms
  // remain, so a countdown started with that ends at once. With 6 hours and an award one hour ago,
  // 18000000 ms remain; once a spin is due the value is negative.
  return {next < nowMs, next - nowMs, lastspin};
}

// 18429000 ms splits into 5 hours, 7 minutes and 9 seconds. Hours are not wrapped at 24.
std::string FormatCountdown(int64_t remainingMs) {
  const int64_t hours = remainingMs / 3600000;
  const int64_t minutes = (remainingMs % 3600000) / 60000;
  const int64_t seconds = (remainingMs / 1000) % 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lldH :%02lldM :%02lldS", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buf;
}

bool ParsePrize(const std::string& label, int& coins) {
  // Ten digits are the most an int can need. "2147483648" passes this test and is refused by
  // from_chars as out of range.
  if (label.empty() || label.size() > 10) return false;
  for (char c : label)
    if (c < '0' || c > '9') return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), v);
  if (ec != std::errc() || end != label.data() + label.size()) return false;
  coins = v;
  return true;
}

// Angles are whole multiples of 45, which a float holds exactly, so the cast loses nothing. A
// final angle of -1890 (five turns and 90 degrees) rests at -90 and gives index 6, which after the
// reversal in Turn holds the original label 2.
int PrizeIndexForAngle(float startAngle) {
  switch (static_cast<int>(startAngle)) {
    case 0:
      return 0;
    case -45:
      return 7;
    case -90:
      return 6;
    case -135:
      return 5;
    case -180:
      return 4;
    case -225:
      return 3;
    case -270:
      return 2;
    case -315:
      return 1;
    default:
      return -1;
  }
}

Node* FortuneWheelManager::CurrentWheel() {
  return nobat != 0 ? Circle2.Get(&node()) : Circle.Get(&node());
}

void FortuneWheelManager::Show(SceneLink<Node>& link, bool on) {
  if (Node* n = link.Get(&node())) n->SetActive(on);
}

void FortuneWheelManager::PlayClip(const std::string& clip, bool loop) {
  AudioSource* s = source.Get(&node());
  if (s == nullptr) return;
  s->Stop();
  if (!SoundManager::EffectsOn()) return;
  s->clip = clip;
  s->loop = loop;
  s->Play();
}

void FortuneWheelManager::StopSound() {
  if (AudioSource* s = source.Get(&node())) s->Stop();
}

void FortuneWheelManager::init(const std::vector<std::string>& strs, bool can, int64_t dat,
                               int64_t lastspin) {
  Scheduler::Main().Stop(deactivate_);
  Node* c1 = Circle.Get(&node());
  Node* c2 = Circle2.Get(&node());
  if (!rotationsCaptured_) {
    // The wheels have not turned before the first opening.
    if (c1) initcirclerot1 = c1->localEulerAngles;
    if (c2) initcirclerot2 = c2->localEulerAngles;
    rotationsCaptured_ = true;
  }
  node().SetActive(true);
  if (auto* slide = node().GetComponent<AnimatedClose>()) slide->Open();
  prizes2 = strs;
  if (_isStarted) {
    // A spin that Close interrupted goes on from where it stood: the wheels keep their rotation
    // and the prizes their order, so the sector that stops under the pointer is the one paid.
    Show(hand, false);
    Show(swipePanel, false);
    return;
  }
  Show(hand, true);
  // Closing with a prize pending forfeits it, and a video watched for it arms nothing now.
  prizePending_ = false;
  boostArmed_ = false;
  if (c1) c1->localEulerAngles = initcirclerot1;
  if (c2) c2->localEulerAngles = initcirclerot2;
  lastSpined = lastspin;
  currdat = dat;
  Show(rewardPanel, false);
  if (can) {
    Scheduler::Main().Stop(countdown_);
    Show(waitPanel, false);
    Show(swipePanel, true);
  } else {
    Show(swipePanel, false);
    StartCountdown();
  }
  nobat = 0;
  prizes.assign(strs.begin(), strs.begin() + std::min<size_t>(strs.size(), 8));
  for (size_t j = 0; j < txtprizes.size() && j < prizes.size(); ++j)
    if (Text* t = txtprizes[j].Get(&node())) t->SetText(prizes[j]);
  Show(eff, false);
}

void FortuneWheelManager::startspin() {
  Show(hand, false);
  axis = 1;
  // A second start would reorder the prizes of the turn under way.
  if (_isStarted) return;
  // The multiplier turns only after a watched video, whatever armed the spin.
  if (nobat == 1 && !boostArmed_) return;
  if ((nobat == 0 || nobat == 1) && canTurn) {
    Turn();
    canTurn = false;
  }
}

void FortuneWheelManager::Turn() {
  if (nobat == 1) prizes.assign(kSecondWheel.begin(), kSecondWheel.end());
  // [p0, p(n-1), ..., p1]: with the award's angle table, the sector at 45m pays entry m mod 8.
  if (prizes.size() > 1) std::reverse(prizes.begin() + 1, prizes.end());
  PlayClip(wheelclip, true);
  _currentLerpRotationTime = 0;
  _sectorsAngles = {45, 90, 135, 180, 225, 270, 315, 360};
  // The turns come from the generator as it stands; only then is it reseeded from the clock.
  const int turns = Random::Range(4, 8);
  Random::InitState(static_cast<uint64_t>(WallClock::Get().UtcTicks()) & 0xFFFFFFFFull);
  const float sector = _sectorsAngles[static_cast<size_t>(Random::Range(0, 8))];
  _isStarted = true;
  _finalAngle = -(sector + static_cast<float>(turns) * 360);
  if (nobat == 1) boostArmed_ = false;
  // Nothing acts on the prize while a wheel turns: the award shows the panel again.
  Show(swipePanel, false);
  Show(rewardPanel, false);
}

void FortuneWheelManager::Update() {
  if (!_isStarted) return;
  Engine::Get().HintNextFrame();
  _currentLerpRotationTime += Time::deltaTime();
  if (_currentLerpRotationTime > kSpinSeconds) {
    _currentLerpRotationTime = kSpinSeconds;
    _isStarted = false;
    // Must precede Award, which reads the resting angle from `_startAngle`. The last frame's
    // easing is unaffected, because at factor 1 the start angle cancels out.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    Award();
  }
  // 0.25 is 1 / kSpinSeconds, so the two must change together for the easing to end at 1.
  const float u = _currentLerpRotationTime * 0.25f;
  // A smooth step with no speed at either end: after 2 s u is 0.5 and e is 0.125 * 4 = 0.5.
  const float e = std::clamp(u * u * u * (u * (6 * u - 15) + 10), 0.0f, 1.0f);
  const float angle = _startAngle + (_finalAngle - _startAngle) * e;
  // nobat as the award of this frame left it: the last frame of the first spin also brings the
  // second wheel to the final angle, where a boost spin starts.
  if (Node* wheel = CurrentWheel())
    wheel->localEulerAngles = {0, 0, angle * static_cast<float>(axis)};
}

void FortuneWheelManager::Award() {
  StopSound();
  Show(eff, true);
  const int i = PrizeIndexForAngle(_startAngle);
  if (i < 0 || static_cast<size_t>(i) >= prizes.size()) {
    std::fprintf(stderr, "hokm: the wheel stopped on no prize (angle %g); nothing paid\n",
                 static_cast<double>(_startAngle));
    return;
  }
  PayLabel(prizes[static_cast<size_t>(i)]);
}

void FortuneWheelManager::PayLabel(const std::string& label) {
  Show(rewardPanel, true);
  PlayClip(winclip, false);
  int value = 0;
  if (!ParsePrize(label, value)) {
    std::fprintf(stderr,
                 "hokm: the prize label \"%.40s\" is not a whole number of coins; nothing paid\n",
                 label.c_str());
    return;
  }
  prizePending_ = true;
  if (nobat == 0) {
    rewarded1 = value;
    nobat = 1;
    boostArmed_ = false;
  } else {
    rewarded1 = SaturatingProduct(rewarded1, value);
  }
  if (Text* t = CoinsDeltaText.Get(&node())) t->SetText(std::to_string(rewarded1));
  lastSpined = WallClock::Get().NowMs();
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->setLastSpin(lastSpined);
}

void FortuneWheelManager::startSpin() {
  RequestRewardedVideo(
      *this, [this] { startspin(); }, RewardOffer::WheelSpin);
  StopSound();
}

void FortuneWheelManager::boostbyAd() {
  RequestRewardedVideo(
      *this, [this] { CanTurn2(); }, RewardOffer::WheelMultiplier);
  StopSound();
}

void FortuneWheelManager::CanTurn2() {
  // A video earned after its prize was collected or forfeited, or while a wheel turns, arms no
  // spin: that spin would not be due.
  if (_isStarted || !prizePending_) return;
  if (nobat == 1) boostArmed_ = true;
  Show(eff, false);
  canTurn = true;
  Show(swipePanel, true);
}

void FortuneWheelManager::resetWheelbyAd() {
  RequestRewardedVideo(
      *this, [this] { onResetWheels(); }, RewardOffer::WheelSpin);
}

void FortuneWheelManager::onResetWheels() {
  // The turn under way keeps its prize order; no control offers a reset then.
  if (_isStarted) return;
  StopAllRoutines();
  Show(waitPanel, false);
  Show(swipePanel, true);
  nobat = 0;
  prizes = prizes2;
  Show(eff, false);
}

void FortuneWheelManager::Collect() {
  if (_isStarted || !prizePending_) return;
  prizePending_ = false;
  boostArmed_ = false;
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->AddCoinCount(rewarded1);
  Show(rewardPanel, false);
  Show(swipePanel, false);
  // The next spin starts a new round on the first wheel, so a collected prize is never
  // multiplied and paid again when the countdown ends with the dialog still open.
  nobat = 0;
  prizes.assign(prizes2.begin(), prizes2.begin() + std::min<size_t>(prizes2.size(), 8));
  // Counted from the award (lastSpined), as the next opening counts it.
  currdat = lastSpined + SpinHours() * kMsPerHour - WallClock::Get().NowMs();
  StartCountdown();
}

void FortuneWheelManager::Close() {
  ShowInterstitialIfReady();
  if (auto* slide = node().GetComponent<AnimatedClose>()) slide->Close();
  // Closing twice restarts the half second instead of leaving two routines waiting.
  Scheduler::Main().Stop(deactivate_);
  deactivate_ = StartRoutine(DeactivateLater());
}

Routine FortuneWheelManager::DeactivateLater() {
  co_await WaitForSecondsRealtime{kDeactivateAfterClose};
  node().SetActive(false);
}

void FortuneWheelManager::StartCountdown() {
  // Two countdowns at once would each take a second off `currdat` and run it down twice as fast.
  Scheduler::Main().Stop(countdown_);
  Show(waitPanel, true);
  countdown_ = StartRoutine(Countdown());
}

Routine FortuneWheelManager::Countdown() {
  for (;;) {
    // Tested before the text is set, so no negative time is shown. From 2500 ms the dialog shows
    // 2, 1 and 0 seconds, then offers the spin after the third wait.
    if (currdat <= 0) {
      Show(waitPanel, false);
      Show(swipePanel, true);
      co_return;
    }
    if (Text* t = txttime.Get(&node())) t->SetText(FormatCountdown(currdat));
    currdat -= 1000;
    co_await WaitForSecondsRealtime{1};
  }
}

}  // namespace hokm
