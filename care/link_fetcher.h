// Asking the servers of many links at once, as politely as a person would:
// a few requests at once, fewer per host and a pause between one host's
// requests (FetchSettings below holds the figures, and every text that
// names them reads them from there), every redirect a new request
// checked by us (at most 10), one more try after a timeout, a reset, a 5xx
// or a 429 (after the Retry-After the server asked for, up to a bound).
// A host (its scheme and port) that never took a connection, timing out
// or refusing one, is not asked again: its other links are TIMEOUT "the
// host did not answer" or REFUSED at once, so that it costs one wait.
// Each link is asked with GET, its body read up to a bound: what a check
// makes of an answer (a bot check, care/bot_check.h) is in the page.
#pragma once

#include "care/link_status.h"
#include "platform/web/http_client.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace limvar {

struct FetchSettings {
    // Check: the first maxBody bytes of the body read, to judge the answer
    // by, and not kept. Page: the body kept, up to maxBody bytes, or up to
    // stopAfter.
    bool page = false;
    std::size_t maxBody = 64 * 1024;
    std::string stopAfter;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    // Requests at once: the only statement of the default (the help of
    // `check` and `titles` shows it). Many hosts answer slowly, and each
    // host sees at most maxPerHost of them; the HTTP client keeps under the
    // process's bound on open files.
    int maxRunning = 128;
    int maxPerHost = 2;
    int hostPauseMs = 100; // between the end of one request to a host and the next
    int maxRedirects = 10;
    int maxRetryAfterSeconds = 30; // a longer Retry-After is cut to this
    int retryPauseMs = 1000;       // before asking again after a timeout, reset or 5xx
};

// One redirect on a link's way: its status and where it sent.
struct Hop {
    int status = 0;
    std::string to;
};

// The chain as a report shows it: "301 -> ADDRESS, 302 -> ADDRESS".
std::string chainText(const std::vector<Hop>& chain);

struct FetchOutcome {
    LinkStatus status = LinkStatus::Other;
    std::string detail;     // for the report: the HTTP status, the failure, the final address
    std::string finalUrl;   // where the last answer came from
    std::vector<Hop> chain; // the redirects on the way, in order
    int httpStatus = 0;     // of the last answer
    std::string contentType;
    std::string body;         // page mode only
    std::string bodyEncoding; // the content encoding body is still in (HttpResponse's)
};

class LinkFetcher {
public:
    LinkFetcher(HttpClient& client, FetchSettings settings);
    ~LinkFetcher();

    // Adds a link to ask; its outcome comes back under this id.
    void add(std::uint64_t id, std::string url);

    // Asks until every link added has its outcome (handed to onDone as it
    // comes) or stop() says so; the links not finished then stay unreported.
    using OnDone = std::function<void(std::uint64_t id, FetchOutcome outcome)>;
    void run(const OnDone& onDone, const std::function<bool()>& stop);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The status an answer or failure sorts into, by itself.
LinkStatus statusOfCode(int httpStatus);
LinkStatus statusOfFailure(HttpFailure failure);

} // namespace limvar
