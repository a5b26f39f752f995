#include "care/link_fetcher.h"

#include "care/bot_check.h"
#include "care/doubtful_page.h"
#include "care/page_title.h"
#include "links/web_address.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <queue>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace limvar {

LinkStatus statusOfCode(int code) {
    if (code >= 200 && code < 300)
        return LinkStatus::Ok;
    if (code == 404 || code == 410)
        return LinkStatus::Gone;
    if (code == 401 || code == 403 || code == 429)
        return LinkStatus::Blocked;
    if (code >= 500 && code < 600)
        return LinkStatus::Server;
    return LinkStatus::Other;
}

LinkStatus statusOfFailure(HttpFailure failure) {
    switch (failure) {
    case HttpFailure::Dns:
        return LinkStatus::Dns;
    case HttpFailure::Refused:
        return LinkStatus::Refused;
    case HttpFailure::Tls:
        return LinkStatus::Tls;
    case HttpFailure::Timeout:
        return LinkStatus::Timeout;
    case HttpFailure::Reset:
        return LinkStatus::Reset;
    case HttpFailure::TooLarge:
    case HttpFailure::Invalid:
        return LinkStatus::Invalid;
    case HttpFailure::None:
    case HttpFailure::Other:
        break;
    }
    return LinkStatus::Other;
}

std::string chainText(const std::vector<Hop>& chain) {
    std::string text;
    for (const Hop& hop : chain)
        text += (text.empty() ? "" : ", ") + std::to_string(hop.status) + " -> " + hop.to;
    return text;
}

namespace {

using Clock = std::chrono::steady_clock;

bool isRedirect(int code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// Seconds of a Retry-After given as a number; a date (or nothing) counts as
// the bound.
int retryAfterSeconds(const std::string& value, int bound) {
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return bound;
    return std::min(std::stoi(value), bound);
}

// scheme://host[:port] of an absolute URL.
std::string urlOrigin(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find_first_of("/?#", scheme == std::string::npos ? 0 : scheme + 3);
    return url.substr(0, path);
}

// True for the address of a site's first page: no path but "/".
bool isSiteRoot(const std::string& url) {
    const std::string rest = url.substr(urlOrigin(url).size());
    return rest.empty() || rest == "/";
}

// One link on its way through its hops and tries.
struct Job {
    std::uint64_t id = 0;
    std::string firstUrl; // as the list gave it
    std::string url;
    std::string host;
    std::set<std::string> asked; // every hop's address, to see a loop
    int hops = 0;
    bool temporaryHop = false; // a 302/303/307 on the way
    std::vector<Hop> chain;
    bool retried = false;
    bool probe = false; // asks a missing page of its site's origin, for no link
};

// A link answered 200 by a site, waiting for what the site answers for a
// missing page.
struct Waiting {
    std::size_t job;
    FetchOutcome outcome;
    PageLook look;
};

// What a site answers for a missing page, asked once per origin.
struct Probe {
    bool asked = false;
    bool done = false;
    std::optional<PageLook> look; // none when it gave no answer
    std::vector<Waiting> waiting;
};

struct Host {
    std::deque<std::size_t> pending; // jobs, by index
    int running = 0;
    bool inReadyList = false;
    bool resting = false; // in the pause after a request, until restUntil
    Clock::time_point restUntil;
};

// A host in its pause after a request, until due.
struct Resting {
    Clock::time_point due;
    Host* host;
    bool operator>(const Resting& other) const { return due > other.due; }
};

// An origin (scheme, host, port) that did not take a connection at all:
// its other links are told so without being waited for again.
struct DeadOrigin {
    LinkStatus status;
    std::string detail;
};

struct Delayed {
    Clock::time_point due;
    std::size_t job;
    bool operator>(const Delayed& other) const { return due > other.due; }
};

} // namespace

struct LinkFetcher::Impl {
    HttpClient& client;
    FetchSettings settings;
    std::vector<Job> jobs;
    std::unordered_map<std::string, Host> hosts;
    std::deque<Host*> ready; // hosts with a job waiting and room for it
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed;
    std::priority_queue<Resting, std::vector<Resting>, std::greater<>> resting;
    std::unordered_map<std::string, Probe> probes; // by origin
    std::unordered_map<std::string, DeadOrigin> dead;
    std::set<std::string> answeredOrigins; // a connection was made there
    std::size_t unfinished = 0;
    int running = 0;

