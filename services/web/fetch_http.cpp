/*
 * Runs HTTP GETs through the browser's fetch and brings the answers back to C++. Get files the
 * callback in a map under a new number and gives that number to the script, which gathers the body
 * and calls hokm_fetch_done; that builds the response and passes it to Finish. All clients share
 * the map, so each entry names its client.
 */
#include "services/web/fetch_http.h"

#include <emscripten.h>

#include <string>

namespace hokm {

namespace {

struct Pending {
  FetchHttpClient* client;
  HttpClient::Done done;
};

std::map<int, Pending>& Requests() {
  static std::map<int, Pending> requests;
  return requests;
}

// clang-format off
EM_JS(void, hokm_fetch, (int id, const char* url, double timeoutMs, double maxBytes), {
  const address = UTF8ToString(url);
  const finish = function(status, body, error) {
    const n = body ? body.length : 0;
    // The extra byte keeps the allocation from being of size zero when there is no body.
    const bodyPtr = _malloc(n + 1);
    if (n) HEAPU8.set(body, bodyPtr);
    const errorLen = lengthBytesUTF8(error) + 1;
    const errorPtr = _malloc(errorLen);
    stringToUTF8(error, errorPtr, errorLen);
    // The C++ side copies both buffers during this call, which is why they can be freed right
    // after it.
    _hokm_fetch_done(id, status, bodyPtr, n, errorPtr);
    _free(bodyPtr);
    _free(errorPtr);
  };
  const stop = new AbortController();
  const timer = setTimeout(function() { stop.abort(); }, timeoutMs);
  let status = 0;
  fetch(address, {signal: stop.signal, redirect: "follow", credentials: "omit", cache: "no-store"})
    .then(async function(response) {
      status = response.status;
      if (!response.url.startsWith("https://")) throw new Error("redirected away from https");
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const part = await reader.read();
        if (part.done) break;
        // Counting piece by piece stops an oversized body before all of it is held.
        size += part.value.length;
        if (size > maxBytes) {
          stop.abort();
          throw new Error("the answer is larger than " + maxBytes + " bytes");
        }
        parts.push(part.value);
      }
      const body = new Uint8Array(size);
      let at = 0;
      for (const p of parts) { body.set(p, at); at += p.length; }
      clearTimeout(timer);
      finish(status, body, "");
    })
    .catch(function(e) {
      clearTimeout(timer);
      // The size limit aborts the same controller as the timer, so the message's opening words
      // tell the two apart; rewording that error would turn it into "timed out".
      const why = stop.signal.aborted && !(e && e.message && e.message.startsWith("the answer"))
                      ? "timed out" : (e && e.message ? e.message : String(e));
      finish(status, null, why);
    });
});
// clang-format on

}  // namespace

FetchHttpClient::~FetchHttpClient() {
  // Answers that come later find no request and are dropped.
  for (auto it = Requests().begin(); it != Requests().end();)
    it = it->second.client == this ? Requests().erase(it) : std::next(it);
}

void FetchHttpClient::Get(const std::string& url, const HttpLimits& limits, Done done) {
  // Refused before anything is filed, so the callback runs inside Get itself.
  if (url.rfind("https://", 0) != 0) {
    HttpResponse r;
    r.error = "only https addresses are fetched";
    return done(std::move(r));
  }
  static int next = 0;
  const int id = ++next;
  Requests()[id] = Pending{this, std::move(done)};
  hokm_fetch(id, url.c_str(), limits.timeoutSeconds * 1000.0,
             static_cast<double>(limits.maxBodyBytes));
}

void FetchHttpClient::Finish(int id, HttpResponse response) {
  auto it = Requests().find(id);
  if (it == Requests().end()) return;
  // The entry is taken out before the callback runs, so the callback may start new requests or
  // destroy the client.
  Done done = std::move(it->second.done);
  Requests().erase(it);
  // A 404 without an error text becomes "HTTP status 404"; a timeout after a 200 keeps its own
  // text and is still not ok.
  response.ok = response.error.empty() && response.status >= 200 && response.status < 300;
  if (!response.ok && response.error.empty())
    response.error = "HTTP status " + std::to_string(response.status);
  done(std::move(response));
}

}  // namespace hokm

extern "C" EMSCRIPTEN_KEEPALIVE void hokm_fetch_done(int id, int status, const char* body, int size,
                                                     const char* error) {
  hokm::HttpResponse r;
  r.status = status;
  // The length is passed along because the body has no terminator and may contain zero bytes.
  r.body.assign(body, static_cast<size_t>(size));
  r.error = error;
  hokm::FetchHttpClient::Finish(id, std::move(r));
}
