/*
 * Makes computer players through one process-wide maker pointer, which TableState's constructor
 * uses for its seats, so a maker set later leaves existing tables unchanged, and turns the game's
 * difficulty into a level per seat.
 */
#include "rules/seat_player.h"

#include "rules/player.h"

namespace hokm {

namespace {

// The seat of a table built with no computer players installed.
class NoSeatPlayer final : public SeatPlayer {
 public:
  int chooseHokm(bool) const override { return 0; }
  int getNextCardToPlaceIndex() override { return -1; }
  int GetRandomNextCard() const override { return -1; }
};

SeatPlayerMaker& Maker() {
  static SeatPlayerMaker maker = nullptr;
  return maker;
}

}  // namespace

void SetSeatPlayerMaker(SeatPlayerMaker maker) {
  Maker() = maker;
}

std::unique_ptr<SeatPlayer> MakeSeatPlayer(TableState& table, Player& seat) {
  if (Maker() != nullptr) return Maker()(table, seat);
  return std::make_unique<NoSeatPlayer>();
}

AIDiff LevelForSeat(int gameDifficulty, int seat) {
  if (seat == 0) return AIDiff::Easy;
  if (gameDifficulty == static_cast<int>(AIDiff::Expert)) return AIDiff::Expert;
  if (seat == 2) return AIDiff::Hard;
  switch (gameDifficulty) {
    case 0:
      return AIDiff::Easy;
    case 1:
      return AIDiff::Normal;
    // Setting 2 lands here, and so would an out-of-range one such as 5; 3 has already returned.
    default:
      return AIDiff::Hard;
  }
}

// Seats 1 to 3 must already hold their `ai`, which the table's constructor gives them.
void ApplyDifficulty(std::array<Player, kSeatCount>& players, int gameDifficulty) {
  for (int seat = 1; seat < kSeatCount; ++seat)
    players[seat].ai->diff = LevelForSeat(gameDifficulty, seat);
}

}  // namespace hokm
