#pragma once
// The shop: three list dialogs, one for card faces or card backs, one for table backgrounds and
// one for avatars, each filled with a row per catalog entry whenever it is shown. A row buys its
// entry when it is not owned and the balance covers the price (a balance equal to the price
// does), else it only selects it; short of coins it says so and opens the free-coins box of the
// screen it is on. The dialogs work the same on the home screen and at the table; a change of
// card design or table background is announced through the program-wide holder, so the table
// redraws at once.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"
#include "rules/core.h"

namespace hokm {

class Image;
class Text;

namespace shoptext {
// Toasts are plain widgets: the Farsi is stored shaped, in display order.
inline constexpr const char* kShortageEn = "you have not enough coins!";
inline constexpr const char* kShortageFa = "!ﺪﯾﺭﺍﺪﻧ ﯽﻓﺎﮐ ﻪﮑﺳ ﺎﻤﺷ";
inline constexpr int kShortageColour = 1;
inline constexpr float kShortageTime = 2;
// Where an owned entry's row had its price.
inline constexpr const char* kOwnedEn = "Owned";
inline constexpr const char* kOwnedFa = "خریده‌اید";
inline constexpr const char* kChosenEn = "Chosen";
inline constexpr const char* kChosenFa = "انتخاب شما";
}  // namespace shoptext

// The entry a stored current index stands for: itself inside the catalog, else entry 0 (a
// catalog shrunk by an update); nothing is written for it.
size_t ShownIndex(int current, size_t catalogSize);

// Pays for an entry that is not owned: false, with the shortage toast and the free-coins box,
// when the balance is below the price; otherwise the wallet is charged once and the home
// balance, when the home screen is present, shown again.
bool PayForEntry(bool owned, int price);

// The fields every row has.
class ShopRow : public Component {
 public:
  SceneLink<Node> imglock;
  SceneLink<Image> imgcard;
  SceneLink<Text> txtprice;
  // The row's place in its dialog's list: its catalog index.
  int index = 0;

 protected:
  // The price; or, for an owned entry, "Owned" or "Chosen" in its place.
  void DrawCommon(const std::string& picture, int price, bool owned, bool select);
};

// A card face or card back (isFront) with its outline.
class cardRow : public ShopRow {
 public:
  SceneLink<Image> outline;
  bool isFront = false;
  cardShop myCard;

  void init(const cardShop& record, bool select, bool isfront);
  void refresh();
  void onClick();
};

class backRow : public ShopRow {
 public:
  SceneLink<Image> outline;
  cardShop myCard;

  void init(const cardShop& record, bool select);
  void refresh();
  void onClick();
};

// An avatar; the row's own background shows whether it is the current one.
class avatarRow : public ShopRow {
 public:
  std::string selected, unselected;
  AVATAR myAvatar;

  void init(const AVATAR& record, bool select);
  void refresh();
  void onClick();
};

// What the three dialogs share: the scroll content, the row template (a node of the scene-file
// format carrying the row component) and the grid the rows are laid in.
class ShopList : public Component {
 public:
  static constexpr double kFillDelay = 0.1;

  SceneLink<Node> content;
  nlohmann::json rowTemplate;
  int columns = 3;
  float cellWidth = 300, cellHeight = 420;

 protected:
  // Opens the dialog, empties it, then fills it after `delay` seconds (at once for 0).
  void Open(double delay);
  // A new row from the template as the last child of the content, at grid place i.
  Node* NewRow(int i);
  void Clear();
  virtual void Fill() = 0;
  void SizeContent(size_t rows);

 private:
  Routine FillLater(double delay);
  RoutineRef filling_;
};

class cardsCtrl : public ShopList, public SingleInstance<cardsCtrl> {
 public:
  std::vector<hokm::cardRow*> cardrowes;
  bool isFront = false;
  // The dialog's title for each kind, when the scene has one of each.
  SceneLink<Node> titleFaces, titleBacks;

  void show(bool isFront);
  // Every row drawn again, then the card views told.
  void UpdateCards();

  void Awake() override { ClaimInstance(this, node()); }

 protected:
  void Fill() override;
};

class backCtrl : public ShopList, public SingleInstance<backCtrl> {
 public:
  std::vector<hokm::backRow*> cardrowes;

  void show();
  void UpdateCards();

  void Awake() override { ClaimInstance(this, node()); }

 protected:
  void Fill() override;
};

class avatarCtrl : public ShopList, public SingleInstance<avatarCtrl> {
 public:
  std::vector<hokm::avatarRow*> cardrowes;

  void show();
  void UpdateCards();

  void Awake() override { ClaimInstance(this, node()); }

 protected:
  void Fill() override;
};

}  // namespace hokm
