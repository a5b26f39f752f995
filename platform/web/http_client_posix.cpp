/*
 * Runs many HTTP exchanges at once through libcurl's multi interface, woken by epoll. start()
 * queues a Transfer, and fillRunning launches queued ones while fewer than maxRunning run;
 * onHeader and onBody fill each Transfer's HttpResponse as bytes arrive. wait() calls step(),
 * which sleeps in epoll_wait until a socket is ready or libcurl's timer or the caller's deadline
 * comes, then hands the events to curl_multi_socket_action. onSocket and onTimer keep the epoll
 * set and the due time in line with what libcurl asks for. Completed handles become Done entries
 * through finish(), and their slots are refilled from the queue.
 */
#include "platform/web/http_client.h"

#include "platform/system/ascii_case.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>

namespace limvar {
namespace {

// Header lines arrive with their CR LF, which this strips along with spaces: " nginx\r\n" gives
// "nginx".
std::string trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// curl_global_init runs once per process. If it throws, std::call_once leaves the flag unset, so a
// later client tries again.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

// Codes not listed become Other; finish calls this only for codes other than CURLE_OK.
HttpFailure failureOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpFailure::Dns;
    case CURLE_COULDNT_CONNECT:
        return HttpFailure::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpFailure::Tls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpFailure::Reset;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::Invalid;
    default:
        return HttpFailure::Other;
    }
}

// One exchange under way.
struct Transfer {
    std::uint64_t tag = 0;
    HttpRequest request;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* resolve = nullptr;
    std::size_t headerBytes = 0;
    // A copy of the option, because the header callback gets only the Transfer.
    std::size_t maxHeaderBytes = 0;
    bool headersTooLarge = false;
    int blockStatus = 0;       // of the block of headers being read (a 1xx has one more after it)
    bool headersEnded = false; // the blank line after the answer's last block came
    // libcurl writes its message for a failure here; an empty first byte means it left none.
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle when this runs; curl_slist_free_all
    // takes a null list.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(resolve);
    }
};

// libcurl calls this once per header line, including the status line and the blank line ending
// each block. Returning fewer bytes than given aborts the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The count runs across every block, 1xx ones included, so a long run of interim answers also
    // reaches the bound.
    t->headerBytes += n;
    if (t->headerBytes > t->maxHeaderBytes) {
        t->headersTooLarge = true;
        return 0;
    }
    const std::string_view line(data, n);
    if (startsWithNoCase(line, "http/")) {
        // A new answer (after a 100 Continue).
        t->response.retryAfter.clear();
        t->response.server.clear();
        t->response.mitigated.clear();
        t->response.cookieNames.clear();
        t->blockStatus = 0;
        // "HTTP/1.1 301 Moved" gives 301: from_chars reads the digits after the first space and
        // stops at the next one; with no digits blockStatus stays 0.
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos)
            std::from_chars(line.data() + space + 1, line.data() + line.size(), t->blockStatus);
    } else if (line == "\r\n" || line == "\n") {
        // After "HTTP/1.1 100 Continue" the blank line leaves this false, since the real answer's
        // block follows; a status of 0 or 200 and up ends the headers.
        t->headersEnded = t->blockStatus < 100 || t->blockStatus >= 200;
    } else if (startsWithNoCase(line, "retry-after:")) {
        // The offsets are the lengths of the header names with their colon: "retry-after:" is 12,
        // "server:" 7, "cf-mitigated:" 13, "set-cookie:" 11.
        t->response.retryAfter = trimmed(line.substr(12));
    } else if (startsWithNoCase(line, "server:")) {
        t->response.server = trimmed(line.substr(7));
    } else if (startsWithNoCase(line, "cf-mitigated:")) {
        t->response.mitigated = trimmed(line.substr(13));
    } else if (startsWithNoCase(line, "set-cookie:")) {
        const std::string cookie = trimmed(line.substr(11));
        // The name is what comes before the first '=': "sid=abc; Path=/" gives "sid", and a value
        // with no '=' is kept whole.
        t->response.cookieNames.push_back(trimmed(cookie.substr(0, cookie.find('='))));
    }
    return n;
}

