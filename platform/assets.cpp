#include "platform/assets.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hokm {

std::string AssetDir() {
  if (const char* env = std::getenv("HOKM_ASSETS"); env && *env) return env;
  return HOKM_ASSET_DIR;
}

std::string LoadTextResource(std::string_view name) {
  const std::string path = AssetDir() + "/text/" + std::string(name) + ".txt";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr, "hokm: text resource %.*s not found at %s\n",
                 static_cast<int>(name.size()), name.data(), path.c_str());
    return {};
  }
  return text.str();
}

}  // namespace hokm
