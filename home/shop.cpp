/*
 * Fills the shop's dialogs from the catalogs and turns a tap on a row into a purchase or a
 * selection. Opening a dialog empties it and then, at once or after a short delay, makes a row
 * from a JSON template for each catalog entry. A tapped row pays if it must, writes ownership and
 * the current choice to the store, and has its dialog redraw the rows and tell the other views.
 * The redraw reads the store, so the writes must come first. The dialogs hold raw row pointers,
 * which are dropped before the rows are destroyed.
 */
#include "home/shop.h"

#include <algorithm>
#include <cstdio>

#include "home/main_menu.h"
#include "home/settings_screen.h"
#include "persistence/data_base_handler.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"
#include "table/animated_close.h"
#include "table/localized_text.h"
#include "table/sound_manager.h"
#include "table/table_screen.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {

const Color kOutlineSelected{0.12f, 0.62f, 0.25f, 1};
const Color kOutlinePlain{0, 0, 0, 1};

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// Goes through AnimatedClose where the node carries one and otherwise just activates the node;
// null is ignored.
void OpenAnimated(Node* n) {
  if (n == nullptr) return;
  if (auto* a = n->GetComponent<AnimatedClose>())
    a->Open();
  else
    n->SetActive(true);
}

// The home screen's box at home, the table's at the table.
void OpenFreeCoinBox() {
  if (MainMenu* m = MainMenu::Instance())
    OpenAnimated(m->msgboxfreeCoin.Get(&m->node()));
  else if (TableScreen* t = TableScreen::Instance())
    OpenAnimated(t->msgboxfreeCoin.Get(&t->node()));
}

// May be null, so callers test it: without a store the rows are drawn as not owned and a tap does
// nothing.
DataBaseHandler* Store() {
  return DataBaseHandler::Instance();
}

const Core* Holder() {
  return Core::Instance();
}

void RefreshSettingsPreviews() {
  if (settingCtrl* s = settingCtrl::Instance()) s->ShowPreviews();
}

}  // namespace

// The sign is tested before the cast, because -1 as size_t would be a huge number. With 5 entries,
// 3 stays 3, while 5 and -1 both give 0. An empty catalog gives 0 too, so the result does not
// prove that an entry exists.
size_t ShownIndex(int current, size_t catalogSize) {
  return current >= 0 && static_cast<size_t>(current) < catalogSize ? static_cast<size_t>(current)
                                                                    : 0;
}

bool PayForEntry(bool owned, int price) {
  DataBaseHandler* db = Store();
  // Comes before the ownership test: even an owned entry is refused without a store, since the
  // choice could not be written.
  if (db == nullptr) return false;
  if (owned) return true;
  // A negative price counts as 0; charged as it stood, -50 would add 50 coins.
  price = std::max(price, 0);
  // With 300 coins a price of 300 passes and leaves 0, while 301 ends here with nothing charged.
  if (db->GetCoinCoint() < price) {
    if (ToastManager* t = ToastManager::Instance())
      t->ShowToast(IsEnglish() ? shoptext::kShortageEn : shoptext::kShortageFa,
                   shoptext::kShortageColour, shoptext::kShortageTime);
    OpenFreeCoinBox();
    return false;
  }
  db->AddCoinCount(-price);
  return true;
}

// ---------------------------------------------------------------- rows

