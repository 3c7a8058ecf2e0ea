/*
 * Loads the service description and runs SOAP calls through it. initSoap fills the WSDL text and
 * the parsed description, either from a cache file or from an HTTP GET. call builds an envelope
 * from that description, posts it and sorts the answer into a CallResult. Both send through
 * httpSend, which awaits one HTTP exchange with an HttpAwaiter and records its request id in
 * m_running, so cancel() can stop it and busy() can report it. User texts go through message(),
 * which logs them and passes a redacted copy to the sink. call relies on m_desc and on the appKey
 * and version that initSoap copies into the auth block.
 */
#include "rrimport/soapclient.h"

#include <chrono>
#include <coroutine>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/atomicfile.h"

namespace zyr::rr {

namespace {

// Resumes the awaiting coroutine when the HTTP answer arrives. The HTTP interface never
// calls back from inside send(), so the suspension is always complete by then.
struct HttpAwaiter {
    HttpClient& http;
    HttpRequest req;
    // Points at the owner's m_running; await_suspend stores the request id there so cancel() can
    // reach the request while the coroutine is suspended.
    HttpRequestId* running;
    // Filled by the send callback just before it resumes the coroutine, then moved out by
    // await_resume.
    HttpResponse resp;

    // Never ready: every exchange suspends until the callback runs.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        *running = http.send(std::move(req), [this, h](HttpResponse r) {
            resp = std::move(r);
            h.resume();
        });
    }
    HttpResponse await_resume() { return std::move(resp); }
};

// Formats the current local time with strftime; the thread-safe localtime variant is chosen per
// platform.
std::string timeText(const char* fmt) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char buf[64];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}

// Replaces each CR and LF with a space so a multi-line text fits on one log line; the length is
// unchanged.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// The error number shown for a failure without an HTTP status.
constexpr int kTransportErrorNumber = 1001;
// The error number shown when an answer arrived but is not usable, either not the WSDL or not a
// usable SOAP answer.
constexpr int kResponseErrorNumber = 1002;

} // namespace

SoapClient::SoapClient(HttpClient& http, SoapLog& log) : m_http(http), m_log(log) {}

void SoapClient::setCredentials(std::string user, std::string password) {
    m_auth.username = std::move(user);
    m_auth.password = std::move(password);
    // Registers the password as the log's secret so redact masks it wherever it appears, in logs
    // and in user messages alike.
    m_log.setSecret(m_auth.password);
}

// The debug log gets the text, redacted inside log; the sink, if set, gets an already redacted
// copy.
void SoapClient::message(const std::string& text, bool error, const std::string& title) {
    m_log.log(text);
    if (m_sink) m_sink({m_log.redact(text), error, title});
}

// Does nothing when no request is in flight; otherwise hands the running id to the HTTP client.
void SoapClient::cancel() {
    if (m_running) {
        m_cancelRequested = true;
        m_http.cancel(m_running);
    }
}

Task<HttpResponse> SoapClient::httpSend(HttpRequest req) {
    // Every request gets the configured timeout and the same size cap that parseResponse applies
    // by default.
    req.timeoutMs = m_settings.timeoutMs;
    req.maxResponseBytes = kMaxResponseBytes;
    m_cancelRequested = false;
    // A named awaiter: GCC 12 mishandles aggregate temporaries in co_await expressions.
    HttpAwaiter awaiter{m_http, std::move(req), &m_running, {}};
    HttpResponse r = co_await awaiter;
    // Cleared after every answer, whatever it is, so busy() is false before the caller sees the
    // result.
    m_running = 0;
    co_return r;
}

// Stores the text and parses it; parse errors are collected but not reported, unlike in initSoap.
void SoapClient::setWsdl(std::string_view wsdlText) {
    m_wsdl = std::string(wsdlText);
    std::vector<std::string> errors;
    m_desc = parseWsdl(m_wsdl, &errors);
}

