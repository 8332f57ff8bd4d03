// The deployment values and the run's overrides: the shipped file reads, bad files and words are
// refused with a reason, the endpoint must be https, and the program answers a bad override with
// a one-line error and exit code 2 before any window opens.
#include "services/services_config.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace hokm::testing {
namespace {

TEST(ServicesConfig, TheShippedFileReads) {
  ServicesConfig c;
  std::string error;
  // An assertion, since the checks below would otherwise look at default values instead of the
  // shipped ones.
  ASSERT_TRUE(LoadServicesConfig(ServicesConfig::ShippedPath(), c, error)) << error;
  EXPECT_TRUE(IsConfigEndpoint(c.configUrl));
  EXPECT_GT(c.http.timeoutSeconds, 0);
  EXPECT_GE(c.http.maxBodyBytes, 1024u);
  EXPECT_GT(c.nativeUnitId.size(), 1u);
}

TEST(ServicesConfig, BadFilesAreRefusedAndChangeNothing) {
  // Each text is paired with a fragment the error must contain. Nested members are named by their
  // path, as in loads/banner/fail, so the message leads to the exact entry.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {R"({"config_url": "http://plain.example/c.json"})", "config_url"},
      {R"({"request_timeout_seconds": 0})", "request_timeout_seconds"},
      {R"({"max_body_bytes": 99999999999})", "max_body_bytes"},
      {R"({"consent": "maybe"})", "consent"},
      {R"({"loads": {"popup": {}}})", "loads/popup"},
      {R"({"loads": {"banner": {"fail": 1}}})", "loads/banner/fail"},
      {R"({"video_seconds": -1})", "video_seconds"},
  };
  const std::string path = ::testing::TempDir() + "/adverts_bad.json";
  for (const auto& [text, why] : cases) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the load reads it. Opening it again truncates the previous case.
    std::ofstream(path) << text;
    ServicesConfig c;
    // A value set beforehand shows whether a refused file leaves the configuration alone. In the
    // config_url case the file names the very member that must keep its old value.
    c.configUrl = "https://kept.example/c.json";
    std::string error;
    EXPECT_FALSE(LoadServicesConfig(path, c, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
    EXPECT_EQ(c.configUrl, "https://kept.example/c.json") << text;
  }
  std::remove(path.c_str());
}

TEST(ServicesConfig, AdvertWordsSetEachFormatOrAreRefused) {
  DesktopAdvertSettings s;
  std::string error;
  // One string holds several comma-separated settings. A format takes fail or delay:seconds, so
  // native=delay:2.5 gives a delay of 2.5 s and leaves its fail flag false.
  ASSERT_TRUE(ApplyAdvertWords(
      "consent=refused,banner=fail,native=delay:2.5,video=1,interstitial-wait=0,close=auto", s,
      error))
      << error;
  EXPECT_EQ(s.consent, DesktopAdvertSettings::Consent::Refused);
  EXPECT_TRUE(s.banner.fail);
  EXPECT_FALSE(s.native.fail);
  EXPECT_DOUBLE_EQ(s.native.delaySeconds, 2.5);
  EXPECT_DOUBLE_EQ(s.videoSeconds, 1);
  EXPECT_DOUBLE_EQ(s.interstitialSeconds, 0);
  EXPECT_TRUE(s.autoClose);
  // In order: a word without a value, an unknown format, an unknown outcome, a negative delay, a
  // number out of range, an unknown way to close, and text that is not a number.
  for (const char* bad : {"consent", "popup=fail", "rewarded=later", "native=delay:-1", "video=1e9",
                          "close=never", "video=x"}) {
    DesktopAdvertSettings kept;
    EXPECT_FALSE(ApplyAdvertWords(bad, kept, error)) << bad;
    // The message has to quote the refused word whole, so that the user can find it among several.
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

TEST(ServicesConfig, OnlyHttpsEndpointsWithAHost) {
  const std::pair<const char*, bool> cases[] = {
      {"https://config.example/c.json", true},
      {"https://127.0.0.1:8443/c", true},
      {"http://config.example/c.json", false},
      {"https:///c.json", false},
      {"https://a b/c", false},
      {"file:///etc/passwd", false},
      {"", false},
      {"https://", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(IsConfigEndpoint(url), ok) << url;
}

// Runs the real program through the shell and returns its exit code, or -1 if it could not be
// started or was ended by a signal. args goes in unquoted so that the shell splits it into words;
// standard error is merged into output, so messages on either stream are found.
int RunHokm(const std::string& args, std::string& output) {
  const std::string cmd = std::string(HOKM_BINARY) + " --data-dir '" + ::testing::TempDir() +
                          "/hokm-config-test' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[512];
  output.clear();
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  // pclose comes after the end of file has been read. Closing earlier could end the program with a
  // broken pipe and hide its own exit code.
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServicesConfig, TheProgramRefusesABadOverrideWithExitCodeTwo) {
  std::string out;
  EXPECT_EQ(RunHokm("--ads popup=fail --frames 1", out), 2);
  EXPECT_NE(out.find("--ads: cannot use 'popup=fail'"), std::string::npos) << out;
  EXPECT_EQ(RunHokm("--config-url http://plain.example/c.json --frames 1", out), 2);
  EXPECT_NE(out.find("must be an https address"), std::string::npos) << out;
}

}  // namespace
}  // namespace hokm::testing
