/*
 * Shows one short message at a time and keeps the rest waiting in two queues, texts and colours,
 * which must stay the same length. ShowToast either shows or queues; Show starts a timed wait that
 * ends in Hide, and Hide shows the next queued toast, so the chain runs until the queue is empty.
 */
#include "table/toast_manager.h"

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {
ToastManager* g_instance = nullptr;
}

ToastManager* ToastManager::Instance() {
  return g_instance;
}

void ToastManager::Awake() {
  g_instance = this;
  baseShowTime = showTime;
  _isActive = false;
}

void ToastManager::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void ToastManager::Start() {
  _textQueue.clear();
  _colorQueue.clear();
}

void ToastManager::ShowToast(const std::string& inText, int colorState, float time) {
  showTime = time;
  if (!_isActive) {
    Show(inText, colorState);
  } else {
    // With A on screen and B next in the queue, another B is dropped but another A is queued.
    const bool repeat = _textQueue.empty() ? inText == _lastText : inText == _textQueue.front();
    if (!repeat) {
      _textQueue.push_back(inText);
      _colorQueue.push_back(colorState);
    }
  }
  if (AudioSource* s = sound.Get(&node())) s->Play();
  Device::Get().Vibrate();
}

void ToastManager::Withdraw(const std::string& inText) {
  // Runs backwards so that erasing does not shift entries still to be checked.
  for (size_t i = _textQueue.size(); i-- > 0;) {
    if (_textQueue[i] != inText) continue;
    _textQueue.erase(_textQueue.begin() + static_cast<std::ptrdiff_t>(i));
    _colorQueue.erase(_colorQueue.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!_isActive || _lastText != inText) return;
  // Left running, it would cut short the next toast, which Hide shows at once.
  StopAllRoutines();  // the wait to hide it
  Hide();
}

void ToastManager::Show(const std::string& t, int colorState) {
  if (Node* box = toastObject.Get(&node())) box->SetActive(true);
  _isActive = true;
  _lastText = t;
  if (Text* label = text.Get(&node())) {
    label->SetText(t);
    if (colorState == 0) label->color = blackColor;
    if (colorState == 1) label->color = greenColor;
    if (colorState == 2) label->color = redColor;
  }
  StartRoutine(HideAfter(showTime));
}

Routine ToastManager::HideAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  Hide();
}

void ToastManager::Hide() {
  if (Node* box = toastObject.Get(&node())) box->SetActive(false);
  // Reset before the next Show, so one toast's time does not carry over to a queued one.
  showTime = baseShowTime;
  _isActive = false;
  if (!_textQueue.empty()) {
    std::string next = std::move(_textQueue.front());
    const int color = _colorQueue.front();
    _textQueue.pop_front();
    _colorQueue.pop_front();
    Show(next, color);
  }
}

}  // namespace hokm
