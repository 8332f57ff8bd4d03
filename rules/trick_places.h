#pragma once
// Where each seat's card of a trick lies, around the table centre: the places the table shows a
// trick at when it was not just played (a resumed trick, the last trick looked back at).
#include <array>

#include "platform/math.h"
#include "rules/player.h"

namespace hokm {

struct TrickPlace {
  float x0, x1, y0, y1;  // around the table centre, both ends inclusive
  float CentreX() const { return (x0 + x1) / 2; }
  float CentreY() const { return (y0 + y1) / 2; }
};

// A computer seat (1 to 3) lays its card at a point drawn in its span; the human's card, laid
// where the finger leaves it, stands in its span only when a trick is laid out again (below the
// centre, towards where a timed-out card lands). No two seats' spans overlap.
inline constexpr std::array<TrickPlace, kSeatCount> kTrickPlaces{{
    {-0.3f, 0.3f, -1.1f, -0.55f},
    {0.2f, 1.3f, -0.5f, 0.5f},
    {-0.5f, 0.5f, 1.0f, 2.0f},
    {-1.3f, -0.2f, -0.5f, 0.5f},
}};

// A point of `seat`'s place around `centre`, drawn with two uniform draws (x, then y), as every
// point of a trick card is. `spread` stretches the places along each axis: the wide table is
// lower than the tall one and wider.
Vec3 TrickPlacePoint(int seat, Vec3 centre, Vec2 spread = {1, 1});

}  // namespace hokm