void ShopRow::DrawCommon(const std::string& picture, int price, bool owned, bool select) {
  Text* t = txtprice.Get(&node());
  if (t) t->SetText(std::to_string(price));
  if (Image* im = imgcard.Get(&node())) im->sprite = picture;
  // The template shows its lock until the row finds its entry owned.
  if (owned)
    if (Node* lock = imglock.Get(&node())) lock->SetActive(false);
  // An owned entry costs nothing more: its tag says so instead of showing the price.
  Node* tag = t ? t->node().parent() : nullptr;
  // The price text's parent is the tag, and its parts are found by the names "State" and "Coin".
  // Without "State" the row keeps showing its price. Finding it also means t is not null, which
  // the lines below rely on.
  Node* state = tag ? tag->Find("State") : nullptr;
  if (state == nullptr) return;
  t->node().SetActive(!owned);
  if (Node* coin = tag->Find("Coin")) coin->SetActive(!owned);
  state->SetActive(owned);
  // An entry that is selected but not owned, as entry 0 can be through ShownIndex, keeps its price
  // and gets no word.
  if (Text* s = state->GetComponent<Text>(); s && owned) {
    const bool english = IsEnglish();
    ShowInLanguage(*s,
                   select ? (english ? shoptext::kChosenEn : shoptext::kChosenFa)
                          : (english ? shoptext::kOwnedEn : shoptext::kOwnedFa),
                   english, true);
  }
}

// index must be set before this call, because ownership is looked up by index and not by the
// record.
void cardRow::init(const cardShop& record, bool select, bool isfront) {
  myCard = record;
  isFront = isfront;
  const DataBaseHandler* db = Store();
  const bool owned = db && (isFront ? db->GetIsCardFrontOpen(index) : db->GetIsCardOpen(index));
  DrawCommon(record.img, record.price, owned, select);
  if (Image* o = outline.Get(&node())) o->color = select ? kOutlineSelected : kOutlinePlain;
}

// Redraws from the row's own copy of the record but asks the store again for ownership and the
// current choice. With 5 entries and a stored 9, ShownIndex makes row 0 the selected one, just as
// Fill does.
void cardRow::refresh() {
  const DataBaseHandler* db = Store();
  const Core* core = Holder();
  if (db == nullptr || core == nullptr) return;
  const auto& list = isFront ? core->lstcardsfront : core->lstcards;
  const int current = isFront ? db->GetCurrCardFront() : db->GetCurrCard();
  init(myCard, ShownIndex(current, list.size()) == static_cast<size_t>(index), isFront);
}

void cardRow::onClick() {
  DataBaseHandler* db = Store();
  if (db == nullptr) return;
  const bool owned = isFront ? db->GetIsCardFrontOpen(index) : db->GetIsCardOpen(index);
  if (!PayForEntry(owned, myCard.price)) return;
  // Faces and backs have separate ownership flags and current choices. The flag is written again
  // for an entry already owned, which changes nothing. Both writes precede UpdateCards, whose
  // refreshes read them back.
  if (isFront) {
    db->SetCardFrontOpen(index, true);
    db->SetCurrCardFront(index);
  } else {
    db->SetCardOpen(index, true);
    db->SetCurrCard(index);
  }
  if (cardsCtrl* c = cardsCtrl::Instance()) c->UpdateCards();
  Click();
}

void backRow::init(const cardShop& record, bool select) {
  myCard = record;
  const DataBaseHandler* db = Store();
  DrawCommon(record.img, record.price, db && db->GetIsBackOpen(index), select);
  if (Image* o = outline.Get(&node())) o->color = select ? kOutlineSelected : kOutlinePlain;
}

void backRow::refresh() {
  const DataBaseHandler* db = Store();
  const Core* core = Holder();
  if (db == nullptr || core == nullptr) return;
  init(myCard, ShownIndex(db->GetCurBack(), core->lstbacks.size()) == static_cast<size_t>(index));
}

// A refused payment leaves the current background as it was, and neither the redraw nor the click
// sound follows.
void backRow::onClick() {
  DataBaseHandler* db = Store();
  if (db == nullptr || !PayForEntry(db->GetIsBackOpen(index), myCard.price)) return;
  db->SetBackOpen(index, true);
  db->SetCurrBack(index);
  if (backCtrl* c = backCtrl::Instance()) c->UpdateCards();
  Click();
}

