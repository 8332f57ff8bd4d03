/*
 * Reads the cosmetics catalogs from a JSON file, checks each entry's members by type, and passes
 * the ownership flags on to the store. Awake ties the parts together: it claims the single
 * instance, loads the catalogs, hands their flags to the database handler, then settles the first
 * language in the handler's preferences. The order matters, since GiveCatalogDefaults reads the
 * lists that LoadCatalogs fills. A catalog that fails to load is reported on stderr and start-up
 * goes on with empty lists.
 */
#include "rules/core.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/assets.h"
#include "platform/notifications.h"
#include "platform/scene_file.h"

namespace hokm {

namespace {

using nlohmann::json;

// Appends to `out` as it goes, so after a failure `out` still holds the entries before the bad
// one; LoadCatalogs therefore passes local lists. `error` gets a path into the document, such as
// "/lstbacks/2" for the third entry.
bool ReadShopList(const json& doc, const char* key, std::vector<cardShop>& out,
                  std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array()) {
    error = std::string("/") + key + ": expected an array";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string where = std::string("/") + key + "/" + std::to_string(i);
    // is_object comes first because value() throws on other kinds of JSON. A missing key yields
    // null, which fails the type test, so absent and wrongly typed members share one message.
    if (!e.is_object() || !e.value("img", json()).is_string() ||
        !e.value("price", json()).is_number_integer() || !e.value("isOpen", json()).is_boolean()) {
      error = where + ": expected img (text), price (integer) and isOpen (true or false)";
      return false;
    }
    out.push_back({e["img"].get<std::string>(), e["price"].get<int>(), e["isOpen"].get<bool>()});
  }
  return true;
}

bool ReadAvatars(const json& doc, std::vector<AVATAR>& out, std::string& error) {
  auto it = doc.find("lstavatars");
  if (it == doc.end() || !it->is_array()) {
    error = "/lstavatars: expected an array";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    if (!e.is_object() || !e.value("avatar", json()).is_string() ||
        !e.value("price", json()).is_number_integer() || !e.value("isOpen", json()).is_boolean() ||
        !e.value("isMale", json()).is_boolean()) {
      error = "/lstavatars/" + std::to_string(i) +
              ": expected avatar (text), price (integer), isOpen and isMale (true or false)";
      return false;
    }
    out.push_back({e["price"].get<int>(), e["avatar"].get<std::string>(), e["isOpen"].get<bool>(),
                   e["isMale"].get<bool>()});
  }
  return true;
}

std::vector<bool> OpenFlags(const std::vector<cardShop>& list) {
  std::vector<bool> flags;
  for (const cardShop& e : list) flags.push_back(e.isOpen);
  return flags;
}

}  // namespace

std::string Core::DefaultCatalogPath() {
  return AssetDir() + "/config/catalogs.json";
}

void Core::Awake() {
  if (!ClaimInstance(this, node())) return;
  Engine::Get().DontDestroyOnLoad(node());
  std::string error;
  if (!LoadCatalogs(DefaultCatalogPath(), error)) std::fprintf(stderr, "hokm: %s\n", error.c_str());
  GiveCatalogDefaults();
  if (DataBaseHandler* db = DataBaseHandler::Instance()) FirstLaunch(db->Prefs());
  NotificationService::RunStartTask();
}

bool Core::LoadCatalogs(const std::string& path, std::string& error) {
  lstcards.clear();
  lstcardsfront.clear();
  lstbacks.clear();
  lstavatars.clear();
  json doc;
  if (!ReadJsonObjectFile(path, doc, error)) return false;
  // Filled as locals and moved over once all four have passed, so a bad entry in the last list
  // does not leave the first three loaded.
  std::vector<cardShop> cards, fronts, backs;
  std::vector<AVATAR> avatars;
  std::string where;
  if (!ReadShopList(doc, "lstcards", cards, where) ||
      !ReadShopList(doc, "lstcardsfront", fronts, where) ||
      !ReadShopList(doc, "lstbacks", backs, where) || !ReadAvatars(doc, avatars, where)) {
    error = path + ": " + where;
    return false;
  }
  lstcards = std::move(cards);
  lstcardsfront = std::move(fronts);
  lstbacks = std::move(backs);
  lstavatars = std::move(avatars);
  // Either one text for both languages or {"fa": ..., "en": ...}.
  if (auto it = doc.find("uname"); it != doc.end()) {
    // A `uname` of another type leaves the present name alone; an object lacking one language
    // gives an empty text for it.
    if (it->is_string()) uname = {it->get<std::string>(), it->get<std::string>()};
    if (it->is_object()) {
      auto member = [&](const char* k) {
        auto f = it->find(k);
        return f != it->end() && f->is_string() ? f->get<std::string>() : std::string();
      };
      uname = {member("fa"), member("en")};
    }
  }
  return true;
}

void Core::GiveCatalogDefaults() const {
  DataBaseHandler* db = DataBaseHandler::Instance();
  if (db == nullptr) return;
  CatalogDefaults d;
  d.cardFronts = OpenFlags(lstcardsfront);
  d.cardBacks = OpenFlags(lstcards);
  d.backgrounds = OpenFlags(lstbacks);
  for (const AVATAR& a : lstavatars) d.avatars.push_back(a.isOpen);
  db->SetCatalogDefaults(std::move(d));
}

// Negated to count east: at +03:30 `timezone` is -12600, so this returns 12600, which equals
// kFarsiZoneOffset.
long Core::StandardUtcOffsetSeconds() {
  tzset();
  // `timezone` is the standard time's offset west of UTC.
  return -timezone;
}

// Once kAvalin is non-zero this does nothing, so a language chosen later is not overwritten at the
// next start.
void Core::FirstLaunch(PlainPrefs& prefs) {
  namespace pk = prefkeys;
  if (prefs.GetInt(pk::kAvalin, pk::kAvalinDefault) != 0) return;
  prefs.SetInt(pk::kAvalin, 1);
  prefs.SetInt(pk::kLang, StandardUtcOffsetSeconds() == kFarsiZoneOffset ? 0 : pk::kLangEnglish);
  prefs.Save();
}

void RegisterCoreType() {
  RegisterComponentType("Core", [](Node& n, const json& data, const std::string& where) {
    (void)data;
    (void)where;
    n.AddComponent<Core>();
    return std::string();
  });
}

}  // namespace hokm
