/*
 * Keeps plain settings, obscured settings and counters in maps and writes their changes through a
 * backend. The accessor classes work on the maps of PrefStores, where a change puts a pointer to
 * its map entry on a dirty list. Save turns these lists into one commit; if that fails, they stay
 * as they are. The pointers on the lists and in the recent-lookup cache require that map entries
 * are not erased or moved.
 */
#include "platform/prefs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace hokm {

namespace {

template <typename T>
T Get(const PrefValue* v, T defaultValue) {
  if (v == nullptr) return defaultValue;
  // get_if matches the exact type, so an entry of another type reads as the default: after
  // SetInt(key, 5), GetLong(key, 0) gives 0.
  const T* typed = std::get_if<T>(v);
  return typed ? *typed : defaultValue;
}

std::string GetText(const PrefValue* v, std::string_view defaultValue) {
  if (v == nullptr) return std::string(defaultValue);
  const std::string* typed = std::get_if<std::string>(v);
  return typed ? *typed : std::string(defaultValue);
}

}  // namespace

// ---- plain store ----

int PlainPrefs::GetInt(std::string_view key, int defaultValue) const {
  return Get(stores_.Find(stores_.plain_, key), defaultValue);
}
void PlainPrefs::SetInt(std::string_view key, int value) {
  stores_.Put(stores_.plain_, stores_.plainDirty_, key, value);
}
std::string PlainPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
  return GetText(stores_.Find(stores_.plain_, key), defaultValue);
}
void PlainPrefs::SetString(std::string_view key, std::string_view value) {
  stores_.PutText(stores_.plain_, stores_.plainDirty_, key, value);
}
bool PlainPrefs::HasKey(std::string_view key) const {
  return stores_.Find(stores_.plain_, key) != nullptr;
}
void PlainPrefs::Save() {
  stores_.Save();
}

// ---- obscured store ----

int ObscuredPrefs::GetInt(std::string_view key, int defaultValue) const {
  return Get(stores_.Find(stores_.obscured_, key), defaultValue);
}
void ObscuredPrefs::SetInt(std::string_view key, int value) {
  stores_.Put(stores_.obscured_, stores_.obscuredDirty_, key, value);
}
bool ObscuredPrefs::GetBool(std::string_view key, bool defaultValue) const {
  return Get(stores_.Find(stores_.obscured_, key), defaultValue);
}
void ObscuredPrefs::SetBool(std::string_view key, bool value) {
  stores_.Put(stores_.obscured_, stores_.obscuredDirty_, key, value);
}
int64_t ObscuredPrefs::GetLong(std::string_view key, int64_t defaultValue) const {
  return Get(stores_.Find(stores_.obscured_, key), defaultValue);
}
void ObscuredPrefs::SetLong(std::string_view key, int64_t value) {
  stores_.Put(stores_.obscured_, stores_.obscuredDirty_, key, value);
}
std::string ObscuredPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
  return GetText(stores_.Find(stores_.obscured_, key), defaultValue);
}
void ObscuredPrefs::SetString(std::string_view key, std::string_view value) {
  stores_.PutText(stores_.obscured_, stores_.obscuredDirty_, key, value);
}
void ObscuredPrefs::AppendString(std::string_view key, std::string_view tail) {
  stores_.AppendText(stores_.obscured_, stores_.obscuredDirty_, key, tail);
}
bool ObscuredPrefs::HasKey(std::string_view key) const {
  return stores_.Find(stores_.obscured_, key) != nullptr;
}
void ObscuredPrefs::Save() {
  stores_.Save();
}

// ---- counters ----

int64_t CounterPrefs::Get(int section, std::string_view name) const {
  auto it = stores_.counters_.find(CounterKey{section, std::string(name)});
  return it == stores_.counters_.end() ? 0 : it->second;
}
void CounterPrefs::Set(int section, std::string_view name, int64_t value) {
  auto [it, added] = stores_.counters_.try_emplace(CounterKey{section, std::string(name)}, 0);
  // A counter seen for the first time is queued even when its value is 0, a known one only when
  // the value changes.
  if (!added && it->second == value) return;
  it->second = value;
  auto& dirty = stores_.countersDirty_;
  // Counter entries carry no dirty flag, so the list itself is searched; a counter changed many
  // times is written once, with its last value.
  if (std::find(dirty.begin(), dirty.end(), &*it) == dirty.end()) dirty.push_back(&*it);
}
void CounterPrefs::Add(int section, std::string_view name, int64_t amount) {
  Set(section, name, Get(section, name) + amount);
}
void CounterPrefs::Clear() {
  // Set finds each of these keys already present, so the map does not grow while it is being
  // walked. The entries stay, at 0.
  for (auto& [key, value] : stores_.counters_) Set(key.section, key.name, 0);
}
void CounterPrefs::Save() {
  stores_.Save();
}

