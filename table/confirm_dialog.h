#pragma once
// A question with two answers, over everything on a canvas: a dimmed screen that takes every
// touch, a box with a title, a line of text and two buttons (side by side, read in the
// language's direction). Built in code, so any screen can ask without scene content of its own.
#include <functional>
#include <string>

#include "platform/node.h"

namespace hokm {

class DataBaseHandler;

class ConfirmDialog : public Component {
 public:
  // Both languages of every text; the language setting picks one when the dialog opens.
  struct Texts {
    std::string titleFa, titleEn;
    std::string bodyFa, bodyEn;
    std::string firstFa, firstEn;    // the first button: the gentle answer
    std::string secondFa, secondEn;  // the second: the one that loses something
  };

  // Builds a hidden dialog under `canvas` (a node with a Canvas), once per name.
  static ConfirmDialog& On(Node& canvas, const std::string& name = "Confirm");

  // Opens the dialog; the answer closes it and runs its action.
  void Ask(const Texts& texts, std::function<void()> onFirst, std::function<void()> onSecond);
  // 0 the first button, 1 the second.
  void Answer(int which);
  // Closed with no answer (the back key).
  void Dismiss();
  bool isOpen() const { return node().activeSelf(); }

 private:
  void Build();
  std::function<void()> actions_[2];
};

// The name of the new-match question's node under its canvas.
inline constexpr const char* kNewMatchQuestion = "NewMatchQuestion";
// "New match" while a saved match can be resumed: Continue (resumes) or Start new.
ConfirmDialog::Texts NewMatchQuestion();
// A saved match can be resumed.
bool HasSavedMatch(const DataBaseHandler* db);
// "New match": with a saved match it asks first on `canvas` (Continue runs `resume`, Start new
// runs `startNew`); without one it runs `startNew` at once.
void AskBeforeNewMatch(Node& canvas, std::function<void()> resume, std::function<void()> startNew);

}  // namespace hokm
