#pragma once
// The seat badges (avatar, name, crown of the hakem, turn marker, countdown ring), the trump
// choice's countdown, the header with the match points and the hand history.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class Image;
class Text;

class ProfileCntrl : public Component {
 public:
  SceneLink<Image> imgprofile;
  SceneLink<Node> imgtaj;
  SceneLink<Text> txtname;
  SceneLink<Node> imgnobat;
  // Radial fill: 1 the whole time left, 0 none.
  SceneLink<Image> imgprogress;
  int index = 0;
  int timeForstat = 0;
  RoutineRef coro;

  // Only while the match is started: stops this badge's countdown, then starts a new one of
  // `timeto` seconds, or empties the ring.
  void StartTimer(bool start, int timeto);
  // The badge of the seat that took the trick beats until the trick goes to its pile.
  void Pulse(bool on);
  bool pulsing() const { return pulsing_; }

  void Awake() override;
  void Update() override;

 private:
  Routine Countdown();
  bool pulsing_ = false;
  double pulseStart_ = 0;
};

// The countdown on the trump panel: when it runs out a suit is chosen for the human at random.
// It starts each time the panel is shown and stops when the panel goes.
class HokmTimer : public Component {
 public:
  SceneLink<Image> imgprogress;
  SceneLink<Text> txttimer;
  int timeForstat = 6;

  void OnEnable() override;

 private:
  Routine Countdown();
};

class HeaderCntrl : public Component {
 public:
  SceneLink<Text> txtmyscore;
  SceneLink<Text> txtanotherscore;
  SceneLink<Text> txtdastcount;
};

class HistoryRow : public Component {
 public:
  SceneLink<Text> txtdast{"./dast"};
  SceneLink<Text> txtscore{"./score"};
  SceneLink<Text> txtanotherscore{"./anotherscore"};
};

// The hand history: one row per decided hand, built from the row template under `content`,
// newest at the bottom.
class HistoryList : public Component {
 public:
  SceneLink<Node> content{"."};
  // A node of the scene-file format; it should carry a HistoryRow.
  nlohmann::json rowTemplate;
  float rowHeight = 80;

  HistoryRow* AddRow(int dast, int score1, int score2);
  int rows() const { return rows_; }

 private:
  int rows_ = 0;
};

}  // namespace hokm
