#pragma once
// What the loadable window module hands the program: the SDL window backend and the libcurl HTTP
// client, kept out of the executable so that runs without a window never map their libraries.
// The module uses the program's own engine and stores: its undefined symbols bind to the
// executable's.
#include <cstddef>
#include <functional>
#include <memory>

namespace hokm {

struct WindowOptions;
class HttpClient;

// Bumped whenever this table or the types it passes change shape.
constexpr int kWindowModuleAbi = 1;

struct WindowModuleApi {
  int abi = 0;
  // Each side's view of the types it shares, checked before anything is called.
  size_t windowOptionsSize = 0;
  size_t httpLimitsSize = 0;
  size_t httpResponseSize = 0;
  int (*runWindow)(const WindowOptions& options, const std::function<void()>& startScene) = nullptr;
  std::unique_ptr<HttpClient> (*newHttpClient)() = nullptr;
};

}  // namespace hokm

// The module's one entry point, looked up by this name.
#define HOKM_WINDOW_MODULE_ENTRY "hokm_window_module"
extern "C" const hokm::WindowModuleApi* hokm_window_module();
