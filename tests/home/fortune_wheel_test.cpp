// The fortune wheel: when a spin is due, how a spin turns and what it pays, the second wheel,
// collecting, the reset, closing and the countdown; damaged stored times and prize labels.
#include "home/fortune_wheel.h"

#include <climits>
#include <cmath>
#include <map>

#include "platform/clock.h"
#include "table/animated_close.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

// A stop at sector 45 * m pays label m mod 8: 135 pays "30" and 360 pays "100". The eight values
// differ, so the amount paid tells which label was read.
const std::vector<std::string> kLabels = {"100", "20", "50", "30", "200", "40", "80", "500"};

// Builds the wheel dialog by hand, with the links the tests read already set, then drives it
// through the manager's own methods. The wall clock, clock_->nowMs, stands still through a spin
// unless a test moves it, so stored times can be compared exactly.
class Wheel : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    Node& d = Engine::Get().CreateRoot("Wheel");
    d.AddComponent<RectTransform>();
    d.AddComponent<AudioSource>();
    d.AddComponent<AnimatedClose>();
    w_ = &d.AddComponent<FortuneWheelManager>();
    w_->Circle.Set(&d.AddChild("Circle"));
    w_->Circle2.Set(&d.AddChild("Circle2"));
    for (int j = 0; j < 8; ++j) {
      w_->txtprizes.emplace_back();
      w_->txtprizes.back().Set(&d.AddChild("Prize" + std::to_string(j)).AddComponent<Text>());
    }
    w_->CoinsDeltaText.Set(&d.AddChild("Delta").AddComponent<Text>());
    w_->txttime.Set(&d.AddChild("Time").AddComponent<Text>());
    for (auto [name, link] : {std::pair{"Hand", &w_->hand},
                              {"Swipe", &w_->swipePanel},
                              {"Reward", &w_->rewardPanel},
                              {"Eff", &w_->eff},
                              {"Wait", &w_->waitPanel}}) {
      Node& n = d.AddChild(name);
      n.SetActive(false);
      link->Set(&n);
    }
    d.SetActive(false);
  }

  FortuneWheelManager& w() { return *w_; }
  // Reads the node's own flag, so a panel can count as shown while the dialog above it is switched
  // off.
  bool Shown(SceneLink<Node>& link) { return link.Get(&w_->node())->activeSelf(); }
  std::string Delta() { return w_->CoinsDeltaText.Get(&w_->node())->text(); }
  std::string Countdown() { return w_->txttime.Get(&w_->node())->text(); }
  float WheelAngle(SceneLink<Node>& link) { return link.Get(&w_->node())->localEulerAngles.z; }

  // Opens as the home screen does: the time captured, then the availability.
  void Open() {
    core_->dt = clock_->nowMs;
    const WheelAvailability a =
        ComputeWheelAvailability(db().getLastSpin(), clock_->nowMs, core_->spinhours);
    w().init(kLabels, a.available, a.remainingMs, a.lastspin);
    Frames(1);
  }
  // An armed spin of the current wheel that will stop at `sector` degrees (45 .. 360).
  void SpinTo(float sector, int turns = 5) {
    w().CanTurn();
    w().startspin();
    ASSERT_TRUE(w()._isStarted);
    // startspin draws a random target, so the wanted one must be written after it. Whole turns do
    // not change where the wheel stops: 135 with 5 turns gives -(135 + 1800) = -1935.
    w()._finalAngle = -(sector + static_cast<float>(turns) * 360);
  }
  void UntilStopped() {
    // A spin lasts four seconds; the limit of 400 frames makes one that never stops fail here
    // instead of hanging the run.
    for (int i = 0; i < 400 && w()._isStarted; ++i) Frames(1);
    ASSERT_FALSE(w()._isStarted);
  }

  FortuneWheelManager* w_ = nullptr;
};

