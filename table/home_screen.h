#pragma once
// The home scene until its full screen is built: the objects that live for the whole run (the
// store facade and the user data, beside the program-wide holder and the sound manager of the
// scene file), the controls that start a new match through the pre-game panel, and the resume
// control, shown only while a saved match can be resumed.
#include <memory>

#include "platform/engine.h"
#include "platform/ui/bindings.h"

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

class HomeScreen : public Component, public SingleInstance<HomeScreen> {
 public:
  SceneLink<Node> btnresume;
  // The pre-game panel: the back key closes it when it is open.
  SceneLink<Node> setupPanel;

  // The resume control is shown exactly when a saved match exists; decided once, here.
  void Start() override;
  // The back key closes the pre-game panel, or else leaves the program.
  void Update() override;
  void Awake() override { ClaimInstance(this, node()); }

  void ResumeGame();
  void resume();
  // Switches between Farsi and English (until the settings screen offers it).
  void ToggleLanguage();
};

}  // namespace hokm
