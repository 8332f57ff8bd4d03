/*
 * Finds the folder of shipped data and reads text, JSON and configuration files. The loaders go
 * through ReadFileText, and a failure shows as a false result, an error text or a line on stderr.
 */
#include "platform/assets.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hokm {

std::string AssetDir() {
  if (const char* env = std::getenv("HOKM_ASSETS"); env && *env) return env;
  return HOKM_ASSET_DIR;
}

bool ReadFileText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // Copying an empty file sets the fail bit on s, not on in, so an empty file still counts as
  // read.
  if (in) s << in.rdbuf();
  if (!in) return false;
  text = s.str();
  return true;
}

std::string LoadTextResource(std::string_view name) {
  const std::string path = AssetDir() + "/text/" + std::string(name) + ".txt";
  std::string text;
  if (!ReadFileText(path, text)) {
    std::fprintf(stderr, "hokm: text resource %.*s not found at %s\n",
                 static_cast<int>(name.size()), name.data(), path.c_str());
    return {};
  }
  return text;
}

bool ReadJsonObjectFile(const std::string& path, nlohmann::json& doc, std::string& error) {
  std::string text;
  if (!ReadFileText(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  // The false turns parse exceptions off: bad JSON comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  // doc is replaced only here, so a failed read leaves it as it was.
  doc = std::move(j);
  return true;
}

void ReadShippedConfig(
    const std::string& path,
    const std::function<bool(const std::string& text, std::string& error)>& parse) {
  std::string text, error;
  if (!ReadFileText(path, text))
    error = "cannot read";
  else if (parse(text, error))
    return;
  std::fprintf(stderr, "hokm: %s: %s\n", path.c_str(), error.c_str());
}

}  // namespace hokm
