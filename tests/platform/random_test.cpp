/*
 * Pins down the seeded generator: a seed fixes the sequence, integer ranges leave out their upper
 * bound and float ranges may reach it.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace hokm {

TEST(Random, SameSeedSameSequence) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 1000));
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], Random::Range(0, 1000));
  Random::InitState(43);
  int same = 0;
  // Two unrelated sequences still agree by chance about once in 1000 draws, so 100 draws allow a
  // few matches instead of demanding none.
  for (int i = 0; i < 100; ++i) same += a[i] == Random::Range(0, 1000);
  EXPECT_LT(same, 10);
}

TEST(Random, IntegerRangeExcludesMaximumAndReachesEveryValue) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 6), 5);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random::InitState(9);
  for (int i = 0; i < 10000; ++i) {
    float v = Random::Range(1.5f, 2.5f);
    ASSERT_GE(v, 1.5f);
    ASSERT_LE(v, 2.5f);
  }
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace hokm