// True once the body holds stopAfter, looking only at what came since from.
bool holdsNoCase(const std::string& body, std::size_t from, const std::string& needle) {
    if (needle.empty() || body.size() < needle.size())
        return false;
    // Starting needle.size() - 1 bytes before the new data finds a match split between two chunks
    // without scanning the whole body again: with "</head" and from 100, the scan starts at 95.
    std::size_t start = from >= needle.size() ? from - needle.size() + 1 : 0;
    for (std::size_t i = start; i + needle.size() <= body.size(); ++i)
        if (startsWithNoCase(std::string_view(body).substr(i), needle))
            return true;
    return false;
}

// Keeps the body up to maxBody and stops the transfer once the bound or stopAfter is reached.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string& body = t->response.body;
    const std::size_t before = body.size();
    // before never passes maxBody, so this cannot underflow. With maxBody 1000, 900 kept and a
    // 300-byte chunk, 100 are kept and the transfer stops; with maxBody 0 the first chunk stops
    // it.
    const std::size_t keep = std::min(n, t->request.maxBody - before);
    body.append(data, keep);
    if (keep < n || holdsNoCase(body, before, t->request.stopAfter)) {
        t->response.bodyCut = true;
        // libcurl reports the short return as CURLE_WRITE_ERROR, which finish takes as a wanted
        // stop because bodyCut is set.
        return 0; // enough: the transfer ends here
    }
    return n;
}

using Clock = std::chrono::steady_clock;

} // namespace

// libcurl is told which socket is ready (curl_multi_socket_action), so that
// each wake costs what its sockets need, not a pass over every request:
// with over a hundred at once, a pass per wake kept a core busy.
struct HttpClient::Impl {
    HttpOptions options;
    CURLM* multi = nullptr;
    int epoll = -1;                       // the sockets libcurl waits on
    std::optional<Clock::time_point> due; // libcurl's own timeout, when it set one
    // Keyed by easy handle, so a completion message finds its Transfer; the unique_ptr keeps the
    // Transfer's address fixed for the callbacks that hold it.
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    // Queued in arrival order until a slot frees.
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::vector<Done> finished; // ended before the transfer could start

    // Gives the Transfer an easy handle with its options, adds it to the multi handle and then
    // moves it into running. A throw on the way destroys t, which cleans up the handle.
    void launch(std::unique_ptr<Transfer> t) {
        CURL* e = curl_easy_init();
        if (!e)
            throw std::runtime_error("libcurl could not start a request");
        t->easy = e;
        t->maxHeaderBytes = options.maxHeaderBytes;
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        // Other schemes fail as an unsupported protocol, reported as Invalid.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // The redirect's target is read in finish from CURLINFO_REDIRECT_URL instead.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // libcurl installs no signal handlers and raises no signals, leaving the process's own
        // handlers alone.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_NOBODY, t->request.head ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(t->request.connectTimeoutMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.totalTimeoutMs));
        curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
        // Any encoding the library can undo; the body's bound counts the
        // bytes after it is undone, so a small compressed answer that grows
        // without end is cut like any other.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        // The certificate must be trusted, and with level 2 it must name the host asked for.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        // Each transfer gets its own copy of the entries, freed in ~Transfer after the handle.
        for (const std::string& entry : options.resolve)
            t->resolve = curl_slist_append(t->resolve, entry.c_str());
        if (t->resolve)
            curl_easy_setopt(e, CURLOPT_RESOLVE, t->resolve);
        if (curl_multi_add_handle(multi, e) != CURLM_OK)
            throw std::runtime_error("libcurl could not start a request");
        running.emplace(e, std::move(t));
    }

