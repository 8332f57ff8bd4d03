#pragma once
// The objects that live for the whole run, made by the first scene (beside the program-wide
// holder and the sound manager of the scene file): the store facade and the user data.
#include <memory>

#include "platform/engine.h"

namespace hokm {

class DataBaseHandler;
class PrefStores;
class UserData;

// The store facade over the program's stores, created with the first home scene and kept for
// the whole run; a later duplicate destroys itself.
class DataBaseHolder : public Component, public SingleInstance<DataBaseHolder> {
 public:
  // The stores the facade is made over; set by the program before the first scene loads. With
  // none, no facade is made and everything reads its defaults.
  static void UseStores(PrefStores* stores) { stores_ = stores; }

  DataBaseHolder();
  ~DataBaseHolder() override;
  void Awake() override;
  DataBaseHandler* handler() const { return db_.get(); }

 private:
  static inline PrefStores* stores_ = nullptr;
  std::unique_ptr<DataBaseHandler> db_;
};

// The user data of the run: 40 frames a second, the screen kept awake, the four name lists.
class UserDataHolder : public Component, public SingleInstance<UserDataHolder> {
 public:
  static constexpr int kFrameRate = 40;

  UserDataHolder();
  ~UserDataHolder() override;
  void Awake() override;
  UserData* userData() const { return ud_.get(); }

 private:
  std::unique_ptr<UserData> ud_;
};

}  // namespace hokm