TEST(WheelRules, AvailabilityFromTheLastAward) {
  struct Case {
    const char* what;
    int64_t lastspin;
    bool available;
    int64_t remaining;
  } cases[] = {
      {"never spun", 0, true, 0},
      {"5 h 59 min ago", kNoon - 5 * kHourMs - 59 * kMinuteMs, false, kMinuteMs},
      {"exactly 6 h ago: not strictly earlier", kNoon - 6 * kHourMs, false, 0},
      {"6 h and 1 ms ago", kNoon - 6 * kHourMs - 1, true, -1},
      {"negative: read as never", -5, true, 0},
      {"in the future: counted from now", kNoon + 48 * kHourMs, false, 6 * kHourMs},
  };
  // The wait has to be over by at least a millisecond: at exactly six hours nothing remains, yet
  // the wheel is not available. A stored time 48 hours ahead gives a fresh wait of six hours, not
  // 54.
  for (const Case& c : cases) {
    const WheelAvailability a = ComputeWheelAvailability(c.lastspin, kNoon, 6);
    EXPECT_EQ(a.available, c.available) << c.what;
    EXPECT_EQ(a.remainingMs, c.remaining) << c.what;
  }
}

TEST(WheelRules, CountdownText) {
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {5 * kHourMs + 7 * kMinuteMs + 9000, "05H :07M :09S"},
      {kMinuteMs, "00H :01M :00S"},
      {kMinuteMs - 1, "00H :00M :59S"},
      {999, "00H :00M :00S"},
      {6 * kHourMs, "06H :00M :00S"},
      {123 * kHourMs + 1000, "123H :00M :01S"},
  };
  // Part seconds are dropped, not rounded, so 59999 ms reads 59 seconds. Hours take at least two
  // digits and are not split into days.
  for (const Case& c : cases) EXPECT_EQ(FormatCountdown(c.ms), c.text) << c.ms;
}

TEST(WheelRules, PrizeLabels) {
  struct Case {
    const char* label;
    bool ok;
    int coins;
  } cases[] = {
      {"50", true, 50},
      {"0", true, 0},
      {"2147483647", true, INT_MAX},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"abc", false, 0},
      {"-5", false, 0},
      {"", false, 0},
      {"1.5", false, 0},
      {" 5", false, 0},
      {"5x", false, 0},
  };
  for (const Case& c : cases) {
    int coins = -1;
    EXPECT_EQ(ParsePrize(c.label, coins), c.ok) << c.label;
    if (c.ok) {
      EXPECT_EQ(coins, c.coins) << c.label;
    }
  }
}

TEST(WheelRules, TheSecondWheelsOddsAreFourTwoOneOneInEight) {
  std::map<std::string, int> count;
  // Counts the values whatever their places. With each of the eight places equally likely, the
  // average multiplier is (4 * 2 + 2 * 3 + 5 + 10) / 8 = 3.625.
  for (const char* v : FortuneWheelManager::kSecondWheel) ++count[v];
  EXPECT_EQ(count, (std::map<std::string, int>{{"2", 4}, {"3", 2}, {"5", 1}, {"10", 1}}));
}

TEST_F(Wheel, OpensReadyWhenNeverSpunAndWaitingWithACountdownOtherwise) {
  Open();
  EXPECT_TRUE(w().node().activeSelf());
  EXPECT_TRUE(Shown(w().swipePanel));
  EXPECT_TRUE(Shown(w().hand));
  EXPECT_FALSE(Shown(w().rewardPanel));
  for (int j = 0; j < 8; ++j) EXPECT_EQ(w().txtprizes[j].Get(&w().node())->text(), kLabels[j]);
  EXPECT_FALSE(w().countdownRunning());

  w().Close();
  RunFor(1);
  db().setLastSpin(kNoon - 5 * kHourMs - 59 * kMinuteMs);
  Open();
  EXPECT_FALSE(Shown(w().swipePanel));
  EXPECT_TRUE(Shown(w().waitPanel));
  EXPECT_EQ(Countdown(), "00H :01M :00S");
  RunFor(1.0);
  EXPECT_EQ(Countdown(), "00H :00M :59S");
  // The countdown ends with the swipe area, the dialog still open.
  RunFor(61);
  EXPECT_TRUE(Shown(w().swipePanel));
  EXPECT_FALSE(Shown(w().waitPanel));
  EXPECT_TRUE(w().node().activeSelf());
  EXPECT_FALSE(w().countdownRunning());
}

TEST_F(Wheel, TheCountdownRunsOnRealTimeWhateverTheTimeScale) {
  // Leaves ten seconds of the six hours to wait. Scaled time then stands still, so a countdown fed
  // by it would stay at 10.
  db().setLastSpin(kNoon - 6 * kHourMs + 10000);
  Time::setTimeScale(0);
  Open();
  EXPECT_EQ(Countdown(), "00H :00M :10S");
  RunFor(3.0);
  EXPECT_EQ(Countdown(), "00H :00M :07S");
  Time::setTimeScale(1);
}

