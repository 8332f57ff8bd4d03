// The position check shared by the table and the resume, and the saved match applied to a table.
#include "rules/saved_position.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/table_state.h"

namespace hokm {
namespace {

// Two tricks played (one each), then seat 3 led and seat 0 followed: seat 1 plays next.
SavedMatch AValidPosition() {
  // Cards are handed out in deck order, each exactly once: 8 to the piles, 2 to the trick and 42
  // to the hands, 52 in all. The counts and the card memory set further down must agree with these
  // lists, so a change to one needs the others changed too.
  SavedMatch m;
  std::array<std::vector<StoredCard>, 4> hands;
  std::vector<StoredCard> field;
  std::array<std::vector<StoredCard>, 2> piles;
  int next = 0;
  auto take = [&] {
    const int id = next++;
    // With 13 cards to a suit, id 17 becomes suit 1, number 4. The seat 0 is a placeholder that
    // each caller overwrites.
    return StoredCard{id / kCardsPerSuit, 0, id % kCardsPerSuit};
  };
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 4; ++k) {
      StoredCard c = take();
      c.seat = k;
      piles[t].push_back(c);
    }
  // The order is the order of play, lead first: seat 3 gets id 8 and seat 0 gets id 9.
  for (int s : {3, 0}) {
    StoredCard c = take();
    c.seat = s;
    field.push_back(c);
  }
  for (int s = 0; s < 4; ++s) {
    // Two finished tricks cost every seat two cards, and the open trick one more for seats 3 and
    // 0: they hold 10, seats 1 and 2 hold 11.
    const int held = 13 - 2 - (s == 3 || s == 0 ? 1 : 0);
    for (int k = 0; k < held; ++k) {
      StoredCard c = take();
      c.seat = s;
      hands[s].push_back(c);
    }
  }
  for (int s = 0; s < 4; ++s) m.hands[s] = hands[s];
  m.field = field;
  m.piles = {piles[0], piles[1]};
  m.hakem = 3;
  // Seat 3 led and two cards lie on the table, so (3 + 2) % 4 = 1 is next.
  m.seatToPlay = 1;
  m.tricks = {1, 1};
  m.points = {0, 1};
  m.matchLength = 3;
  m.difficulty = 1;
  m.gameType = static_cast<int>(GameType::hokm);
  m.hokm = 2;
  m.handNumber = 1;
  m.withSaras = false;
  m.dealing = false;
  m.hokmLazem = false;
  // Seats 1 to 3 get the one-letter names "b", "c" and "d"; seat 0 is given none.
  for (int s = 1; s < 4; ++s) m.names[s].emplace(1, static_cast<char>('a' + s));
  // The memory is worked out from the lists: gone counts the cards of a suit in the trick and the
  // piles, top is the highest number still in a hand, or -1 if no hand has the suit. Here ids 0 to
  // 9 are out, so gone is 10 for suit 0 and 0 for the rest, while top is 12 for all four.
  std::array<int, 4> gone{};
  std::array<int, 4> top{-1, -1, -1, -1};
  for (const auto* list : {&field, &piles[0], &piles[1]})
    for (const StoredCard& c : *list) ++gone[c.suit];
  for (const auto& h : hands)
    for (const StoredCard& c : h) top[c.suit] = std::max(top[c.suit], c.number);
  for (int u = 0; u < 4; ++u) {
    m.typesGone[u] = gone[u];
    m.maxOfCards[u] = top[u];
    for (int s = 0; s < 4; ++s) m.nadare[u][s] = false;
  }
  return m;
}

TEST(SavedPosition, AValidPositionIsOne) {
  std::string why;
  EXPECT_EQ(ClassifySavedMatch(AValidPosition(), &why), SavedPositionKind::Position) << why;
}

TEST(SavedPosition, EachFaultIsFound) {
  using Damage = std::function<void(SavedMatch&)>;
  // Each entry spoils one part of a valid match. Some remove a required value, others make two
  // values disagree, such as the next seat with the trick, or the memory with the cards.
  const std::pair<const char*, Damage> cases[] = {
      {"a damaged entry", [](SavedMatch& m) { m.damaged.push_back("hokm"); }},
      {"no trump in a trump hand", [](SavedMatch& m) { m.hokm.reset(); }},
      {"no variant", [](SavedMatch& m) { m.gameType.reset(); }},
      {"no difficulty", [](SavedMatch& m) { m.difficulty.reset(); }},
      {"no hand number", [](SavedMatch& m) { m.handNumber.reset(); }},
      {"a hand number past any match", [](SavedMatch& m) { m.handNumber = 1 << 30; }},
      {"a match longer than nine", [](SavedMatch& m) { m.matchLength = 10; }},
      {"a decided match",
       [](SavedMatch& m) {
         // Two points in a match of length 3 are already a majority.
         m.points = {2, 1};
       }},
      {"a lost void flag", [](SavedMatch& m) { m.nadare[3][2].reset(); }},
      {"a lost name", [](SavedMatch& m) { m.names[2].reset(); }},
      {"a card twice", [](SavedMatch& m) { m.hands[1]->back() = m.hands[2]->back(); }},
      {"trick out of turn", [](SavedMatch& m) { m.seatToPlay = 2; }},
      {"a pile that does not fit",
       [](SavedMatch& m) {
         // Team 1's pile holds four cards, which is one trick, not two.
         m.tricks = {2, 1};
       }},
      {"memory that does not fit", [](SavedMatch& m) { m.typesGone[0] = 0; }},
  };
  for (const auto& [name, damage] : cases) {
    // A fresh copy for each case keeps one fault from hiding another.
    SavedMatch m = AValidPosition();
    damage(m);
    std::string why;
    EXPECT_EQ(ClassifySavedMatch(m, &why), SavedPositionKind::Broken) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

TEST(SavedPosition, ADealOrADecidedHandNeedsNoPosition) {
  SavedMatch deal = AValidPosition();
  // The dealing flag comes first: without it, the missing variant alone would make the match
  // Broken, as the cases above show.
  deal.dealing = true;
  deal.hands[0].reset();
  deal.gameType.reset();
  EXPECT_EQ(ClassifySavedMatch(deal, nullptr), SavedPositionKind::Deal);
  SavedMatch over = AValidPosition();
  // Seven tricks decide the hand, so neither the lost trick nor piles too small for these counts
  // matter. The reason pointer may be null.
  over.tricks = {7, 2};
  over.field.reset();
  EXPECT_EQ(ClassifySavedMatch(over, nullptr), SavedPositionKind::HandOver);
}

TEST(SavedPosition, LoadDataRestoresEachListOntoItsTarget) {
  const SavedMatch m = AValidPosition();
  TableState table;
  LoadData(m, table);
  auto card = [&](const StoredCard& c) {
    // The inverse of the split in AValidPosition: suit 1, number 4 gives index 17.
    return &table.allCards[static_cast<size_t>(c.suit * kCardsPerSuit + c.number)];
  };
  for (int s = 0; s < 4; ++s) {
    const auto& stored = *m.hands[s];
    ASSERT_EQ(table.players[s].cards.size(), stored.size());
    for (size_t k = 0; k < stored.size(); ++k) {
      // Pointers are compared, so the hand must refer to the table's own cards in the stored
      // order.
      EXPECT_EQ(table.players[s].cards[k], card(stored[k]));
      EXPECT_EQ(table.players[s].cards[k]->player, &table.players[s]);
    }
  }
  // The trick keeps its play order, lead first; team 1's pile on seat 0, team 2's on seat 1.
  ASSERT_EQ(table.fieldCards.size(), 2u);
  EXPECT_EQ(table.fieldCards[0], card((*m.field)[0]));
  EXPECT_EQ(table.fieldCards[0]->player, &table.players[3]);
  EXPECT_EQ(table.players[0].rafte.size(), 4u);
  EXPECT_EQ(table.players[1].rafte[2], card((*m.piles[1])[2]));
  // A card in a pile still points to the seat that played it, not to the pile's holder: the third
  // card of seat 1's pile belongs to seat 2.
  EXPECT_EQ(table.players[1].rafte[2]->player, &table.players[2]);
}

TEST(CheckPosition, TheTableFormNeedsNoSeatToPlay) {
  PositionLists p;
  for (int id = 0; id < kDeckSize; ++id)
    p.hands[id % 4].push_back({id / kCardsPerSuit, id % 4, id % kCardsPerSuit});
  std::string why;
  EXPECT_TRUE(CheckPosition(p, &why)) << why;
  // A full trick is allowed here (it is being gathered) but not in a saved position.
  for (int s = 0; s < 4; ++s) {
    // Each seat's last card, ids 48 to 51, moves to the trick, so the deck stays whole and the
    // hands stay level at 12.
    p.field.push_back(p.hands[s].back());
    p.hands[s].pop_back();
  }
  EXPECT_TRUE(CheckPosition(p, &why)) << why;
  p.longestTrick = 3;
  EXPECT_FALSE(CheckPosition(p, &why));
  // The limit is put back so that the wrong seat set next is the only fault left.
  p.longestTrick = 4;
  p.hands[1].front().seat = 2;
  EXPECT_FALSE(CheckPosition(p, &why));
  EXPECT_NE(why.find("names another seat"), std::string::npos) << why;
}

// A hand start stores the whole deal; what a hand left behind (fewer cards, or cards twice) is no
// deal, and the hand is then shuffled anew.
TEST(SavedDeal, OnlyAWholeDealIsDealtAgainInItsOrder) {
  auto deal = [] {
    SavedMatch m;
    // Seat s holds every fourth card from s, the last card of the deck first.
    for (int s = 0; s < 4; ++s) {
      std::vector<StoredCard> hand;
      for (int k = 0; k < 13; ++k) {
        // Seat s takes 51 - (4k + s) as its card k. Seat 2's second card is 51 - 6 = 45, and seat
        // 3's last is 51 - 51 = 0.
        const int id = kDeckSize - 1 - (4 * k + s);
        hand.push_back({id / kCardsPerSuit, s, id % kCardsPerSuit});
      }
      m.hands[s] = hand;
    }
    return m;
  };
  const auto whole = SavedDeal(deal());
  // An ASSERT, since the lines below read the value. They check that each hand keeps its stored
  // order and is not sorted.
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ((*whole)[0][0], 51);
  EXPECT_EQ((*whole)[2][1], 45);
  EXPECT_EQ((*whole)[3][12], 0);

  const std::pair<const char*, std::function<void(SavedMatch&)>> kNoDeal[] = {
      {"a hand played from", [](SavedMatch& m) { m.hands[1]->pop_back(); }},
      {"a hand lost", [](SavedMatch& m) { m.hands[2].reset(); }},
      {"a card twice", [](SavedMatch& m) { (*m.hands[3])[0] = (*m.hands[0])[0]; }},
      {"a card naming another seat", [](SavedMatch& m) { (*m.hands[0])[4].seat = 1; }},
      {"what a hand left", [](SavedMatch& m) { m = AValidPosition(); }},
  };
  for (const auto& [name, damage] : kNoDeal) {
    SavedMatch m = deal();
    damage(m);
    EXPECT_FALSE(SavedDeal(m).has_value()) << name;
  }
}

}  // namespace
}  // namespace hokm
