#pragma once
// The settings screen, over the home screen or over the table: game speed in four steps, sound
// effects, tap-to-play, dimming the cards that may not be played, whether adverts may show, the
// language, and previews of the
// chosen card back, face design and table background. Every change is stored and announced at once;
// opening the screen stores nothing and announces nothing.
#include <string>

#include "platform/engine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class Button;
class Image;
class Text;
class Toggle;

namespace settingstext {
inline constexpr int kSpeedSteps = 4;
inline constexpr const char* kSpeedFa[kSpeedSteps] = {"آهسته", "معمولی", "سریع", "خیلی سریع"};
inline constexpr const char* kSpeedEn[kSpeedSteps] = {"Slow", "Normal", "Fast", "Very Fast"};
inline constexpr const char* kFarsi = "Farsi";
inline constexpr const char* kEnglish = "English";
}  // namespace settingstext

class settingCtrl : public Component, public SingleInstance<settingCtrl> {
 public:
  SceneLink<Image> imgcard, imgcardfront, imgback;
  SceneLink<Button> btnspeedprev, btnspeednext, btnlangprev, btnlangnext;
  SceneLink<Text> txtspeed, txtlang;
  SceneLink<Toggle> sfxToggle, clickToggle, dimToggle, adsToggle;
  int currspeedindx = 1;
  int currlangindx = 0;

  void show();
  void NextSpeed();
  void PreSpeed();
  // From Fast or Very Fast to Slow, else one step up.
  void Speed();
  void NextLang();
  void PreLang();
  void Lang();
  void onValueChanged(bool val);
  void onValueChanged2(bool val);
  // Stored in the plain store, where the table reads it on every turn.
  void onDimChanged(bool val);
  // The adverts question answered again: allowing starts the adverts at once, refusing stops
  // them.
  void onAdsChanged(bool val);
  // The three previews from the stored choices (an index outside its catalog shows entry 0).
  void ShowPreviews();

  void Awake() override { ClaimInstance(this, node()); }

 private:
  void ShowSpeed();
  void ShowSpeedLabel();
  void StoreSpeed();
  void SetInteractable(SceneLink<Button>& b, bool on);
};

}  // namespace hokm
