// Asking web servers, many requests at once: libcurl's multi interface on
// Linux, WinHTTP on Windows. A request is one exchange: redirects are never
// followed here, each hop is the caller's to check. Every request has a
// connect timeout and a total one, and what is read of an answer is bounded
// (headers and body). Certificates are verified against the system's store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace limvar {

// Why an exchange gave no answer.
enum class HttpFailure {
    None,
    Dns,      // the name does not resolve
    Refused,  // nobody listens there (or the host is unreachable)
    Tls,      // the secure connection failed (a certificate not trusted, ...)
    Timeout,  // no whole answer within the timeouts
    Reset,    // the connection broke off, or closed before an answer
    TooLarge, // the headers went past their bound
    Invalid,  // no HTTP answer, or an address the client cannot ask
    Other,
};

struct HttpRequest {
    std::string url; // absolute http:// or https://, UTF-8
    bool head = false;
    // Bytes of the body kept (after any content encoding is undone); the
    // transfer stops there. 0: the answer's status and headers are enough.
    std::size_t maxBody = 0;
    // When set (lower-case ASCII), the transfer also stops once these bytes
    // have come, in any letter case ("</head").
    std::string stopAfter;
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    std::string detail; // the failure in words, for the report
    int status = 0;
    std::string location;   // the redirect's target made absolute, when given
    std::string retryAfter; // as the server gave it
    std::string contentType;
    // What says who answered: the Server header, cf-mitigated (a
    // Cloudflare challenge), and the names of the cookies set.
    std::string server;
    std::string mitigated;
    std::vector<std::string> cookieNames;
    // A connection to the server was made (a timeout without one: the
    // host did not answer at all).
    bool connected = false;
    std::string body;
    bool bodyCut = false; // the body went on past maxBody or stopAfter
    // The content encoding the body is still in, when the client could not
    // undo it (Wine's WinHTTP undoes none): maxBody then counted its bytes
    // as they came.
    std::string bodyEncoding;
};

struct HttpOptions {
    std::string userAgent;
    // "host:port:address" entries answered by the client itself instead of
    // the system's resolver: only the tests give them, to map names onto
    // loopback addresses.
    std::vector<std::string> resolve;
    std::size_t maxHeaderBytes = 64 * 1024;
    // Requests at once; start() beyond it waits in line. The link care sets
    // it from its own settings (care/link_fetcher.h FetchSettings).
    int maxRunning = 1;
};

class HttpClient {
public:
    explicit HttpClient(HttpOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; its answer comes back from wait() under this tag.
    void start(std::uint64_t tag, const HttpRequest& request);

    struct Done {
        std::uint64_t tag;
        HttpResponse response;
    };
    // Waits up to timeoutMs for requests to end and hands back those that
    // did (none when the time ran out first).
    std::vector<Done> wait(int timeoutMs);
    // Requests started whose answer has not been handed back.
    std::size_t running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace limvar
