#pragma once
// What the benchmarks time with: the calling thread's own processor time, so a busy machine does
// not inflate what one core gives the work, and the percentiles of the times taken.
#include <algorithm>
#include <ctime>
#include <vector>

namespace hokm::bench {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The q-quantile (0 to 1) of the times, the nearest below; 0 when there are none.
inline double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace hokm::bench
