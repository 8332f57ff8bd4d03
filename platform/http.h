#pragma once
// A plain HTTP GET that finishes on a worker thread. Every request is bounded: a time limit, a
// body size limit, certificate checks, and redirects only to https addresses.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace hokm {

struct HttpLimits {
  double timeoutSeconds = 10;
  size_t maxBodyBytes = 64 * 1024;
  int maxRedirects = 3;
  // A certificate authority file trusted instead of the system's (tests); empty: the system's.
  std::string caFile;
};

struct HttpResponse {
  bool ok = false;  // a complete answer with a 2xx status
  long status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // why it failed
};

class HttpClient {
 public:
  using Done = std::function<void(HttpResponse)>;
  virtual ~HttpClient() = default;
  // Starts the request; `done` runs once, on a thread of the client's (not the main thread).
  virtual void Get(const std::string& url, const HttpLimits& limits, Done done) = 0;

  // The installed client; without one, every request fails at once.
  static HttpClient& Instance();
  static void Install(std::unique_ptr<HttpClient> client);
};

}  // namespace hokm
