// The fortune wheel played through its controls in every order a player can press them: Spin,
// Close and reopening in the middle of a turn, Collect, the videos (earned at once or later). A
// watcher checks after every frame and press that each award is the prize drawn under the
// pointer, that each spin is paid at most once, and that the multiplier turns only after a
// watched video for a prize still pending.
#include <cmath>
#include <sstream>

#include "platform/clock.h"
#include "platform/ui/rect_transform.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

const std::string kFill = "WheelDialog/Box/Fill/";

class WheelOrders : public HomeScene {
 protected:
  // A control a player can press now: shown, and not under a closed dialog.
  bool Press(const std::string& path) {
    Node& n = Find(path);
    if (!n.activeInHierarchy()) return false;
    n.GetComponent<Button>()->Press();
    Watch();
    return true;
  }

  // The label of `wheel` whose centre stands nearest the pointer, as drawn.
  std::string UnderPointer(const std::string& wheel, const std::string& prefix) {
    const Vec2 pointer = Centre(Find(kFill + "Wheels/Pointer"));
    std::string best;
    float bestDistance = 1e9f;
    for (int j = 0; j < 8; ++j) {
      Node& label = Find(kFill + "Wheels/" + wheel + "/" + prefix + std::to_string(j));
      const Vec2 c = Centre(label);
      const float d = std::hypot(c.x - pointer.x, c.y - pointer.y);
      if (d < bestDistance) {
        bestDistance = d;
        best = label.GetComponent<Text>()->text();
      }
    }
    return best;
  }
  static Vec2 Centre(Node& n) {
    Vec3 corners[4];
    n.GetComponent<RectTransform>()->CanvasCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  // Checks what changed since the last look.
  void Watch() {
    FortuneWheelManager& w = wheel();
    if (w._isStarted && !turning_) {
      turning_ = true;
      secondWheel_ = w.nobat == 1;
      ++starts_;
      if (secondWheel_) {
        EXPECT_TRUE(boostCredit_) << log_.str() << "the multiplier turned without a video";
        EXPECT_TRUE(pendingKnown_) << log_.str() << "the multiplier turned with no prize";
      }
      boostCredit_ = false;
    } else if (!w._isStarted && turning_) {
      turning_ = false;
      if (secondWheel_) {
        const std::string v = UnderPointer("Circle2", "Value");
        ASSERT_EQ(v.rfind("×", 0), 0u) << v;
        pending_ *= std::stoi(v.substr(std::string("×").size()));
      } else {
        pending_ = std::stoi(UnderPointer("Circle", "Prize"));
      }
      pendingKnown_ = true;
      EXPECT_EQ(w.rewarded1, pending_) << log_.str() << "an award not under the pointer";
      EXPECT_EQ(Find(kFill + "Reward/Delta").GetComponent<Text>()->text(), std::to_string(pending_))
          << log_.str();
    }
    const int coins = Coins();
    if (coins != coins_) {
      EXPECT_TRUE(pendingKnown_) << log_.str() << "paid with no prize pending";
      EXPECT_EQ(coins - coins_, pending_) << log_.str();
      pendingKnown_ = false;
      ++paid_;
      coins_ = coins;
    }
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * Time::targetFrameRate()));
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      Watch();
    }
  }
  int Coins() { return store().GetCoinCoint(); }

  bool turning_ = false, secondWheel_ = false;
  bool boostCredit_ = false;  // a boost video was earned since the last spin started
  bool heldIsBoost_ = false;
  bool pendingKnown_ = false;
  int pending_ = 0;
  int coins_ = 0, starts_ = 0, paid_ = 0;
  std::ostringstream log_;
};

TEST_F(WheelOrders, EveryOrderPaysThePrizeUnderThePointerOnceAndMultipliesOnlyAfterAVideo) {
  struct Case {
    const char* steps;
    int paid;  // collects that paid
    int spinhours = 6;
  } cases[] = {
      {"spin end collect", 1},
      {"spin half close open end collect", 1},
      {"spin half close open spin end collect", 1},
      {"spin half close open end spin end collect", 1},
      {"spin quarter close open quarter close open end collect", 1},
      {"spin end boost spin half close open end collect", 1},
      {"spin end boost spin half close open end boost spin end collect", 1},
      {"spin end boost spin end boost spin end collect", 1},
      {"spin end close open collect spin end", 0},
      {"spin end boost close open spin end collect", 0},
      {"spin end held close grant open spin end collect", 0},
      {"spin end held collect grant spin end collect", 1},
      {"spin end boost collect spin end collect", 1},
      {"spin end collect reset spin end boost spin end collect", 2},
      {"spin half close day open end collect", 1},
      // No wait between spins: the countdown ends at once with the dialog open.
      {"spin end collect spin end collect", 2, 0},
      {"spin end boost spin end collect spin end boost spin end collect", 2, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Random::InitState(11);
    Load();
    Core::Instance()->spinhours = c.spinhours;
    turning_ = secondWheel_ = boostCredit_ = heldIsBoost_ = pendingKnown_ = false;
    pending_ = starts_ = paid_ = 0;
    coins_ = Coins();
    log_.str("");
    log_ << "[" << c.steps << "] ";
    ASSERT_TRUE(Press("Wheel"));
    Run(0.5);
    std::istringstream steps(c.steps);
    for (std::string s; steps >> s;) {
      log_ << s << " ";
      if (s == "spin") {
        Press(kFill + "Swipe/Spin");
      } else if (s == "half") {
        Run(2);
      } else if (s == "quarter") {
        Run(1);
      } else if (s == "end") {
        Run(4.5);
      } else if (s == "close") {
        Press(kFill + "Close");
        Run(1);
      } else if (s == "open") {
        // Closing with a prize pending forfeits it, unless a turn was under way.
        if (!turning_) pendingKnown_ = false;
        Press("Wheel");
        Run(0.5);
      } else if (s == "day") {
        clock_->nowMs += 7 * kHourMs;
      } else if (s == "collect") {
        Press(kFill + "Reward/Collect");
        Run(0.2);
      } else if (s == "boost") {
        if (Press(kFill + "Reward/Boost")) boostCredit_ = true;
        Run(0.2);
      } else if (s == "held") {
        ads_->hold = true;
        heldIsBoost_ = Press(kFill + "Reward/Boost");
        ads_->hold = false;
      } else if (s == "grant") {
        ads_->Grant();
        if (heldIsBoost_) boostCredit_ = true;
        Watch();
      } else if (s == "reset") {
        Press(kFill + "Waiting/Reset");
        Run(0.2);
      } else {
        FAIL() << "unknown step " << s;
      }
    }
    EXPECT_EQ(paid_, c.paid) << log_.str();
    EXPECT_FALSE(turning_) << log_.str();
  }
}

}  // namespace
}  // namespace hokm::testing
