/*
 * Builds SOAP 1.1 rpc/encoded request envelopes as text and checks response bodies with pugixml.
 * buildEnvelope writes the method element from a CurrentCall, a typed int element for each part
 * and an authInfo block shaped by the description; maskPassword blanks its password for logs.
 * parseResponse runs its checks in a fixed order (size, empty, encoding, XML, DOCTYPE, envelope
 * namespace, body, first element) and stops at the first that fails, dropping the document. Small
 * helpers cover local names, namespace lookup, nil detection, UTF-8 validation and
 * locale-independent number parsing.
 */
#include "rrimport/soapmessage.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zyr::rr {

namespace {

// Escapes the five XML special characters so values and namespace URIs can sit inside text and
// inside double-quoted attributes.
void escapeInto(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
            break;
        }
    }
}

void stringElement(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += " xsi:type=\"xsd:string\">";
    escapeInto(out, value);
    out += "</";
    out += name;
    out += '>';
}

void intElement(std::string& out, std::string_view name, std::int32_t v) {
    out += '<';
    out += name;
    out += " xsi:type=\"xsd:int\">";
    // std::to_string keeps the minus sign of a negative value.
    out += std::to_string(v);
    out += "</";
    out += name;
    out += '>';
}

// The element order follows the WSDL's authInfo type when it lists elements, else the fixed four.
// Known names get their values, "style" gets the auth style, and any other declared name is sent
// empty.
void authElement(std::string& out, const ServiceDescription& d, const AuthInfo& a) {
    out += "<authInfo xsi:type=\"tns:authInfo\">";
    const ComplexTypeEntry* t = d.complexType("authInfo");
    std::vector<std::string> names;
    if (t && !t->elements.empty()) {
        for (const auto& e : t->elements)
            names.push_back(e.name);
    } else {
        names = {"username", "password", "appKey", "version"};
    }
    for (const auto& n : names) {
        if (n == "username")
            stringElement(out, n, a.username);
        else if (n == "password")
            stringElement(out, n, a.password);
        else if (n == "appKey")
            stringElement(out, n, a.appKey);
        else if (n == "version")
            stringElement(out, n, a.version);
        else if (n == "style")
            stringElement(out, n, a.style);
        else
            stringElement(out, n, "");
    }
    out += "</authInfo>";
}

// Namespace URI bound to `prefix` at `n` (searching its ancestors).
std::string namespaceOf(pugi::xml_node n, std::string_view prefix) {
    // An empty prefix looks up the default namespace attribute "xmlns".
    const std::string attrName = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    // Walks up to the document, skipping non-element nodes; an unbound prefix gives an empty
    // string.
    for (; n; n = n.parent()) {
        if (n.type() != pugi::node_element) continue;
        if (const pugi::xml_attribute a = n.attribute(attrName.c_str())) return a.value();
    }
    return {};
}

std::string_view prefixOf(const pugi::xml_node& n) {
    std::string_view s = n.name();
    const auto c = s.find(':');
    return c == std::string_view::npos ? std::string_view() : s.substr(0, c);
}

pugi::xml_node firstElement(const pugi::xml_node& n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

bool isNil(const pugi::xml_node& n) {
    // Any attribute whose local name is "nil" decides, whatever its prefix. Only "true" or "1"
    // count as nil, and the first such attribute ends the search.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        const auto c = name.find(':');
        if ((c == std::string_view::npos ? name : name.substr(c + 1)) == "nil")
            return std::strcmp(a.value(), "true") == 0 || std::strcmp(a.value(), "1") == 0;
    }
    return false;
}

bool declaresLatin1(std::string_view bytes) {
    // Looks only at an XML declaration at byte 0, up to its "?>", compared case-insensitively;
    // without a declaration the body is not treated as Latin-1.
    if (bytes.substr(0, 5) != "<?xml") return false;
    const auto end = bytes.find("?>");
    if (end == std::string_view::npos) return false;
    std::string decl(bytes.substr(0, end));
    for (auto& ch : decl)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return decl.find("iso-8859-1") != std::string::npos || decl.find("latin1") != std::string::npos;
}

