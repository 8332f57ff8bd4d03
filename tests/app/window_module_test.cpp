#include "app/window_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>

namespace hokm {
namespace {

// Each way a module can be unusable, and the one line that says so.
TEST(WindowModule, AnUnusableModuleIsRefusedWithItsPathAndWhy) {
  const std::string junk = ::testing::TempDir() + "hokm-not-a-module.so";
  std::ofstream(junk) << "not a shared object\n";
  // A real shared object without the entry point: the mathematics library this test maps.
  Dl_info math{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &math), 0);
  const std::string noEntry = math.dli_fname;
  ASSERT_EQ(noEntry.front(), '/') << noEntry;

  const struct {
    std::string path, says;
  } cases[] = {
      {"", "not a full path"},
      {"libhokm_window.so", "not a full path"},
      {::testing::TempDir() + "no-such-folder/libhokm_window.so", "No such file"},
      {junk, "hokm-not-a-module.so"},
      {noEntry, "no entry point hokm_module"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(OpenWindowModule(c.path, error), nullptr) << c.path;
    EXPECT_EQ(error.rfind("cannot open the window module " + c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(WindowModule, ItsPathIsBesideTheRunningProgram) {
  const std::string path = ModulePath(kWindowModuleFile);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  const std::string file = "/" + std::string(kWindowModuleFile);
  ASSERT_GT(path.size(), file.size());
  EXPECT_EQ(path.substr(path.size() - file.size()), file);
  const std::string self = HOKM_BINARY;
  // This test program lives in the build folder with the game and the module.
  EXPECT_EQ(path.substr(0, path.size() - file.size()), self.substr(0, self.rfind('/')));
}

// Without the module every request fails as one without a network would, on a thread of the
// client's as every answer comes, and the module is looked for once, not again with each request.
TEST(WindowModule, WithoutTheModuleHttpRequestsFailAndTheLoadIsTriedOnce) {
  std::atomic<int> loads{0};
  auto client = NewModuleHttpClient([&loads](std::string& error) -> const ModuleApi* {
    ++loads;
    error = "cannot open the HTTPS module /x/libhokm_https.so: gone";
    return nullptr;
  });
  EXPECT_EQ(loads, 0);  // nothing is opened before a request
  for (int i = 0; i < 2; ++i) {
    std::promise<std::pair<HttpResponse, std::thread::id>> answer;
    auto got = answer.get_future();
    client->Get("https://127.0.0.1:9/config.json", HttpLimits{}, [&answer](HttpResponse r) {
      answer.set_value({std::move(r), std::this_thread::get_id()});
    });
    ASSERT_EQ(got.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [r, thread] = got.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("gone"), std::string::npos) << r.error;
  }
  EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace hokm
