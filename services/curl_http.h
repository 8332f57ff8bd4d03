#pragma once
// HTTP GET with libcurl, each request on a worker thread of its own. Only https, certificates and
// host names checked, redirects followed only to https and only a few times, a time limit for the
// whole request and a limit on the body's size.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/http.h"

namespace hokm {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  // Ends the requests still running and waits for them.
  ~CurlHttpClient() override;
  void Get(const std::string& url, const HttpLimits& limits, Done done) override;

  // The request itself, on the calling thread; it gives up early once `stop` is set.
  static HttpResponse Fetch(const std::string& url, const HttpLimits& limits,
                            const std::atomic<bool>* stop = nullptr);

 private:
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace hokm
