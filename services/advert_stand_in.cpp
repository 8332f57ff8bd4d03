#include "services/advert_stand_in.h"

#include <memory>

namespace hokm {

StandInAdverts& InstallStandInAdverts() {
  auto ads = std::make_unique<StandInAdverts>();
  // Taken before the move empties `ads`.
  StandInAdverts& installed = *ads;
  AdvertGateway::Install(std::move(ads));
  return installed;
}

}  // namespace hokm
