#include "ai/expert_duplicate.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "ai/ai.h"
#include "ai/expert_table.h"
#include "platform/random.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

constexpr int kTricksToWinHand = 7;
constexpr int kFirstPacket = 5;

struct Play {
  int team1Points = 0;
  int team2Points = 0;
};

// One hand of the deal the generator is seeded for, `levels` by seat.
Play PlayHand(TableState& t, int hakem, const std::array<int, kSeatCount>& levels,
              const DuplicateConfig& config, DuplicateResult& out) {
  t.gameType = GameType::none;
  t.hokm = CardType::None;
  t.fieldCards.clear();
  t.ResetCardMemory();
  LinkSeats(t.players);
  for (int s = 0; s < kSeatCount; ++s) {
    t.players[s].ai.diff = static_cast<AIDiff>(levels[s] == kLevelExpert ? 2 : levels[s]);
  }
  t.ShuffelCards();

  int choice;
  const auto t0 = std::chrono::steady_clock::now();
  if (levels[hakem] == kLevelExpert) {
    uint64_t five = 0;
    const std::vector<Card*>& cards = t.players[hakem].cards;
    for (int i = 0; i < kFirstPacket; ++i) {
      five |= uint64_t{1} << expert::CardId(SuitIndex(cards[i]->type), cards[i]->number);
    }
    choice =
        expert::ChooseTrump(five, hakem, config.variants, Random::Next(), config.expert).choice;
    out.expertSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++out.expertDecisions;
  } else {
    choice = t.players[hakem].ai.chooseHokm(config.variants);
  }
  if (!t.ApplyHokmChoice(choice)) t.ApplyHokmChoice(0);
  t.SortHandCards();
  t.isGameStarted = true;

  int seat = hakem;
  int score1 = 0;
  int score2 = 0;
  while (score1 < kTricksToWinHand && score2 < kTricksToWinHand) {
    if (t.fieldCards.size() == static_cast<size_t>(kSeatCount)) t.fieldCards.clear();
    Player& p = t.players[seat];
    int index;
    if (levels[seat] == kLevelExpert) {
      const auto s0 = std::chrono::steady_clock::now();
      const expert::PublicInfo view = ExpertView(t, seat, hakem, score1, score2);
      const int card = expert::ChooseCard(view, Random::Next(), config.expert).card;
      out.expertSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
      ++out.expertDecisions;
      index = -1;
      for (size_t i = 0; i < p.cards.size(); ++i) {
        if (expert::CardId(SuitIndex(p.cards[i]->type), p.cards[i]->number) == card) {
          index = static_cast<int>(i);
        }
      }
    } else {
      index = p.ai.getNextCardToPlaceIndex();
    }
    Card* c = t.LegalCardAt(seat, index);
    if (c == nullptr) break;
    t.TakeToField(*c);
    t.UpdateCardMemory(*c);
    seat = (seat + 1) % kSeatCount;
    if (t.fieldCards.size() == static_cast<size_t>(kSeatCount)) {
      const int winner = t.TrickWinner();
      if (winner % 2 == 0) {
        ++score1;
      } else {
        ++score2;
      }
      seat = winner;
    }
  }
  t.isGameStarted = false;
  Play r;
  const bool team1 = score1 >= kTricksToWinHand;
  const int loser = team1 ? score2 : score1;
  const bool hakemTeam1 = hakem % 2 == 0;
  const int points = loser > 0 ? 1 : (team1 == hakemTeam1 ? 2 : 3);
  (team1 ? r.team1Points : r.team2Points) = points;
  return r;
}

}  // namespace

DuplicateResult RunDuplicate(const DuplicateConfig& config) {
  DuplicateResult out;
  TableState table;
  table.MakeLive();
  std::vector<double> x;
  std::vector<double> y;
  for (int d = 0; d < config.hands; ++d) {
    const uint64_t dealSeed = config.seed * 1000003ull + static_cast<uint64_t>(d);
    const int hakem = d % kSeatCount;
    double first = 0;
    double total = 0;
    for (int pass = 0; pass < 2; ++pass) {
      // The first partnership sits at seats 0 and 2 in the first play, 1 and 3 in the second;
      // the same seed gives the same deal.
      std::array<int, kSeatCount> levels{};
      for (int s = 0; s < kSeatCount; ++s) {
        const bool firstTeam = (s % 2 == 0) == (pass == 0);
        levels[s] = firstTeam ? config.team1Level : config.team2Level;
      }
      Random::InitState(dealSeed);
      const Play p = PlayHand(table, hakem, levels, config, out);
      const int firstPoints = pass == 0 ? p.team1Points : p.team2Points;
      first += firstPoints;
      total += p.team1Points + p.team2Points;
    }
    out.team1Points += first;
    out.team2Points += total - first;
    x.push_back(first);
    y.push_back(total);
    ++out.hands;
  }
  const double sum = out.team1Points + out.team2Points;
  if (out.hands == 0 || sum <= 0) return out;
  // A ratio of means; its spread by the delta method over the deals.
  const double share = out.team1Points / sum;
  const double n = out.hands;
  const double meanY = sum / n;
  double var = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double r = x[i] - share * y[i];
    var += r * r;
  }
  var /= (n > 1 ? n - 1 : 1);
  const double se = std::sqrt(var / n) / meanY;
  out.share = 100 * share;
  out.low = 100 * (share - 1.96 * se);
  out.high = 100 * (share + 1.96 * se);
  return out;
}

}  // namespace hokm
