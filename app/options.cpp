#include "app/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace hokm {

std::string Usage() {
  return "usage: hokm [--data-dir DIR] [--seed S] [--stats]    open the game window\n"
         "           --scene NAME --frames N --seconds S --size WxH\n"
         "           --play-by tap|drag --speed 0..3 --lang fa|en --ui-dump FILE\n"
         "       hokm sim [options]                            play whole matches headless\n"
         "           --matches N --seed S --difficulty 0|1|2|3 --length 3|5|7|9 --variants\n"
         "           --seat0 auto|easy|normal|hard|expert --record FILE.jsonl\n"
         "           --store memory|sqlite --resume\n"
         "           --duplicate --team1 LEVEL --team2 LEVEL --hands N  (LEVEL: easy, normal,\n"
         "           hard, expert; each deal twice, partnerships swapped)\n"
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

bool ParseCount(const std::string& text, long& out) {
  uint64_t v = 0;
  if (!ParseSeed(text, v) || v == 0 || v > 100000000) return false;
  out = static_cast<long>(v);
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !(v > 0) || v > 1e6) return false;
  out = v;
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long a = 0, b = 0;
  if (!ParseCount(text.substr(0, x), a) || !ParseCount(text.substr(x + 1), b)) return false;
  if (a < 90 || b < 160 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool IsSceneName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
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
    } else if (o.command.empty() && a == "--scene") {
      auto v = value("--scene");
      if (!v) return o;
      if (!IsSceneName(*v)) {
        o.error = "--scene needs a scene name (letters, digits, - and _), got '" + *v + "'";
        return o;
      }
      o.scene = *v;
    } else if (o.command.empty() && a == "--frames") {
      auto v = value("--frames");
      if (!v) return o;
      if (!ParseCount(*v, o.frames)) {
        o.error = "--frames needs a positive integer, got '" + *v + "'";
        return o;
      }
    } else if (o.command.empty() && a == "--seconds") {
      auto v = value("--seconds");
      if (!v) return o;
      if (!ParseSeconds(*v, o.seconds)) {
        o.error = "--seconds needs a positive number, got '" + *v + "'";
        return o;
      }
    } else if (o.command.empty() && a == "--size") {
      auto v = value("--size");
      if (!v) return o;
      if (!ParseSize(*v, o.width, o.height)) {
        o.error = "--size needs WIDTHxHEIGHT in pixels (at least 90x160), got '" + *v + "'";
        return o;
      }
    } else if (o.command.empty() && a == "--play-by") {
      auto v = value("--play-by");
      if (!v) return o;
      if (*v != "tap" && *v != "drag") {
        o.error = "--play-by takes tap or drag, got '" + *v + "'";
        return o;
      }
      o.tapToPlay = *v == "tap";
    } else if (o.command.empty() && a == "--speed") {
      auto v = value("--speed");
      if (!v) return o;
      if (v->size() != 1 || (*v)[0] < '0' || (*v)[0] > '3') {
        o.error = "--speed takes 0, 1, 2 or 3, got '" + *v + "'";
        return o;
      }
      o.speed = (*v)[0] - '0';
    } else if (o.command.empty() && a == "--lang") {
      auto v = value("--lang");
      if (!v) return o;
      if (*v != "fa" && *v != "en") {
        o.error = "--lang takes fa or en, got '" + *v + "'";
        return o;
      }
      o.lang = *v == "en" ? 1 : 0;
    } else if (o.command.empty() && a == "--ui-dump") {
      auto v = value("--ui-dump");
      if (!v) return o;
      if (v->empty()) {
        o.error = "--ui-dump needs a file name";
        return o;
      }
      o.uiDump = *v;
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
  const bool windowFlags = o.scene || o.frames || o.seconds > 0 || o.width || o.tapToPlay ||
                           o.speed || o.lang || !o.uiDump.empty();
  if (!o.command.empty() && windowFlags)
    o.error =
        "--scene, --frames, --seconds, --size, --play-by, --speed, --lang and --ui-dump are for "
        "the game window";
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
