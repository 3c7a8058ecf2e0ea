#pragma once
// What the core needs of HTTP: one request (URL, headers, body, time-out, size limit) and
// one asynchronous answer (status, body, or a transport error with its text). The Qt
// implementation sits on QNetworkAccessManager; tests use a local server or a fake.
//
// Completion callbacks run on the owner's event loop, never inside `send` itself, so a
// caller may start the next request from within a callback.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zyr {

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int timeoutMs = 30000;                            // whole request, connect to last byte
    std::size_t maxResponseBytes = 16u * 1024 * 1024; // larger answers are refused
};

enum class HttpError {
    None,      // an HTTP answer arrived (any status)
    Timeout,   // no complete answer within the time-out
    Cancelled, // cancel() was called
    Tls,       // the certificate or the TLS handshake was refused
    Connect,   // host not found, connection refused or reset
    TooLarge,  // the answer exceeded maxResponseBytes
    Other,
};

struct HttpResponse {
    HttpError error = HttpError::None;
    int status = 0;        // HTTP status code; 0 when no answer arrived
    std::string reason;    // HTTP reason phrase
    std::string body;      // raw bytes
    std::string errorText; // readable text of a transport error (empty when None)

    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

using HttpRequestId = std::uint64_t;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Starts the request; `done` is called exactly once (also after cancel()).
    virtual HttpRequestId send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
    /// Cancels a running request: its callback gets HttpError::Cancelled. Unknown or
    /// finished ids are ignored.
    virtual void cancel(HttpRequestId id) = 0;
};

/// A short readable name of a transport error ("time-out", "TLS error", ...).
std::string httpErrorName(HttpError e);

} // namespace zyr
