#pragma once
// What the program's loadable modules hand it: the window module the SDL window backend, the
// HTTPS module the libcurl client. Both are kept out of the executable so that runs without a
// window never map their libraries, and apart so that a window's start does not wait for
// libcurl's. A module uses the program's own engine and stores: its undefined symbols bind to the
// executable's.
#include <cstddef>
#include <functional>
#include <memory>

namespace hokm {

struct WindowOptions;
class HttpClient;

// Bumped whenever this table or the types it passes change shape.
constexpr int kModuleAbi = 2;

// Each module fills in the one function it is for and leaves the other null.
struct ModuleApi {
  int abi = 0;
  // Each side's view of the types it shares, checked before anything is called.
  size_t windowOptionsSize = 0;
  size_t httpLimitsSize = 0;
  size_t httpResponseSize = 0;
  int (*runWindow)(const WindowOptions& options, const std::function<void()>& startScene) = nullptr;
  std::unique_ptr<HttpClient> (*newHttpClient)() = nullptr;
};

}  // namespace hokm

// Each module's one entry point, looked up by this name.
#define HOKM_MODULE_ENTRY "hokm_module"
extern "C" const hokm::ModuleApi* hokm_module();
