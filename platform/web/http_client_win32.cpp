// WinHTTP, synchronous, one worker thread per request at once: the workers
// take the requests in turn; the waiting caller ends a request past its
// total timeout by closing its handle, which WinHTTP answers at once. Under
// Wine, where it does not, the reads themselves keep to the time and to the
// bound on the headers (platform/web/wine_reads_win32.h).
#include "platform/web/http_client.h"

#include "platform/system/ascii_case.h"
#include "platform/system/wide_text_win32.h"
#include "platform/web/wine_reads_win32.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace limvar {
namespace {

using Clock = std::chrono::steady_clock;

HttpFailure failureOf(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return HttpFailure::Dns;
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return HttpFailure::Refused;
    case ERROR_WINHTTP_TIMEOUT:
    case ERROR_WINHTTP_OPERATION_CANCELLED:
        return HttpFailure::Timeout;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return HttpFailure::Tls;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case WSAECONNRESET: // as Wine reports a reset
    case WSAECONNABORTED:
        return HttpFailure::Reset;
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
        return HttpFailure::TooLarge;
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return HttpFailure::Invalid;
    default:
        return HttpFailure::Other;
    }
}

// A failure in words, for the report.
std::string wordsOf(HttpFailure failure, std::size_t maxHeaderBytes) {
    switch (failure) {
    case HttpFailure::Dns:
        return "the name does not resolve";
    case HttpFailure::Refused:
        return "could not connect";
    case HttpFailure::Tls:
        return "the secure connection failed";
    case HttpFailure::Timeout:
        return "timed out";
    case HttpFailure::Reset:
        return "the connection broke off";
    case HttpFailure::TooLarge:
        return "headers over " + std::to_string(maxHeaderBytes / 1024) + " KiB";
    case HttpFailure::Invalid:
        return "no HTTP answer";
    case HttpFailure::None:
    case HttpFailure::Other:
        break;
    }
    return "failed";
}

// A header's value (the index-th of its name, when given); empty when
// there is none.
std::string header(HINTERNET request, DWORD which, const wchar_t* name = nullptr,
                   DWORD* index = nullptr) {
    const wchar_t* byName = name ? name : WINHTTP_HEADER_NAME_BY_INDEX;
    const DWORD asked = index ? *index : 0;
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, byName, nullptr, &size, index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    if (index)
        *index = asked;
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, which, byName, value.data(), &size, index))
        return {};
    return narrow(value.c_str());
}

// The names of the cookies an answer sets.
std::vector<std::string> cookieNames(HINTERNET request) {
    std::vector<std::string> names;
    for (DWORD index = 0; names.size() < 64;) {
        const DWORD before = index;
        const std::string cookie = header(request, WINHTTP_QUERY_SET_COOKIE, nullptr, &index);
        if (cookie.empty() || index == before)
            break;
        std::string name = cookie.substr(0, cookie.find('='));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

// A redirect's target made absolute against the address asked.
std::string absolute(const std::string& base, const std::string& location) {
    if (location.empty() || location.find("://") != std::string::npos)
        return location;
    const std::size_t scheme = base.find("://");
    if (location.rfind("//", 0) == 0)
        return base.substr(0, scheme + 1) + location;
    const std::size_t pathStart = std::min(base.find('/', scheme + 3), base.size());
    if (location.front() == '/')
        return base.substr(0, pathStart) + location;
    const std::string path =
        base.substr(pathStart, base.find_first_of("?#", pathStart) - pathStart);
    return base.substr(0, pathStart) + path.substr(0, path.rfind('/') + 1) + location;
}

bool holdsNoCase(const std::string& body, std::size_t from, const std::string& needle) {
    if (needle.empty() || body.size() < needle.size())
        return false;
    std::size_t start = from >= needle.size() ? from - needle.size() + 1 : 0;
    for (std::size_t i = start; i + needle.size() <= body.size(); ++i)
        if (startsWithNoCase(std::string_view(body).substr(i), needle))
            return true;
    return false;
}

// The content encoding an answer's body is still in as WinHTTP hands it
// on: Windows undoes gzip and deflate, Wine none.
std::string encodingLeft(const std::string& contentEncoding, bool underWine) {
    const std::string encoding = asciiLowerCase(contentEncoding);
    if (encoding.empty() || encoding == "identity")
        return {};
    if (!underWine && (encoding == "gzip" || encoding == "deflate"))
        return {};
    return encoding;
}

// The address a "host:port:address" entry of the options gives for this
// host and port, or nothing.
std::wstring resolved(const std::vector<std::string>& entries, const std::wstring& host,
                      INTERNET_PORT port) {
    const std::string name = asciiLowerCase(narrow(host.c_str()));
    for (const std::string& entry : entries) {
        const std::size_t first = entry.find(':');
        const std::size_t second = entry.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        if (asciiLowerCase(entry.substr(0, first)) == name &&
            entry.substr(first + 1, second - first - 1) == std::to_string(port))
            return widen(entry.substr(second + 1));
    }
    return {};
}

// Notes a connection made to the server in the flag the request's context
// points at.
void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
    if (status == WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER && context)
        reinterpret_cast<std::atomic<bool>*>(context)->store(true);
}

struct Handle {
    HINTERNET h = nullptr;
    ~Handle() {
        if (h)
            WinHttpCloseHandle(h);
    }
};

} // namespace

