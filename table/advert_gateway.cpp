/*
 * Holds the gateway owned here, the borrowed one that goes before it, and the update prompt's
 * callback.
 */
#include "table/advert_gateway.h"

namespace hokm {

namespace {
std::unique_ptr<AdvertGateway>& Installed() {
  static std::unique_ptr<AdvertGateway> g = std::make_unique<AdvertGateway>();
  return g;
}
AdvertGateway*& Used() {
  static AdvertGateway* g = nullptr;
  return g;
}
std::function<void()>& UpdatePrompt() {
  static std::function<void()> f;
  return f;
}
}  // namespace

AdvertGateway& AdvertGateway::Get() {
  return Used() ? *Used() : *Installed();
}

void AdvertGateway::Use(AdvertGateway* gateway) {
  // Only the pointer is kept, so the owner must pass null before its gateway is destroyed.
  Used() = gateway;
}

AdvertGateway* AdvertGateway::InUse() {
  return Used();
}

void AdvertGateway::SetUpdatePrompt(std::function<void()> open) {
  UpdatePrompt() = std::move(open);
}

void AdvertGateway::OpenUpdatePrompt() {
  if (UpdatePrompt()) UpdatePrompt()();
}

void AdvertGateway::Install(std::unique_ptr<AdvertGateway> gateway) {
  // Null brings back a plain gateway, so Get can dereference this one without a check.
  Installed() = gateway ? std::move(gateway) : std::make_unique<AdvertGateway>();
}

}  // namespace hokm
