#pragma once
// Finds and opens the window module (the SDL window and the HTTPS client), once per process and
// only when a window or a download asks for it: runs without either never map those libraries.
#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/window_module.h"

namespace hokm {

// The module's file name, next to the executable in the build folder.
inline constexpr const char* kWindowModuleFile = "libhokm_window.so";

// The module in the executable's own folder, opened on the first call; later calls answer the
// same. Null, with `error` set to one line, when it cannot be found, opened or used.
const WindowModuleApi* LoadWindowModule(std::string& error);

// Opens the module at `path` (a full path, never looked up) and checks that it fits this build.
// Not remembered; `LoadWindowModule` is the one to use.
const WindowModuleApi* OpenWindowModule(const std::string& path, std::string& error);

// The module's path: the folder of /proc/self/exe and the file name. Empty when the executable's
// path cannot be read.
std::string WindowModulePath();

// An HTTP client that opens the module with its first request and hands every request to the
// module's client; while the module cannot be had, each request fails as one without a network.
using WindowModuleLoader = std::function<const WindowModuleApi*(std::string& error)>;
std::unique_ptr<HttpClient> NewModuleHttpClient(WindowModuleLoader load = LoadWindowModule);

}  // namespace hokm
