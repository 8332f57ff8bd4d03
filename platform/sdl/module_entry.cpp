/*
 * Exports one C function that returns a constant table holding an ABI number, the sizes of three
 * structs and the window entry point.
 */
#include "platform/http.h"
#include "platform/module_api.h"
#include "platform/sdl/sdl_window.h"

namespace hokm {

namespace {

const ModuleApi kApi{kModuleAbi,         sizeof(WindowOptions),
                     sizeof(HttpLimits), sizeof(HttpResponse),
                     &RunWindow,         nullptr};

}  // namespace

}  // namespace hokm

extern "C" __attribute__((visibility("default"))) const hokm::ModuleApi* hokm_module() {
  return &hokm::kApi;
}