// ---- both ----

namespace {

PrefsOpenResult Wrap(PrefsBackendOpen opened) {
  PrefsOpenResult r;
  r.inUse = opened.failure == PrefsOpenFailure::InUse;
  r.error = std::move(opened.error);
  if (opened.backend) r.stores = std::make_unique<PrefStores>(std::move(opened.backend));
  return r;
}

}  // namespace

PrefsOpenResult PrefStores::OpenFolder(const std::string& dir) {
  return Wrap(OpenSqlitePrefs(dir));
}

// Null means the folder is in use, which callers must check for; any other failure gives working
// stores that last only for this run.
std::unique_ptr<PrefStores> PrefStores::Open(const std::string& dir) {
  PrefsOpenResult r = OpenFolder(dir);
  if (r.stores) return std::move(r.stores);
  if (r.inUse) {
    std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
    return nullptr;
  }
  std::fprintf(stderr, "hokm: %s; this run keeps the settings in memory\n", r.error.c_str());
  return InMemory();
}

PrefsOpenResult PrefStores::OpenForReading(const std::string& dir) {
  return Wrap(OpenSqlitePrefsForReading(dir));
}

namespace {

namespace fs = std::filesystem;

// Where a path leads once every link on the way is followed, even a last link that points at
// nothing yet (writing through it would create its target).
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  // The hop limit ends a loop of links.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative target counts from the folder that holds the link: /a/link pointing to b/c leads
    // to /a/b/c.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path canonical = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : canonical;
}

}  // namespace

// Each of the two tests finds what the other misses: device and inode numbers match a hard link
// under another name, and resolved paths match a file that does not exist yet.
bool IsPrefsFile(const std::string& dir, const std::string& path) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  const fs::path where = Resolved(path);
  for (const std::string& file : PrefsFilePaths(dir)) {
    struct stat st {};
    if (exists && ::stat(file.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino)
      return true;
    if (Resolved(file) == where) return true;
  }
  return false;
}

std::unique_ptr<PrefStores> PrefStores::InMemory(std::shared_ptr<MemoryPrefsDisk> disk) {
  // Stores opened later on the same disk start with what earlier ones committed; without a disk
  // they start empty.
  if (!disk) disk = std::make_shared<MemoryPrefsDisk>();
  return std::make_unique<PrefStores>(std::make_unique<MemoryPrefsBackend>(std::move(disk)));
}

PrefStores::PrefStores(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
  // The maps are filled directly, not through Put, so loaded values are not queued for writing.
  LoadedPrefs loaded = backend_->Load();
  for (auto& [key, value] : loaded.plain) plain_[key] = Entry{std::move(value)};
  for (auto& [key, value] : loaded.obscured) obscured_[key] = Entry{std::move(value)};
  for (auto& [key, value] : loaded.counters) counters_[key] = value;
}

PrefStores::~PrefStores() = default;

namespace {

// An entry joins the step's pending writes once, however often it changes in the step.
template <class Entry>
void MarkDirty(Entry* e, std::vector<Entry*>& dirty) {
  // The flag spares a search of the list. Commit clears it only on success, so an entry kept after
  // a failure is not listed twice.
  if (e->second.dirty) return;
  e->second.dirty = true;
  dirty.push_back(e);
}

}  // namespace

// Looks in a small cache before searching the map. The slot comes from the address of the key's
// text, so a call site passing the same literal returns to the same slot. Keys that share a slot
// just replace each other, and a missing key is not cached.
PrefStores::Map::value_type* PrefStores::Lookup(const Map& map, std::string_view key) const {
  const uint64_t at = reinterpret_cast<uintptr_t>(key.data()) * 0x9E3779B97F4A7C15ull;
  Recent& r = recent_[(at >> 32) % recent_.size()];
  // The address only picks the slot; the map and the key's text decide. Both are needed, as the
  // two settings maps share the cache and may hold the same key.
  if (r.map == &map && r.entry->first == key) return r.entry;
  // The maps are the stores' own; only the lookup is const.
  auto it = const_cast<Map&>(map).find(key);
  if (it == map.end()) return nullptr;
  r = {&map, &*it};
  return &*it;
}

const PrefValue* PrefStores::Find(const Map& map, std::string_view key) const {
  Map::value_type* e = Lookup(map, key);
  return e == nullptr ? nullptr : &e->second.value;
}

void PrefStores::Put(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key,
                     PrefValue value) {
  Map::value_type* e = Lookup(map, key);
  if (e == nullptr) {
    e = &*map.emplace(std::string(key), Entry{std::move(value)}).first;
  } else {
    // An unchanged value needs no write; an unreadable stored entry is never in the map.
    if (e->second.value == value) return;
    e->second.value = std::move(value);
  }
  MarkDirty(e, dirty);
}