// Takes the text directly inside the first child element with that local name and converts it to
// ISO-8859-1; an absent field gives an empty string.
std::string fieldText(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == name)
            return utf8ToLatin1(c.child_value());
    return {};
}

} // namespace

std::string_view localName(const pugi::xml_node& n) {
    std::string_view s = n.name();
    const auto c = s.find(':');
    return c == std::string_view::npos ? s : s.substr(c + 1);
}

std::string methodNamespace(const ServiceDescription& d, const std::string& operation) {
    // Only "getCountyInfo" gets the trailing slash; every other operation uses the target
    // namespace as it is.
    return operation == "getCountyInfo" ? d.targetNamespace + "/" : d.targetNamespace;
}

std::string buildEnvelope(const ServiceDescription& d, const CurrentCall& call,
                          const std::string& methodNs, const SoapParams& params,
                          const AuthInfo& auth) {
    std::string out;
    out.reserve(1024);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"";
    out += kSoapEnvelopeNs;
    out += "\" xmlns:SOAP-ENC=\"";
    out += kSoapEncodingNs;
    out += "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:tns=\"";
    // The tns prefix binds the schema's target namespace when the WSDL declares one, else the
    // service's.
    escapeInto(out, d.schemaTargetNamespace.empty() ? d.targetNamespace : d.schemaTargetNamespace);
    out += "\" SOAP-ENV:encodingStyle=\"";
    out += kSoapEncodingNs;
    out += "\"><SOAP-ENV:Body><ns1:";
    out += call.operation;
    out += " xmlns:ns1=\"";
    escapeInto(out, methodNs);
    out += "\">";
    // With declared parts, the envelope follows their order and places authInfo wherever the WSDL
    // lists it; for example, parts ctid and authInfo with empty params send ctid as 0, then
    // authInfo.
    if (!call.inputParts.empty()) {
        for (const auto& p : call.inputParts) {
            if (p.name == "authInfo") {
                authElement(out, d, auth);
                continue;
            }
            const auto it = params.find(p.name);
            const std::int32_t v = it == params.end() ? 0 : it->second;
            intElement(out, p.name, v);
        }
    } else {
        // With no parts known, params go in the map's name order and authInfo comes last.
        for (const auto& [name, v] : params)
            intElement(out, name, v);
        authElement(out, d, auth);
    }
    out += "</ns1:";
    out += call.operation;
    out += "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return out;
}

std::string maskPassword(std::string_view envelope) {
    std::string out(envelope);
    std::size_t pos = 0;
    // Each "<password" tag keeps its attributes, and its content is replaced by eight asterisks.
    while ((pos = out.find("<password", pos)) != std::string::npos) {
        const auto open = out.find('>', pos);
        if (open == std::string::npos) break;
        // A self-closing tag has no content, so the search moves on past it.
        if (out[open - 1] == '/') {
            pos = open;
            continue;
        }
        const auto close = out.find("</password>", open);
        // An element with no closing tag is cut off after its tag and ended with the asterisks.
        if (close == std::string::npos) {
            out.erase(open + 1);
            out += "********";
            break;
        }
        out.replace(open + 1, close - open - 1, "********");
        // open + 9 is just past the asterisks, where the closing tag now starts.
        pos = open + 9;
    }
    return out;
}

