#include "app/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/sdl/sdl_window.h"

namespace hokm {

namespace {

std::string DlError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

class ModuleHttpClient : public HttpClient {
 public:
  explicit ModuleHttpClient(WindowModuleLoader load) : load_(std::move(load)) {}

  void Get(const std::string& url, const HttpLimits& limits, Done done) override {
    HttpClient* client = nullptr;
    std::string why;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!client_ && !tried_) {
        tried_ = true;
        if (const WindowModuleApi* api = load_(error_)) client_ = api->newHttpClient();
      }
      client = client_.get();
      why = error_;
    }
    if (client) return client->Get(url, limits, std::move(done));
    HttpResponse r;
    r.error = why.empty() ? "no HTTP client" : why;
    done(std::move(r));
  }

 private:
  WindowModuleLoader load_;
  std::mutex mutex_;
  bool tried_ = false;
  std::string error_;
  std::unique_ptr<HttpClient> client_;
};

}  // namespace

std::string WindowModulePath() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "";
  std::string exe(buf.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash + 1) + kWindowModuleFile;
}

const WindowModuleApi* OpenWindowModule(const std::string& path, std::string& error) {
  const std::string what = "cannot open the window module " + path + ": ";
  // A bare name would be looked up along the library path; only a full path is opened.
  if (path.empty() || path.front() != '/') {
    error = what + "not a full path";
    return nullptr;
  }
  // The module itself is linked to bind every symbol as it loads, so one that does not fit fails
  // here and not mid-game; the libraries under it bind as they would in the executable (asking all
  // of them to bind now costs the window's start). Kept open for the rest of the process.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    error = what + DlError();
    return nullptr;
  }
  using Entry = const WindowModuleApi* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, HOKM_WINDOW_MODULE_ENTRY));
  const WindowModuleApi* api = entry ? entry() : nullptr;
  if (!api) {
    error = what + "no entry point " + HOKM_WINDOW_MODULE_ENTRY;
    return nullptr;
  }
  if (api->abi != kWindowModuleAbi || api->windowOptionsSize != sizeof(WindowOptions) ||
      api->httpLimitsSize != sizeof(HttpLimits) || api->httpResponseSize != sizeof(HttpResponse) ||
      !api->runWindow || !api->newHttpClient) {
    error = what + "built for another version of the program";
    return nullptr;
  }
  return api;
}

const WindowModuleApi* LoadWindowModule(std::string& error) {
  struct Loaded {
    const WindowModuleApi* api = nullptr;
    std::string error;
  };
  static const Loaded loaded = [] {
    Loaded l;
    const std::string path = WindowModulePath();
    if (path.empty())
      l.error = std::string("cannot open the window module: the program's own folder is unknown");
    else
      l.api = OpenWindowModule(path, l.error);
    return l;
  }();
  if (!loaded.api) error = loaded.error;
  return loaded.api;
}

std::unique_ptr<HttpClient> NewModuleHttpClient(WindowModuleLoader load) {
  return std::make_unique<ModuleHttpClient>(std::move(load));
}

}  // namespace hokm
