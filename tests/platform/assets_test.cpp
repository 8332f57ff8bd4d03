/*
 * Checks how the asset folder is chosen and how text files in it are read, using a scratch folder
 * with one known file. HOKM_ASSETS belongs to the whole process and the tests overwrite it, so the
 * fixture remembers the caller's value and puts it back, or unsets it if there was none.
 */
#include "platform/assets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace hokm {
namespace {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hokm-assets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ / "text");
    // The inner newline and quotes, written in binary mode, show later that the text comes back
    // byte for byte.
    std::ofstream(dir_ / "text" / "Greeting.txt", std::ios::binary) << "salam\n\"x\"";
    if (const char* old = std::getenv("HOKM_ASSETS")) saved_ = old;
  }
  void TearDown() override {
    if (saved_)
      setenv("HOKM_ASSETS", saved_->c_str(), 1);
    else
      unsetenv("HOKM_ASSETS");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::optional<std::string> saved_;
};

TEST_F(AssetsTest, TheEnvironmentOverridesTheBuiltInFolder) {
  unsetenv("HOKM_ASSETS");
  EXPECT_EQ(AssetDir(), HOKM_ASSET_DIR);
  // Set but empty counts the same as unset, so the built-in folder still applies.
  setenv("HOKM_ASSETS", "", 1);
  EXPECT_EQ(AssetDir(), HOKM_ASSET_DIR);
  setenv("HOKM_ASSETS", dir_.c_str(), 1);
  EXPECT_EQ(AssetDir(), dir_.string());
}

TEST_F(AssetsTest, TextResourcesAreReadByNameExactly) {
  setenv("HOKM_ASSETS", dir_.c_str(), 1);
  EXPECT_EQ(LoadTextResource("Greeting"), "salam\n\"x\"");
}

TEST_F(AssetsTest, AMissingResourceIsEmptyWithOneNote) {
  setenv("HOKM_ASSETS", dir_.c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadTextResource("Absent"), "");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Absent"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
}  // namespace hokm
