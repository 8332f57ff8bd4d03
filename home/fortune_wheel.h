#pragma once
// The fortune wheel dialog: a free spin every `Core.spinhours` hours. The first wheel lands on
// one of eight coin prizes; a rewarded video arms the second wheel, whose value multiplies the
// pending prize; Collect pays it into the wallet. While no spin is due the dialog counts down
// once per real second, and a rewarded video can reset it so a spin may start at once. Times are
// milliseconds since 1970-01-01 00:00 UTC.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class AudioSource;
class Text;

// Whether a spin is due, from the time of the last award ("lastspin", 0 never).
struct WheelAvailability {
  bool available = true;
  int64_t remainingMs = 0;
  int64_t lastspin = 0;
};
// A negative stored time reads as never spun and one later than `nowMs` as spun just now, each
// with one line on stderr, so a damaged value or a clock set back never locks the wheel for
// longer than `spinhours`.
WheelAvailability ComputeWheelAvailability(int64_t lastspin, int64_t nowMs, int spinhours);

// The countdown as the dialog shows it: hours in at least two digits, "05H :07M :09S".
std::string FormatCountdown(int64_t remainingMs);

// A prize label as coins: a whole decimal number from 0 to the int maximum; false otherwise.
bool ParsePrize(const std::string& label, int& coins);

// The entry of the reordered prize list that a wheel at rest at `startAngle` (0, -45, ..., -315
// degrees) pays; -1 for any other angle.
int PrizeIndexForAngle(float startAngle);

class FortuneWheelManager : public Component {
 public:
  static constexpr float kSpinSeconds = 4;
  static constexpr double kDeactivateAfterClose = 0.5;
  static constexpr int64_t kMsPerHour = 3600000;
  static constexpr std::array<const char*, 8> kSecondWheel = {"2", "10", "2", "3",
                                                              "2", "5",  "2", "3"};

  bool _isStarted = false;
  std::array<float, 8> _sectorsAngles{};
  float _finalAngle = 0;
  float _startAngle = 0;
  float _currentLerpRotationTime = 0;
  SceneLink<Node> Circle, Circle2;
  Vec3 initcirclerot1{}, initcirclerot2{};
  std::vector<SceneLink<Text>> txtprizes;
  SceneLink<Text> CoinsDeltaText, txttime;
  SceneLink<Node> hand, swipePanel, rewardPanel, eff;
  // Optional: what is shown only while the countdown runs (the countdown and the reset control),
  // so it never shows through while a wheel turns or a prize waits.
  SceneLink<Node> waitPanel;
  // Clips played on the dialog's own audio source.
  std::string wheelclip = "wheel", winclip = "win";
  SceneLink<AudioSource> source{"."};
  std::vector<std::string> prizes;
  // The labels the dialog was opened with, for a reset.
  std::vector<std::string> prizes2;
  int64_t currdat = 0;  // ms until the next free spin
  bool canTurn = false;
  int axis = 1;
  int nobat = 0;  // 0 first wheel, 1 second wheel
  int rewarded1 = 0;
  int64_t lastSpined = 0;

  // Opens the dialog with the first wheel's labels, whether a spin is due, the time left until
  // one is, and the time of the last award.
  void init(const std::vector<std::string>& strs, bool can, int64_t dat, int64_t lastspin);
  // Arms a spin.
  void CanTurn() { canTurn = true; }
  // Starts an armed spin of the current wheel.
  void startspin();
  // A spin behind a rewarded video.
  void startSpin();
  // The second wheel behind a rewarded video.
  void boostbyAd();
  void CanTurn2();
  // A spin may start at once, behind a rewarded video.
  void resetWheelbyAd();
  void onResetWheels();
  // Pays the pending prize once and starts the countdown from the award. Does nothing while a
  // wheel turns or when no prize waits, so no spin is paid twice.
  void Collect();
  // Closes with the dialog's animation and switches it off 0.5 s later.
  void Close();

  bool countdownRunning() const { return countdown_.IsRunning(); }
  // A prize waits to be collected or multiplied.
  bool prizePending() const { return prizePending_; }
  // A watched video has armed the second wheel for one turn.
  bool boostArmed() const { return boostArmed_; }
  // The wheel turning now, or the one that turned last.
  Node* CurrentWheel();

  void Update() override;

 private:
  void Turn();
  void Award();
  void PayLabel(const std::string& label);
  void Show(SceneLink<Node>& link, bool on);
  void PlayClip(const std::string& clip, bool loop);
  void StopSound();
  void StartCountdown();
  Routine Countdown();
  Routine DeactivateLater();

  bool rotationsCaptured_ = false;
  bool prizePending_ = false;
  bool boostArmed_ = false;
  RoutineRef countdown_, deactivate_;
};

}  // namespace hokm