void avatarRow::init(const AVATAR& record, bool select) {
  myAvatar = record;
  const DataBaseHandler* db = Store();
  DrawCommon(record.avatar, record.price, db && db->GetIsAvatarOpen(index), select);
  // The Image is taken from the row's own node, not through a link, and shows one of two sprite
  // names read from the scene data.
  if (Image* bg = node().GetComponent<Image>()) bg->sprite = select ? selected : unselected;
}

void avatarRow::refresh() {
  const DataBaseHandler* db = Store();
  const Core* core = Holder();
  if (db == nullptr || core == nullptr) return;
  init(myAvatar,
       ShownIndex(db->GetCurAvatar(), core->lstavatars.size()) == static_cast<size_t>(index));
}

// Charges the price copied into the row by init, so row and charge agree on the amount shown.
void avatarRow::onClick() {
  DataBaseHandler* db = Store();
  if (db == nullptr || !PayForEntry(db->GetIsAvatarOpen(index), myAvatar.price)) return;
  db->SetAvatarOpen(index, true);
  db->SetCurrAvatar(index);
  if (avatarCtrl* c = avatarCtrl::Instance()) c->UpdateCards();
  Click();
}

// ---------------------------------------------------------------- the lists

void ShopList::Open(double delay) {
  OpenAnimated(&node());
  Clear();
  if (delay <= 0) {
    Fill();
    return;
  }
  // Drops a fill still waiting from an earlier opening; otherwise opening twice within the delay
  // would fill the list twice.
  StopAllRoutines();
  filling_ = StartRoutine(FillLater(delay));
}

Routine ShopList::FillLater(double delay) {
  co_await WaitForSeconds{delay};
  Fill();
}

void ShopList::Clear() {
  Node* parent = content.Get(&node());
  if (parent == nullptr) return;
  // Destroying may take a child out of the list at once (outside a frame).
  std::vector<Node*> rows;
  for (auto& child : parent->children()) rows.push_back(child.get());
  for (Node* row : rows) row->Destroy();
  // Takes the height back to 0, so the old scroll extent does not remain while the new rows are
  // awaited.
  SizeContent(0);
}

void ShopList::SizeContent(size_t rows) {
  Node* parent = content.Get(&node());
  auto* rt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || columns <= 0) return;
  // Rounds up to whole lines: 7 rows in 3 columns give (7 + 2) / 3 = 3 lines, 1260 high with cells
  // of 420. No rows give 0.
  const size_t lines = (rows + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns);
  rt->sizeDelta.y = cellHeight * static_cast<float>(lines);
}

// Returns null when the content, the template or a usable column count is missing, or when loading
// adds no node; the Fill methods stop at the first null.
Node* ShopList::NewRow(int i) {
  Node* parent = content.Get(&node());
  if (parent == nullptr || !rowTemplate.is_object() || columns <= 0) return nullptr;
  const size_t before = parent->childCount();
  // The loader takes the text of a whole scene, so the single template node is wrapped in a
  // "nodes" array.
  nlohmann::json doc = {{"nodes", nlohmann::json::array({rowTemplate})}};
  const SceneFileResult r = LoadSceneText(doc.dump(), "shop row", Engine::Get(), parent);
  if (!r.ok || parent->childCount() == before) {
    std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
    return nullptr;
  }
  Node* row = parent->GetChild(parent->childCount() - 1);
  // Rows fill the grid from the top, first column first (the right one in Farsi).
  const int col = i % columns, line = i / columns;
  const float x = (static_cast<float>(col) - static_cast<float>(columns - 1) / 2) * cellWidth;
  if (auto* rt = row->GetComponent<RectTransform>())
    rt->setAnchoredPosition(
        {IsEnglish() ? x : -x, -cellHeight * (static_cast<float>(line) + 0.5f)});
  return row;
}