Task<bool> SoapClient::initSoap() {
    // Starts from an empty description, so a failed load leaves call() with no operations rather
    // than an older set.
    m_desc = ServiceDescription{};
    // The auth block takes appKey and version from the settings here; later changes to the
    // settings reach calls only after the next initSoap.
    m_auth.appKey = m_settings.appKey;
    m_auth.version = m_settings.version;
    m_log.log("INITSOAP");
    const std::filesystem::path cache = m_settings.dataFolder / kWsdlCacheName;
    m_log.log("INITSOAP1 " + cache.string());
    m_wsdl.clear();
    m_log.log("INITSOAP3 False");
    bool result = false;
    std::error_code ec;
    // Without a data folder there is no cache, and the WSDL is fetched every time.
    if (!m_settings.dataFolder.empty() && std::filesystem::exists(cache, ec)) {
        // The cache is used as it is, however old; deleting it fetches a fresh copy.
        std::ifstream f(cache, std::ios::binary);
        m_log.log("INITSOAP4 FILE EXISTS");
        std::string line;
        // Lines are joined without their breaks, and any trailing CR is dropped, so the text ends
        // up on one line; this also removes the CR LF written after the cached copy.
        while (std::getline(f, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_wsdl += line;
        }
        m_log.log("INITSOAP5 True");
        result = true;
    } else {
        // The query goes straight after endpointBase; call() adds "index.php" to the same base.
        const std::string url = m_settings.endpointBase + "?wsdl&v=4";
        m_log.log("INITSOAP6 FILE DOES NOT EXIST" + url);
        m_log.log("INITSOAP CALL GETSOURCE");
        m_log.log("HTML_GETSOURCE");
        HttpRequest req;
        req.method = "GET";
        req.url = url;
        HttpResponse r = co_await httpSend(std::move(req));
        // A cancelled fetch returns false without any message and leaves the cache untouched.
        if (r.error == HttpError::Cancelled) co_return false;
        // Failures are ranked in this order: a connect failure, then any other transport error
        // (number 1001 with the client's text), then an HTTP status that is not OK (status and
        // reason), then a body in which parseWsdl finds no port operations (1002).
        std::string failure;
        if (r.error == HttpError::Connect) {
            failure = "Error, Can not connect to server.";
        } else if (r.error != HttpError::None) {
            failure = "HTTP connect error: " + std::to_string(kTransportErrorNumber) + " - " +
                      r.errorText;
        } else if (!r.ok()) {
            failure = "HTTP connect error: " + std::to_string(r.status) + " - " +
                      (r.reason.empty() ? std::string("HTTP error") : r.reason);
        } else {
            std::vector<std::string> errs;
            ServiceDescription probe = parseWsdl(r.body, &errs);
            if (probe.portOperations.empty())
                failure = "HTTP connect error: " + std::to_string(kResponseErrorNumber) +
                          " - the answer from " + url + " is not the service's WSDL";
        }
        if (!failure.empty()) {
            m_log.log("HTML_GETSOURCE_ERROR " + failure);
            m_log.log("ERROR: GET WSDL SOURCE FALSE!");
            // The user gets two messages: the specific failure, then the general hint.
            message(failure);
            message("Error, can't load WSDL site, check firewall settings");
            co_return false;
        }
        m_log.log("INITSOAP GET WSDL SOURCE");
        m_wsdl = r.body;
        m_log.log("INITSOAP GET WSDL SOURCE:" + m_wsdl);
        // Cached only once it reads as the service's WSDL, so an error page is never kept.
        if (!m_settings.dataFolder.empty()) {
            std::filesystem::create_directories(m_settings.dataFolder, ec);
            // A failed cache write is only logged; the load still succeeds with the fetched text.
            const bool written = writeFileAtomic(cache, m_wsdl + "\r\n").ok;
            m_log.log(written ? "INITSOAP6 INITSOAP: True" : "INITSOAP6 cache not written");
        }
        result = true;
    }
    // Both branches reach this point; an empty cached file gives result true but leaves the
    // description empty.
    if (m_wsdl.empty()) {
        m_log.log("INITSOAP7 WSDL = empty, exit function!");
    } else {
        m_log.log("INITSOAP8 calling ParseWSDL");
        m_log.log("PARSEWSDL ");
        std::vector<std::string> errors;
        m_desc = parseWsdl(m_wsdl, &errors);
        // Each parse error goes both to the debug log and to the user.
        for (const auto& e : errors) {
            m_log.log("PARSEWSDL ERRORS: " + e);
            message(e);
        }
        m_log.log("PARSEWSDL EXIT");
    }
    co_return result;
}

// Writes the same block twice: line by line to the debug log, and as one fault-log entry whose
// lines are each redacted and flattened. The password is written as asterisks, and call() passes
// the response body as the text.
void SoapClient::logFault(const SoapFault& f, const std::string& envelope) {
    const std::string masked = "********";
    m_log.log("SET_HTTP ERROR " + timeText("%H:%M:%S"));
    m_log.log("SET_HTTP ERROR Application: " + std::to_string(kModelCode));
    m_log.log("SET_HTTP ERROR Key:" + m_auth.appKey);
    m_log.log("SET_HTTP ERROR USer:" + m_auth.username);
    m_log.log("SET_HTTP ERROR PW:" + masked);
    m_log.log("SET_HTTP ERROR Version:" + m_auth.version);
    m_log.log("SET_HTTP ERROR Data:");
    m_log.log(envelope);
    (void)f;
    // The first line of the entry joins the date and the time with a slash.
    m_log.appendFault({timeText("%Y-%m-%d") + "/" + timeText("%H:%M:%S"),
                       "Application: " + std::to_string(kModelCode), "Key:" + m_auth.appKey,
                       "USer:" + m_auth.username, "PW:" + masked, "Version:" + m_auth.version,
                       oneLine(envelope)});
}

// Nothing is thrown: every failure reports its message and returns a CallResult with ok false, and
// only a cancel sets cancelled.
Task<CallResult> SoapClient::call(int index, SoapParams params) {
    CallResult out;
    const CurrentCall cur = selectOperation(m_desc, index);
    // An incomplete selection is not fatal here: the server then refuses the call.
    const std::string envelope =
        buildEnvelope(m_desc, cur, methodNamespace(m_desc, cur.operation), params, m_auth);
    // Only the masked form is kept for lastRequest().
    m_lastRequest = maskPassword(envelope);

    m_log.log("SET_HTTP");
    m_log.log("SET_HTTP " + cur.binding.soapAction);
    HttpRequest req;
    req.method = "POST";
    // Calls go to "index.php" under the same base the WSDL was fetched from.
    req.url = m_settings.endpointBase + "index.php";
    req.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                   {"SOAPAction", "\"" + cur.binding.soapAction + "\""}};
    req.body = envelope;
    m_log.log("SET_HTTP " + req.url);
    HttpResponse r = co_await httpSend(std::move(req));

    if (r.error == HttpError::Cancelled) {
        m_log.log("SET_HTTP CANCELLED");
        out.cancelled = true;
        co_return out;
    }
    if (r.error != HttpError::None) {
        m_log.log("SET_HTTP ERROR");
        message("Oeps, an error occurred: " + std::to_string(kTransportErrorNumber) + " - " +
                r.errorText);
        co_return out;
    }
    // A non-200 status with no body cannot be parsed, so it is reported here with status and
    // reason. A non-200 status with a body is parsed first, because a SOAP fault can arrive that
    // way.
    if (r.status != 200 && r.body.empty()) {
        m_log.log("SET_HTTP ERROR");
        message("Oeps, an error occurred: " + std::to_string(r.status) + " - The server answered " +
                "HTTP " + std::to_string(r.status) + (r.reason.empty() ? "" : " " + r.reason) +
                " with an empty body (" + cur.operation + ").");
        co_return out;
    }
    ParsedResponse p = parseResponse(r.body);
    // At most the first 65536 bytes of the body go to the debug log.
    m_log.log("SET_HTTP RESPONSE:" +
              std::string(r.body.size() > 65536 ? r.body.substr(0, 65536) : r.body));
    if (p.kind == ParsedResponse::Kind::Fault) {
        m_log.log("SET_HTTP ERROR");
        // Fault fields are held in ISO-8859-1 and are converted back to UTF-8 for the message.
        message("FaultCode:   " + latin1ToUtf8(p.fault.code) + "\r\nFaultActor:  " +
                latin1ToUtf8(p.fault.actor) + "\r\nFaultString: " + latin1ToUtf8(p.fault.string) +
                "\r\nFaultDetail: " + latin1ToUtf8(p.fault.detail));
        logFault(p.fault, r.body);
        message("Oeps, an error occurred: " + std::to_string(r.status) + " - " +
                latin1ToUtf8(p.fault.string));
        co_return out;
    }
    if (p.kind == ParsedResponse::Kind::Bad) {
        m_log.log("SET_HTTP ERROR");
        // The number is the HTTP status when it is not 200, otherwise 1002.
        message("Oeps, an error occurred: " +
                std::to_string(r.status != 200 ? r.status : kResponseErrorNumber) + " - " +
                p.error);
        co_return out;
    }
    // A well-formed envelope that is not a fault is still refused when the status is not 200.
    if (r.status != 200) {
        message("Oeps, an error occurred: " + std::to_string(r.status) + " - The server answered " +
                "HTTP " + std::to_string(r.status) + ".");
        co_return out;
    }
    // The expected element is the output message's local name, or the operation plus "Response"
    // when none is known; for example, "getCountyInfo" with no output message expects
    // "getCountyInfoResponse".
    const std::string expected = unqualified(cur.outputMessage).empty()
                                     ? cur.operation + "Response"
                                     : unqualified(cur.outputMessage);
    if (p.element != expected) {
        message("Unexpected Return:" + p.element + " - " + cur.operation);
        co_return out;
    }
    out.ok = true;
    // The document is shared with the result, so the result node, a handle into it, stays valid
    // after ParsedResponse is gone.
    out.doc = std::move(p.doc);
    out.result = p.result;
    co_return out;
}

} // namespace zyr::rr
