/*
 * Keeps one process-wide HttpClient behind Instance and Install, beginning with one that reports
 * an error before Get returns.
 */
#include "platform/http.h"

namespace hokm {

namespace {

class NoNetwork : public HttpClient {
 public:
  void Get(const std::string&, const HttpLimits&, Done done) override {
    HttpResponse r;
    r.error = "no network in this run";
    done(std::move(r));
  }
};

std::unique_ptr<HttpClient>& Installed() {
  static std::unique_ptr<HttpClient> c = std::make_unique<NoNetwork>();
  return c;
}

}  // namespace

HttpClient& HttpClient::Instance() {
  return *Installed();
}

// The previous client is destroyed here, so references from Instance must not outlive this call;
// null brings NoNetwork back.
void HttpClient::Install(std::unique_ptr<HttpClient> client) {
  Installed() = client ? std::move(client) : std::make_unique<NoNetwork>();
}

}  // namespace hokm
