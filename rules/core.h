#pragma once
// The program-wide holder: the four cosmetics catalogs, the change events both scenes listen to,
// and the match and timer settings. It lives on a persistent node from the first scene on; a
// later duplicate destroys itself. It sits below the table so the card views and the table
// controller can reach it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"

namespace hokm {

class PlainPrefs;

// One entry of the card-back, card-face or table-background catalog.
struct cardShop {
  std::string img;  // picture, relative to the asset folder
  int price = 0;
  bool isOpen = false;  // owned from the start
};

struct AVATAR {
  int price = 0;
  std::string avatar;  // picture, relative to the asset folder
  bool isOpen = false;
  // A computer player with this avatar draws its name from the male list.
  bool isMale = false;
};

// A name in both languages.
struct LocalName {
  std::string fa;
  std::string en;
  const std::string& For(bool english) const { return english ? en : fa; }
  bool empty() const { return fa.empty() && en.empty(); }
};

class Core : public Component, public SingleInstance<Core> {
 public:
  std::vector<cardShop> lstcards;       // card backs
  std::vector<cardShop> lstcardsfront;  // card faces; 0 is the cards' own faces
  std::vector<cardShop> lstbacks;       // table backgrounds
  std::vector<AVATAR> lstavatars;

  Event<> onCardChanged;
  Event<> onBackChanged;
  Event<> onSpeedChanged;
  Event<> onChangeLang;

  int spinhours = 6;
  int64_t dt = 0;  // ms since the epoch, when the wheel's availability was last computed
  int dastCount = 3;
  int hokmselectforsat = 6;
  int roundforsat = 10;
  // Seat 0's shown name, by language.
  LocalName uname;

  // Claims the instance, keeps its node across scene loads, loads the shipped catalogs and runs
  // the first-launch choice of language.
  void Awake() override;

  // Reads the catalogs and `uname` from a catalog file; on failure an error line and the
  // catalogs left empty.
  bool LoadCatalogs(const std::string& path, std::string& error);
  // Hands the catalogs' built-in ownership flags to the store facade, when there is one.
  void GiveCatalogDefaults() const;

  // On the first launch only: "avalin" set and the language chosen by the device's time zone.
  static void FirstLaunch(PlainPrefs& prefs);
  // The device's standard offset from UTC in seconds east, daylight saving not counted.
  static long StandardUtcOffsetSeconds();
  // The one zone whose users get Farsi first: +03:30.
  static constexpr long kFarsiZoneOffset = 3 * 3600 + 30 * 60;

  static std::string DefaultCatalogPath();
};

// Registers "Core" with the scene-file loader. Safe to call more than once.
void RegisterCoreType();

}  // namespace hokm
