/*
 * Turns a seat number into a random point within that seat's span, scaled about the centre.
 */
#include "rules/trick_places.h"

#include "platform/random.h"

namespace hokm {

Vec3 TrickPlacePoint(int seat, Vec3 centre, Vec2 spread) {
  // Any seat wraps into the four places: 5 reads entry 1, -1 entry 3.
  const TrickPlace& p = kTrickPlaces[static_cast<size_t>(seat) % kTrickPlaces.size()];
  const float x = Random::Range(p.x0, p.x1);
  const float y = Random::Range(p.y0, p.y1);
  return {centre.x + x * spread.x, centre.y + y * spread.y, 0};
}

}  // namespace hokm
