#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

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

void Device::Install(std::unique_ptr<Device> device) {
  Current() = device ? std::move(device) : std::make_unique<RecordingDevice>();
}

void Device::Quit() {
  Engine::Get().Quit();
}

bool Device::IsOpenableURL(const std::string& url) {
  if (url.empty() || url.size() > kMaxUrl) return false;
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

bool RecordingDevice::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) return false;
  opened.push_back(url);
  return true;
}

DesktopDevice::~DesktopDevice() {
  Reap(false);
}

void DesktopDevice::Reap(bool wait) {
  std::erase_if(children_, [&](int pid) {
    int status = 0;
    return waitpid(pid, &status, wait ? 0 : WNOHANG) != 0;
  });
}

bool DesktopDevice::OpenURL(const std::string& url) {
  Reap(false);
  if (!IsOpenableURL(url)) return false;
  // argv, not a command line: the address reaches the opener as one argument, untouched.
  std::string prog = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "hokm: cannot start xdg-open\n");
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace hokm
