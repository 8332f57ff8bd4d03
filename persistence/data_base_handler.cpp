/*
 * Reads and writes the settings, shop and wallet entries through the obscured store. Setters write
 * one entry and then call Save. Getters ask the store again on each call and keep no copy, so a
 * change shows at the next read. Ownership getters fall back on the flags in catalog_, so
 * SetCatalogDefaults has to run before the first of them is asked. The coin balance is the one
 * value changed by reading, adding and writing back, and the one that tells listeners.
 */
#include "persistence/data_base_handler.h"

#include <limits>

#include "persistence/pref_keys.h"

namespace hokm {

namespace pk = prefkeys;

namespace {

// The range is tested before the element is read, so a negative index, one past the end or a
// catalog that is still empty gives false.
bool CatalogFlag(const std::vector<bool>& catalog, int index) {
  return index >= 0 && static_cast<size_t>(index) < catalog.size() && catalog[index];
}

}  // namespace

// The stores are held by reference and must outlive the handler.
DataBaseHandler::DataBaseHandler(PrefStores& stores) : stores_(stores) {
  ClaimInstance(this);
}

DataBaseHandler::~DataBaseHandler() = default;

// There is no separator: "cardback" and 3 make "cardback3". "card" can share its start with
// "cardback" and "cardcurr" because digits follow it, not letters.
std::string DataBaseHandler::IndexedKey(const char* key, int index) {
  return key + std::to_string(index);
}

void DataBaseHandler::setSpeed(int val) {
  Obscured().SetInt(pk::kSpeed, val);
  Save();
}
int DataBaseHandler::GetSpeed() const {
  return stores_.Obscured().GetInt(pk::kSpeed, pk::kSpeedDefault);
}

void DataBaseHandler::setSFX(bool val) {
  Obscured().SetBool(pk::kSfx, val);
  Save();
}
bool DataBaseHandler::GetSFX() const {
  return stores_.Obscured().GetBool(pk::kSfx, pk::kSfxDefault);
}

void DataBaseHandler::setCLICK(bool val) {
  Obscured().SetBool(pk::kClick, val);
  Save();
}
bool DataBaseHandler::GetCLICK() const {
  return stores_.Obscured().GetBool(pk::kClick, pk::kClickDefault);
}

void DataBaseHandler::setLastSpin(int64_t spin) {
  Obscured().SetLong(pk::kLastSpin, spin);
  Save();
}
int64_t DataBaseHandler::getLastSpin() const {
  return stores_.Obscured().GetLong(pk::kLastSpin, pk::kLastSpinDefault);
}

void DataBaseHandler::SetCardFrontOpen(int index, bool val) {
  Obscured().SetBool(IndexedKey(pk::kCardFrontOpen, index), val);
  Save();
}
// A stored flag wins over the catalog's, even a stored false over an entry that is open by
// default; the catalog counts only while nothing is stored.
bool DataBaseHandler::GetIsCardFrontOpen(int index) const {
  return stores_.Obscured().GetBool(IndexedKey(pk::kCardFrontOpen, index),
                                    CatalogFlag(catalog_.cardFronts, index));
}

void DataBaseHandler::SetCardOpen(int index, bool val) {
  Obscured().SetBool(IndexedKey(pk::kCardBackOpen, index), val);
  Save();
}
bool DataBaseHandler::GetIsCardOpen(int index) const {
  return stores_.Obscured().GetBool(IndexedKey(pk::kCardBackOpen, index),
                                    CatalogFlag(catalog_.cardBacks, index));
}

void DataBaseHandler::SetBackOpen(int index, bool val) {
  Obscured().SetBool(IndexedKey(pk::kBackOpen, index), val);
  Save();
}
bool DataBaseHandler::GetIsBackOpen(int index) const {
  return stores_.Obscured().GetBool(IndexedKey(pk::kBackOpen, index),
                                    CatalogFlag(catalog_.backgrounds, index));
}

void DataBaseHandler::SetAvatarOpen(int index, bool val) {
  Obscured().SetBool(IndexedKey(pk::kAvatarOpen, index), val);
  Save();
}
bool DataBaseHandler::GetIsAvatarOpen(int index) const {
  return stores_.Obscured().GetBool(IndexedKey(pk::kAvatarOpen, index),
                                    CatalogFlag(catalog_.avatars, index));
}

void DataBaseHandler::SetCurrCardFront(int val) {
  Obscured().SetInt(pk::kCurrCardFront, val);
  Save();
}
int DataBaseHandler::GetCurrCardFront() const {
  return stores_.Obscured().GetInt(pk::kCurrCardFront);
}

void DataBaseHandler::SetCurrCard(int val) {
  Obscured().SetInt(pk::kCurrCardBack, val);
  Save();
}
int DataBaseHandler::GetCurrCard() const {
  return stores_.Obscured().GetInt(pk::kCurrCardBack);
}

void DataBaseHandler::SetCurrBack(int val) {
  Obscured().SetInt(pk::kCurrBack, val);
  Save();
}
int DataBaseHandler::GetCurBack() const {
  return stores_.Obscured().GetInt(pk::kCurrBack);
}

void DataBaseHandler::SetCurrAvatar(int val) {
  Obscured().SetInt(pk::kCurrAvatar, val);
  Save();
}
int DataBaseHandler::GetCurAvatar() const {
  return stores_.Obscured().GetInt(pk::kCurrAvatar);
}

int DataBaseHandler::GetCoinCoint() const {
  return stores_.Obscured().GetInt(pk::kCoinCount, pk::kCoinCountDefault);
}

// With 50 coins, a count of -20 stores 30; with 2147483600 coins, a count of 100 stores
// 2147483647. Nothing here stops at zero.
void DataBaseHandler::AddCoinCount(int count) {
  // Summed wide so a huge prize cannot wrap the balance around to a negative one.
  int64_t sum = int64_t{GetCoinCoint()} + count;
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
  Obscured().SetInt(pk::kCoinCount, static_cast<int>(sum));
  Save();
  // Raised after the write because listeners read the balance again; raised earlier, they would
  // show the old one.
  onCoinsChanged.Raise();
}

}  // namespace hokm
