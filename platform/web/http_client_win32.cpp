// WinHTTP, synchronous, one worker thread per request at once: the workers
// take the requests in turn; the waiting caller ends a request past its
// total timeout by closing its handle, which WinHTTP answers at once.
#include "platform/web/http_client.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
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

std::string header(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    return narrow(value.c_str());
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
    for (std::size_t i = from >= needle.size() ? from - needle.size() + 1 : 0;
         i + needle.size() <= body.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; same && k < needle.size(); ++k)
            same = std::tolower(static_cast<unsigned char>(body[i + k])) == needle[k];
        if (same)
            return true;
    }
    return false;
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
        std::uint64_t tag;
        Clock::time_point deadline;
        HINTERNET request; // closed by the caller when past its deadline
        bool timedOut;
    };
    std::vector<Running*> running;
    std::size_t count = 0; // started, not handed back
    bool ending = false;
    std::vector<std::thread> workers;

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
        Handle connect{WinHttpConnect(session, host.c_str(), parts.nPort, 0)};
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
        auto failed = [&](DWORD error) {
            std::lock_guard lock(mutex);
            out.failure = slot.timedOut ? HttpFailure::Timeout : failureOf(error);
            out.detail = slot.timedOut ? "no whole answer within the time"
                                       : "WinHTTP error " + std::to_string(error);
            out.status = 0;
            return out;
        };
        if (!request.h)
            return failed(GetLastError());
        DWORD redirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &redirects, sizeof redirects);
        DWORD headerBytes = static_cast<DWORD>(options.maxHeaderBytes);
        WinHttpSetOption(request.h, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes,
                         sizeof headerBytes);
        DWORD decompress = WINHTTP_DECOMPRESSION_FLAG_ALL;
        WinHttpSetOption(request.h, WINHTTP_OPTION_DECOMPRESSION, &decompress, sizeof decompress);
        WinHttpSetTimeouts(request.h, r.connectTimeoutMs, r.connectTimeoutMs, r.totalTimeoutMs,
                           r.totalTimeoutMs);
        if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.h, nullptr))
            return failed(GetLastError());
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        out.status = static_cast<int>(status);
        out.location = absolute(r.url, header(request.h, WINHTTP_QUERY_LOCATION));
        out.retryAfter = header(request.h, WINHTTP_QUERY_RETRY_AFTER);
        out.contentType = header(request.h, WINHTTP_QUERY_CONTENT_TYPE);
        if (r.head)
            return out;
        char buffer[16384];
        for (;;) {
            DWORD n = 0;
            const std::size_t room = r.maxBody - out.body.size();
            if (!WinHttpReadData(request.h, buffer, sizeof buffer, &n))
                return failed(GetLastError());
            if (n == 0)
                break;
            const std::size_t before = out.body.size();
            out.body.append(buffer, std::min<std::size_t>(n, room));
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
            Running slot{p.tag, Clock::now() + std::chrono::milliseconds(p.request.totalTimeoutMs),
                         nullptr, false};
            running.push_back(&slot);
            lock.unlock();
            HttpResponse response = exchange(p.request, slot);
            lock.lock();
            running.erase(std::find(running.begin(), running.end(), &slot));
            done.push_back({p.tag, std::move(response)});
            finish.notify_all();
        }
    }
};

HttpClient::HttpClient(HttpOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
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
        for (Impl::Running* r : impl_->running)
            if (r->request)
                WinHttpCloseHandle(r->request), r->request = nullptr;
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
        if (r->request && now > r->deadline && !r->timedOut) {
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
