// Fits the factors of Expert's play model (PlayModel) to recorded play of the Normal and Hard
// levels: whole hands played at a table, and before every card the telling plays the seat to
// play can read. For each kind of telling play, how often the real deal goes against it (v) and
// how often a deal drawn by the Expert's own dealing does (u); the factor that turns the one into
// the other, f = v (1 - u) / (u (1 - v)), is what a deal going against it should count.
//   fit_expert_play [hands] [seed]
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "ai/ai.h"
#include "ai/expert.h"
#include "ai/expert_sampler.h"
#include "ai/expert_table.h"
#include "ai/headless_hand.h"
#include "platform/random.h"
#include "rules/table_state.h"

namespace {

using namespace hokm;

constexpr int kDrawn = 16;
constexpr std::array<const char*, expert::TellingPlay::kKinds> kNames = {
    "followLow", "winCheap", "winCheapLast", "ruffLow",      "discardLow", "leadMaster",
    "noRuff",    "thirdWin", "lastWin",      "secondMaster", "leadLow",    "winHigh"};

int IdOf(const Card& c) {
  return CardId(SuitIndex(c.type), c.number);
}

}  // namespace

int main(int argc, char** argv) {
  const int hands = argc > 1 ? std::atoi(argv[1]) : 400;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 9001;
  // Every kind read, at a factor that only marks it.
  expert::PlayModel all;
  all.followLow = all.winCheap = all.winCheapLast = all.ruffLow = all.discardLow = all.leadMaster =
      all.noRuff = all.thirdWin = all.lastWin = all.secondMaster = all.leadLow = all.winHigh = 0.5;
  std::array<double, expert::TellingPlay::kKinds> real{};
  std::array<double, expert::TellingPlay::kKinds> drawn{};
  std::array<double, expert::TellingPlay::kKinds> seen{};
  InstallComputerPlayers();
  TableState table;
  HeadlessHand hand(table);
  expert::Rng rng(seed);
  for (int h = 0; h < hands; ++h) {
    Random::InitState(seed * 7919 + static_cast<uint64_t>(h));
    HandSetup setup;
    setup.hakem = h % kSeatCount;
    setup.isGameWithSaras = h % 2 == 1;
    const AIDiff a = h % 4 < 2 ? AIDiff::Hard : AIDiff::Normal;
    const AIDiff b = h % 4 < 2 ? AIDiff::Normal : AIDiff::Hard;
    setup.levels = (h / 4) % 2 == 0 ? std::array{a, a, a, a} : std::array{a, b, a, b};
    hand.Start(setup);
    while (!hand.Done()) {
      if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
      const int seat = hand.SeatToPlay();
      const TableState::HandProgress p = table.Progress();
      const expert::PublicInfo v = ExpertView(table, seat, p.hakem, p.team1Tricks, p.team2Tricks);
      const std::vector<expert::TellingPlay> plays = expert::TellingPlays(v, all);
      if (!plays.empty()) {
        std::array<uint64_t, kSeatCount> now{};
        expert::DealConstraint dc;
        for (int s = 0; s < kSeatCount; ++s) {
          for (const Card* c : table.players[s].cards) now[s] |= uint64_t{1} << IdOf(*c);
          if (s == seat) continue;
          dc.unseen |= now[s];
          dc.counts[s] = std::popcount(now[s]);
          dc.voids[s] = v.voids[s];
        }
        const expert::Sampler sampler(dc);
        std::array<std::array<uint64_t, kSeatCount>, kDrawn> worlds{};
        for (auto& w : worlds) w = sampler.Deal(rng);
        for (const expert::TellingPlay& t : plays) {
          seen[t.kind] += 1;
          real[t.kind] += expert::PlayChance(t, now[t.seat], v.choice) < 1 ? 1 : 0;
          int against = 0;
          for (const auto& w : worlds) against += expert::PlayChance(t, w[t.seat], v.choice) < 1;
          drawn[t.kind] += static_cast<double>(against) / kDrawn;
        }
      }
      hand.PlayNext();
    }
  }
  std::printf("%-13s %8s %8s %8s %8s\n", "kind", "plays", "real", "drawn", "factor");
  for (int k = 0; k < expert::TellingPlay::kKinds; ++k) {
    const double n = seen[k] > 0 ? seen[k] : 1;
    const double vr = real[k] / n;
    const double u = drawn[k] / n;
    const double f = u > 0 && vr < 1 ? vr * (1 - u) / (u * (1 - vr)) : 1;
    std::printf("%-13s %8.0f %8.4f %8.4f %8.3f\n", kNames[k], seen[k], vr, u, f);
  }
  return 0;
}
