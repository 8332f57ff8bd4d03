#pragma once
// The device facilities: the address opener, the store pages, the share offer, vibration,
// quitting and the screen-sleep setting. Headless runs use the recording device, which only notes
// each call; the window installs the desktop one.
#include <map>
#include <memory>
#include <set>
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
  // Whether some program on the device takes addresses of this scheme ("market", ...).
  virtual bool HandlesScheme(const std::string& scheme) = 0;
  // Offers a text to the user to pass on (the share sheet; on a desktop the clipboard). False
  // when it could not be offered.
  virtual bool ShareText(const std::string& title, const std::string& text) = 0;
  virtual void Vibrate() = 0;
  // Ends the frame loop at the end of the current frame.
  virtual void Quit();
  // Keeps the screen from dimming or sleeping while the game runs.
  virtual void SetScreenNeverSleep(bool never) = 0;

  static bool IsOpenableURL(const std::string& url);
  // The scheme of an address, lower case; empty when it has none.
  static std::string SchemeOf(const std::string& url);

  // A store page in its two forms: the store app's deep link, opened when the device has a
  // handler for its scheme, else the store's public web page for the same identifier. False when
  // neither was opened.
  bool OpenStorePage(const std::string& deepLink, const std::string& webPage);

  static Device& Get();
  static void Install(std::unique_ptr<Device> device);
};

class RecordingDevice : public Device {
 public:
  bool OpenURL(const std::string& url) override;
  bool HandlesScheme(const std::string& scheme) override {
    return handledSchemes.count(scheme) != 0;
  }
  bool ShareText(const std::string& title, const std::string& text) override {
    shared.push_back({title, text});
    return true;
  }
  void Vibrate() override { ++vibrations; }
  void SetScreenNeverSleep(bool never) override { screenNeverSleeps = never; }

  std::set<std::string> handledSchemes{"http", "https"};
  std::vector<std::pair<std::string, std::string>> shared;  // title, text
  int vibrations = 0;
  bool screenNeverSleeps = false;
  std::vector<std::string> opened;
};

// Desktop: addresses go to xdg-open, a scheme is handled when xdg-mime names a program for it,
// nothing can be shared without a window, vibration does nothing.
class DesktopDevice : public Device {
 public:
  ~DesktopDevice() override;
  bool OpenURL(const std::string& url) override;
  bool HandlesScheme(const std::string& scheme) override;
  bool ShareText(const std::string&, const std::string&) override { return false; }
  void Vibrate() override {}
  void SetScreenNeverSleep(bool) override {}

 private:
  void Reap(bool wait);
  std::vector<int> children_;
  std::map<std::string, bool> schemes_;  // asked once per run
};

}  // namespace hokm
