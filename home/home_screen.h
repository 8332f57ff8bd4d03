#pragma once
// The home scene until its full screen is built: the controls that start a new match through the
// pre-game panel, and the resume control, shown only while a saved match can be resumed.
#include "platform/engine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class HomeScreen : public Component, public SingleInstance<HomeScreen> {
 public:
  SceneLink<Node> btnresume;
  // The pre-game panel: the back key closes it when it is open.
  SceneLink<Node> setupPanel;

  // The resume control is shown exactly when a saved match exists; decided once, here.
  void Start() override;
  // The back key closes the new-match question or the pre-game panel, or else leaves the
  // program.
  void Update() override;
  void Awake() override { ClaimInstance(this, node()); }

  void ResumeGame();
  void resume();
  // "New match": asks first while a saved match can be resumed, then the pre-game panel.
  void NewMatch();
  // Switches between Farsi and English (until the settings screen offers it).
  void ToggleLanguage();
};

// Registers "HomeScreen" and its operations ("HomeScreen.ResumeGame", ...) with the scene-file
// loader. Safe to call more than once.
void RegisterHomeTypes();

}  // namespace hokm
