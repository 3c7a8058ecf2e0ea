#pragma once
// The SOAP client of the RadioReference import: loads the WSDL (from the cache file
// "RR_Soap.wsdl" in the data folder, else by an HTTP GET, cached afterwards), and runs one
// call at a time: request envelope with authInfo, POST with the operation's SOAPAction,
// response checked (transport, XML, SOAP fault, expected element).
//
// Calls are coroutines over the HTTP interface: the caller's event loop keeps running while
// one is on its way, and cancel() ends the running request at once. Messages for the user
// go to the message sink, with the texts the window shows; the password appears in none of
// them and in no log.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/task.h"
#include "platform/http.h"
#include "rrimport/soaplog.h"
#include "rrimport/soapmessage.h"
#include "rrimport/wsdl.h"

namespace zyr::rr {

/// Where the service is and how the program identifies itself.
struct SoapSettings {
    std::string endpointBase = "https://api.radioreference.com/soap2/";
    std::string appKey = "58407296";
    std::string version = "4";
    int timeoutMs = 30000;
    std::filesystem::path dataFolder; // WSDL cache and fault log
};

inline constexpr const char* kDefaultEndpoint = "https://api.radioreference.com/soap2/";
inline constexpr const char* kDefaultAppKey = "58407296";
inline constexpr const char* kWsdlCacheName = "RR_Soap.wsdl";
inline constexpr const char* kFaultLogName = "faultlog.txt";
inline constexpr const char* kSoapLogName = "soaplog.txt";
inline constexpr int kModelCode = 250;

/// A message for the user. `title` is the box's title where it has one.
struct UserMessage {
    std::string text; // UTF-8
    bool error = true;
    std::string title;
};

/// The outcome of one call.
struct CallResult {
    bool ok = false;        // a response of the expected element arrived
    bool cancelled = false; // cancel() ended it
    std::shared_ptr<pugi::xml_document> doc;
    pugi::xml_node result; // first part; null = no data
};

class SoapClient {
public:
    SoapClient(HttpClient& http, SoapLog& log);

    SoapSettings& settings() { return m_settings; }
    const SoapSettings& settings() const { return m_settings; }
    void setCredentials(std::string user, std::string password);
    const std::string& user() const { return m_auth.username; }

    void setMessageSink(std::function<void(const UserMessage&)> sink) { m_sink = std::move(sink); }

    /// InitSoap: WSDL from the cache or the service, then parsed. False when it could not
    /// be had (the messages have been given).
    Task<bool> initSoap();
    /// Uses `wsdlText` as if it had been loaded (tests, benchmarks).
    void setWsdl(std::string_view wsdlText);

    /// One call of operation `index` with its own parameters.
    Task<CallResult> call(int index, SoapParams params);

    /// Ends the running request; its call returns with `cancelled`.
    void cancel();
    bool busy() const { return m_running != 0; }

    const ServiceDescription& description() const { return m_desc; }
    const std::string& wsdlText() const { return m_wsdl; }
    const std::string& lastRequest() const { return m_lastRequest; } // password masked

private:
    Task<HttpResponse> httpSend(HttpRequest req);
    void message(const std::string& text, bool error = true, const std::string& title = {});
    void logFault(const SoapFault& f, const std::string& envelope);

    HttpClient& m_http;
    SoapLog& m_log;
    SoapSettings m_settings;
    AuthInfo m_auth;
    ServiceDescription m_desc;
    std::string m_wsdl;
    std::string m_lastRequest;
    std::function<void(const UserMessage&)> m_sink;
    HttpRequestId m_running = 0;
    bool m_cancelRequested = false;
};

} // namespace zyr::rr
