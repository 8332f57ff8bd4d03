#pragma once
// The pieces the screens drawn in code (the rules, a hand's review, the statistics) are built
// from, so that they are built alike.
#include <functional>
#include <string>

#include "platform/node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm::screen_parts {

// A child that fills its parent.
Node& Stretched(Node& parent, const std::string& name);
// A child placed by `r`, measured down from the parent's top-left corner.
Node& FromTopLeft(Node& parent, const std::string& name, Rect r);
// A text on `n` in the screens' ink, in the direction and font of its language.
Text& InkText(Node& n, const std::string& text, float size, bool english, bool bold);
// A card's face on `n` (a placed box), in the card design the user chose.
void CardFace(Node& n, int suit, int number);
// `n` (a placed box behind a card) as the gold edge of the card that took a trick.
void GoldEdge(Node& n);
// The screens' Back control at `r` (from the parent's top-left corner): a click runs `close`
// while `owner` lives.
Node& BackButton(Node& parent, Rect r, bool english, const Object& owner,
                 std::function<void()> close);

}  // namespace hokm::screen_parts
