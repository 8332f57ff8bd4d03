#include <nlohmann/json.hpp>
#include <string>

#include "home/home_screen.h"
#include "home/stats_screen.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/ui_types.h"

namespace hokm {

namespace {

template <class T>
void Action(const std::string& name, void (T::*fn)()) {
  RegisterOperation(name, [fn](Node& n, const nlohmann::json&) {
    if (T* t = n.GetComponent<T>()) (t->*fn)();
  });
}

}  // namespace

void RegisterHomeTypes() {
  RegisterComponentType("HomeScreen", [](Node& n, const nlohmann::json& j, const std::string&) {
    return AddComponentFromFields<HomeScreen>(n, j, [](FieldReader& r, HomeScreen& h) {
      r.Link("btnresume", h.btnresume);
      r.Link("setupPanel", h.setupPanel);
    });
  });
  Action<HomeScreen>("HomeScreen.ResumeGame", &HomeScreen::ResumeGame);
  Action<HomeScreen>("HomeScreen.ToggleLanguage", &HomeScreen::ToggleLanguage);
  RegisterStatsScreen();
}

}  // namespace hokm