    // libcurl's wishes for a socket: what to wait for, or nothing more.
    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void* known) {
        auto* self = static_cast<Impl*>(user);
        // libcurl is done with this socket, so it leaves the epoll set.
        if (what == CURL_POLL_REMOVE) {
            epoll_ctl(self->epoll, EPOLL_CTL_DEL, socket, nullptr);
            return 0;
        }
        epoll_event event{};
        event.events =
            (what & CURL_POLL_IN ? EPOLLIN : 0u) | (what & CURL_POLL_OUT ? EPOLLOUT : 0u);
        event.data.fd = socket;
        // known is the pointer set below through curl_multi_assign: null means libcurl names this
        // socket for the first time, so it is added; otherwise its events are changed.
        if (epoll_ctl(self->epoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, socket, &event) != 0)
            return -1; // libcurl ends the transfers of this socket
        // self is assigned only as a non-null marker that the socket is already in the set.
        if (!known)
            curl_multi_assign(self->multi, socket, self);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* self = static_cast<Impl*>(user);
        // -1 means libcurl wants no timeout; 0 means act at once, so due is now and the next
        // epoll_wait returns at once.
        if (timeoutMs < 0)
            self->due.reset();
        else
            self->due = Clock::now() + std::chrono::milliseconds(timeoutMs);
        return 0;
    }

    // Waits until a socket is ready or libcurl's timeout or the deadline
    // comes, and lets libcurl act on what came.
    void step(Clock::time_point deadline) {
        // Sleeps until libcurl's timeout or the caller's deadline, whichever comes first.
        const Clock::time_point until = due ? std::min(*due, deadline) : deadline;
        // Rounded up, so 0.3 ms left waits 1 ms instead of spinning at 0; time already past waits
        // 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        epoll_event events[64];
        const int n =
            epoll_wait(epoll, events, 64, static_cast<int>(std::max<long long>(0, left.count())));
        // A signal cutting the wait short counts as no events; the caller's loop steps again.
        if (n < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "epoll_wait");
        int active = 0;
        const auto act = [&](curl_socket_t socket, int mask) {
            const CURLMcode code = curl_multi_socket_action(multi, socket, mask, &active);
            if (code != CURLM_OK)
                throw std::runtime_error(std::string("libcurl: ") + curl_multi_strerror(code));
        };
        // At most 64 sockets per pass; epoll reports the others again on the next wait.
        for (int i = 0; i < n; ++i) {
            const std::uint32_t e = events[i].events;
            const int mask = (e & EPOLLIN ? CURL_CSELECT_IN : 0) |
                             (e & EPOLLOUT ? CURL_CSELECT_OUT : 0) |
                             (e & (EPOLLERR | EPOLLHUP) ? CURL_CSELECT_ERR : 0);
            act(events[i].data.fd, mask);
        }
        // due is cleared before the timeout action, because that action may call onTimer to set
        // the next one, which clearing afterwards would lose.
        if (due && *due <= Clock::now()) {
            due.reset(); // libcurl sets the next one
            act(CURL_SOCKET_TIMEOUT, 0);
        }
    }

    void fillRunning() {
        while (!waiting.empty() && running.size() < static_cast<std::size_t>(options.maxRunning)) {
            std::unique_ptr<Transfer> t = std::move(waiting.front());
            waiting.pop_front();
            launch(std::move(t));
        }
    }

    // Reads status, redirect target, content type and whether a connection was made from the easy
    // handle, then picks the failure in order. Oversized headers come first, since onHeader's
    // abort also shows as a write error. A close within the headers is next, then the body's own
    // stop, which keeps what came.
    Done finish(Transfer& t, CURLcode code) {
        HttpResponse& r = t.response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        char* location = nullptr;
        if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            r.location = location;
        char* type = nullptr;
        if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            r.contentType = type;
        curl_off_t connectTime = 0;
        // libcurl reports a connect time of zero when no connection was completed.
        r.connected =
            curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
            connectTime > 0;
        // libcurl takes a header line of up to 100 KiB and says "out of
        // memory" past it, before the line reaches onHeader: a line longer
        // than our bound on all of them.
        bool lineTooLong = !t.headersEnded && code == CURLE_OUT_OF_MEMORY;
#if LIBCURL_VERSION_NUM >= 0x080600 // and the later ones say "too large"
        lineTooLong = lineTooLong || code == CURLE_TOO_LARGE;
#endif
        if (t.headersTooLarge || lineTooLong) {
            r.failure = HttpFailure::TooLarge;
            r.detail = "headers over " + std::to_string(options.maxHeaderBytes / 1024) + " KiB";
        } else if (!t.headersEnded && code == CURLE_OK) {
            // libcurl takes a connection closed within the headers for
            // their end.
            r.failure = HttpFailure::Reset;
            r.detail = "the connection closed within the headers";
        } else if (code == CURLE_WRITE_ERROR && r.bodyCut) {
            // Stopped by the body's bound: the answer is what came.
        } else if (code != CURLE_OK) {
            r.failure = failureOf(code);
            r.detail = t.error[0] ? t.error : curl_easy_strerror(code);
        }
        // Any failure clears the status, so a partial answer's code is never read as the result.
        if (r.failure != HttpFailure::None)
            r.status = 0;
        return Done{t.tag, std::move(r)};
    }
};