struct HttpClient::Impl {
    HttpOptions options;
    HINTERNET session = nullptr;
    std::mutex mutex;
    std::condition_variable wake;   // workers: a request waits, or the end
    std::condition_variable finish; // the caller: a request ended
    struct Pending {
        std::uint64_t tag;
        HttpRequest request;
    };
    std::deque<Pending> waiting;
    std::vector<Done> done;
    struct Running {
        std::uint64_t tag = 0;
        HINTERNET request = nullptr; // closed by the caller when past its deadline
        bool timedOut = false;
        std::atomic<bool> stop{false};      // the caller gave the request up
        std::atomic<bool> connected{false}; // a connection to the server was made
        ReadWatch watch;                    // the worker's own
    };
    std::vector<Running*> running;
    std::size_t count = 0; // started, not handed back
    bool ending = false;
    std::vector<std::thread> workers;
    bool watched = false;   // the reads are watched (under Wine)
    bool underWine = false; // which undoes no content encoding

    HttpResponse exchange(const HttpRequest& r, Running& slot) {
        HttpResponse out;
        const std::wstring url = widen(r.url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
        if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
            out.failure = HttpFailure::Invalid;
            out.detail = "not an address that can be asked";
            return out;
        }
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                                  std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        // A name the options map is asked for at its address, the name in
        // the Host header; over https the certificate is then checked
        // against the address, so that such a mapping never lets a
        // certificate for another name pass.
        const std::wstring address = resolved(options.resolve, host, parts.nPort);
        Handle connect{WinHttpConnect(session, address.empty() ? host.c_str() : address.c_str(),
                                      parts.nPort, 0)};
        // The request's handle is the slot's: whoever closes it first (this
        // worker at the end, the caller at the deadline) clears it there.
        struct RequestHandle {
            Impl& impl;
            Running& slot;
            HINTERNET h;
            ~RequestHandle() {
                std::lock_guard lock(impl.mutex);
                if (slot.request)
                    WinHttpCloseHandle(slot.request);
                slot.request = nullptr;
            }
        };
        RequestHandle request{
            *this, slot,
            connect.h ? WinHttpOpenRequest(
                            connect.h, r.head ? L"HEAD" : L"GET", path.c_str(), nullptr,
                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                            parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)
                      : nullptr};
        if (request.h) {
            std::lock_guard lock(mutex);
            slot.request = request.h;
        }
        // What a read stopped here, or the caller's deadline, says first.
        auto failed = [&](HttpFailure failure, std::string why) {
            std::lock_guard lock(mutex);
            const HttpFailure first = slot.timedOut ? HttpFailure::Timeout : slot.watch.cut;
            if (first != HttpFailure::None) {
                failure = first;
                why.clear();
            }
            out.failure = failure;
            out.detail = wordsOf(failure, options.maxHeaderBytes) + why;
            out.status = 0;
            out.connected = slot.connected || slot.watch.connected;
            return out;
        };
        auto failedWith = [&](DWORD error) {
            // Wine says this too when the connection ended before a byte
            // of an answer came, as a reset it races with may end it.
            if (error == ERROR_WINHTTP_INVALID_SERVER_RESPONSE && watched &&
                slot.watch.headerBytes == 0)
                return failed(HttpFailure::Reset, ": closed before an answer");
            return failed(failureOf(error), " (WinHTTP error " + std::to_string(error) + ")");
        };
        if (!request.h)
            return failedWith(GetLastError());
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&slot.connected);
        WinHttpSetOption(request.h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
        WinHttpSetStatusCallback(request.h, onStatus, WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER, 0);
        DWORD redirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &redirects, sizeof redirects);
        DWORD headerBytes = static_cast<DWORD>(options.maxHeaderBytes);
        WinHttpSetOption(request.h, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes,
                         sizeof headerBytes);
        DWORD decompress = WINHTTP_DECOMPRESSION_FLAG_ALL;
        WinHttpSetOption(request.h, WINHTTP_OPTION_DECOMPRESSION, &decompress, sizeof decompress);
        WinHttpSetTimeouts(request.h, r.connectTimeoutMs, r.connectTimeoutMs, r.totalTimeoutMs,
                           r.totalTimeoutMs);
        // The wait for the headers has a timeout of its own.
        DWORD responseTimeout = static_cast<DWORD>(r.totalTimeoutMs);
        WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                         sizeof responseTimeout);
        if (!address.empty()) {
            const bool usualPort = parts.nPort == (parts.nScheme == INTERNET_SCHEME_HTTPS
                                                       ? INTERNET_DEFAULT_HTTPS_PORT
                                                       : INTERNET_DEFAULT_HTTP_PORT);
            const std::wstring hostHeader =
                L"Host: " + host + (usualPort ? L"" : L":" + std::to_wstring(parts.nPort));
            WinHttpAddRequestHeaders(request.h, hostHeader.c_str(), static_cast<DWORD>(-1),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
        }
        // Wine reads the headers while it sends the request.
        slot.watch.readingHeaders = true;
        const bool answered = WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                                 WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
                              WinHttpReceiveResponse(request.h, nullptr);
        const DWORD error = answered ? 0 : GetLastError();
        slot.watch.readingHeaders = false;
        // A read that the watch made to fail may leave WinHTTP with the
        // headers read so far, as if they were all; so may the connection's
        // end.
        if (!answered || slot.watch.cut != HttpFailure::None)
            return failedWith(error);
        if (slot.watch.closedInHeaders)
            return failed(HttpFailure::Reset, ": closed within the headers");
        out.connected = true;
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        out.status = static_cast<int>(status);
        out.location = absolute(r.url, header(request.h, WINHTTP_QUERY_LOCATION));
        out.retryAfter = header(request.h, WINHTTP_QUERY_RETRY_AFTER);
        out.contentType = header(request.h, WINHTTP_QUERY_CONTENT_TYPE);
        out.server = header(request.h, WINHTTP_QUERY_SERVER);
        out.mitigated = header(request.h, WINHTTP_QUERY_CUSTOM, L"cf-mitigated");
        out.cookieNames = cookieNames(request.h);
        if (r.head)
            return out;
        out.bodyEncoding =
            encodingLeft(header(request.h, WINHTTP_QUERY_CONTENT_ENCODING), underWine);
        // Wine says "insufficient buffer" for a chunk whose size it cannot
        // read.
        const bool chunked =
            asciiLowerCase(header(request.h, WINHTTP_QUERY_TRANSFER_ENCODING)).find("chunked") !=
            std::string::npos;
        auto bodyFailed = [&](DWORD error) {
            if (underWine && error == ERROR_INSUFFICIENT_BUFFER && chunked)
                return failed(HttpFailure::Reset, ": a malformed chunk (WinHTTP error 122)");
            return failedWith(error);
        };
        // What has come, as it comes: each read waits for no more than is
        // there, and the total time is kept between two reads.
        std::string buffer(r.maxBody + 1, '\0');
        for (;;) {
            if (Clock::now() > slot.watch.deadline)
                return failed(HttpFailure::Timeout, "");
            DWORD available = 0;
            if (!WinHttpQueryDataAvailable(request.h, &available))
                return bodyFailed(GetLastError());
            if (available == 0)
                break;
            const std::size_t room = r.maxBody - out.body.size();
            DWORD n = 0;
            if (!WinHttpReadData(request.h, buffer.data(),
                                 static_cast<DWORD>(std::min<std::size_t>(available, room + 1)),
                                 &n))
                return bodyFailed(GetLastError());
            if (n == 0)
                break;
            const std::size_t before = out.body.size();
            out.body.append(buffer.data(), std::min<std::size_t>(n, room));
            if (n > room || holdsNoCase(out.body, before, r.stopAfter)) {
                out.bodyCut = true;
                break;
            }
        }
        return out;
    }

    void work() {
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return ending || !waiting.empty(); });
            if (ending)
                return;
            Pending p = std::move(waiting.front());
            waiting.pop_front();
            Running slot;
            slot.tag = p.tag;
            slot.watch.deadline =
                Clock::now() + std::chrono::milliseconds(p.request.totalTimeoutMs);
            slot.watch.stop = &slot.stop;
            slot.watch.maxHeaderBytes = options.maxHeaderBytes;
            running.push_back(&slot);
            lock.unlock();
            setReadWatch(&slot.watch);
            HttpResponse response = exchange(p.request, slot);
            setReadWatch(nullptr);
            lock.lock();
            running.erase(std::find(running.begin(), running.end(), &slot));
            done.push_back({p.tag, std::move(response)});
            finish.notify_all();
        }
    }
};

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->watched = watchWinHttpReads();
    impl_->underWine = runningUnderWine();
    impl_->session =
        WinHttpOpen(widen(impl_->options.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!impl_->session)
        throw std::runtime_error("WinHTTP could not be started");
    for (int i = 0; i < impl_->options.maxRunning; ++i)
        impl_->workers.emplace_back([this] { impl_->work(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ending = true;
        for (Impl::Running* r : impl_->running) {
            if (r->request)
                WinHttpCloseHandle(r->request), r->request = nullptr;
            r->stop = true;
        }
    }
    impl_->wake.notify_all();
    for (std::thread& t : impl_->workers)
        t.join();
    WinHttpCloseHandle(impl_->session);
}

void HttpClient::start(std::uint64_t tag, const HttpRequest& request) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->waiting.push_back({tag, request});
        ++impl_->count;
    }
    impl_->wake.notify_one();
}

std::size_t HttpClient::running() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->count;
}

std::vector<HttpClient::Done> HttpClient::wait(int timeoutMs) {
    std::unique_lock lock(impl_->mutex);
    impl_->finish.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return !impl_->done.empty(); });
    // Past its total time a request is ended by closing its handle.
    const auto now = Clock::now();
    for (Impl::Running* r : impl_->running)
        if (r->request && now > r->watch.deadline && !r->timedOut) {
            r->timedOut = true;
            WinHttpCloseHandle(r->request);
            r->request = nullptr;
        }
    std::vector<Done> out = std::move(impl_->done);
    impl_->done.clear();
    impl_->count -= out.size();
    return out;
}

} // namespace limvar
