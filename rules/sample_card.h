#pragma once
// A card as read back from a saved match, before the matching card object is found.
#include "rules/card.h"

namespace hokm {

struct SampleCard {
  int number = 0;
  CardType type = CardType::None;
  Player* player = nullptr;
};

}  // namespace hokm
