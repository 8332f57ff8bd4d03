// `hokm prefs dump` run as the user runs it, on stores written by the facade.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "persistence/data_base_handler.h"

namespace hokm {
namespace {

namespace fs = std::filesystem;

// The code stays -1 when the command could not be started or was ended by a signal, so it cannot
// pass for the exit codes 0, 1 and 2 the tests expect.
struct Result {
  int code = -1;
  std::string out, err;
};

// popen runs the command through a shell and captures standard output only, so errors are sent to
// a file and read back afterwards. The arguments go in unquoted: paths with spaces or shell
// characters would be split or interpreted.
Result Hokm(const std::string& args, const fs::path& errFile) {
  Result r;
  std::string cmd = std::string(HOKM_BINARY) + " " + args + " 2>" + errFile.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Waits for the command to end, so the error file is complete before it is opened below.
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  std::ostringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

class PrefsDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hokm-dump-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Tests that compare folder listings keep their stores in "data" below this folder and the error
  // file beside it, so that capturing errors does not change the listing.
  fs::path dir_;
};

TEST_F(PrefsDumpTest, PrintsEveryEntryDecodedAndTyped) {
  {
    // The block closes these stores before the raw edit and the dump, since a dump is refused
    // while another process holds the folder.
    auto stores = PrefStores::Open((dir_ / "data").string());
    DataBaseHandler db(*stores);
    db.setSFX(false);
    db.setLastSpin(1767225600123);
    db.AddCoinCount(20);
    db.Prefs().SetInt("lang", 1);
    // The same key goes into both stores with different values, to show that the dump keeps the
    // two apart.
    db.Prefs().SetString("p1", "x");
    db.Obscured().SetString("p1", "\u0633\u0627\u0631\u0627");
    db.Stores().Save();
  }
  // One row no key can open, as left by a damaged write.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "data" / "prefs.db").c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO obscured VALUES(zeroblob(32), x'0102030405')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  Result r = Hokm("prefs dump --data-dir " + (dir_ / "data").string(), dir_ / "err");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["prefs"], nlohmann::json::parse(R"({"lang": 1, "p1": "x"})"));
  EXPECT_EQ(j["obscured"]["sfx"], false);
  EXPECT_EQ(j["obscured"]["lastspin"], 1767225600123);
  EXPECT_EQ(j["obscured"]["coincount"], 70);
  EXPECT_EQ(j["obscured"]["p1"], "\u0633\u0627\u0631\u0627");
  // The four are sfx, lastspin, coincount and p1. The damaged row is not among them: it is
  // reported by its 32-byte key, written as 64 hex digits.
  EXPECT_EQ(j["obscured"].size(), 4u);
  EXPECT_EQ(j["unreadable"], nlohmann::json::array({std::string(64, '0')}));
}

TEST_F(PrefsDumpTest, AMissingFolderDumpsEmptyAndIsNotCreated) {
  // The option comes before the words here and after them in the other tests; both orders must
  // work.
  Result r = Hokm("--data-dir " + (dir_ / "none").string() + " prefs dump", dir_ / "err");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(
      nlohmann::json::parse(r.out),
      nlohmann::json::parse(R"({"prefs": {}, "obscured": {}, "unreadable": [], "stats": {}})"));
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

// The names, sizes and times of a folder's files.
std::string Listing(const fs::path& dir) {
  // With the times included, a file rewritten with the same length still shows up as a change.
  std::string out;
  for (const auto& e : fs::directory_iterator(dir))
    out += e.path().filename().string() + " " + std::to_string(e.file_size()) + " " +
           std::to_string(e.last_write_time().time_since_epoch().count()) + "\n";
  return out;
}

TEST_F(PrefsDumpTest, AStoreARunningGameHoldsIsRefusedInOneLine) {
  const std::string data = (dir_ / "data").string();
  // The test process plays the running game: it keeps the stores open while the command runs as a
  // separate process.
  auto stores = PrefStores::Open(data);
  DataBaseHandler db(*stores);
  db.AddCoinCount(20);
  const std::string before = Listing(data);
  Result r = Hokm("prefs dump --data-dir " + data, dir_ / "err");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "hokm: the data folder " + data +
                       " is in use by a running hokm process; its stores can be read once it "
                       "has closed\n");
  EXPECT_EQ(Listing(data), before);
  // The game goes on saving.
  db.AddCoinCount(1);
  EXPECT_EQ(db.GetCoinCoint(), 71);
}

TEST_F(PrefsDumpTest, AStoreLeftByAKilledRunShowsItsLastStepAndIsLeftAsItIs) {
  const std::string data = (dir_ / "data").string();
  // The parent has no store open at this point. SQLite connections must not be carried across a
  // fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Saved, then gone without closing: the last step is only in the log.
    auto stores = PrefStores::Open(data);
    DataBaseHandler db(*stores);
    db.AddCoinCount(20);
    db.setSpeed(2);
    // _exit runs no destructors, so the stores are never closed and the log is not merged. It also
    // keeps the child from going on with the rest of the test run.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Without a leftover log the test would prove nothing about reading one.
  ASSERT_TRUE(fs::exists(data + "/prefs.db-wal"));
  const std::string before = Listing(data);
  Result r = Hokm("prefs dump --data-dir " + data, dir_ / "err");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["obscured"]["coincount"], 70);
  EXPECT_EQ(j["obscured"]["speed"], 2);
  // Reading must neither merge the log into the database nor remove it.
  EXPECT_EQ(Listing(data), before);
  // The next run takes the store over as the killed one left it.
  auto stores = PrefStores::Open(data);
  EXPECT_EQ(DataBaseHandler(*stores).GetCoinCoint(), 70);
}

TEST_F(PrefsDumpTest, AWrongWordIsAUsageError) {
  // The word missing, a wrong word, and one word too many. All exit with 2, where a store in use
  // gives 1.
  for (const char* args : {"prefs", "prefs show", "prefs dump extra"}) {
    Result r = Hokm(std::string(args) + " --data-dir " + dir_.string(), dir_ / "err");
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "hokm: prefs takes one word: dump") << args;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace hokm
