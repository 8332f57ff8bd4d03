#include "table/advert_gateway.h"

namespace hokm {

namespace {
std::unique_ptr<AdvertGateway>& Installed() {
  static std::unique_ptr<AdvertGateway> g = std::make_unique<AdvertGateway>();
  return g;
}
}  // namespace

AdvertGateway& AdvertGateway::Get() {
  return *Installed();
}

void AdvertGateway::Install(std::unique_ptr<AdvertGateway> gateway) {
  Installed() = gateway ? std::move(gateway) : std::make_unique<AdvertGateway>();
}

}  // namespace hokm
