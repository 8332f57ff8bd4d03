// The SQLite stores at rest: what the file shows, damaged files and keys, a kill after Save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/prefs.h"
#include "platform/prefs_cipher.h"

namespace hokm {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes, with no newline translation. A file that cannot be opened reads as an
// empty string, so tests that must tell missing from empty ask fs::exists first.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// following open looks at it.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Counts line feeds, so a message is counted once it is ended by one. Tests compare with 1 to show
// that a problem was reported in a single line.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Gives each test its own temporary folder and the tools to work on a store from outside: opening
// with stderr captured, byte access, and raw SQL on the closed file. Open() looks at dir_ alone,
// so a test that moves dir_ also has to set db_ and key_ again if it uses them.
class PrefsSqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hokm-sqlite-XXXXXX";
    // A fatal failure in SetUp skips the test body, so no test runs with an empty folder path.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    db_ = dir_ / kPrefsFileName;
    key_ = dir_ / kPrefsKeyFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives null while another store holds the folder, so a test has to reset its first store before
  // opening again.
  std::unique_ptr<PrefStores> Open() { return PrefStores::Open(dir_.string()); }

  // Opens the stores and returns what they printed on stderr.
  std::unique_ptr<PrefStores> OpenQuoting(std::string& err) {
    ::testing::internal::CaptureStderr();
    // Just the messages printed while opening end up in err; anything printed by a later Save or
    // close is outside the capture. GoogleTest allows one stderr capture at a time, so the capture
    // is ended before returning.
    auto s = Open();
    err = ::testing::internal::GetCapturedStderr();
    return s;
  }

  // A store with entries in both tables, closed (so all of it is in the main file).
  void WriteSample() {
    auto s = Open();
    s->Plain().SetInt("lang", 1);
    s->Plain().SetString("p1", "avatar text");
    // The 300 rows of 61 characters hold over 18000 bytes of text, which makes the file larger
    // than the three 4096-byte blocks that the GarbledPages case requires.
    for (int i = 0; i < 300; ++i)
      s->Plain().SetString("filler" + std::to_string(i), "x" + std::string(60, 'y'));
    s->Obscured().SetInt("coincount", 70);
    s->Obscured().SetInt("speed", 2);
    s->Obscured().SetBool("sfx", false);
    // The same key text is in the plain store with another value, so a mix-up of the two tables
    // would show.
    s->Obscured().SetString("p1", "Sara");
    s->Save();
  }

  // Runs SQL on the closed file, as an outsider editing it would.
  void Sql(const std::function<void(sqlite3*)>& edit) {
    // The stores must be closed first, since an open one locks the file. A fatal assertion inside
    // edit leaves just that function, and the connection is still closed afterwards.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
    edit(raw);
    sqlite3_close(raw);
  }

  // Obscured rows are found by a hash made with the install key, not by their key text, so the key
  // is loaded from the folder first and the store must have been opened there before. EXPECT is
  // used because ASSERT cannot return from a function with a result.
  std::string HashOf(const std::string& keyText) {
    InstallKey k{};
    EXPECT_EQ(ReadInstallKey(key_.string(), k), KeyFileState::Loaded);
    return PrefsCipher(k).KeyHash(keyText);
  }

  // Empty when there is no such row. The blob is copied before sqlite3_finalize, because SQLite's
  // pointer to it ends with the statement.
  std::string ValueOfRow(sqlite3* db, const std::string& hash) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM obscured WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW)
      v.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
               static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    return v;
  }

  // An UPDATE that matches no row also ends with SQLITE_DONE, so the change count is what proves
  // that the hash found its row and the edit took place.
  void SetRow(sqlite3* db, const std::string& hash, const std::string& value) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE obscured SET value = ? WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    ASSERT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(st);
  }

  int ObscuredRows() {
    // Stays -1 if the query yields nothing, which keeps a failed read apart from an empty table.
    int n = -1;
    Sql([&](sqlite3* db) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT count(*) FROM obscured", -1, &st, nullptr);
      if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    });
    return n;
  }

  fs::path dir_, db_, key_;
};