// Text has its own path so that an unchanged value is compared without building a std::string, and
// assign can reuse the stored buffer.
void PrefStores::PutText(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key,
                         std::string_view value) {
  Map::value_type* e = Lookup(map, key);
  if (e == nullptr) {
    e = &*map.emplace(std::string(key), Entry{std::string(value)}).first;
  } else if (std::string* stored = std::get_if<std::string>(&e->second.value)) {
    if (*stored == value) return;
    stored->assign(value);
  } else {
    e->second.value = std::string(value);
  }
  MarkDirty(e, dirty);
}

void PrefStores::AppendText(Map& map, std::vector<Map::value_type*>& dirty, std::string_view key,
                            std::string_view tail) {
  if (tail.empty()) return;  // the same text: no write
  Map::value_type* e = Lookup(map, key);
  if (e == nullptr) {
    e = &*map.emplace(std::string(key), Entry{std::string(tail)}).first;
  } else if (std::string* stored = std::get_if<std::string>(&e->second.value)) {
    // Only memory gains from appending: the next commit still passes the whole text.
    stored->append(tail);
  } else {
    // Read as text, another type is the empty default.
    e->second.value = std::string(tail);
  }
  MarkDirty(e, dirty);
}

void PrefStores::Save() {
  // While batchDepth_ is not 0 this does nothing, and the changes wait on the dirty lists.
  if (batchDepth_ == 0) Commit();
}

void PrefStores::Commit() {
  if (!HasPendingWrites()) return;
  plainChanges_.clear();
  obscuredChanges_.clear();
  // Each change points at the value inside the map instead of copying it, so the maps must stay
  // untouched until the backend's Commit returns.
  for (auto* e : plainDirty_) plainChanges_.push_back({e->first, &e->second.value});
  for (auto* e : obscuredDirty_) obscuredChanges_.push_back({e->first, &e->second.value});
  counterChanges_.clear();
  for (auto* e : countersDirty_)
    counterChanges_.push_back({e->first.section, e->first.name, e->second});
  // Staged beforehand because the backend's Commit takes only the two settings lists. The stage is
  // emptied after success and failure alike, and a retry fills it again with current values.
  backend_->StageCounters(counterChanges_);
  const bool committed = backend_->Commit(plainChanges_, obscuredChanges_);
  backend_->StageCounters({});
  if (!committed) {
    // Kept pending: the next Save tries again. Told once per run of failures.
    saveError_ = backend_->LastError();
    if (!failing_) {
      failing_ = true;
      saveFailingChanged.Raise(true);
    }
    return;
  }
  // The flags go before the lists, which are what leads to these entries; one left flagged would
  // not be queued by later changes.
  for (auto* e : plainDirty_) e->second.dirty = false;
  for (auto* e : obscuredDirty_) e->second.dirty = false;
  plainDirty_.clear();
  obscuredDirty_.clear();
  countersDirty_.clear();
  if (failing_) {
    failing_ = false;
    // Raised with the lists already empty, so a listener that changes a setting queues it afresh.
    saveFailingChanged.Raise(false);
  }
}

// Includes changes that are not committed yet. Unreadable entries come from the backend, since
// they never enter the maps.
PrefsSnapshot PrefStores::Snapshot() const {
  PrefsSnapshot s;
  for (const auto& [key, entry] : plain_) s.plain.emplace(key, entry.value);
  for (const auto& [key, entry] : obscured_) s.obscured.emplace(key, entry.value);
  s.counters = counters_;
  s.unreadable = backend_->Unreadable();
  return s;
}

// ---- in-memory backend ----

MemoryPrefsBackend::MemoryPrefsBackend(std::shared_ptr<MemoryPrefsDisk> disk)
    : disk_(std::move(disk)) {}

LoadedPrefs MemoryPrefsBackend::Load() {
  LoadedPrefs out;
  out.plain.assign(disk_->plain.begin(), disk_->plain.end());
  out.obscured.assign(disk_->obscured.begin(), disk_->obscured.end());
  out.counters.assign(disk_->counters.begin(), disk_->counters.end());
  return out;
}

bool MemoryPrefsBackend::Commit(std::span<const PrefChange> plain,
                                std::span<const PrefChange> obscured) {
  auto apply = [](auto& map, std::span<const PrefChange> changes) {
    for (const PrefChange& c : changes) {
      auto it = map.find(c.key);
      if (it == map.end())
        map.emplace(std::string(c.key), *c.value);
      else
        it->second = *c.value;
    }
  };
  apply(disk_->plain, plain);
  apply(disk_->obscured, obscured);
  // Counters arrive as final values, not differences, so applying the same change twice does no
  // harm.
  for (const CounterChange& c : staged_)
    disk_->counters[{c.section, std::string(c.name)}] = c.value;
  // With no failure to report, stores on this backend never raise saveFailingChanged.
  return true;
}

}  // namespace hokm
