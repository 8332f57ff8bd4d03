/*
 * Starts the built game binary through a shell and checks the exit code and printed text of two
 * failed starts: 1 without a display, 2 for an unknown scene.
 */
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

// Runs the game binary with a clean display environment.
GameRun Game(const std::string& args) {
  // The display variables are unset for the child only, so a desktop session running the tests
  // cannot give it a window.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                          std::string(HOKM_BINARY) + " --data-dir " + ::testing::TempDir() +
                          "hokm-game-test " + args + " 2>&1";
  GameRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  // A run ended by a signal gives -1, as a failed popen does, so it matches no expected code.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(GameCommand, WithoutADisplayItSaysSoInOneLineAndExitsOne) {
  GameRun r = Game("--scene Demo --frames 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.output, "hokm: cannot open a window: no display (DISPLAY is not set)\n");
}

TEST(GameCommand, AnUnknownSceneIsABadArgument) {
  GameRun r = Game("--scene NoSuchScene");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("no scene 'NoSuchScene'"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace hokm
