#pragma once
// How the game is played, over the home screen or over the table: the seats and teams, the first
// hakem, the deal, the trump choice, following suit, the three games without trump with their
// rank orders drawn as rows of cards, the points of a hand and the end of the match. Built in
// code from the canvas's size each time it opens and whenever the language changes; Farsi rows
// read right to left. It scrolls by wheel, drag, the arrows and Page Up/Down; Back or Escape
// closes it and shows again what was under it. At the table it only covers: the match goes on
// as under any other dialog, save that the trump countdown waits while it shows.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

class ScrollRect;
class Text;

// A card view's face on the canvas: the picture the card view on the same node names (the
// chosen face design), taken again when the design changes.
class CardFacePicture : public Component {
 public:
  void Start() override { Refresh(); }
  void Update() override { Refresh(); }
  void Refresh();
};

class RulesScreen : public Component, public SingleInstance<RulesScreen> {
 public:
  // Canvas units of one arrow step.
  static constexpr float kArrowStep = 90;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void Open();
  void Close();
  bool isOpen() const { return node().activeSelf(); }
  // Whether a rules screen covers the scene now.
  static bool Covering();

  // Moves the text by `delta` canvas units (positive: further down the text).
  void ScrollBy(float delta);
  // How far down the text is shown, 0 at the top; and the most it can be.
  float scrolled() const;
  float scrollRange() const;
  float viewHeight() const { return viewHeight_; }

 private:
  void Build();
  Node& Box(Node& parent, const std::string& name, Rect r, bool mirror = true);
  Text& Words(Node& parent, const std::string& name, Rect r, const std::string& text, float size,
              bool bold, bool centred);
  // The rows of the text, each laid under the one before.
  void Heading(const std::string& fa, const std::string& en, float size);
  void Paragraph(const std::string& fa, const std::string& en, float indent = 0);
  // A row of cards (suit, number) in reading order, `winner` edged in gold (-1 none), with
  // captions under its two ends when given.
  void Cards(const std::vector<std::pair<int, int>>& cards, int winner, const char* firstFa,
             const char* firstEn, const char* lastFa, const char* lastEn);
  void Points(int points, const std::string& fa, const std::string& en);

  Node* built_ = nullptr;
  Node* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  bool english_ = false;
  float width_ = kDesignWidth;
  float viewHeight_ = 0;
  float contentHeight_ = 0;
  float y_ = 0;  // the next row's top, down from the content's top
  int rows_ = 0;
  float lastScrolled_ = 0;
  int settleFrames_ = 0;
  uint64_t langListener_ = 0;
};

// Registers "RulesScreen", "CardFacePicture" and the operation "RulesScreen.Open".
void RegisterRulesScreen();

}  // namespace hokm
