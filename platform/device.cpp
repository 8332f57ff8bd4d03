/*
 * Holds the one installed device and the desktop way of opening addresses through helper programs.
 * Addresses pass IsOpenableURL before either device here accepts them, and OpenStorePage builds on
 * the virtual calls to choose between a deep link and a web page. The desktop device starts
 * xdg-open without waiting and keeps its process id for a later Reap, but waits for xdg-mime,
 * whose answer it remembers per scheme.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/engine.h"

extern char** environ;

namespace hokm {

namespace {

std::unique_ptr<Device>& Current() {
  static std::unique_ptr<Device> d = std::make_unique<RecordingDevice>();
  return d;
}

constexpr size_t kMaxUrl = 4096;

}  // namespace

Device& Device::Get() {
  return *Current();
}

// Replaces and frees the former device, so a reference from an earlier Get() must not be kept
// across this call. Null puts a new recording device in place.
void Device::Install(std::unique_ptr<Device> device) {
  Current() = device ? std::move(device) : std::make_unique<RecordingDevice>();
}

void Device::Quit() {
  Engine::Get().Quit();
}

bool Device::IsOpenableURL(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrl) return false;
  // Unsigned, so that bytes above 0x7f, as in UTF-8 text, don't turn negative and count as control
  // characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.rfind("//", 0) == 0;
  if (scheme == "market") return rest.size() > 2;
  return false;
}

std::string Device::SchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

bool Device::OpenStorePage(const std::string& deepLink, const std::string& webPage) {
  const std::string scheme = SchemeOf(deepLink);
  // The cheap checks come first, as HandlesScheme may start a process. If any step fails, the
  // opening itself included, the web page is tried.
  if (!scheme.empty() && IsOpenableURL(deepLink) && HandlesScheme(scheme) && OpenURL(deepLink))
    return true;
  return OpenURL(webPage);
}

bool RecordingDevice::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) return false;
  opened.push_back(url);
  return true;
}

DesktopDevice::~DesktopDevice() {
  Reap(false);
}

// With WNOHANG, waitpid gives 0 for a child still running, which stays listed; a finished child or
// an error drops the entry.
void DesktopDevice::Reap(bool wait) {
  std::erase_if(children_, [&](int pid) {
    int status = 0;
    return waitpid(pid, &status, wait ? 0 : WNOHANG) != 0;
  });
}

bool DesktopDevice::OpenURL(const std::string& url) {
  // Collects openers that have ended since the last call, so they don't pile up as zombies.
  Reap(false);
  if (!IsOpenableURL(url)) return false;
#ifdef __EMSCRIPTEN__
  return false;  // no programs to start: the window's device opens a tab
#endif
  // argv, not a command line: the address reaches the opener as one argument, untouched.
  std::string prog = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "hokm: cannot start xdg-open\n");
    return false;
  }
  // True from here on means only that the opener was started; its exit status is not looked at.
  children_.push_back(pid);
  return true;
}

}  // namespace hokm

namespace hokm {

bool DesktopDevice::HandlesScheme(const std::string& scheme) {
  // The round trip through SchemeOf admits only lower-case schemes of legal characters: "Market"
  // comes back as "market" and is refused. Refused names never enter the cache.
  if (scheme.empty() || scheme.size() > 32 || SchemeOf(scheme + ":") != scheme) return false;
  if (auto it = schemes_.find(scheme); it != schemes_.end()) return it->second;
#ifdef __EMSCRIPTEN__
  return false;  // a page cannot ask which programs the device has: the store's web page it is
#endif
  // `xdg-mime query default x-scheme-handler/<scheme>` prints the handler's desktop file, or
  // nothing when there is none.
  bool handled = false;
  int fds[2];
  if (pipe(fds) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    std::string prog = "xdg-mime", query = "query", what = "default";
    std::string type = "x-scheme-handler/" + scheme;
    char* argv[] = {prog.data(), query.data(), what.data(), type.data(), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "xdg-mime", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading, or read would never see the end
    // of the output.
    close(fds[1]);
    if (started) {
      char buf[256];
      size_t got = 0;
      ssize_t n;
      // Ends at end of output or on an error; a full buffer makes the next read ask for zero
      // bytes, which returns 0.
      while ((n = read(fds[0], buf + got, sizeof buf - got)) > 0 && got < sizeof buf)
        got += static_cast<size_t>(n);
      int status = 0;
      waitpid(pid, &status, 0);
      const std::string out(buf, got);
      handled = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                out.find(".desktop") != std::string::npos;
    }
    close(fds[0]);
  }
  // A failed query is remembered as false too, so it is not repeated.
  schemes_[scheme] = handled;
  return handled;
}

}  // namespace hokm
