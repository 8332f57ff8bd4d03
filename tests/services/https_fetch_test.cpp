// The configuration download against a real HTTPS server on loopback (tests/services/
// config_server.py) with a certificate authority made for the test: a good document, members of
// the wrong type, a 10 MB body, an answer slower than the time limit, HTTP 500, redirects, and a
// certificate the client must refuse.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "services/curl_http.h"
#include "services/remote_config.h"

namespace hokm::testing {
namespace {

namespace fs = std::filesystem;

// Taken from the build's definition, so the scripts are found whatever directory the tests are run
// from.
const std::string kTestsDir = fs::path(HOKM_TESTS_DIR) / "services";

// A server process that prints its port on its first line.
struct Server {
  // -1 means no process to stop, and a port of 0 means the server is not usable, which SetUp turns
  // into a skipped test.
  pid_t pid = -1;
  int port = 0;
  // Blocks until the child prints its port. If python3 or the script fails, the pipe closes with
  // nothing to read, the port stays 0 and the result is false.
  bool Start(const std::string& cert, const std::string& key) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string script = kTestsDir + "/config_server.py";
      execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), nullptr);
      // Reached when exec fails. _exit leaves without running the exit handlers and buffers copied
      // from the test process.
      _exit(127);
    }
    // The parent's write end has to go, or the read below would never see the end of the pipe when
    // the child dies.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    if (f == nullptr || std::fscanf(f, "%d", &port) != 1) port = 0;
    if (f) std::fclose(f);
    return port > 0;
  }
  void Stop() {
    // The guard matters: kill with -1 would signal every process this user may signal. waitpid
    // then reaps the child so it does not linger.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

class HttpsFetch : public ::testing::Test {
 protected:
  // Runs once for the suite, as making certificates and starting servers is slow. An early return
  // leaves the ports at 0, so the tests are skipped and do not fail.
  static void SetUpTestSuite() {
    char dir[] = "/tmp/hokm-https-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    const std::string make = "bash '" + kTestsDir + "/make_test_ca.bash' '" + dir_ + "'";
    if (std::system(make.c_str()) != 0) return;
    trusted_.Start(dir_ + "/server.pem", dir_ + "/server.key");
    stranger_.Start(dir_ + "/stranger.pem", dir_ + "/stranger.key");
  }
  static void TearDownTestSuite() {
    trusted_.Stop();
    stranger_.Stop();
    // Empty when no directory was made, in which case there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void SetUp() override {
    if (trusted_.port == 0 || stranger_.port == 0)
      GTEST_SKIP() << "no test server (needs python3 and openssl)";
    limits_.caFile = dir_ + "/ca.pem";
    // Short enough for the slow page to run out of time, and 64 KiB is far below the 10 MB body,
    // so both limits are really reached.
    limits_.timeoutSeconds = 1.5;
    limits_.maxBodyBytes = 64 * 1024;
  }
  static std::string At(const Server& s, const std::string& page) {
    return "https://127.0.0.1:" + std::to_string(s.port) + page;
  }

  static inline std::string dir_;
  static inline Server trusted_, stranger_;
  HttpLimits limits_;
};

struct FetchCase {
  const char* page;
  bool ok;          // a complete 2xx answer
  bool document;    // and a usable configuration document
  long status;      // the HTTP status seen (0: none)
  const char* why;  // part of the error text
};

TEST_F(HttpsFetch, EachAnswerOfTheEndpointIsTakenOrRefusedAsItShouldBe) {
  const FetchCase cases[] = {
      {"/good", true, true, 200, ""},
      {"/wrong-types", true, false, 200, ""},
      {"/big", false, false, 200, "larger than"},
      {"/slow", false, false, 0, "timed out"},
      {"/error", false, false, 500, "HTTP status 500"},
      {"/to-http", false, false, 302, "rotocol"},
      {"/to-https", true, true, 200, ""},
  };
  // The redirect to plain HTTP stops at its own 302, while the one to HTTPS is followed to a 200.
  // "rotocol" leaves out the first letter so that either capitalisation of the error matches.
  for (const FetchCase& c : cases) {
    const HttpResponse r = CurlHttpClient::Fetch(At(trusted_, c.page), limits_);
    EXPECT_EQ(r.ok, c.ok) << c.page << ": " << r.error;
    EXPECT_EQ(r.status, c.status) << c.page;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.page << ": " << r.error;
    // Holds for refused answers too: the oversized body must not be kept beyond the limit.
    EXPECT_LE(r.body.size(), limits_.maxBodyBytes) << c.page;
    RemoteConfig config;
    std::string error;
    // The parser is reached just for complete answers. The page with wrong types is complete, so
    // there it is the parser that must refuse.
    EXPECT_EQ(r.ok && ParseRemoteConfig(r.body, config, error), c.document) << c.page;
    if (c.document) {
      EXPECT_EQ(config.minVer, 3);
      EXPECT_EQ(config.rewardedId, "srv-reward");
    }
  }
}

TEST_F(HttpsFetch, ACertificateFromAnotherAuthorityIsRefused) {
  const HttpResponse r = CurlHttpClient::Fetch(At(stranger_, "/good"), limits_);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  // The system's authorities do not know the test's either.
  HttpLimits system = limits_;
  system.caFile.clear();
  EXPECT_FALSE(CurlHttpClient::Fetch(At(trusted_, "/good"), system).ok);
}

TEST_F(HttpsFetch, PlainHttpIsNeverAsked) {
  const HttpResponse r =
      CurlHttpClient::Fetch("http://127.0.0.1:" + std::to_string(trusted_.port) + "/good", limits_);
  EXPECT_FALSE(r.ok);
  // No status at all: the URL was turned down before any HTTP answer came back, although the port
  // has a server listening.
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpsFetch, TheAnswerArrivesOnAWorkerThread) {
  std::promise<std::thread::id> where;
  auto arrived = where.get_future();
  // Declared after the promise, so it is destroyed first and its worker cannot outlive what the
  // callback writes to.
  CurlHttpClient client;
  client.Get(At(trusted_, "/good"), limits_, [&where](HttpResponse r) {
    EXPECT_TRUE(r.ok) << r.error;
    where.set_value(std::this_thread::get_id());
  });
  // The bound makes a lost callback fail the test, where a plain get() would hang.
  ASSERT_EQ(arrived.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(arrived.get(), std::this_thread::get_id());
}

TEST_F(HttpsFetch, AClientThatGoesEndsItsRequestsAsAFailure) {
  HttpResponse answer;
  // Starts as true, so the check at the end passes just when the callback really ran and reported
  // a failure.
  answer.ok = true;
  {
    CurlHttpClient client;
    HttpLimits patient = limits_;
    // Far longer than the test should take, so it is the client's destructor, at the end of this
    // block, that ends the request and not the time limit. The callback must have finished by
    // then, because answer is read right after.
    patient.timeoutSeconds = 30;
    client.Get(At(trusted_, "/slow"), patient, [&answer](HttpResponse r) { answer = r; });
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.body.empty());
}

}  // namespace
}  // namespace hokm::testing
