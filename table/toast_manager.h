#pragma once
// Short coloured messages. One shows at a time; others queue in arrival order. A request that
// repeats the toast on screen (nothing queued) or the next queued one is dropped; every request,
// dropped or not, sounds and vibrates.
#include <deque>
#include <string>

#include "platform/node.h"
#include "platform/ui/bindings.h"
#include "platform/ui/color.h"

namespace hokm {

class Text;
class AudioSource;

class ToastManager : public Component {
 public:
  // The latest toast manager created; null when it is destroyed.
  static ToastManager* Instance();

  SceneLink<Node> toastObject;  // the toast box; must not hold this manager
  SceneLink<Text> text;
  SceneLink<AudioSource> sound{"."};  // the toast's own sound
  float showTime = 2;
  float baseShowTime = 2;
  Color redColor{0.85f, 0.1f, 0.1f, 1};
  Color greenColor{0.1f, 0.6f, 0.2f, 1};
  Color blackColor{0, 0, 0, 1};

  // Shows the toast, or queues it while another is on screen. colorState: 0 black, 1 green,
  // 2 red, anything else keeps the text's colour. `time`: seconds of game time on screen when
  // shown at once; a queued toast stays baseShowTime.
  void ShowToast(const std::string& inText, int colorState, float time);

  // Takes back a toast whose news no longer holds: out of the queue, and off the screen now if it
  // shows (the next queued one follows).
  void Withdraw(const std::string& inText);

  bool isActive() const { return _isActive; }
  const std::string& lastText() const { return _lastText; }
  size_t queued() const { return _textQueue.size(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(const std::string& t, int colorState);
  Routine HideAfter(float seconds);
  void Hide();

  bool _isActive = false;
  std::deque<std::string> _textQueue;
  std::deque<int> _colorQueue;
  std::string _lastText;
};

}  // namespace hokm
