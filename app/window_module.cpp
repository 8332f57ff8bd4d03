#include "app/window_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_options.h"

namespace hokm {

namespace {

std::string DlError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

class ModuleHttpClient : public HttpClient {
 public:
  explicit ModuleHttpClient(ModuleLoader load) : load_(std::move(load)) {}

  ~ModuleHttpClient() override {
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
    // The module's client ends its own requests and waits for them.
    client_.reset();
  }

  void Get(const std::string& url, const HttpLimits& limits, Done done) override {
    // Once the module is in, requests go straight to its client.
    if (HttpClient* client = ready_.load()) return client->Get(url, limits, std::move(done));
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, url, limits, done = std::move(done)]() mutable {
      std::string why;
      HttpClient* client = Client(why);
      if (client) return client->Get(url, limits, std::move(done));
      HttpResponse r;
      r.error = why.empty() ? "no HTTP client" : why;
      done(std::move(r));
    });
  }

 private:
  HttpClient* Client(std::string& why) {
    std::lock_guard<std::mutex> lock(loadMutex_);
    if (!client_ && !tried_) {
      tried_ = true;
      if (const ModuleApi* api = load_(error_)) client_ = api->newHttpClient();
      ready_.store(client_.get());
    }
    why = error_;
    return client_.get();
  }

  ModuleLoader load_;
  std::mutex mutex_;  // the workers
  std::vector<std::thread> workers_;
  std::mutex loadMutex_;  // the module's client, made once
  bool tried_ = false;
  std::string error_;
  std::unique_ptr<HttpClient> client_;
  std::atomic<HttpClient*> ready_{nullptr};
};

enum class Holds { Window, Https };

const ModuleApi* OpenModule(const std::string& path, Holds holds, std::string& error) {
  const std::string what = std::string("cannot open the ") +
                           (holds == Holds::Window ? "window" : "HTTPS") + " module " + path + ": ";
  // A bare name would be looked up along the library path; only a full path is opened.
  if (path.empty() || path.front() != '/') {
    error = what + "not a full path";
    return nullptr;
  }
  // dlopen would wait for ever on a pipe under the module's name (the start, or the quit that
  // waits for a fetch, would hang), so the name must hold a regular file, found out without
  // blocking.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = what + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) {
    error = what + "not a regular file";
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
  using Entry = const ModuleApi* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, HOKM_MODULE_ENTRY));
  const ModuleApi* api = entry ? entry() : nullptr;
  if (!api) {
    error = what + "no entry point " + HOKM_MODULE_ENTRY;
    return nullptr;
  }
  const bool fits = api->abi == kModuleAbi && api->windowOptionsSize == sizeof(WindowOptions) &&
                    api->httpLimitsSize == sizeof(HttpLimits) &&
                    api->httpResponseSize == sizeof(HttpResponse);
  if (!fits) {
    error = what + "built for another version of the program";
    return nullptr;
  }
  if (holds == Holds::Window ? !api->runWindow : !api->newHttpClient) {
    error = what + "it is not that module";
    return nullptr;
  }
  return api;
}

struct Loaded {
  const ModuleApi* api = nullptr;
  std::string error;
};

Loaded LoadBeside(const char* file, Holds holds) {
  Loaded l;
  const std::string path = ModulePath(file);
  if (path.empty())
    l.error =
        std::string("cannot open the module ") + file + ": the program's own folder is unknown";
  else
    l.api = OpenModule(path, holds, l.error);
  return l;
}

}  // namespace

std::string ModulePath(const char* file) {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return "";
  std::string exe(buf.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash + 1) + file;
}

const ModuleApi* OpenWindowModule(const std::string& path, std::string& error) {
  return OpenModule(path, Holds::Window, error);
}

const ModuleApi* OpenHttpsModule(const std::string& path, std::string& error) {
  return OpenModule(path, Holds::Https, error);
}

const ModuleApi* LoadWindowModule(std::string& error) {
  static const Loaded loaded = LoadBeside(kWindowModuleFile, Holds::Window);
  if (!loaded.api) error = loaded.error;
  return loaded.api;
}

const ModuleApi* LoadHttpsModule(std::string& error) {
  static const Loaded loaded = LoadBeside(kHttpsModuleFile, Holds::Https);
  if (!loaded.api) error = loaded.error;
  return loaded.api;
}

std::unique_ptr<HttpClient> NewModuleHttpClient(ModuleLoader load) {
  return std::make_unique<ModuleHttpClient>(std::move(load));
}

}  // namespace hokm
