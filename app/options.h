#pragma once
// The parsed command line. Parsing never exits the process: a bad argument comes back as an error
// text so main can print it with the usage and return 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hokm {

struct Options {
  std::string command;            // "" (the game), "sim", "prefs", "review"
  std::vector<std::string> args;  // the words after the subcommand, options removed
  std::optional<std::string> dataDir;
  std::optional<uint64_t> seed;
  bool help = false;
  bool version = false;
  bool stats = false;
  // The game window only.
  std::optional<std::string> scene;  // the scene to start with, by name
  long frames = 0;                   // quit after this many frames (0: no limit)
  double seconds = 0;                // quit after this much real time (0: no limit)
  int width = 0, height = 0;         // window size in pixels (0: fit the display)
  // Settings stored before the first scene, as the settings screen would store them.
  std::optional<bool> tapToPlay;  // --play-by tap|drag: the "click" setting
  std::optional<int> speed;       // --speed 0..3
  std::optional<int> lang;        // --lang fa|en: the "lang" setting (0 Farsi, 1 English)
  // Each frame in which the screen changed: the controls and seat 0's cards, as JSON.
  std::string uiDump;
  // How the house adverts answer (consent=..., rewarded=fail, native=delay:3, video=2, ...).
  std::string ads;
  // The remote configuration's endpoint (https), instead of the shipped one.
  std::string configUrl;
  std::string error;  // set when the command line is not understood
};

Options ParseOptions(const std::vector<std::string>& argv);
std::string Usage();

// The folder of the stores: --data-dir, else $XDG_DATA_HOME/hokm, else ~/.local/share/hokm.
std::string DataDir(const Options& options);

}  // namespace hokm