TEST_F(Wheel, ASpinLastsFourSecondsEasesAndStopsExactlyOnItsSector) {
  Open();
  SpinTo(135, 5);
  EXPECT_FALSE(Shown(w().hand));
  EXPECT_EQ(w()._finalAngle, -1935);
  const double started = Time::time();
  RunFor(2.0);
  // Smootherstep is at one half halfway through.
  const float t = w()._currentLerpRotationTime;
  // Uses the wheel's own elapsed time, as frames need not land on exactly two seconds. At u = 0.5
  // the formula gives 0.125 * 4 = 0.5.
  const float u = t / 4;
  const float e = u * u * u * (u * (6 * u - 15) + 10);
  EXPECT_NEAR(WheelAngle(w().Circle), -1935 * e, 0.01);
  // Halfway the wheel is at its fastest, about 1935 * 1.875 / 4 = 907 degrees a second, so 30
  // degrees allows for some 33 ms of frame error.
  EXPECT_NEAR(WheelAngle(w().Circle), -1935 / 2.0, 30);
  UntilStopped();
  EXPECT_NEAR(Time::time() - started, 4.0, 0.03);
  // Full turns are dropped when the spin ends: -1935 + 5 * 360 = -135.
  EXPECT_FLOAT_EQ(w()._startAngle, -135);
  // The first wheel keeps the angle of the frame before: the last frame turns the second wheel.
  EXPECT_NEAR(WheelAngle(w().Circle), -1935, 0.05);
  // Entry 5 of the reordered list: the label shown by txtprizes[3].
  EXPECT_EQ(w().rewarded1, 30);
  EXPECT_EQ(Delta(), "30");
  EXPECT_EQ(w().nobat, 1);
  EXPECT_TRUE(Shown(w().rewardPanel));
  // The frame that ends the first spin brings the second wheel to the same angle.
  EXPECT_FLOAT_EQ(WheelAngle(w().Circle2), -1935);
}

TEST_F(Wheel, EachSectorPaysTheLabelDrawnAtItsPlace) {
  for (int m = 1; m <= 8; ++m) {
    // Opening again puts the manager back on the first wheel; otherwise the next award would be
    // multiplied. After the first round the stored award is recent and the dialog opens waiting,
    // yet CanTurn arms a spin all the same.
    Open();
    SpinTo(45.0f * static_cast<float>(m), 4 + m % 4);
    UntilStopped();
    EXPECT_EQ(std::to_string(w().rewarded1), kLabels[m % 8]) << "sector " << 45 * m;
    // The wheel's final rotation brings label m mod 8, drawn at 45 (m mod 8) degrees
    // anticlockwise from the pointer, under the pointer.
    const double rest = std::remainder(WheelAngle(w().Circle) + 45.0 * (m % 8), 360.0);
    EXPECT_NEAR(rest, 0, 0.05) << "sector " << 45 * m;
  }
}

TEST_F(Wheel, TheTurnsAreDrawnBeforeTheGeneratorIsReseededFromTheClock) {
  Open();
  Random::InitState(99);
  const int turns = Random::Range(4, 8);
  // The expected sector comes from a second seed, the low 32 bits of the clock's ticks. The
  // generator is then set back to 99, so that startspin draws its turns from the same state as the
  // line above.
  Random::InitState(static_cast<uint64_t>(clock_->UtcTicks()) & 0xFFFFFFFFull);
  const int sector = 45 * (Random::Range(0, 8) + 1);
  Random::InitState(99);
  w().CanTurn();
  w().startspin();
  EXPECT_EQ(w()._finalAngle, -static_cast<float>(sector + turns * 360));
  // A spin without arming does nothing.
  UntilStopped();
  const float before = w()._finalAngle;
  w().startspin();
  EXPECT_FALSE(w()._isStarted);
  EXPECT_EQ(w()._finalAngle, before);
}