    Impl(HttpClient& c, FetchSettings s) : client(c), settings(std::move(s)) {}

    void markReady(Host& host) {
        if (!host.inReadyList && !host.resting && !host.pending.empty() &&
            host.running < settings.maxPerHost) {
            host.inReadyList = true;
            ready.push_back(&host);
        }
    }

    void queue(std::size_t index, bool first = false) {
        Job& job = jobs[index];
        job.host = urlHost(job.url);
        Host& host = hosts[job.host];
        if (first)
            host.pending.push_front(index);
        else
            host.pending.push_back(index);
        markReady(host);
    }

    void later(std::size_t index, int ms) {
        delayed.push({Clock::now() + std::chrono::milliseconds(ms), index});
    }

    // The pause after a request to a host, before its next one.
    void rest(Host& host) {
        if (settings.hostPauseMs <= 0)
            return markReady(host);
        host.resting = true;
        host.restUntil = Clock::now() + std::chrono::milliseconds(settings.hostPauseMs);
        resting.push({host.restUntil, &host});
    }

    // What the next wait may last at most: until the first delayed job or
    // resting host is due.
    int waitBound(int ms) const {
        auto until = [&](Clock::time_point due) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
            ms = static_cast<int>(std::clamp<long long>(left.count(), 0, ms));
        };
        if (!delayed.empty())
            until(delayed.top().due);
        if (!resting.empty())
            until(resting.top().due);
        return ms;
    }

    void dispatch(const OnDone& onDone) {
        const auto now = Clock::now();
        while (!resting.empty() && resting.top().due <= now) {
            Host& host = *resting.top().host;
            const Clock::time_point due = resting.top().due;
            resting.pop();
            if (due < host.restUntil)
                continue; // a later request began its pause again
            host.resting = false;
            markReady(host);
        }
        while (!delayed.empty() && delayed.top().due <= now) {
            const std::size_t index = delayed.top().job;
            delayed.pop();
            queue(index, true);
        }
        while (running < settings.maxRunning && !ready.empty()) {
            Host& host = *ready.front();
            ready.pop_front();
            host.inReadyList = false;
            if (host.resting || host.pending.empty() || host.running >= settings.maxPerHost)
                continue; // markReady puts it back when it may be asked
            const std::size_t index = host.pending.front();
            host.pending.pop_front();
            if (const auto it = dead.find(urlOrigin(jobs[index].url)); it != dead.end()) {
                FetchOutcome out;
                out.status = it->second.status;
                out.detail = it->second.detail;
                out.finalUrl = jobs[index].url;
                out.chain = jobs[index].chain;
                markReady(host);
                finish(onDone, index, std::move(out));
                continue;
            }
            ++host.running;
            ++running;
            const Job& job = jobs[index];
            HttpRequest request;
            request.url = job.url;
            request.maxBody = settings.maxBody;
            request.stopAfter = settings.page ? settings.stopAfter : std::string();
            request.connectTimeoutMs = settings.connectTimeoutMs;
            request.totalTimeoutMs = settings.totalTimeoutMs;
            client.start(index, request);
            markReady(host);
        }
    }

    void finish(const OnDone& onDone, std::size_t index, FetchOutcome outcome,
                std::optional<PageLook> look = std::nullopt) {
        if (jobs[index].probe)
            return probeAnswered(onDone, urlOrigin(jobs[index].firstUrl), std::move(look));
        --unfinished;
        onDone(jobs[index].id, std::move(outcome));
    }

    // The links of an origin that waited for its missing page: SUSPECT
    // where they got that same page.
    void probeAnswered(const OnDone& onDone, const std::string& origin,
                       std::optional<PageLook> look) {
        Probe& probe = probes[origin];
        probe.done = true;
        probe.look = std::move(look);
        std::vector<Waiting> waiting = std::move(probe.waiting);
        for (Waiting& w : waiting)
            finish(onDone, w.job, softNotFound(std::move(w.outcome), w.look, probe));
    }

