#pragma once
// Finds and opens the program's modules, each once per process and only when asked for: the window
// module (the SDL window) when a window opens, the HTTPS module (libcurl) with the first request.
// Runs without either never map those libraries.
#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/module_api.h"

namespace hokm {

// The modules' file names, next to the executable in the build folder.
inline constexpr const char* kWindowModuleFile = "libhokm_window.so";
inline constexpr const char* kHttpsModuleFile = "libhokm_https.so";

// The module in the executable's own folder, opened on the first call; later calls answer the
// same. Null, with `error` set to one line, when it cannot be found, opened or used.
const ModuleApi* LoadWindowModule(std::string& error);
const ModuleApi* LoadHttpsModule(std::string& error);

// Opens the module at `path` (a full path, never looked up) and checks that it fits this build
// and holds the window (or the HTTPS client). Not remembered; the Load functions are the ones to
// use.
const ModuleApi* OpenWindowModule(const std::string& path, std::string& error);
const ModuleApi* OpenHttpsModule(const std::string& path, std::string& error);

// A module's path: the folder of /proc/self/exe and the file name. Empty when the executable's
// path cannot be read.
std::string ModulePath(const char* file);

// An HTTP client that opens the HTTPS module with its first request, on a thread of its own so
// that the caller never waits for libcurl's libraries to load, and hands every request to the
// module's client; while the module cannot be had, each request fails as one without a network.
using ModuleLoader = std::function<const ModuleApi*(std::string& error)>;
std::unique_ptr<HttpClient> NewModuleHttpClient(ModuleLoader load = LoadHttpsModule);

}  // namespace hokm