// The requests at once that the process's bound on open files leaves room
// for: a connection and the resolver's pair of a request each, and 64 for
// the rest of the program.
static int requestsTheOpenFilesAllow(int wanted) {
    rlimit files{};
    // No limit, or none readable, leaves the number asked for.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return wanted;
    // With a limit of 1024 files, (1024 - 64) / 3 = 320 requests; a limit of 64 or less allows 1.
    // clamp keeps the result between 1 and wanted.
    const rlim_t room = files.rlim_cur > 64 ? (files.rlim_cur - 64) / 3 : 1;
    return static_cast<int>(std::clamp<rlim_t>(room, 1, static_cast<rlim_t>(wanted)));
}

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
    impl_->options = std::move(options);
    // At least one request, then no more than the open files allow.
    impl_->options.maxRunning = requestsTheOpenFilesAllow(std::max(1, impl_->options.maxRunning));
    impl_->multi = curl_multi_init();
    if (!impl_->multi)
        throw std::runtime_error("libcurl could not be initialised");
    impl_->epoll = epoll_create1(EPOLL_CLOEXEC);
    // The destructor does not run when the constructor throws, so the multi handle is cleaned up
    // here.
    if (impl_->epoll < 0) {
        curl_multi_cleanup(impl_->multi);
        throw std::system_error(errno, std::generic_category(), "epoll_create1");
    }
    // Impl lives on the heap, so this pointer stays valid for the callbacks for the client's whole
    // life.
    Impl* self = impl_.get();
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, self);
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, self);
    // libcurl opens no more connections than requests run at once.
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                      static_cast<long>(impl_->options.maxRunning));
}

// Each easy handle is removed from the multi handle before its Transfer destroys it, and the multi
// handle goes before the epoll descriptor its callbacks use. Queued requests are freed unstarted.
HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : impl_->running)
        curl_multi_remove_handle(impl_->multi, easy);
    impl_->running.clear();
    curl_multi_cleanup(impl_->multi);
    close(impl_->epoll);
}

// Never blocks: the request is queued and launched at once only when a slot is free.
void HttpClient::start(std::uint64_t tag, const HttpRequest& request) {
    auto t = std::make_unique<Transfer>();
    t->tag = tag;
    t->request = request;
    impl_->waiting.push_back(std::move(t));
    impl_->fillRunning();
}

// Queued requests and ended ones not yet handed back count too.
std::size_t HttpClient::running() const {
    return impl_->running.size() + impl_->waiting.size() + impl_->finished.size();
}

std::vector<HttpClient::Done> HttpClient::wait(int timeoutMs) {
    // Answers that ended earlier are handed back first, without waiting.
    std::vector<Done> done = std::move(impl_->finished);
    impl_->finished.clear();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Drains libcurl's completion messages; each handle leaves the multi handle before finish
    // reads it, and erasing the entry then destroys the Transfer.
    auto collect = [&] {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = impl_->running.find(easy);
            curl_multi_remove_handle(impl_->multi, easy);
            done.push_back(impl_->finish(*it->second, code));
            impl_->running.erase(it);
        }
    };
    // Returns as soon as one request ended, nothing runs or the deadline passed; with timeoutMs 0
    // it makes one step that does not wait.
    while (done.empty() && !impl_->running.empty()) {
        impl_->step(deadline);
        collect();
        if (Clock::now() >= deadline)
            break;
    }
    // Slots freed by ended requests go to queued ones before returning, so they start before the
    // next wait.
    impl_->fillRunning();
    return done;
}

} // namespace limvar
