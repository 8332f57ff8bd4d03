#pragma once
// The dimensions of the table, shared by every layer that stores or plays a hand: the saved
// match is laid out by them, so they live with it, below the rules.
namespace hokm {

inline constexpr int kSeatCount = 4;
inline constexpr int kSuitCount = 4;
inline constexpr int kCardsPerSuit = 13;
inline constexpr int kDeckSize = kSuitCount * kCardsPerSuit;
// The hakem's choices: a trump suit, then the three no-trump variants (the statistics keep a
// count per choice).
inline constexpr int kChoiceCount = kSuitCount + 3;

}  // namespace hokm
