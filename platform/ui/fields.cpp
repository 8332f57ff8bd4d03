/*
 * Reads typed values from a JSON object by key, with checks on type and range. For the readers
 * from Double to Enum an absent key is no error and keeps the caller's value, so callers set
 * defaults beforehand. A malformed value goes to Fail with the key and a message, and the caller's
 * value is again kept. ReadPath and ReadPaths differ: they need the key to be present and return
 * whether the read succeeded.
 */
#include "platform/ui/fields.h"

#include <cmath>
#include <limits>

namespace hokm {

namespace {

bool Finite(const nlohmann::json& v) {
  return v.is_number() && std::isfinite(v.get<double>());
}

}  // namespace

void FieldReader::Double(const char* key, double& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (!Finite(*it)) return Fail(key, "expected a number");
  const double v = it->get<double>();
  // Bounds the value well inside float range, so the narrowing in Float cannot overflow.
  if (std::fabs(v) > 1e9) return Fail(key, "number out of range");
  out = v;
}

void FieldReader::Float(const char* key, float& out) {
  double d = out;  // left as it was when the field is absent or malformed
  Double(key, d);
  out = static_cast<float>(d);
}

void FieldReader::Int(const char* key, int& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  // A number written as 3.0 is refused, because the JSON library stores it as floating point.
  if (!it->is_number_integer()) return Fail(key, "expected an integer");
  // Read in a wider type first, so that a value such as 3000000000 is reported instead of being
  // cut down to int.
  const auto v = it->get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return Fail(key, "integer out of range");
  out = static_cast<int>(v);
}

void FieldReader::Bool(const char* key, bool& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (!it->is_boolean()) return Fail(key, "expected true or false");
  out = it->get<bool>();
}

void FieldReader::String(const char* key, std::string& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (!it->is_string()) return Fail(key, "expected a string");
  out = it->get<std::string>();
}

void FieldReader::Vector2(const char* key, Vec2& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (!it->is_array() || it->size() != 2 || !Finite((*it)[0]) || !Finite((*it)[1]))
    return Fail(key, "expected an array of 2 numbers");
  const double x = (*it)[0].get<double>(), y = (*it)[1].get<double>();
  if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) return Fail(key, "number out of range");
  // Assigned only after both parts pass, so a bad second number does not leave half a vector.
  out = {static_cast<float>(x), static_cast<float>(y)};
}

void FieldReader::ColorValue(const char* key, Color& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (it->is_string()) {
    if (!ParseHexColor(it->get<std::string>(), out))
      Fail(key, "expected a colour such as \"#RRGGBB\" or \"#RRGGBBAA\"");
    return;
  }
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    // The fourth element starts at 1, so a three-number colour is opaque: [1, 0.5, 0] gives alpha
    // 1.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!Finite((*it)[i])) return Fail(key, "expected numbers from 0 to 1");
      v[i] = static_cast<float>((*it)[i].get<double>());
      if (v[i] < 0 || v[i] > 1) return Fail(key, "expected numbers from 0 to 1");
    }
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  Fail(key, "expected a colour");
}

void FieldReader::Bindings(const char* key, std::vector<Binding>& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  std::string e = ParseBindings(*it, out);
  // The text from ParseBindings already starts with the entry's index, such as "0/call", so the
  // report gives both the field and the place inside it.
  if (!e.empty()) Fail(key, e);
}

// The result is the position in `names`, so the list must be in the order of the values the caller
// gives those numbers. Matching is exact, including case.
void FieldReader::Enum(const char* key, const std::vector<const char*>& names, int& out) {
  auto it = j_.find(key);
  if (it == j_.end()) return;
  if (it->is_string())
    for (size_t i = 0; i < names.size(); ++i)
      if (it->get<std::string>() == names[i]) {
        out = static_cast<int>(i);
        return;
      }
  // Reached for a value that is not a string as well as for an unknown name; both get the list of
  // accepted names.
  std::string list;
  for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
  Fail(key, "expected one of " + list);
}

bool FieldReader::ReadPath(const char* key, std::string& out) {
  // The iterator is used without a test for the end, so the key must exist before this is called.
  auto it = j_.find(key);
  if (!it->is_string()) {
    Fail(key, "expected a node path");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool FieldReader::ReadPaths(const char* key, std::vector<std::string>& out) {
  auto it = j_.find(key);
  if (!it->is_array()) {
    Fail(key, "expected an array of node paths");
    return false;
  }
  for (auto& v : *it) {
    if (!v.is_string()) {
      Fail(key, "expected an array of node paths");
      return false;
    }
    // Paths are added to what `out` already holds, and those before a bad entry remain there when
    // false is returned.
    out.push_back(v.get<std::string>());
  }
  return true;
}

}  // namespace hokm
