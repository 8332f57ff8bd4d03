#pragma once
// Shows and hides one menu panel; the panel starts hidden.
#include "platform/node.h"
#include "platform/ui/bindings.h"

namespace hokm {

class UIManager : public Component {
 public:
  SceneLink<Node> panelMenu;

  void ShowMenu();
  void HideMenu();

  void Awake() override { HideMenu(); }
};

}  // namespace hokm