TEST_F(PrefsSqliteTest, ObscuredKeysAndValuesNeverAppearInTheFiles) {
  const std::string keyText = "hiddenkeyname";
  const std::string valueText = "hiddenvaluetext";
  const int32_t number = 123456789;
  // The number is searched for in two forms, as decimal text and as its four bytes in memory
  // order, since either would give the value away.
  const std::string numberBytes(reinterpret_cast<const char*>(&number), sizeof number);
  auto s = Open();
  s->Obscured().SetString(keyText, valueText);
  s->Obscured().SetInt("hiddenint", number);
  s->Obscured().SetString("copy", valueText);  // equal values are not told apart by their bytes
  s->Plain().SetString("plainkeyname", "plainvaluetext");
  s->Save();

  auto check = [&](const std::string& when) {
    std::string bytes = ReadBytes(db_);
    // While the store is open, committed rows may still be in the write-ahead log and not yet in
    // the main file, so both are searched.
    if (fs::exists(dir_ / "prefs.db-wal")) bytes += ReadBytes(dir_ / "prefs.db-wal");
    // The search itself works: the plain store is clear text.
    EXPECT_NE(bytes.find("plainvaluetext"), std::string::npos) << when;
    for (const std::string& secret :
         {keyText, valueText, std::string("hiddenint"), std::string("123456789"), numberBytes})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << when << ": " << secret;
  };
  check("open");
  // Closing moves the log into the main file, so the second check sees the rows where they finally
  // rest.
  s.reset();
  check("closed");
}

