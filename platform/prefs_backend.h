#pragma once
// Where the preference stores keep what has been saved. The stores hold every entry in memory;
// a backend only loads the committed entries once and commits changes, one transaction per call.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace hokm {

// A typed entry. The plain store holds only int and string; the obscured store all four.
using PrefValue = std::variant<int, bool, int64_t, std::string>;

// The type tag written with each entry; the numbers are part of the file format.
enum class PrefType : uint8_t { Int = 1, Bool = 2, Long = 3, String = 4 };

inline PrefType TypeOf(const PrefValue& v) {
  return static_cast<PrefType>(v.index() + 1);
}

struct PrefChange {
  std::string_view key;
  const PrefValue* value;
};

// A row of the counters table: a whole number named `name` in section `section`.
struct CounterKey {
  int section = 0;
  std::string name;
  auto operator<=>(const CounterKey&) const = default;
};

struct CounterChange {
  int section;
  std::string_view name;
  int64_t value;
};

struct LoadedPrefs {
  std::vector<std::pair<std::string, PrefValue>> plain;
  std::vector<std::pair<std::string, PrefValue>> obscured;
  std::vector<std::pair<CounterKey, int64_t>> counters;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // The committed entries; called once, when the stores open.
  virtual LoadedPrefs Load() = 0;
  // Writes the changes of both stores as one atomic step. False when nothing was written.
  virtual bool Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) = 0;
  // Counter rows that the next Commit writes in its own transaction; they stay valid until it
  // returns.
  virtual void StageCounters(std::span<const CounterChange> changes) { staged_ = changes; }
  // Names (hex key hashes) of stored obscured entries that failed to authenticate.
  virtual std::vector<std::string> Unreadable() const { return {}; }
  // A line saying why the last Commit failed.
  virtual std::string LastError() const { return {}; }
  // Makes everything committed so far survive a power loss (commits alone survive a crash of
  // the process). Costs a sync of the disk, so it is asked for at milestones, not per commit.
  virtual void Sync() {}
  // The open SQLite file, for tables of other parts kept in it: the file is locked to this one
  // connection for the run, so no second connection can use it. Null for other backends.
  virtual sqlite3* Database() { return nullptr; }

 protected:
  std::span<const CounterChange> staged_;
};

// What an in-memory backend has "on disk": shared so a test can reopen stores over it.
struct MemoryPrefsDisk {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;
  Map plain;
  Map obscured;
  std::map<CounterKey, int64_t> counters;
};

class MemoryPrefsBackend final : public PrefsBackend {
 public:
  explicit MemoryPrefsBackend(std::shared_ptr<MemoryPrefsDisk> disk);
  LoadedPrefs Load() override;
  bool Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) override;

 private:
  std::shared_ptr<MemoryPrefsDisk> disk_;
};

// Why the store of a data folder could not be opened.
enum class PrefsOpenFailure {
  None,
  InUse,     // another process has the folder
  Unusable,  // the folder or one of its files cannot be used or read
};

struct PrefsBackendOpen {
  std::unique_ptr<PrefsBackend> backend;  // null on failure
  PrefsOpenFailure failure = PrefsOpenFailure::None;
  std::string error;  // one line, saying which file and why
};

// The SQLite file of a data folder and its key file, the folder held against other processes
// for the backend's life. Damaged files are set aside and replaced rather than failing.
PrefsBackendOpen OpenSqlitePrefs(const std::string& dir);
// The same file opened to look only: nothing is created, moved, locked or written. A missing
// file reads as empty.
PrefsBackendOpen OpenSqlitePrefsForReading(const std::string& dir);

// File names inside the data folder.
inline constexpr const char* kPrefsFileName = "prefs.db";
inline constexpr const char* kPrefsKeyFileName = "prefs.key";
inline constexpr const char* kPrefsLockFileName = "prefs.lock";

// Every file the store of a data folder writes, whether it exists now or not.
std::vector<std::string> PrefsFilePaths(const std::string& dir);

}  // namespace hokm