ParsedResponse parseResponse(std::string_view bytes, std::size_t maxBytes) {
    ParsedResponse r;
    // The size check comes before any parsing, so an oversized body is never loaded.
    if (bytes.size() > maxBytes) {
        r.error = "The service's answer is too large (" + std::to_string(bytes.size()) + " bytes).";
        return r;
    }
    if (bytes.empty()) {
        r.error = "The service's answer is empty.";
        return r;
    }
    const bool latin1 = declaresLatin1(bytes);
    // A body declared as Latin-1 skips UTF-8 validation and is loaded as Latin-1; any other body
    // must be valid UTF-8.
    if (!latin1 && !validUtf8(bytes)) {
        r.error = "The service's answer is not valid UTF-8 text.";
        return r;
    }
    r.doc = std::make_shared<pugi::xml_document>();
    // parse_doctype keeps a DOCTYPE as a node so the loop below can find and refuse it.
    const unsigned opts = pugi::parse_default | pugi::parse_doctype;
    const pugi::xml_parse_result res = r.doc->load_buffer(
        bytes.data(), bytes.size(), opts, latin1 ? pugi::encoding_latin1 : pugi::encoding_utf8);
    if (!res) {
        r.error = std::string("The service's answer is not valid XML (") + res.description() +
                  " at byte " + std::to_string(res.offset) + ").";
        r.doc.reset();
        return r;
    }
    for (pugi::xml_node c = r.doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_doctype) {
            r.error = "The service's answer carries a document type declaration; it is not "
                      "accepted.";
            r.doc.reset();
            return r;
        }
    }
    const pugi::xml_node env = r.doc->document_element();
    // The root must be named Envelope, with its own prefix bound to the SOAP 1.1 envelope
    // namespace; a root with the right name in another namespace is refused.
    if (localName(env) != "Envelope" || namespaceOf(env, prefixOf(env)) != kSoapEnvelopeNs) {
        r.error = "The service's answer is not a SOAP 1.1 envelope.";
        r.doc.reset();
        return r;
    }
    pugi::xml_node body;
    // Every matching Body child is taken, so when there are several the last one wins.
    for (pugi::xml_node c = env.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == "Body" &&
            namespaceOf(c, prefixOf(c)) == kSoapEnvelopeNs)
            body = c;
    if (!body) {
        r.error = "The service's answer has no SOAP body.";
        r.doc.reset();
        return r;
    }
    const pugi::xml_node first = firstElement(body);
    if (!first) {
        r.error = "The service's answer has an empty SOAP body.";
        r.doc.reset();
        return r;
    }
    r.element = std::string(localName(first));
    // A fault is recognised by its local name alone, and its fields are also read by local name.
    if (r.element == "Fault") {
        r.kind = ParsedResponse::Kind::Fault;
        r.fault.code = fieldText(first, "faultcode");
        r.fault.actor = fieldText(first, "faultactor");
        r.fault.string = fieldText(first, "faultstring");
        r.fault.detail = fieldText(first, "detail");
        return r;
    }
    r.kind = ParsedResponse::Kind::Ok;
    const pugi::xml_node part = firstElement(first);
    // The result is the first element inside the response element; a missing one or an xsi:nil one
    // leaves result null.
    if (part && !isNil(part)) r.result = part;
    return r;
}

// Checks lead bytes and continuation bytes, then rejects overlong forms, values above U+10FFFF and
// surrogates. For example, C3 A9 decodes to 0xE9 and passes, while C0 80 decodes to 0 and fails as
// overlong.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off at the end of the text fails.
        if (i + static_cast<std::size_t>(len) > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

// Skips spaces and tabs, then takes an optional sign, digits and an optional fraction; anything
// after that ends the number, so " +12.5kHz" gives 12.5.
double leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            digits = true;
        }
    }
    // A text with no digit at all, such as "-" or ".", gives 0.
    if (!digits) return 0.0;
    // from_chars: independent of the C locale, which Qt sets from the desktop.
    std::string_view num = s.substr(start, i - start);
    // from_chars does not accept a leading plus, so it is dropped; a minus is kept.
    if (!num.empty() && num[0] == '+') num.remove_prefix(1);
    double v = 0.0;
    std::from_chars(num.data(), num.data() + num.size(), v);
    return v;
}

} // namespace zyr::rr
