#pragma once
// The device facilities: the address opener, vibration, quitting and the screen-sleep setting.
// Headless runs use the recording device, which only notes each call; the window installs the
// desktop one.
#include <memory>
#include <string>
#include <vector>

namespace hokm {

class Device {
 public:
  virtual ~Device() = default;
  // Opens an http, https or market address with the system's handler; any other address, or one
  // with spaces or control characters, is refused (false). The address is passed as one argument
  // to the handler program, never through a shell.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Vibrate() = 0;
  // Ends the frame loop at the end of the current frame.
  virtual void Quit();
  // Keeps the screen from dimming or sleeping while the game runs.
  virtual void SetScreenNeverSleep(bool never) = 0;

  static bool IsOpenableURL(const std::string& url);

  static Device& Get();
  static void Install(std::unique_ptr<Device> device);
};

class RecordingDevice : public Device {
 public:
  bool OpenURL(const std::string& url) override;
  void Vibrate() override { ++vibrations; }
  void SetScreenNeverSleep(bool never) override { screenNeverSleeps = never; }

  int vibrations = 0;
  bool screenNeverSleeps = false;
  std::vector<std::string> opened;
};

// Desktop: addresses go to xdg-open, vibration does nothing.
class DesktopDevice : public Device {
 public:
  ~DesktopDevice() override;
  bool OpenURL(const std::string& url) override;
  void Vibrate() override {}
  void SetScreenNeverSleep(bool) override {}

 private:
  void Reap(bool wait);
  std::vector<int> children_;
};

}  // namespace hokm
