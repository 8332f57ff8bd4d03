#pragma once
// The device's calendar clock, as the wheel and the daily reward read it: milliseconds since
// 1970-01-01 00:00 UTC, the local day of the year, and UTC ticks (100 ns since 0001-01-01) for
// reseeding. Headless runs and tests install a fixed clock; the default reads the system.
#include <cstdint>
#include <memory>

namespace hokm {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t NowMs() const = 0;
  // Day of the year in the device's local calendar, 1 to 366.
  virtual int LocalDayOfYear() const = 0;

  // 100-nanosecond units since 0001-01-01 00:00 UTC, from NowMs.
  int64_t UtcTicks() const { return NowMs() * kTicksPerMs + kTicksAtEpoch; }

  static constexpr int64_t kTicksPerMs = 10000;
  static constexpr int64_t kTicksAtEpoch = 621355968000000000;

  static WallClock& Get();
  // Null puts the system clock back.
  static void Install(std::unique_ptr<WallClock> clock);
};

class SystemWallClock : public WallClock {
 public:
  int64_t NowMs() const override;
  int LocalDayOfYear() const override;
};

// A clock that says what it is told; for tests and scripted runs.
class FixedWallClock : public WallClock {
 public:
  int64_t nowMs = 0;
  int dayOfYear = 1;
  int64_t NowMs() const override { return nowMs; }
  int LocalDayOfYear() const override { return dayOfYear; }
};

}  // namespace hokm