    FetchOutcome softNotFound(FetchOutcome out, const PageLook& look, const Probe& probe) {
        if (probe.look && samePage(look, *probe.look)) {
            out.detail = "the site answers a missing page with this same page";
            if (out.status != LinkStatus::Ok)
                out.detail += " (after redirects to " + out.finalUrl + ")";
            out.status = LinkStatus::Doubtful;
        }
        return out;
    }

    // A 2xx of a check judged: a parked domain, a domain-sale page; else
    // held until its site's missing page is known (asked once per origin).
    void judgePage(const OnDone& onDone, std::size_t index, FetchOutcome out, const HttpResponse& r,
                   PageLook look) {
        const Job& job = jobs[index];
        const std::string finalHost = urlHost(job.url);
        if (job.hops > 0 && isParkingHost(finalHost) &&
            !onSameParkingDomain(urlHost(job.firstUrl), finalHost)) {
            out.status = LinkStatus::Doubtful;
            out.detail = "parked: redirected to a domain-sale host, " + job.url;
            return finish(onDone, index, std::move(out));
        }
        if (const std::string phrase = domainSalePhrase(pageText(r.body, r.contentType));
            !phrase.empty()) {
            out.status = LinkStatus::Doubtful;
            out.detail = "a domain-sale page: \"" + phrase + "\"";
            if (job.hops > 0)
                out.detail += " (after redirects to " + job.url + ")";
            return finish(onDone, index, std::move(out));
        }
        if (isSiteRoot(job.firstUrl))
            return finish(onDone, index, std::move(out));
        const std::string origin = urlOrigin(job.url);
        Probe& probe = probes[origin];
        if (probe.done)
            return finish(onDone, index, softNotFound(std::move(out), look, probe));
        probe.waiting.push_back({index, std::move(out), std::move(look)});
        askMissingPage(origin);
    }

    // Asks the origin for a missing page, once, before its other links.
    void askMissingPage(const std::string& origin) {
        Probe& probe = probes[origin];
        if (probe.asked)
            return;
        probe.asked = true;
        Job missing;
        missing.firstUrl = missing.url = origin + missingPath();
        missing.probe = true;
        jobs.push_back(std::move(missing));
        queue(jobs.size() - 1, true);
    }

