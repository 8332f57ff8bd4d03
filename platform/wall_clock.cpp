/*
 * Holds one process-wide clock, the system's until another is installed; installing destroys the
 * previous one, so a reference kept from Get must not outlive it.
 */
#include "platform/wall_clock.h"

#include <chrono>
#include <ctime>

namespace hokm {

namespace {
std::unique_ptr<WallClock>& Current() {
  static std::unique_ptr<WallClock> c = std::make_unique<SystemWallClock>();
  return c;
}
}  // namespace

WallClock& WallClock::Get() {
  return *Current();
}

void WallClock::Install(std::unique_ptr<WallClock> clock) {
  Current() = clock ? std::move(clock) : std::make_unique<SystemWallClock>();
}

int64_t SystemWallClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::LocalDayOfYear() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 1;
  // tm_yday counts from 0, so 1 January gives 0 + 1 = 1.
  return local.tm_yday + 1;
}

}  // namespace hokm
