/*
 * Performs blocking libcurl transfers on worker threads and turns each into one response, either
 * ok with a body or with an error text. Get starts a thread that calls Fetch and then `done`, so
 * the callback runs on that worker. During a transfer Write collects the body in a Sink and
 * Progress polls the stop flag. The destructor raises that flag and joins the workers before it
 * shuts libcurl down.
 */
#include "services/curl_http.h"

#include <curl/curl.h>

namespace hokm {

namespace {

struct Sink {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // With a limit of 100 and 90 bytes held, a chunk of 10 fits but one of 20 is refused whole.
  // Returning less than `n` makes libcurl abort.
  if (sink->body.size() + n > sink->limit) {
    sink->tooLarge = true;
    return 0;  // ends the transfer
  }
  sink->body.append(data, n);
  return n;
}

int Progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* flag = static_cast<const std::atomic<bool>*>(stop);
  // A non-zero result aborts the transfer; without a flag it runs to its end.
  return flag && flag->load() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlHttpClient::~CurlHttpClient() {
  // Raised before the joins, so that running transfers give up early instead of using their whole
  // time limit.
  stopping_ = true;
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers)
    if (t.joinable()) t.join();
  curl_global_cleanup();
}

void CurlHttpClient::Get(const std::string& url, const HttpLimits& limits, Done done) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The URL and limits are captured by value, since the caller's may be gone when the thread runs.
  workers_.emplace_back(
      [this, url, limits, done = std::move(done)] { done(Fetch(url, limits, &stopping_)); });
}

HttpResponse CurlHttpClient::Fetch(const std::string& url, const HttpLimits& limits,
                                   const std::atomic<bool>* stop) {
  HttpResponse r;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    r.error = "the HTTP library cannot start";
    return r;
  }
  Sink sink;
  sink.limit = limits.maxBodyBytes;
  char message[CURL_ERROR_SIZE] = {0};
  // Whole milliseconds: 2.5 seconds become 2500.
  const long timeoutMs = static_cast<long>(limits.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.caFile.empty()) {
    // Instead of the system's authorities, not beside them: the folder of hashed certificates
    // that libcurl also reads by default goes too.
    curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Refuses a body whose announced size is too large before reading it; Write catches those that
  // announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  // Keeps libcurl from using signals for timeouts, which does not suit several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
  // libcurl calls Progress only when this is 0.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // Tested first, because a transfer ended by Write would otherwise be reported as a plain write
  // error.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    // The buffer holds the more detailed text but can be empty, hence the general one.
    r.error = message[0] ? message : curl_easy_strerror(code);
  } else if (r.status < 200 || r.status > 299) {
    r.error = "HTTP status " + std::to_string(r.status);
  } else {
    r.ok = true;
    r.body = std::move(sink.body);
  }
  return r;
}

}  // namespace hokm
