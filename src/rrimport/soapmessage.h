#pragma once
// The two ends of one SOAP 1.1 rpc/encoded call: the request envelope (the operation's own
// parts, then `authInfo`) and the checked response (an envelope of the SOAP 1.1 namespace,
// a fault, or the expected response element with its first part).
//
// Responses are outside input: they are size-limited, must be UTF-8 unless their prolog
// declares ISO-8859-1, and may carry no DOCTYPE (so no entity is ever declared or expanded).

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rrimport/wsdl.h"
#include "store/textutil.h"

namespace zyr::rr {

inline constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoapEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::size_t kMaxResponseBytes = 16u * 1024 * 1024;

/// The login block sent with every call.
struct AuthInfo {
    std::string username; // UTF-8
    std::string password; // UTF-8; never logged
    std::string appKey;
    std::string version;
    std::string style = "rpc";
};

/// The operation's own parameter values by part name (all are 32-bit integers).
using SoapParams = std::map<std::string, std::int32_t>;

/// The request envelope. Every input part the WSDL declares is sent: a part without a value
/// in `params` is sent as 0 ("all" for the service's filters). The method element carries
/// `methodNamespace`; `authInfo` holds every element the WSDL's authInfo type declares.
/// Without a description (no parts known) `params` are sent in name order, then authInfo.
std::string buildEnvelope(const ServiceDescription& d, const CurrentCall& call,
                          const std::string& methodNamespace, const SoapParams& params,
                          const AuthInfo& auth);

/// The method namespace of an operation: the target namespace, with a "/" after it for
/// "getCountyInfo" (the service expects it so).
std::string methodNamespace(const ServiceDescription& d, const std::string& operation);

/// An envelope text with the password element's content replaced by asterisks.
std::string maskPassword(std::string_view envelope);

struct SoapFault {
    std::string code, actor, string, detail; // ISO-8859-1
};

struct ParsedResponse {
    enum class Kind { Ok, Fault, Bad };
    Kind kind = Kind::Bad;
    std::string error;   // Bad: a readable reason
    SoapFault fault;     // Fault
    std::string element; // local name of the body's first element
    std::shared_ptr<pugi::xml_document> doc;
    pugi::xml_node result; // the first part; null when missing or xsi:nil
};

/// Checks and parses a response body.
ParsedResponse parseResponse(std::string_view bytes, std::size_t maxBytes = kMaxResponseBytes);

/// Local name of an element ("ns1:getUserDataResponse" -> "getUserDataResponse").
std::string_view localName(const pugi::xml_node& n);

// The store's encoding: latin1ToUtf8 / utf8ToLatin1 of store/textutil.
using zyr::latin1ToUtf8;
using zyr::utf8ToLatin1;
/// True when `s` is well-formed UTF-8.
bool validUtf8(std::string_view s);
/// The number a text starts with ("851.0125" -> 851.0125, "" or "x" -> 0).
double leadingNumber(std::string_view s);

} // namespace zyr::rr
