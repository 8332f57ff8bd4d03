/*
 * Runs a home scene around one question: is there a saved match? Start shows or hides the resume
 * control by it, NewMatch puts a question before the pre-game panel that can lead to ResumeGame
 * instead, and resume asks the store again before it fades to the game scene. The back key works
 * from the innermost open layer outwards.
 */
#include "home/home_screen.h"

#include "persistence/core.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "persistence/user_data.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/confirm_dialog.h"
#include "table/fade_manager.h"
#include "table/panels.h"
#include "table/sound_manager.h"

namespace hokm {

void HomeScreen::Start() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  if (Node* b = btnresume.Get(&node())) b->SetActive(db != nullptr && db->HasResume());
}

// One key release closes one layer: the question, then the panel, then the program. The early
// returns keep a press that closes something from also quitting.
void HomeScreen::Update() {
  if (!PointerInput::Get().GetKeyUp(Key::Back)) return;
  if (Node* setup = setupPanel.Get(&node()); setup && setup->parent())
    if (Node* q = setup->parent()->Find(kNewMatchQuestion))
      if (auto* d = q->GetComponent<ConfirmDialog>(); d && d->isOpen()) {
        d->Dismiss();
        return;
      }
  if (Node* setup = setupPanel.Get(&node()); setup && setup->activeSelf()) {
    if (auto* slide = setup->GetComponent<AnimatedClose>())
      slide->Close();
    else
      setup->SetActive(false);
    return;
  }
  Device::Get().Quit();
}

void HomeScreen::NewMatch() {
  Node* setup = setupPanel.Get(&node());
  auto open = [setup] {
    if (auto* panel = setup ? setup->GetComponent<GsettingCntrl>() : nullptr) panel->Show();
  };
  // The question is placed under the panel's parent, so without one the panel opens unasked.
  if (setup == nullptr || setup->parent() == nullptr) return open();
  AskBeforeNewMatch(
      *setup->parent(), [this] { ResumeGame(); }, open);
}

void HomeScreen::ResumeGame() {
  AdvertGateway::Get().ShowInterstitial();
  resume();
}

void HomeScreen::resume() {
  const DataBaseHandler* db = DataBaseHandler::Instance();
  if (db == nullptr || !db->HasResume()) return;
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
  if (FadeManager* f = FadeManager::Instance()) f->FadeToScene("Game");
}

}  // namespace hokm

namespace hokm {

void HomeScreen::ToggleLanguage() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  if (db == nullptr) return;
  const bool english = prefkeys::IsEnglish(db->Prefs());
  db->Prefs().SetInt(prefkeys::kLang, english ? 0 : prefkeys::kLangEnglish);
  db->Prefs().Save();
  // Raised after saving, so a listener that reads the stored language finds the new one.
  if (Core* core = Core::Instance()) core->onChangeLang.Raise();
}

}  // namespace hokm
