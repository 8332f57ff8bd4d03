/*
 * Switches the linked panel on or off; a null link is skipped.
 */
#include "table/ui_manager.h"

namespace hokm {

void UIManager::ShowMenu() {
  if (Node* p = panelMenu.Get(&node())) p->SetActive(true);
}

void UIManager::HideMenu() {
  if (Node* p = panelMenu.Get(&node())) p->SetActive(false);
}

}  // namespace hokm
