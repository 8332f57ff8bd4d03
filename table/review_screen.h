#pragma once
// The review of a decided hand, trick by trick: all four hands face up at the seats with the
// trick in the middle, each card of the human and the partner marked with what it cost (0 when
// it was among the best with every hand visible), the best cards and the Expert level's card
// for each, and above the tricks what the human's cards cost in all and the worst of them. It
// steps by the arrows on its bar, a tap on the table (forward), a swipe, and the left and right
// arrow keys (mirrored in Farsi); the arrows of its title and Page Up/Down go through the match's
// other hands. Back or Escape closes it. Built in code from the canvas's size
// each time it opens, steps or the language changes; the band of the table's banner stays free.
// While the review is still being worked out it says so and fills in when it arrives.
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

class Text;
struct ReviewedHand;

class ReviewScreen : public Component, public SingleInstance<ReviewScreen> {
 public:
  // Canvas units a swipe must travel.
  static constexpr float kSwipe = 90;
  // The banner's band at the bottom of the table's canvas.
  static constexpr float kBannerBand = 170;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // The review of hand `index` of the table's reviews (0 the first decided), at its first trick.
  void Open(int index);
  void OpenLast();
  void Close();
  bool isOpen() const { return node().activeSelf(); }
  static bool Covering();

  // Forward (1) or back (-1) one trick; one hand of the match, at its first trick.
  void Step(int delta);
  void StepHand(int delta);
  int hands() const;
  int trick() const { return trick_; }
  int tricks() const;
  int hand() const { return index_; }
  // The summary line as shown; for tests and the screen description.
  const std::string& summary() const { return summary_; }

 private:
  void Build();
  const ReviewedHand* Hand() const;
  Text& Words(Node& parent, const std::string& name, Rect r, const std::string& text, float size,
              bool bold);
  void Card(Node& parent, const std::string& name, Rect r, int id, bool gold);
  void Badge(Node& parent, Rect card, const std::string& text, bool free, bool estimate);
  void Table(Node& parent, Rect area, const ReviewedHand& h);
  void Notes(Node& parent, Rect area, const ReviewedHand& h);
  Node& GlyphButton(Node& parent, const std::string& name, Rect r, const std::string& glyph,
                    bool enabled, std::function<void()> action);

  Node* built_ = nullptr;
  int index_ = -1;
  int trick_ = 0;
  bool english_ = false;
  bool shownReady_ = false;
  float width_ = kPortraitDesign.x;
  float height_ = kPortraitDesign.y;
  std::string summary_;
  uint64_t langListener_ = 0;
};

// The table area of the review: a tap steps forward, a swipe forward or back.
class ReviewSwipe : public Component,
                    public IPointerClickHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
 public:
  void OnPointerClick(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  Vec2 start_{};
};

// Registers "ReviewScreen" and the operation "ReviewScreen.OpenLast".
void RegisterReviewScreen();

}  // namespace hokm
