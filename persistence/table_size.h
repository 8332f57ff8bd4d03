#pragma once
// The dimensions of the table, shared by every layer that stores or plays a hand: the saved
// match is laid out by them, so they live with it, below the rules.
namespace hokm {

inline constexpr int kSeatCount = 4;
inline constexpr int kSuitCount = 4;
inline constexpr int kCardsPerSuit = 13;
inline constexpr int kDeckSize = kSuitCount * kCardsPerSuit;

}  // namespace hokm
