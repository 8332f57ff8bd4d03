#include "app/options.h"

#include <cerrno>
#include <cstdlib>

namespace hokm {

std::string Usage() {
  return "usage: hokm [--data-dir DIR] [--seed S] [--stats]    open the game window\n"
         "       hokm sim [options]                            play whole matches headless\n"
         "           --matches N --seed S --difficulty 0|1|2 --length 3|5|7|9 --variants\n"
         "           --seat0 auto|easy|normal|hard --record FILE.jsonl\n"
         "           --store memory|sqlite --resume\n"
         "       hokm prefs dump                               print the stores as JSON\n"
         "       hokm --help | --version\n";
}

namespace {

bool ParseSeed(const std::string& text, uint64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text[0] == '-') return false;
  out = v;
  return true;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& argv) {
  Options o;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argv.size()) {
        o.error = std::string("missing value for ") + name;
        return std::nullopt;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return o;
      if (v->empty()) {
        o.error = "--data-dir needs a folder";
        return o;
      }
      o.dataDir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return o;
      uint64_t s = 0;
      if (!ParseSeed(*v, s)) {
        o.error = "--seed needs a non-negative integer, got '" + *v + "'";
        return o;
      }
      o.seed = s;
    } else if (o.command.empty() && (a == "sim" || a == "prefs")) {
      o.command = a;
    } else if (!o.command.empty()) {
      // The subcommand checks its own words.
      o.args.push_back(a);
    } else {
      o.error = "unknown argument '" + a + "'";
      return o;
    }
  }
  return o;
}

std::string DataDir(const Options& options) {
  if (options.dataDir) return *options.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/hokm";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/hokm";
  return ".hokm";
}

}  // namespace hokm
