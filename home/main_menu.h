#pragma once
// The home screen: the coin balance, the avatar, the resume control, and the controls that lead
// to everything else (a new match, the fortune wheel, the daily reward, coins for a video, the
// store pages, sharing, the exit dialog). One per load of the home scene; every load runs the
// home start again, so the resume control, the balance, the avatar and the update prompt are
// decided anew on every return.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/store_pages.h"
#include "platform/ui/bindings.h"

namespace hokm {

class Button;
class FortuneWheelManager;
class Image;
class RawImage;
class RectTransform;
class Text;

class MainMenu : public Component, public SingleInstance<MainMenu> {
 public:
  static constexpr int kVideoCoins = 20;
  static constexpr float kToastTime = 2;

  SceneLink<Button> btnresume;
  // May be absent: the balance is then not shown.
  SceneLink<Text> txtcoins;
  SceneLink<Image> imgavatar;
  SceneLink<Node> msgboxExit, forceupdateMsgbox, btncancelupdate, msgboxfreeCoin;
  SceneLink<FortuneWheelManager> wheelmanager;
  // The first wheel's prize labels, in label order.
  std::vector<std::string> rewards;
  // Product name, package identifiers, store page forms (the shipped file unless a test sets it).
  StorePages store;

  // Shows the stored balance; called by the wallet after every change while the screen lives.
  void updateCoins();
  void updateAvatar();
  // The update prompt, when the remote configuration asks for a version above 1; its cancel
  // control only when the update is not forced.
  void forceUpdate();
  void downloadGame();
  void ResumeGame();
  void resume();
  // "New match": while a saved match exists asks first (Continue resumes it), then the
  // pre-game panel.
  void NewMatch();
  SceneLink<Node> setupPanel{"HomeCanvas/Setup"};
  void exitGame();
  void exit();
  void Rate();
  void PelnikOpen();
  void SorvelOpen();
  void moreApps();
  // Sharing: the invitation text offered to the device (the clipboard on a desktop), with a toast.
  void OnClickRateUs();
  void onVideoRewardClick();
  void onreward();
  // The wheel, with its availability computed now.
  void checktime();
  // The wheel as available at once, without the time check.
  void showSpin();
  void showWheelFor(bool available, int64_t remainingMs, int64_t lastspin);
  // The controls whose screens come later: a short note that they are coming.
  void ComingSoon();
  // Switches between Farsi and English (until the settings screen offers it).
  void ToggleLanguage();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MarkRated();
  void PlaceUpdateControl();
  // The update control's place beside Later, as the scene has it.
  float updateX_ = 0;
  bool updatePlaceKnown_ = false;
};

// The exit dialog: its frame (the dialog's first child) keeps the width it started with and is
// 420 high, or 717 with the native advert once one has loaded; the advert is put in once per
// opening that sees it loaded.
class MsgboxExit : public Component {
 public:
  static constexpr float kPlainHeight = 420;
  static constexpr float kAdvertHeight = 717;

  RectTransform* rectt = nullptr;
  float initx = 0;
  SceneLink<Node> adNativePanel;
  SceneLink<RawImage> adIcon, adChoices;
  SceneLink<Text> adHeadline, adCallToAction, adAdvertiser;
  bool nativeLoaded = false;

  void Start() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace hokm
