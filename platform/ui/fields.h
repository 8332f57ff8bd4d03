#pragma once
// Reading a component's fields from its scene-file object: each reader leaves the field as it
// is when the key is absent and records the first malformed one, so a factory reads everything
// and returns error() at the end.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/bindings.h"
#include "platform/ui/color.h"

namespace hokm {

class FieldReader {
 public:
  explicit FieldReader(const nlohmann::json& j) : j_(j) {}

  void Float(const char* key, float& out);
  void Double(const char* key, double& out);
  void Int(const char* key, int& out);
  void Bool(const char* key, bool& out);
  void String(const char* key, std::string& out);
  void Vector2(const char* key, Vec2& out);
  void ColorValue(const char* key, Color& out);
  void Bindings(const char* key, std::vector<Binding>& out);
  // A scene link: a node path string.
  template <class T>
  void Link(const char* key, SceneLink<T>& out) {
    std::string p;
    if (Has(key) && ReadPath(key, p)) out.SetPath(p);
  }
  // A list of scene links.
  template <class T>
  void Links(const char* key, std::vector<SceneLink<T>>& out) {
    std::vector<std::string> paths;
    if (!Has(key) || !ReadPaths(key, paths)) return;
    out.clear();
    for (auto& p : paths) out.emplace_back(p);
  }
  // One of `names`; the index into it.
  void Enum(const char* key, const std::vector<const char*>& names, int& out);

  bool Has(const char* key) const { return j_.contains(key); }
  const std::string& error() const { return error_; }
  void Fail(const char* key, const std::string& what) {
    if (error_.empty()) error_ = std::string(key) + ": " + what;
  }

 private:
  bool ReadPath(const char* key, std::string& out);
  bool ReadPaths(const char* key, std::vector<std::string>& out);
  const nlohmann::json& j_;
  std::string error_;
};

}  // namespace hokm
