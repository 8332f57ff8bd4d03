#include "platform/prefs_cipher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace hokm {
namespace {

// Nonces come from a random prefix per cipher and a counter: no two seals may share one, within
// a run or across runs with the same install key, and every seal still opens.
TEST(PrefsCipher, NoncesNeverRepeatAndEverySealOpens) {
  ASSERT_TRUE(InitSodium());
  InstallKey key{};
  key.fill(7);
  std::set<std::string> nonces;
  constexpr size_t kNonce = 24;
  for (int run = 0; run < 2; ++run) {
    PrefsCipher cipher(key);
    const std::string hash = cipher.KeyHash("coincount");
    for (int i = 0; i < 300; ++i) {
      const std::string sealed = cipher.Seal(hash, "coincount", PrefValue(42));
      ASSERT_GT(sealed.size(), 1 + kNonce);
      EXPECT_TRUE(nonces.insert(sealed.substr(1, kNonce)).second) << "run " << run << " seal " << i;
      std::string keyText;
      PrefValue value;
      ASSERT_TRUE(cipher.Open(hash, sealed, keyText, value));
      EXPECT_EQ(keyText, "coincount");
      EXPECT_EQ(value, PrefValue(42));
    }
  }
}

}  // namespace
}  // namespace hokm
