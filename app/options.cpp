/*
 * Turns the command line into an Options value, builds the usage text and finds the folder of the
 * stores. The option tables serve both parsing and usage: a row's setter stores the value that was
 * read, and its help becomes a usage line. Words after a subcommand that are not common options
 * are passed on unread in args, for that subcommand to judge.
 */
#include "app/options.h"

#include <cstdlib>

#include "app/option_table.h"
#include "app/sim_runner.h"

namespace hokm {

namespace {

using Row = OptionRow<Options>;

// Anywhere on the line, before or after the subcommand.
constexpr Row kCommonOptions[] = {
    {"--data-dir", ArgKind::Folder, "", "the folder of the stores (default $XDG_DATA_HOME/hokm)",
     [](Options& o, const OptionValue& v) { o.dataDir = v.text; }},
    {"--seed", ArgKind::Number, "", "the seed of the random numbers (default a fresh one)",
     [](Options& o, const OptionValue& v) { o.seed = v.number; }},
    {"--stats", ArgKind::Flag, "", "print frame statistics when the window closes",
     [](Options& o, const OptionValue&) { o.stats = true; }},
    {"--help", ArgKind::Flag, "", "print this text",
     [](Options& o, const OptionValue&) { o.help = true; }},
    {"-h", ArgKind::Flag, "", "", [](Options& o, const OptionValue&) { o.help = true; }},
    {"--version", ArgKind::Flag, "", "print the version",
     [](Options& o, const OptionValue&) { o.version = true; }},
};

// Before any subcommand only; after one they are the subcommand's words.
constexpr Row kWindowOptions[] = {
    {"--scene", ArgKind::SceneName, "", "the scene to open (default Home)",
     [](Options& o, const OptionValue& v) { o.scene = v.text; }},
    {"--frames", ArgKind::Count, "", "quit after N frames",
     [](Options& o, const OptionValue& v) { o.frames = static_cast<long>(v.number); }},
    {"--seconds", ArgKind::Seconds, "", "quit after this much real time",
     [](Options& o, const OptionValue& v) { o.seconds = v.seconds; }},
    {"--size", ArgKind::Size, "", "the window size in pixels (default fit the display)",
     [](Options& o, const OptionValue& v) {
       // An accepted size is at least 90x160, so a width of 0 still tells the window code that no
       // size was given.
       o.width = v.width;
       o.height = v.height;
     }},
    {"--play-by", ArgKind::Choice, "tap|drag", "store how a card is played: a tap or a drag",
     [](Options& o, const OptionValue& v) { o.tapToPlay = v.number == 0; }},
    {"--speed", ArgKind::Choice, "0|1|2|3", "store the game speed",
     [](Options& o, const OptionValue& v) { o.speed = static_cast<int>(v.number); }},
    {"--lang", ArgKind::Choice, "fa|en", "store the language: Farsi or English",
     [](Options& o, const OptionValue& v) { o.lang = static_cast<int>(v.number); }},
    {"--ads", ArgKind::Words, "", "how the house adverts answer: consent=granted,video=2,...",
     [](Options& o, const OptionValue& v) { o.ads = v.text; }},
    {"--config-url", ArgKind::Address, "", "the configuration endpoint, an https address",
     [](Options& o, const OptionValue& v) { o.configUrl = v.text; }},
    {"--ui-dump", ArgKind::File, "", "write the controls and the own hand each time they change",
     [](Options& o, const OptionValue& v) { o.uiDump = v.text; }},
};

// Typed spans, because the templates that take a table cannot deduce the options type from a plain
// array.
constexpr std::span<const Row> kCommon(kCommonOptions);
constexpr std::span<const Row> kWindow(kWindowOptions);

}  // namespace

// Rows without help, such as -h, are left out of the sections. The sim rows come from the
// simulation's own table, so an option added there shows up here by itself.
std::string Usage() {
  return "usage: hokm [options]          open the game window\n"
         "       hokm sim [options]      play whole matches headless, all seats by computer\n"
         "       hokm prefs dump         print the stores as JSON\n"
         "       hokm review FILE.jsonl [--match M --hand N]\n"
         "                               where each recorded hand's tricks were lost, card by "
         "card\n"
         "       hokm --help | --version\n" +
         FormatUsageSections({{"anywhere", UsageRows(kCommon)},
                              {"the game window", UsageRows(kWindow)},
                              {"sim", UsageRows(SimOptionRows())}});
}

// Stops at the first word it cannot take and returns what was set so far along with the error, so
// callers must look at error before anything else.
Options ParseOptions(const std::vector<std::string>& argv) {
  Options o;
  const Row* windowOption = nullptr;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Common options are tried first for each word, even after a subcommand: in "sim --seed 5" the
    // seed lands in the options and args stays empty.
    if (ReadOption(kCommon, argv, i, o, o.error)) {
      // A matching row comes back even when its value was refused, so the match alone does not
      // mean success.
      if (!o.error.empty()) return o;
    } else if (o.command.empty()) {
      if (const Row* row = ReadOption(kWindow, argv, i, o, o.error)) {
        if (!o.error.empty()) return o;
        // Kept because a subcommand may still follow. Only the last window option is remembered,
        // and that is the one the error names.
        windowOption = row;
      } else if (a == "sim" || a == "prefs" || a == "review") {
        o.command = a;
      } else {
        // A subcommand's own options are unknown until it has been named: "--match 3 review" fails
        // here, while "review --match 3" passes both words on.
        o.error = "unknown argument '" + a + "'";
        return o;
      }
    } else {
      // The subcommand checks its own words.
      o.args.push_back(a);
    }
  }
  // Can only be judged once all words are read: "--size 800x600 sim" is refused here, whereas in
  // "sim --size 800x600" the option goes to the subcommand with its other words.
  if (!o.command.empty() && windowOption != nullptr)
    o.error = std::string(windowOption->name) + " is for the game window, not for " + o.command;
  return o;
}

std::string DataDir(const Options& options) {
  if (options.dataDir) return *options.dataDir;
  // A variable that is set but empty counts as unset; otherwise the folder would become "/hokm" at
  // the root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/hokm";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/hokm";
  // With neither variable usable the folder is relative, so it depends on the directory the
  // program was started from.
  return ".hokm";
}

}  // namespace hokm
