#pragma once
// The two preference stores: the plain one (ints and strings) and the obscured one (ints, bools,
// longs and strings, unreadable at rest). Their key spaces are separate. Writes are visible at
// once; Save commits everything pending in both stores as one step.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/event.h"
#include "platform/prefs_backend.h"

namespace hokm {

class PrefStores;

class PlainPrefs {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void Save();

 private:
  friend class PrefStores;
  explicit PlainPrefs(PrefStores& stores) : stores_(stores) {}
  PrefStores& stores_;
};

class ObscuredPrefs {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  void SetBool(std::string_view key, bool value);
  int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const;
  void SetLong(std::string_view key, int64_t value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  // SetString(key, GetString(key) + tail), without copying the stored text.
  void AppendString(std::string_view key, std::string_view tail);
  bool HasKey(std::string_view key) const;
  void Save();

 private:
  friend class PrefStores;
  explicit ObscuredPrefs(PrefStores& stores) : stores_(stores) {}
  PrefStores& stores_;
};

// A table of whole numbers of its own (not obscured), in sections; an absent row reads as 0.
// Its writes commit with the stores' next Save, in the same transaction.
class CounterPrefs {
 public:
  int64_t Get(int section, std::string_view name) const;
  void Set(int section, std::string_view name, int64_t value);
  void Add(int section, std::string_view name, int64_t amount);
  // Every row set to 0.
  void Clear();
  void Save();

 private:
  friend class PrefStores;
  explicit CounterPrefs(PrefStores& stores) : stores_(stores) {}
  PrefStores& stores_;
};

// Every entry of both stores, decoded; for `hokm prefs dump`.
struct PrefsSnapshot {
  std::map<std::string, PrefValue> plain;
  std::map<std::string, PrefValue> obscured;
  std::vector<std::string> unreadable;  // hex key hashes of obscured entries that fail to open
  std::map<CounterKey, int64_t> counters;
};

struct PrefsOpenResult;

class PrefStores {
 public:
  // The stores of a data folder (created when missing), held against other processes while
  // they live. Null stores and one line in `error` when the folder cannot be used.
  static PrefsOpenResult OpenFolder(const std::string& dir);
  // The same for the game: when the folder cannot be used the stores say so in one line on
  // stderr and live in memory only, so the game still runs. Null (after its line) only when
  // another process has the folder.
  static std::unique_ptr<PrefStores> Open(const std::string& dir);
  // Looks at the stores of a data folder without creating or changing anything; Save fails.
  // Null stores and one line in `error` when they cannot be read.
  static PrefsOpenResult OpenForReading(const std::string& dir);
  // Stores that keep their saved state in `disk` (a fresh one when null).
  static std::unique_ptr<PrefStores> InMemory(std::shared_ptr<MemoryPrefsDisk> disk = nullptr);

  explicit PrefStores(std::unique_ptr<PrefsBackend> backend);
  PrefStores(const PrefStores&) = delete;
  PrefStores& operator=(const PrefStores&) = delete;
  ~PrefStores();

  PlainPrefs& Plain() { return plainView_; }
  ObscuredPrefs& Obscured() { return obscuredView_; }
  CounterPrefs& Counters() { return countersView_; }

  // Commits every pending write of both stores in one transaction; inside a batch, deferred to
  // the batch's end. A failed commit keeps the writes pending for the next Save.
  void Save();
  bool InBatch() const { return batchDepth_ > 0; }
  // Everything committed so far is made to survive a power loss (see PrefsBackend::Sync).
  void Sync() { backend_->Sync(); }
  // See PrefsBackend::Database.
  sqlite3* Database() { return backend_->Database(); }
  bool HasPendingWrites() const {
    return !plainDirty_.empty() || !obscuredDirty_.empty() || !countersDirty_.empty();
  }
  // Whether the last commit failed (a full disk, a file made read-only); the writes it held are
  // pending, and SaveError says why.
  bool SaveFailing() const { return failing_; }
  const std::string& SaveError() const { return saveError_; }
  // Raised with true when a commit fails after none did or the last one succeeded, and with
  // false when one succeeds again. Raised from inside Save: a listener only takes note.
  Event<bool> saveFailingChanged;

  PrefsSnapshot Snapshot() const;

 private:
  friend class PlainPrefs;
  friend class ObscuredPrefs;
  friend class CounterPrefs;
  friend class PrefsBatch;

  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    PrefValue value;
    bool dirty = false;
  };
  using Map = std::unordered_map<std::string, Entry, StringHash, std::equal_to<>>;

  const PrefValue* Find(const Map& map, std::string_view key) const;
  // The entry of `key`, null when there is none. The entries last found are kept by the address
  // of their key's text and looked at first: the table writes the same few keys on every card.
  // A kept entry counts only when its key reads the same, so a reused address merely misses;
  // entries are never erased, so a kept one stays valid.
  Map::value_type* Lookup(const Map& map, std::string_view key) const;
  struct Recent {
    const Map* map = nullptr;
    Map::value_type* entry = nullptr;
  };
  mutable std::array<Recent, 128> recent_{};
  void Put(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key, PrefValue value);
  // The same for text, copied only when it differs from what is stored.
  void PutText(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key,
               std::string_view value);
  void AppendText(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key,
                  std::string_view tail);
  void Commit();

  std::unique_ptr<PrefsBackend> backend_;
  Map plain_;
  Map obscured_;
  // Nodes of an unordered_map keep their address, so pending entries are held by pointer.
  std::vector<Map::value_type*> plainDirty_;
  std::vector<Map::value_type*> obscuredDirty_;
  std::vector<PrefChange> plainChanges_;
  std::vector<PrefChange> obscuredChanges_;
  std::map<CounterKey, int64_t> counters_;
  std::vector<std::map<CounterKey, int64_t>::value_type*> countersDirty_;
  std::vector<CounterChange> counterChanges_;
  int batchDepth_ = 0;
  bool failing_ = false;
  std::string saveError_;
  PlainPrefs plainView_{*this};
  ObscuredPrefs obscuredView_{*this};
  CounterPrefs countersView_{*this};
};

struct PrefsOpenResult {
  std::unique_ptr<PrefStores> stores;
  bool inUse = false;  // another process has the folder
  std::string error;   // one line, without the program's name
};

// True when `path` names one of the files the stores of `dir` write (now or later), through any
// link or relative path.
bool IsPrefsFile(const std::string& dir, const std::string& path);

// Makes every write during its life one atomic step: Save calls are deferred and the end of the
// outermost batch commits everything pending. Batches nest.
class PrefsBatch {
 public:
  explicit PrefsBatch(PrefStores& stores) : stores_(stores) { ++stores_.batchDepth_; }
  ~PrefsBatch() {
    if (--stores_.batchDepth_ == 0) stores_.Commit();
  }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

 private:
  PrefStores& stores_;
};

}  // namespace hokm