void cardsCtrl::show(bool front) {
  isFront = front;
  // Open destroys the rows these pointers name. An UpdateCards during the delay then walks an
  // empty list.
  cardrowes.clear();
  if (Node* t = titleFaces.Get(&node())) t->SetActive(isFront);
  if (Node* t = titleBacks.Get(&node())) t->SetActive(!isFront);
  Open(kFillDelay);
}

void cardsCtrl::Fill() {
  const Core* core = Holder();
  const DataBaseHandler* db = Store();
  if (core == nullptr) return;
  // isFront is read when the fill runs, so the catalog matches the latest show.
  const auto& list = isFront ? core->lstcardsfront : core->lstcards;
  const int current = db ? (isFront ? db->GetCurrCardFront() : db->GetCurrCard()) : 0;
  const size_t shown = ShownIndex(current, list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Node* n = NewRow(static_cast<int>(i));
    hokm::cardRow* row = n ? n->GetComponent<hokm::cardRow>() : nullptr;
    if (row == nullptr) return;
    row->index = static_cast<int>(i);
    row->init(list[i], i == shown, isFront);
    cardrowes.push_back(row);
  }
  SizeContent(cardrowes.size());
}

// Rows are redrawn first, then the card views are told through the holder, and last the settings
// previews, if that screen exists.
void cardsCtrl::UpdateCards() {
  for (hokm::cardRow* r : cardrowes) r->refresh();
  if (Core* core = Core::Instance()) core->onCardChanged.Raise();
  RefreshSettingsPreviews();
}

void backCtrl::show() {
  cardrowes.clear();
  // No delay here: the rows are in place before show returns.
  Open(0);
}

void backCtrl::Fill() {
  const Core* core = Holder();
  const DataBaseHandler* db = Store();
  if (core == nullptr) return;
  const size_t shown = ShownIndex(db ? db->GetCurBack() : 0, core->lstbacks.size());
  for (size_t i = 0; i < core->lstbacks.size(); ++i) {
    Node* n = NewRow(static_cast<int>(i));
    hokm::backRow* row = n ? n->GetComponent<hokm::backRow>() : nullptr;
    if (row == nullptr) return;
    // Set before init, which looks up ownership by it.
    row->index = static_cast<int>(i);
    row->init(core->lstbacks[i], i == shown);
    cardrowes.push_back(row);
  }
  SizeContent(cardrowes.size());
}

void backCtrl::UpdateCards() {
  for (hokm::backRow* r : cardrowes) r->refresh();
  if (Core* core = Core::Instance()) core->onBackChanged.Raise();
  RefreshSettingsPreviews();
}

void avatarCtrl::show() {
  cardrowes.clear();
  Open(kFillDelay);
}

void avatarCtrl::Fill() {
  const Core* core = Holder();
  const DataBaseHandler* db = Store();
  if (core == nullptr) return;
  // Without a store entry 0 counts as the current one.
  const size_t shown = ShownIndex(db ? db->GetCurAvatar() : 0, core->lstavatars.size());
  for (size_t i = 0; i < core->lstavatars.size(); ++i) {
    Node* n = NewRow(static_cast<int>(i));
    hokm::avatarRow* row = n ? n->GetComponent<hokm::avatarRow>() : nullptr;
    if (row == nullptr) return;
    row->index = static_cast<int>(i);
    row->init(core->lstavatars[i], i == shown);
    cardrowes.push_back(row);
  }
  SizeContent(cardrowes.size());
}

// Avatars have no event on the holder, so the home screen and the table are told directly, each
// only if present.
void avatarCtrl::UpdateCards() {
  for (hokm::avatarRow* r : cardrowes) r->refresh();
  if (MainMenu* m = MainMenu::Instance()) m->updateAvatar();
  // At the table seat 0's picture follows at once, as the home avatar does at home.
  if (TableScreen* t = TableScreen::Instance())
    if (const DataBaseHandler* db = Store()) t->ShowSeatAvatar(0, db->GetCurAvatar());
}

}  // namespace hokm