    // What one answer means for its job: finished, or asked again.
    void answer(const OnDone& onDone, std::size_t index, HttpResponse& r) {
        Job& job = jobs[index];
        Host& host = hosts[job.host];
        --host.running;
        --running;
        rest(host);

        FetchOutcome out;
        out.finalUrl = job.url;
        out.httpStatus = r.status;
        out.chain = job.chain;
        const std::string origin = urlOrigin(job.url);
        if (r.connected || r.failure == HttpFailure::None)
            answeredOrigins.insert(origin);
        if (r.failure != HttpFailure::None) {
            // A host that took no connection, and never took one, is not
            // waited for again: neither this link nor its others.
            const bool silent = r.failure == HttpFailure::Timeout && !r.connected;
            if ((silent || r.failure == HttpFailure::Refused) && !answeredOrigins.count(origin)) {
                dead[origin] = {statusOfFailure(r.failure),
                                silent ? "the host did not answer (not asked again)"
                                       : "the host refused the connection (not asked again)"};
                out.status = statusOfFailure(r.failure);
                out.detail = r.detail;
                return finish(onDone, index, std::move(out));
            }
            if ((r.failure == HttpFailure::Timeout || r.failure == HttpFailure::Reset) &&
                !job.retried) {
                job.retried = true;
                later(index, settings.retryPauseMs);
                return;
            }
            out.status = statusOfFailure(r.failure);
            out.detail = r.detail;
            return finish(onDone, index, std::move(out));
        }
        const int code = r.status;
        if (!settings.page && isBotCheck(r)) {
            out.status = LinkStatus::Blocked;
            out.detail = std::string(kBotCheckDetail);
            if (job.hops > 0)
                out.detail += " (after redirects to " + job.url + ")";
            return finish(onDone, index, std::move(out));
        }
        if (isRedirect(code)) {
            if (r.location.empty()) {
                out.status = LinkStatus::Invalid;
                out.detail = std::to_string(code) + " without a Location";
                return finish(onDone, index, std::move(out));
            }
            if (const std::string_view problem = targetAddressProblem(r.location);
                !problem.empty()) {
                out.status = LinkStatus::Invalid;
                out.detail = std::to_string(code) + " to " + std::string(problem);
                return finish(onDone, index, std::move(out));
            }
            job.asked.insert(job.url);
            if (job.asked.count(r.location)) {
                out.status = LinkStatus::Loop;
                out.detail = "redirect loop back to " + r.location;
                return finish(onDone, index, std::move(out));
            }
            if (job.hops >= settings.maxRedirects) {
                out.status = LinkStatus::Loop;
                out.detail = "more than " + std::to_string(settings.maxRedirects) + " redirects";
                return finish(onDone, index, std::move(out));
            }
            ++job.hops;
            job.chain.push_back({code, r.location});
            job.temporaryHop = job.temporaryHop || !(code == 301 || code == 308);
            job.url = r.location;
            job.retried = false;
            queue(index);
            return;
        }
        if ((code == 429 || (code >= 500 && code < 600)) && !job.retried) {
            job.retried = true;
            const bool asked = !r.retryAfter.empty() && (code == 429 || code == 503);
            const int pauseMs =
                code == 429 || asked
                    ? retryAfterSeconds(r.retryAfter, settings.maxRetryAfterSeconds) * 1000
                    : settings.retryPauseMs;
            later(index, pauseMs);
            return;
        }
        out.status = statusOfCode(code);
        out.contentType = r.contentType;
        if (settings.page) { // a check keeps no body
            out.body = std::move(r.body);
            out.bodyEncoding = std::move(r.bodyEncoding);
        }
        std::string detail = std::to_string(code);
        if (code == 429 && !r.retryAfter.empty())
            detail += " (Retry-After " + r.retryAfter + ")";
        if (job.hops > 0) {
            if (out.status == LinkStatus::Ok) {
                out.status = job.temporaryHop ? LinkStatus::Redirected : LinkStatus::Moved;
                detail = job.url + " (" + chainText(job.chain) + ")";
            } else {
                detail += " after redirects to " + job.url;
            }
        }
        out.detail = detail;
        PageLook look{code, r.body.size(), pageTitleAsWritten(r.body, r.contentType).title};
        if (settings.page || job.probe || code < 200 || code >= 300)
            return finish(onDone, index, std::move(out), std::move(look));
        judgePage(onDone, index, std::move(out), r, std::move(look));
    }
};

LinkFetcher::LinkFetcher(HttpClient& client, FetchSettings settings)
    : impl_(std::make_unique<Impl>(client, std::move(settings))) {}

LinkFetcher::~LinkFetcher() = default;

void LinkFetcher::add(std::uint64_t id, std::string url) {
    Job job;
    job.id = id;
    job.firstUrl = url;
    job.url = std::move(url);
    const bool probed = !impl_->settings.page && !isSiteRoot(job.url);
    const std::string origin = urlOrigin(job.url);
    impl_->jobs.push_back(std::move(job));
    ++impl_->unfinished;
    impl_->queue(impl_->jobs.size() - 1);
    // The site's missing page is asked first: the links it answers 200
    // wait for it.
    if (probed)
        impl_->askMissingPage(origin);
}

void LinkFetcher::run(const OnDone& onDone, const std::function<bool()>& stop) {
    Impl& d = *impl_;
    while (d.unfinished > 0) {
        if (stop && stop())
            return;
        d.dispatch(onDone);
        const int waitMs = d.waitBound(100);
        if (d.running == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            continue;
        }
        for (HttpClient::Done& done : d.client.wait(waitMs))
            d.answer(onDone, static_cast<std::size_t>(done.tag), done.response);
    }
}

} // namespace limvar
