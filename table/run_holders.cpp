/*
 * Builds what must outlive a scene change: each holder claims its single-instance slot, keeps its
 * node across loads, and then makes the object it owns, so a duplicate returns before making
 * anything.
 */
#include "table/run_holders.h"

#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "table/save_notice.h"

namespace hokm {

// Defined here because unique_ptr needs the complete type to delete it.
DataBaseHolder::DataBaseHolder() = default;
DataBaseHolder::~DataBaseHolder() = default;
UserDataHolder::UserDataHolder() = default;
UserDataHolder::~UserDataHolder() = default;

void DataBaseHolder::Awake() {
  if (!ClaimInstance(this, node())) return;
  Engine::Get().DontDestroyOnLoad(node());
  if (stores_ != nullptr && DataBaseHandler::Instance() == nullptr) {
    db_ = std::make_unique<DataBaseHandler>(*stores_);
    node().AddComponent<SaveNotice>(*stores_);
  }
}

void UserDataHolder::Awake() {
  if (!ClaimInstance(this, node())) return;
  Engine::Get().DontDestroyOnLoad(node());
  Time::setTargetFrameRate(kFrameRate);
  Device::Get().SetScreenNeverSleep(true);
  ud_ = std::make_unique<UserData>();
  ud_->LoadNameLists();
}

}  // namespace hokm
