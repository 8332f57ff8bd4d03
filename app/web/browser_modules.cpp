// In the page the window and the HTTP client are linked in: the window is the SDL backend drawing
// into the page's canvas, the client the browser's fetch.
#include "app/window_module.h"
#include "platform/window_options.h"
#include "services/web/fetch_http.h"

namespace hokm {

namespace {

std::unique_ptr<HttpClient> NewFetchClient() {
  return std::make_unique<FetchHttpClient>();
}

const ModuleApi kApi{kModuleAbi, sizeof(WindowOptions), sizeof(HttpLimits), sizeof(HttpResponse),
                     &RunWindow, &NewFetchClient};

}  // namespace

const ModuleApi* LoadWindowModule(std::string&) {
  return &kApi;
}

const ModuleApi* LoadHttpsModule(std::string&) {
  return &kApi;
}

const ModuleApi* OpenWindowModule(const std::string&, std::string&) {
  return &kApi;
}

const ModuleApi* OpenHttpsModule(const std::string&, std::string&) {
  return &kApi;
}

std::string ModulePath(const char*) {
  return "";
}

std::unique_ptr<HttpClient> NewModuleHttpClient(ModuleLoader) {
  return NewFetchClient();
}

}  // namespace hokm
