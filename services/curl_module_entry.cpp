/*
 * Exports one C function returning a constant table: the ABI number, the sizes of three shared
 * structs, and a factory for the libcurl client.
 */
#include "platform/module_api.h"
#include "platform/window_options.h"
#include "services/curl_http.h"

namespace hokm {

namespace {

std::unique_ptr<HttpClient> NewCurlClient() {
  return std::make_unique<CurlHttpClient>();
}

const ModuleApi kApi{kModuleAbi, sizeof(WindowOptions), sizeof(HttpLimits), sizeof(HttpResponse),
                     nullptr,    &NewCurlClient};

}  // namespace

}  // namespace hokm

extern "C" __attribute__((visibility("default"))) const hokm::ModuleApi* hokm_module() {
  return &hokm::kApi;
}
