#pragma once
// HTTP GET with the browser's fetch (the web build's client): https only, the browser checks the
// certificates; a time limit for the whole request, a limit on the body's size, and an answer
// reached through a plain http address refused. The browser follows redirects itself and keeps
// no count a page could cap; the server must allow the page's origin (CORS).
#include <map>

#include "platform/http.h"

namespace hokm {

class FetchHttpClient : public HttpClient {
 public:
  ~FetchHttpClient() override;
  void Get(const std::string& url, const HttpLimits& limits, Done done) override;

  // The page's answer to request `id`; runs its `done` once.
  static void Finish(int id, HttpResponse response);
};

}  // namespace hokm