TEST_F(Wheel, EveryAwardWritesTheLastSpinEvenWhenTheBoostIsNotCollected) {
  Open();
  clock_->nowMs += 1234;
  SpinTo(90);
  UntilStopped();
  EXPECT_EQ(db().getLastSpin(), kNoon + 1234);
  w().CanTurn2();
  // Moving the clock between the awards shows that the second one writes its own time: 1234 +
  // 10000 = 11234 ms past noon.
  clock_->nowMs += 10000;
  SpinTo(90);
  UntilStopped();
  EXPECT_EQ(db().getLastSpin(), kNoon + 11234);
  // Closing with the prize pending forfeits it.
  const int coins = Coins();
  w().Close();
  RunFor(1);
  EXPECT_EQ(Coins(), coins);
}

TEST_F(Wheel, TheSecondWheelMultipliesThePendingPrizeAgainAndAgain) {
  Open();
  SpinTo(90);  // entry 2: "50"
  UntilStopped();
  ASSERT_EQ(w().rewarded1, 50);
  // The ad is granted at once here, so the second wheel is armed when the call returns. The
  // factors build up: 50 * 10 = 500, then 500 * 5 = 2500.
  w().boostbyAd();
  EXPECT_EQ(ads_->rewarded, 1);
  EXPECT_TRUE(w().canTurn);
  EXPECT_TRUE(Shown(w().swipePanel));
  EXPECT_FALSE(Shown(w().eff));
  SpinTo(45);  // second wheel entry 1: "10"
  UntilStopped();
  EXPECT_EQ(w().rewarded1, 500);
  EXPECT_EQ(Delta(), "500");
  EXPECT_FLOAT_EQ(WheelAngle(w().Circle2), -(45 + 5 * 360));
  w().boostbyAd();
  SpinTo(225);  // entry 5: "5"
  UntilStopped();
  EXPECT_EQ(w().rewarded1, 2500);
}

TEST_F(Wheel, CollectingPaysOnceAndCountsSixHoursFromTheAward) {
  SetCoins(1000);
  Open();
  SpinTo(180);            // entry 4: "200"
  clock_->nowMs += 4000;  // the award, 4 s after opening
  UntilStopped();
  EXPECT_EQ(db().getLastSpin(), kNoon + 4000);
  clock_->nowMs += 26000;  // the time the prize waited
  w().Collect();
  EXPECT_EQ(Coins(), 1200);
  EXPECT_FALSE(Shown(w().rewardPanel));
  EXPECT_FALSE(Shown(w().swipePanel));
  EXPECT_TRUE(w().countdownRunning());
  // Six hours from the award, as the next opening counts them, whatever the time the wheel
  // had been open.
  EXPECT_EQ(Countdown(), "05H :59M :34S");
  // The stored time is the award's; the collect's is not stored.
  EXPECT_EQ(db().getLastSpin(), kNoon + 4000);
  RunFor(2);
  EXPECT_EQ(Coins(), 1200);
  EXPECT_EQ(Countdown(), "05H :59M :32S");
  w().Close();
  RunFor(1);
  clock_->nowMs += 3000;
  Open();
  EXPECT_EQ(Countdown(), "05H :59M :31S");
  // A second Collect finds nothing pending.
  w().Collect();
  EXPECT_EQ(Coins(), 1200);
}

TEST_F(Wheel, CollectingWhileTheSecondWheelTurnsPaysNothing) {
  SetCoins(0);
  Open();
  SpinTo(180);
  UntilStopped();
  w().CanTurn2();
  SpinTo(45);
  Frames(10);
  // Refused, but the prize is not lost: the 200 stays pending, and after the stop it is 200 * 10 =
  // 2000.
  w().Collect();
  EXPECT_EQ(Coins(), 0);
  UntilStopped();
  w().Collect();
  EXPECT_EQ(Coins(), 2000);
}

TEST_F(Wheel, AResetLeavesThePendingPrizeAndTheNextFirstSpinReplacesIt) {
  Open();
  SpinTo(180);
  UntilStopped();
  w().Collect();
  ASSERT_TRUE(w().countdownRunning());
  w().startspin();  // not armed: nothing
  EXPECT_FALSE(w()._isStarted);
  w().resetWheelbyAd();
  EXPECT_FALSE(w().countdownRunning());
  EXPECT_FALSE(Shown(w().waitPanel));
  EXPECT_TRUE(Shown(w().swipePanel));
  EXPECT_EQ(w().nobat, 0);
  EXPECT_EQ(w().prizes, kLabels);

  // Reset with a prize pending: the panel and the prize stay.
  SpinTo(90);
  UntilStopped();
  ASSERT_EQ(w().rewarded1, 50);
  w().onResetWheels();
  EXPECT_TRUE(Shown(w().rewardPanel));
  EXPECT_EQ(w().rewarded1, 50);
  EXPECT_EQ(w().nobat, 0);
  SpinTo(360);  // entry 0: "100", not multiplied
  UntilStopped();
  EXPECT_EQ(w().rewarded1, 100);
}

