#pragma once
// The small display pieces around a match: the pre-game setup panel, the end-of-hand and
// end-of-match panels, the bottom bar that makes room for a banner, a pulse for decorations and
// the sparkle played at the hakem's crown and at a changed score.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"
#include "rules/table_presenter.h"

namespace hokm {

class AudioSource;
class Button;
class Image;
class RectTransform;
class Text;

class GsettingCntrl : public Component {
 public:
  SceneLink<Text> txtsakhti, txtdast, txtnaras;
  SceneLink<Button> btnsakhtiprev, btnsakhtinext, btndastprev, btndastnext, btnnarasprev,
      btnnarasnext;
  bool isfarsi = true;
  int currsakhtiindx = 1;
  int currdastindx = 2;
  int currnarasindx = 0;

  // Easy, Normal, Hard and Expert (all three computer seats Expert).
  static constexpr int kDifficulties = 4;
  static constexpr int kLengths[] = {3, 5, 7, 9};
  static constexpr int kLengthCount = 4;
  static constexpr int kVariantChoices = 2;

  // Opens the panel at Normal, 7 hands and no variants, whatever was chosen before.
  void Show();
  void NextSakhti();
  void PrevSakhti();
  void NextDast();
  void PrevDast();
  void NextNaras();
  void PrevNaras();
  // Cycle: Easy, Normal, Hard, Expert, Easy; and 3, 5, 7, 3 (9 only by the arrow).
  void Sakhti();
  void Dast();
  // A new match: the saved one is discarded and the table opens.
  void StartGame();

 private:
  void SetSakhti(int i);
  void SetDast(int i);
  void SetNaras(int i);
  void ShowLabel(SceneLink<Text>& link, const std::string& words);
};

class ResultCntrl : public Component {
 public:
  SceneLink<Text> txtscore;
  // Below the match points: who won the hand, its tricks, a shut-out and the points gained.
  SceneLink<Text> txtwinner{"./Box/Fill/Winner"};
  SceneLink<Text> txttricks{"./Box/Fill/Tricks"};
  SceneLink<Text> txtkot{"./Box/Fill/Kot"};
  SceneLink<Text> txtgained{"./Box/Fill/Gained"};
  void Show(const std::string& res);
  // The hand's own lines; shown with the next Show.
  void ShowSummary(const HandResult& r);
  // The next hand starts.
  void Hide();
};

class GameoverCntrl : public Component {
 public:
  SceneLink<Text> txtscore, txtstatus;
  // The status again in English words, shown only in English.
  SceneLink<Text> txtsubtitle;
  // Played on the panel's own sources whatever the sound-effects setting.
  SceneLink<AudioSource> winclip, lossclip;
  // Shown only for a lost match.
  SceneLink<Node> loseVideoButton;
  bool lastWin = false;

  void Show(const std::string& res, bool win, bool disconnected);
  void Hide();

 private:
  // Without the video offer (a won match) the box closes up under its buttons, the contents
  // kept in its middle, instead of leaving the offer's row empty.
  void FitBox(bool withVideo);
  bool layoutKnown_ = false;
  float boxHeight_ = 0, fillHeight_ = 0, cut_ = 0;
  std::vector<float> rows_;
};

// Moves the bottom bar and the hand area up once the banner has loaded.
class Footer : public Component {
 public:
  SceneLink<RectTransform> foot, cards;
  float yposfooter = 0;
  float yposcards = 0;
  bool first = true;

  void Start() override;
  void Update() override;
};

// Shrinks its node to `limit` and grows it back to 1, over and over.
class BoomBoom : public Component {
 public:
  float speed = 0.5f;
  float limit = 0.9f;
  bool state = true;

  void Update() override;
};

// The result panel's added lines, in the language given.
struct HandSummaryTexts {
  std::string winner;
  std::string tricks;  // team 1 first, as the match points
  std::string kot;     // empty without a shut-out
  std::string gained;  // team 1 first
};
HandSummaryTexts SummaryTexts(const HandResult& r, bool english);

// A burst of sparks that fly out from a point of the canvas and fade; the node is a full-canvas
// rectangle the sparks are laid out in.
class ParticleBurst : public Component {
 public:
  int count = 14;
  float reach = 170;      // canvas units
  float duration = 0.8f;  // real seconds
  float sparkSize = 26;   // canvas units
  std::string sprite = "@circle";

  // Plays the burst centred on a canvas point.
  void Play(Vec2 canvasPoint);
  bool playing() const { return playing_; }

  void Awake() override;
  void Update() override;

 private:
  struct Spark {
    Node* node;
    Vec2 direction;
  };
  std::vector<Spark> sparks_;
  Vec2 origin_{};
  double started_ = 0;
  bool playing_ = false;
};

// The centre of a widget in canvas units.
Vec2 CanvasCentre(const Node& widget);

}  // namespace hokm