TEST_F(PrefsSqliteTest, KeyFileIsOwnerOnlyAndTheFolderIsCreated) {
  // Two folder levels that do not exist yet, so the open has to create both.
  dir_ /= "nested/deeper";
  db_ = dir_ / kPrefsFileName;
  key_ = dir_ / kPrefsKeyFileName;
  auto s = Open();
  s->Obscured().SetInt("coincount", 1);
  s->Save();
  struct stat st {};
  ASSERT_EQ(::stat(key_.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(fs::exists(db_));
}

TEST_F(PrefsSqliteTest, TamperedOrMovedValuesReadAsDefaultsAndAreReplacedByTheNextWrite) {
  WriteSample();
  const std::string coins = HashOf("coincount");
  const std::string speed = HashOf("speed");
  const std::string sfx = HashOf("sfx");
  Sql([&](sqlite3* db) {
    std::string v = ValueOfRow(db, coins);
    ASSERT_FALSE(v.empty());
    // Flips a single bit in the middle of the sealed value and keeps its length, so the change can
    // be noticed from the content alone.
    v[v.size() / 2] ^= 0x01;
    SetRow(db, coins, v);
    // Two values of the same type swapped between their rows.
    std::string a = ValueOfRow(db, speed), b = ValueOfRow(db, sfx);
    // The swapped values keep their bytes intact; what gives them away is that each now sits under
    // the hash of another key.
    SetRow(db, speed, b);
    SetRow(db, sfx, a);
  });
  // Counted while the stores are closed, as the baseline for the check that a later write replaces
  // its row.
  const int rows = ObscuredRows();

  std::string err;
  auto s = OpenQuoting(err);
  // Three bad entries still give one line, with their number in it.
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("3 obscured entries"), std::string::npos) << err;
  EXPECT_EQ(s->Obscured().GetInt("coincount", 50), 50);
  // An unreadable entry counts as absent, which is why the caller's default comes back in the
  // reads around this one.
  EXPECT_FALSE(s->Obscured().HasKey("coincount"));
  EXPECT_EQ(s->Obscured().GetInt("speed", 1), 1);
  EXPECT_TRUE(s->Obscured().GetBool("sfx", true));
  EXPECT_EQ(s->Obscured().GetString("p1"), "Sara");
  EXPECT_EQ(s->Plain().GetInt("lang"), 1);
  EXPECT_EQ(s->Snapshot().unreadable.size(), 3u);

  // Writing a key takes it off the unreadable list, from 3 to 2. The new value goes to the row
  // with the same key hash, so the number of rows stays as it was.
  s->Obscured().SetInt("coincount", 20);
  s->Save();
  EXPECT_EQ(s->Snapshot().unreadable.size(), 2u);
  s.reset();
  EXPECT_EQ(ObscuredRows(), rows);  // replaced, not added beside
  s = OpenQuoting(err);
  EXPECT_NE(err.find("2 obscured entries"), std::string::npos) << err;  // the swapped pair
  EXPECT_EQ(s->Obscured().GetInt("coincount"), 20);
}

// A way to spoil the database file, applied while the stores are closed. The name becomes the
// suffix of the test's name.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class PrefsDamagedFileTest : public PrefsSqliteTest,
                             public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamagedFileTest, IsKeptAsideAndTheStoresStartEmpty) {
  WriteSample();
  GetParam().apply(db_);
  // Read after the damage and before the open, so the copy set aside can be compared byte for byte
  // with what the open found.
  const std::string damaged = ReadBytes(db_);

  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  ASSERT_TRUE(fs::exists(dir_ / "prefs.db.damaged"));
  EXPECT_EQ(ReadBytes(dir_ / "prefs.db.damaged"), damaged);
  EXPECT_FALSE(s->Plain().HasKey("lang"));
  EXPECT_EQ(s->Obscured().GetInt("coincount", 50), 50);

  s->Obscured().SetInt("coincount", 5);
  s->Save();
  s.reset();
  // The replacement file is healthy, so the second open prints nothing: the damage is reported
  // once.
  s = OpenQuoting(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(s->Obscured().GetInt("coincount"), 5);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamagedFileTest,
                         ::testing::Values(Damage{"GarbledPages",
                                                  [](const fs::path& p) {
                                                    std::string b = ReadBytes(p);
                                                    ASSERT_GT(b.size(), 3 * 4096u);
                                                    // Overwrites bytes 4096 to 12287 with a fixed
                                                    // pattern. The SQLite header at the start of the
                                                    // file survives, so the file still looks like a
                                                    // database until its later pages are read.
                                                    for (size_t i = 4096; i < 3 * 4096; ++i)
                                                      b[i] = static_cast<char>(i * 7);
                                                    WriteBytes(p, b);
                                                  }},
                                           Damage{"Truncated",
                                                  [](const fs::path& p) {
                                                    // SQLite files are a whole number of pages long, so
                                                    // half the size plus 100 bytes ends inside a page.
                                                    fs::resize_file(p, fs::file_size(p) / 2 + 100);
                                                  }},
                                           Damage{
                                               "NotADatabase",
                                               [](const fs::path& p) {
                                                 std::string text;
                                                 // The 40-character line repeated 200 times gives
                                                 // 8000 bytes, long enough to hold a header but
                                                 // without SQLite's.
                                                 for (int i = 0; i < 200; ++i)
                                                   text +=
                                                       "this is a shopping list, not a database\n";
                                                 WriteBytes(p, text);
                                               }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PrefsSqliteTest, ASecondDamageDoesNotOverwriteTheFirstCopy) {
  for (int round = 0; round < 2; ++round) {
    WriteBytes(db_, "not a database " + std::to_string(round) + std::string(5000, '-'));
    std::string err;
    // The returned stores are dropped at once, which closes them; otherwise the next round would
    // find the folder held.
    OpenQuoting(err);
  }
  EXPECT_NE(ReadBytes(dir_ / "prefs.db.damaged").find("database 0"), std::string::npos);
  EXPECT_NE(ReadBytes(dir_ / "prefs.db.damaged.2").find("database 1"), std::string::npos);
}

TEST_F(PrefsSqliteTest, PastNineDamagedCopiesTheOldestIsDroppedAndTheNewestKept) {
  // The first copy has no number, and the following ones end in .2 to .9.
  auto slot = [&](int n) {
    return dir_ / ("prefs.db.damaged" + (n == 1 ? std::string() : "." + std::to_string(n)));
  };
  auto damage = [&](int round) {
    WriteBytes(db_, "not a database " + std::to_string(round) + std::string(5000, '-'));
    std::string err;
    // The stores live just for this statement, so the file is closed again before the next round
    // writes over it.
    EXPECT_TRUE(OpenQuoting(err)) << round;
    return err;
  };
  auto holds = [&](const fs::path& p, const std::string& text) {
    // A prefix test: rfind from position 0 can match at the start alone. A missing file reads as
    // empty and therefore fails it.
    return ReadBytes(p).rfind(text, 0) == 0;
  };
  // Rounds 0 to 8 fill slots 1 to 9. From round 9 on, slot 1 is dropped, the others move down by
  // one and the new copy takes slot 9, so after round 11 slot n holds round n + 2.
  for (int round = 0; round < 12; ++round) {
    const std::string err = damage(round);
    EXPECT_NE(err.find("kept as " + slot(std::min(round + 1, 9)).string()), std::string::npos)
        << round << ": " << err;
  }
  // Rounds 3 to 11, oldest first.
  for (int n = 1; n <= 9; ++n)
    EXPECT_TRUE(holds(slot(n), "not a database " + std::to_string(n + 2)));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.damaged.10"));

  // A copy's log moves with it, and the oldest one's goes with it.
  for (int n = 1; n <= 9; ++n)
    WriteBytes(slot(n).string() + "-wal", "log " + std::to_string(n + 2));
  // One more shift: slot n now holds round n + 3 together with that round's log. The new copy in
  // slot 9 had no log, so one left there would belong to an older copy.
  damage(12);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_TRUE(holds(slot(n), "not a database " + std::to_string(n + 3))) << n;
    EXPECT_TRUE(holds(slot(n).string() + "-wal", "log " + std::to_string(n + 3))) << n;
  }
  EXPECT_TRUE(holds(slot(9), "not a database 12"));
  EXPECT_FALSE(fs::exists(slot(9).string() + "-wal"));

  // A gap left by a copy the user removed is not filled: the next copy is still the newest.
  fs::remove(slot(4));
  // With slots 4 and 9 empty the next copy goes to 9. Filling slot 4 instead would put the newest
  // copy among older ones and break the order by age.
  fs::remove(slot(9));
  damage(13);
  EXPECT_TRUE(holds(slot(9), "not a database 13"));
  EXPECT_FALSE(fs::exists(slot(4)));
}

struct KeyDamage {
  const char* name;
  std::function<void(const fs::path&)> apply;
  // False for the missing key alone, where there is no file to copy.
  bool keyCopyKept;
};

void PrintTo(const KeyDamage& d, std::ostream* os) {
  *os << d.name;
}

class PrefsKeyFileTest : public PrefsSqliteTest, public ::testing::WithParamInterface<KeyDamage> {};

TEST_P(PrefsKeyFileTest, ObscuredEntriesStartFromDefaultsAndPlainOnesStay) {
  WriteSample();
  const std::string oldKey = ReadBytes(key_);
  GetParam().apply(key_);
  // A missing key is noted as an empty string; the comparison with the copy is made just for the
  // cases that keep one.
  const std::string damagedKey = fs::exists(key_) ? ReadBytes(key_) : "";

  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("key file"), std::string::npos) << err;
  EXPECT_EQ(s->Obscured().GetInt("coincount", 50), 50);
  EXPECT_FALSE(s->Obscured().HasKey("p1"));
  EXPECT_EQ(s->Plain().GetInt("lang"), 1);
  EXPECT_EQ(s->Plain().GetString("p1"), "avatar text");
  // The rows that no longer open are cleared from the live file rather than carried along as
  // unreadable; the database copy checked next still has them.
  EXPECT_TRUE(s->Snapshot().unreadable.empty());
  // What was lost can still be recovered by hand.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.db.damaged"));
  if (GetParam().keyCopyKept) {
    EXPECT_EQ(ReadBytes(dir_ / "prefs.key.damaged"), damagedKey);
  }
  // A new key has been made, so writes from here on are sealed with it and the next open is
  // silent.
  EXPECT_NE(ReadBytes(key_), oldKey);

  s->Obscured().SetInt("coincount", 9);
  s->Save();
  s.reset();
  s = OpenQuoting(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(s->Obscured().GetInt("coincount"), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PrefsKeyFileTest,
    ::testing::Values(KeyDamage{"Missing", [](const fs::path& p) { fs::remove(p); }, false},
                      KeyDamage{"Truncated", [](const fs::path& p) { fs::resize_file(p, 20); },
                                true},
                      KeyDamage{"FlippedBit",
                                [](const fs::path& p) {
                                  std::string b = ReadBytes(p);
                                  // The length stays right, so this damage has to be found by
                                  // checking the key file's content, unlike the truncated and
                                  // empty cases.
                                  b[12] ^= 0x10;
                                  WriteBytes(p, b);
                                },
                                true},
                      KeyDamage{"Empty", [](const fs::path& p) { WriteBytes(p, ""); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PrefsSqliteTest, AMissingKeyWithNoObscuredEntriesIsJustAFirstStart) {
  {
    auto s = Open();
    // Just a plain entry is stored, so nothing depends on the lost key. That is the difference
    // from the Missing case above, where sealed rows exist and the loss is reported and a copy
    // kept.
    s->Plain().SetInt("lang", 1);
    s->Save();
  }
  fs::remove(key_);
  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(s->Plain().GetInt("lang"), 1);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.damaged"));
}

// The child writes, saves and is killed at once; what it saved must be there and nothing of a
// batch that had not ended.
TEST_F(PrefsSqliteTest, AKillRightAfterSaveLosesNothingSaved) {
  // Output still buffered at the fork would otherwise be held by both processes and could be
  // printed twice.
  fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child opens its own stores, and the parent opens none until the child is dead: an SQLite
    // connection must not be carried across a fork.
    auto s = Open();
    s->Obscured().SetInt("coincount", 70);
    s->Obscured().SetString("hand0", "de/p0/12*ka/p0/1*");
    s->Plain().SetInt("avatar1", 3);
    s->Save();
    {
      PrefsBatch step(*s);
      s->Obscured().SetInt("coincount", 90);
      s->Obscured().SetInt("current", 2);
      s->Save();  // deferred: the step has not ended
      // SIGKILL cannot be caught, so no destructor runs: the batch never ends and the stores are
      // never closed.
      raise(SIGKILL);
    }
    // Reached just if the signal did not end the child. _exit keeps it from running the rest of
    // the test program, and the parent then fails on WIFSIGNALED.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(err, "");
  // The saved 70 and not the batched 90. That the open works at all also shows that the dead
  // child's hold on the folder is gone.
  EXPECT_EQ(s->Obscured().GetInt("coincount"), 70);
  EXPECT_EQ(s->Obscured().GetString("hand0"), "de/p0/12*ka/p0/1*");
  EXPECT_EQ(s->Plain().GetInt("avatar1"), 3);
  EXPECT_FALSE(s->Obscured().HasKey("current"));
}

TEST_F(PrefsSqliteTest, AnUnusableFolderLeavesWorkingStoresInMemory) {
  WriteBytes(dir_ / "file", "x");
  // The path now names a regular file, so no folder can be opened or created there.
  dir_ /= "file";
  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(CountLines(err), 1) << err;  // why, and what happens instead
  EXPECT_NE(err.find("in memory"), std::string::npos) << err;
  s->Obscured().SetInt("coincount", 3);
  s->Save();
  EXPECT_EQ(s->Obscured().GetInt("coincount"), 3);
}

TEST_F(PrefsSqliteTest, ReadingOnlyNeitherCreatesNorRepairs) {
  // A folder that does not exist is not an error for a look: it gives empty stores and leaves the
  // disk as it was.
  auto missing = PrefStores::OpenForReading((dir_ / "absent").string()).stores;
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->Snapshot().obscured.empty());
  EXPECT_FALSE(fs::exists(dir_ / "absent"));

  WriteSample();
  auto writer = Open();
  writer->Obscured().SetInt("speed", 3);
  writer->Save();
  // A running store locks its file: a look says so and waits for nothing.
  PrefsOpenResult held = PrefStores::OpenForReading(dir_.string());
  EXPECT_FALSE(held.stores);
  // inUse tells a busy folder apart from a damaged one; both come back without stores and with an
  // error text.
  EXPECT_TRUE(held.inUse);
  EXPECT_NE(held.error.find("in use by a running hokm process"), std::string::npos) << held.error;
  writer.reset();
  auto reader = PrefStores::OpenForReading(dir_.string()).stores;
  ASSERT_TRUE(reader);
  PrefsSnapshot snap = reader->Snapshot();
  EXPECT_EQ(snap.obscured.at("speed"), PrefValue(3));
  EXPECT_EQ(snap.obscured.at("sfx"), PrefValue(false));
  EXPECT_EQ(snap.plain.at("lang"), PrefValue(1));
  // Closed before the file is overwritten, so the garbage is met by a fresh open and not by a
  // connection already using the file.
  reader.reset();

  WriteBytes(db_, "garbage");
  PrefsOpenResult damaged = PrefStores::OpenForReading(dir_.string());
  EXPECT_FALSE(damaged.stores);
  EXPECT_NE(damaged.error.find("cannot be read"), std::string::npos) << damaged.error;
  // Unlike a normal open, a look leaves the damaged file in place and makes no copy of it.
  EXPECT_EQ(ReadBytes(db_), "garbage");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.db.damaged"));
}

TEST_F(PrefsSqliteTest, CountersAreAPlainTableOfTheirOwnAndAFailedCommitKeepsThemPending) {
  {
    auto s = Open();
    s->Counters().Set(2, "matches_won", 7);
    s->Obscured().SetInt("coins", 5);
    s->Save();
    // A transaction left open on the file's connection makes the next commit fail; its counts
    // stay pending.
    ASSERT_EQ(sqlite3_exec(s->Database(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    s->Counters().Add(2, "matches_won", 1);
    ::testing::internal::CaptureStderr();
    s->Save();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s->HasPendingWrites());
    // Ends the foreign transaction. The next Save needs no new Add: it writes the count that was
    // kept, 7 + 1 = 8.
    sqlite3_exec(s->Database(), "ROLLBACK", nullptr, nullptr, nullptr);
    s->Save();
    EXPECT_FALSE(s->HasPendingWrites());
  }
  // A separate connection reads the table after the stores are closed, so what it sees is what
  // reached the file, in clear text.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT section, name, value FROM stats", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "matches_won");
  EXPECT_EQ(sqlite3_column_int64(st, 2), 8);
  // There is just the one row: the obscured coins entry did not end up in this table.
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(raw);
  EXPECT_EQ(
      PrefStores::OpenForReading(dir_.string()).stores->Snapshot().counters.at({2, "matches_won"}),
      8);
}

TEST_F(PrefsSqliteTest, AFileFromBeforeTheCountersTableReadsAsNoCounts) {
  {
    auto s = Open();
    s->Plain().SetInt("lang", 1);
    s->Save();
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &raw), SQLITE_OK);
  // Imitates the older file by removing the table from a current one.
  ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE stats", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_TRUE(PrefStores::OpenForReading(dir_.string()).stores->Snapshot().counters.empty());
  auto s = Open();
  EXPECT_EQ(s->Plain().GetInt("lang"), 1);
  s->Counters().Add(0, "hands_lost", 1);
  s->Save();
  // Nothing left pending means that the commit succeeded, so the writing open must have created
  // the missing table again.
  EXPECT_FALSE(s->HasPendingWrites());
}

// Runs `body` in a child process and waits at most `seconds`; the child's exit code, or -1 when
// it had to be killed (it hung).
int InChildWithin(int seconds, const std::function<int()>& body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  for (int waited = 0; waited < seconds * 20; ++waited) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// One entry of the store's folder that is replaced by something other than a regular file.
struct SpecialFile {
  const char* name;
  const char* file;
  bool pipe;  // else a folder
};

void PrintTo(const SpecialFile& f, std::ostream* os) {
  *os << f.name;
}

class PrefsSpecialFileTest : public PrefsSqliteTest,
                             public ::testing::WithParamInterface<SpecialFile> {};

// Opening a pipe for reading waits for a writer; neither opening nor looking may.
TEST_P(PrefsSpecialFileTest, IsRefusedAtOnceWithOneLine) {
  WriteSample();
  const fs::path path = dir_ / GetParam().file;
  // The log is normally gone after a clean close; fs::remove accepts a missing file, so the same
  // line serves all the cases.
  fs::remove(path);
  if (GetParam().pipe)
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  else
    fs::create_directory(path);
  const std::string dir = dir_.string();
  const std::string file = path.string();
  EXPECT_EQ(InChildWithin(10,
                          [&] {
                            // The exit code says what went wrong: 1 for stores opened or reported
                            // as in use, 2 for an error that does not name the file, 3 for an
                            // error of more than one line.
                            PrefsOpenResult r = PrefStores::OpenFolder(dir);
                            if (r.stores || r.inUse) return 1;
                            if (r.error.find(file) == std::string::npos) return 2;
                            if (r.error.find('\n') != std::string::npos) return 3;
                            return 0;
                          }),
            0);
  EXPECT_EQ(InChildWithin(10,
                          [&] {
                            // A look has to be refused with some error text, whichever file was
                            // replaced.
                            PrefsOpenResult r = PrefStores::OpenForReading(dir);
                            return r.stores ? 1 : r.error.empty() ? 2 : 0;
                          }),
            0);
  // The game still runs, in memory.
  EXPECT_EQ(InChildWithin(10, [&] { return PrefStores::Open(dir) ? 0 : 1; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsSpecialFileTest,
                         ::testing::Values(SpecialFile{"KeyPipe", "prefs.key", true},
                                           SpecialFile{"DatabasePipe", "prefs.db", true},
                                           SpecialFile{"WalPipe", "prefs.db-wal", true},
                                           SpecialFile{"KeyFolder", "prefs.key", false},
                                           SpecialFile{"DatabaseFolder", "prefs.db", false}),
                         [](const auto& param) { return std::string(param.param.name); });

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  // A failed stat gives 07777, which no result masked with 0777 can equal, so a missing file fails
  // any comparison with a real mode.
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
}

TEST_F(PrefsSqliteTest, TheFolderTheFileAndItsWalAreTheOwnersOnly) {
  // This mask alone would leave a new folder at 0755 and a new file at 0644 if they were created
  // with the usual modes, so the stricter modes must come from the stores. The mask belongs to the
  // whole process and is put back before the checks.
  const mode_t old = umask(022);
  dir_ /= "made";
  db_ = dir_ / kPrefsFileName;
  key_ = dir_ / kPrefsKeyFileName;
  auto s = Open();
  s->Obscured().SetInt("coincount", 1);
  s->Save();
  umask(old);
  EXPECT_EQ(ModeOf(dir_), 0700u);
  EXPECT_EQ(ModeOf(db_), 0600u);
  // Checked while the store is open, because the log is removed by a clean close.
  ASSERT_TRUE(fs::exists(dir_ / "prefs.db-wal"));
  EXPECT_EQ(ModeOf(dir_ / "prefs.db-wal"), 0600u);
  EXPECT_EQ(ModeOf(key_), 0600u);
}

// A store kept elsewhere through a link is used where the link points, as an existing one is;
// a link that points at nothing yet gets its file made owner-only, like every file of the store.
TEST_F(PrefsSqliteTest, ALinkToAStoreNotMadeYetGetsAnOwnerOnlyFile) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  // The target does not exist yet. The store has to create it there and leave the link itself in
  // place; SQLite keeps its log beside the real file, not beside the link.
  fs::create_symlink(elsewhere / "real.db", db_);
  const mode_t old = umask(022);
  {
    auto s = Open();
    s->Obscured().SetInt("coincount", 1);
    s->Save();
    umask(old);
    EXPECT_TRUE(fs::is_symlink(db_));
    EXPECT_EQ(ModeOf(elsewhere / "real.db"), 0600u);
    ASSERT_TRUE(fs::exists(elsewhere / "real.db-wal"));
    EXPECT_EQ(ModeOf(elsewhere / "real.db-wal"), 0600u);
  }
  umask(old);
  // A fresh open through the link finds the value written before.
  EXPECT_EQ(Open()->Obscured().GetInt("coincount"), 1);
}

TEST_F(PrefsSqliteTest, AKeyOthersCanReadIsMadeOwnerOnlyWithOneLine) {
  WriteSample();
  // The key's content is unchanged and just its mode is wider, so the entries still open. The mode
  // is corrected on the first open, which is why the second one is silent.
  ASSERT_EQ(::chmod(key_.c_str(), 0644), 0);
  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("owner-only"), std::string::npos) << err;
  EXPECT_EQ(ModeOf(key_), 0600u);
  EXPECT_EQ(s->Obscured().GetString("p1"), "Sara");  // the same key, still in use
  s.reset();
  s = OpenQuoting(err);
  EXPECT_EQ(err, "");
}

TEST_F(PrefsSqliteTest, ALinkPlantedAsTheKeysTemporaryFileIsNotFollowed) {
  const fs::path victim = dir_ / "victim";
  WriteBytes(victim, "precious");
  // The folder has no key yet, so this open creates one. Writing through the link would overwrite
  // the victim, and renaming the link into place would leave the key itself a link; the checks
  // below rule out both.
  fs::create_symlink(victim, dir_ / "prefs.key.tmp");
  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(ReadBytes(victim), "precious");
  InstallKey k{};
  EXPECT_EQ(ReadInstallKey(key_.string(), k), KeyFileState::Loaded);
  EXPECT_FALSE(fs::is_symlink(key_));
}

// Rows sealed under another install's key: none opens. They are kept in a copy and the store
// starts afresh, told once.
TEST_F(PrefsSqliteTest, AKeyOfAnotherInstallSetsTheRowsAsideOnce) {
  WriteSample();
  const fs::path otherDir = dir_ / "other";
  {
    auto other = PrefStores::Open(otherDir.string());
    other->Obscured().SetInt("coincount", 1);
    other->Save();
  }
  // The replacement is a well-formed key, so the key file loads without complaint and just the
  // rows that fail to open show that it is the wrong one. The other store is closed before its key
  // is copied.
  fs::copy_file(otherDir / kPrefsKeyFileName, key_, fs::copy_options::overwrite_existing);
  // Counted while closed, to compare with the copy later.
  const int rows = ObscuredRows();

  std::string err;
  auto s = OpenQuoting(err);
  EXPECT_EQ(CountLines(err), 1) << err;
  EXPECT_NE(err.find("another install"), std::string::npos) << err;
  EXPECT_EQ(s->Obscured().GetInt("coincount", 50), 50);
  EXPECT_TRUE(s->Snapshot().unreadable.empty());
  EXPECT_EQ(s->Plain().GetInt("lang"), 1);
  s.reset();
  // The rows are gone from the live file, which is also why the last open below has nothing to
  // report.
  EXPECT_EQ(ObscuredRows(), 0);
  // The copy holds every row, for whoever has the key they were sealed with.
  sqlite3* copy = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "prefs.db.damaged").c_str(), &copy), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(copy, "SELECT count(*) FROM obscured", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), rows);
  sqlite3_finalize(st);
  sqlite3_close(copy);
  EXPECT_EQ(ModeOf(dir_ / "prefs.db.damaged"), 0600u);

  s = OpenQuoting(err);
  EXPECT_EQ(err, "");
}

TEST_F(PrefsSqliteTest, ASecondOpenOfAHeldFolderIsRefusedAndTheFirstGoesOn) {
  auto first = Open();
  first->Obscured().SetInt("coincount", 60);
  first->Save();
  // OpenFolder hands the refusal back as a result and prints it nowhere itself; Open, tried next,
  // prints one line.
  PrefsOpenResult second = PrefStores::OpenFolder(dir_.string());
  EXPECT_FALSE(second.stores);
  EXPECT_TRUE(second.inUse);
  EXPECT_NE(second.error.find("in use"), std::string::npos) << second.error;
  ::testing::internal::CaptureStderr();
  // A held folder gives null here, not the stores in memory that an unusable folder gets, so
  // callers have to check the result.
  EXPECT_EQ(PrefStores::Open(dir_.string()), nullptr);
  EXPECT_EQ(CountLines(::testing::internal::GetCapturedStderr()), 1);
  // A look is refused too, in one line, and leaves the first alone.
  PrefsOpenResult look = PrefStores::OpenForReading(dir_.string());
  EXPECT_FALSE(look.stores);
  EXPECT_TRUE(look.inUse);

  // The first store still saves after three refused opens, so none of them disturbed its lock or
  // its file.
  first->Obscured().SetInt("coincount", 61);
  first->Save();
  first.reset();
  EXPECT_EQ(PrefStores::OpenForReading(dir_.string()).stores->Obscured().GetInt("coincount"), 61);
  auto again = Open();
  EXPECT_EQ(again->Obscured().GetInt("coincount"), 61);
}

// Compares what a path leads to and not its spelling: dot-dot parts, doubled slashes, links,
// chains of links and hard links are all recognised. The store's side files count even when they
// do not exist at the moment, as prefs.db-shm after a close.
TEST_F(PrefsSqliteTest, APathToOneOfTheStoresFilesIsKnownByAnyName) {
  WriteSample();
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(db_, dir_ / "link.jsonl");
  fs::create_symlink(dir_ / "prefs.db-wal", dir_ / "dangling.jsonl");  // no WAL after a close
  fs::create_symlink(dir_ / "link.jsonl", dir_ / "chain.jsonl");
  // A hard link has nothing in its path that points to the key, so just the identity of the file
  // can give it away.
  fs::create_hard_link(key_, dir_ / "hard.jsonl");
  const std::string d = dir_.string();
  for (const std::string& p : {db_.string(), d + "/sub/../prefs.db", d + "//prefs.key",
                               d + "/link.jsonl", d + "/dangling.jsonl", d + "/chain.jsonl",
                               d + "/hard.jsonl", d + "/prefs.db-shm", d + "/prefs.lock"})
    EXPECT_TRUE(IsPrefsFile(d, p)) << p;
  for (const std::string& p :
       {d + "/record.jsonl", d + "/prefs.db.damaged", d + "/sub/prefs.db", d + "/sub"})
    EXPECT_FALSE(IsPrefsFile(d, p)) << p;
}

TEST_F(PrefsSqliteTest, ALookCreatesAndChangesNothing) {
  WriteSample();
  // One line per entry with name, size and time of last change, so a file that is added, removed,
  // resized or rewritten alters the text.
  auto listing = [&] {
    std::string out;
    for (const auto& e : fs::directory_iterator(dir_))
      out += e.path().filename().string() + " " + std::to_string(e.file_size()) + " " +
             std::to_string(e.last_write_time().time_since_epoch().count()) + "\n";
    return out;
  };
  const std::string before = listing();
  const std::string bytes = ReadBytes(db_);
  PrefsOpenResult r = PrefStores::OpenForReading(dir_.string());
  ASSERT_TRUE(r.stores) << r.error;
  EXPECT_EQ(r.stores->Snapshot().obscured.at("coincount"), PrefValue(70));
  // Closed before the second listing, so that anything left behind or changed by the close would
  // show as well.
  r.stores.reset();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(ReadBytes(db_), bytes);
}

}  // namespace
}  // namespace hokm