TEST_F(Wheel, AVideoThatIsNotEarnedLeavesTheWheelAsItWas) {
  ads_->hold = true;
  Open();
  SpinTo(90);
  UntilStopped();
  w().boostbyAd();
  EXPECT_FALSE(w().canTurn);
  // Both requests now wait for their video, and asking alone changes nothing: nobat stays 1, the
  // second wheel.
  w().resetWheelbyAd();
  EXPECT_EQ(w().nobat, 1);
  // The latest request is the one paid.
  ads_->Grant();
  EXPECT_EQ(w().nobat, 0);
  EXPECT_FALSE(w().canTurn);
}

TEST_F(Wheel, ClosingSwitchesTheDialogOffHalfASecondLaterAndStopsTheCountdown) {
  db().setLastSpin(kNoon - kHourMs);
  Open();
  ASSERT_TRUE(w().countdownRunning());
  w().Close();
  EXPECT_EQ(ads_->interstitials, 1);
  RunFor(0.4);
  EXPECT_TRUE(w().node().activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(w().node().activeSelf());
  EXPECT_FALSE(w().countdownRunning());
  // Opened again at once after a close: the earlier close does not switch it off.
  Open();
  // The next Open comes 0.1 s after this Close, inside the half-second delay, so the switch-off
  // still waiting must not take effect.
  w().Close();
  RunFor(0.1);
  Open();
  RunFor(1);
  EXPECT_TRUE(w().node().activeSelf());
}

TEST_F(Wheel, ALabelThatIsNoNumberShowsThePanelAndRecordsNothing) {
  const std::vector<std::string> labels = {"100", "20", "lots", "30", "200", "40", "80", "500"};
  Open();
  SpinTo(180);
  UntilStopped();
  ASSERT_EQ(Delta(), "200");
  w().Close();
  RunFor(1);
  // Zero makes any later write of the last spin show, and the 200 won before shows whether the bad
  // label touched the prize.
  db().setLastSpin(0);
  core_->dt = clock_->nowMs;
  w().init(labels, true, 0, 0);
  w().onResetWheels();
  clock_->nowMs += 5000;
  SpinTo(90);  // entry 2: "lots"
  UntilStopped();
  EXPECT_TRUE(Shown(w().rewardPanel));
  EXPECT_EQ(Delta(), "200");
  EXPECT_EQ(w().rewarded1, 200);
  EXPECT_EQ(w().nobat, 0);
  EXPECT_EQ(db().getLastSpin(), 0);
}

TEST_F(Wheel, PrizesAndTheBalanceStopAtTheIntLimit) {
  const std::vector<std::string> labels(8, "2147483647");
  SetCoins(INT_MAX - 10);
  core_->dt = clock_->nowMs;
  w().init(labels, true, 0, 0);
  SpinTo(45);
  UntilStopped();
  w().CanTurn2();
  SpinTo(45);  // x10
  UntilStopped();
  // Both the product and the new balance would pass INT_MAX. They are held there, as overflowing a
  // signed int is undefined.
  EXPECT_EQ(w().rewarded1, INT_MAX);
  w().Collect();
  EXPECT_EQ(Coins(), INT_MAX);
}

TEST_F(Wheel, TheWheelSoundsFollowTheEffectsSetting) {
  Open();
  SpinTo(90);
  UntilStopped();
  EXPECT_EQ(audio_->played(), (std::vector<std::string>{"wheel", "win"}));
  audio_->ClearLog();
  // The setting must count when a sound is due, so switching effects off works while the dialog is
  // open.
  db().setSFX(false);
  w().CanTurn2();
  SpinTo(90);
  UntilStopped();
  EXPECT_TRUE(audio_->played().empty());
}

}  // namespace
}  // namespace hokm::testing
