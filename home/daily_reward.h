#pragma once
// The daily reward: once per local day of the year, 50 coins for a rewarded video. The offer is
// the controller's first child, hidden in the scene; the day it was last paid is the plain
// preference "lastreward" (-1 never). Only the day number is compared, so day 100 of the next
// year brings no offer.
#include "platform/engine.h"

namespace hokm {

class DailyReward : public Component {
 public:
  static constexpr int kCoins = 50;
  static constexpr float kToastTime = 2;

  // Shows the offer when today differs from the day last paid.
  void check();
  // Asks for a rewarded video that pays the reward.
  void collect();
  // The reward: toast, 50 coins, the balance shown again, today stored, the offer hidden.
  void onReward();

  bool offerShown() const;

  void Start() override { check(); }

 private:
  Node* Offer() const { return node().GetChild(0); }
};

}  // namespace hokm
