#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace hokm {
namespace {

struct GameRun {
  int code = -1;
  std::string output;  // stdout and stderr
};

// Runs the game binary with a clean display environment, and `env` (VAR=value words) added,
// on a data folder of its own: tests may run at once.
GameRun Game(const std::string& args, const std::string& env = "",
             const std::string& folder = "hokm-game-test") {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env + " " +
                          std::string(HOKM_BINARY) + " --data-dir " + ::testing::TempDir() +
                          folder + " " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(GameCommand, WithoutADisplayItSaysSoInOneLineAndExitsOne) {
  GameRun r = Game("--scene Demo --frames 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.output, "hokm: cannot open a window: no display (DISPLAY is not set)\n");
}

// The home screen with nothing moving: after its first frames the window sleeps until something
// is due instead of running 40 frames a second (its statistics say how many it ran).
TEST(GameCommand, AWindowWithNothingMovingRunsNoFrames) {
  GameRun r = Game("--scene Home --seconds 3 --stats --ads consent=refused",
                   "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy",
                   "hokm-game-rest");
  ASSERT_EQ(r.code, 0) << r.output;
  long frames = -1, drawn = -1, rests = -1;
  for (size_t at = 0; at < r.output.size();) {
    const size_t end = r.output.find('\n', at);
    const std::string line = r.output.substr(at, end - at);
    std::sscanf(line.c_str(), "frames: %ld, drawn %ld", &frames, &drawn);
    std::sscanf(line.c_str(), "rests: %ld", &rests);
    at = end == std::string::npos ? r.output.size() : end + 1;
  }
  EXPECT_GE(rests, 1) << r.output;
  // Three seconds at 40 frames a second would be 120.
  EXPECT_GT(frames, 0) << r.output;
  EXPECT_LT(frames, 60) << r.output;
  EXPECT_LE(drawn, frames);
}

TEST(GameCommand, AnUnknownSceneIsABadArgument) {
  GameRun r = Game("--scene NoSuchScene");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("no scene 'NoSuchScene'"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace hokm
