/*
 * Stands in for the RadioReference service over plain HTTP or TLS, serving canned SOAP answers to
 * the tests. Each accepted socket gets a buffer in m_buffers that onReadable fills until a whole
 * request (head plus Content-Length body) is in. handle then checks the request against the WSDL
 * parsed by setWsdl and the password set by setPassword, and picks an answer from m_routes. The
 * reply is sent with "Connection: close" and the socket is disconnected, so each connection
 * carries one request.
 */
#include "support/rrtestserver.h"

#include <QHostAddress>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "rrimport/soapmessage.h"

namespace zyr::test {

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Only 200, 404 and 500 get their standard reason phrase; any other status is sent with the word
// "Status".
std::string reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values;
// header names are matched in lower case with it.
std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

RrTestServer::RrTestServer() = default;

// The server and every accepted socket are children of m_owner, so they are deleted with it after
// this body has closed the listener.
RrTestServer::~RrTestServer() {
    if (m_server) m_server->close();
}

// Port 0 lets the system choose a free port; port() reports the one taken.
bool RrTestServer::listen(const QSslConfiguration* tls) {
    if (tls) {
        auto* s = new QSslServer(&m_owner);
        s->setSslConfiguration(*tls);
        m_server = s;
        m_tls = true;
    } else {
        m_server = new QTcpServer(&m_owner);
    }
    QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, &m_owner,
                     [this] { onConnection(); });
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 RrTestServer::port() const {
    return m_server ? m_server->serverPort() : 0;
}

std::string RrTestServer::baseUrl() const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) +
           "/soap2/";
}

void RrTestServer::setWsdl(const std::string& text) {
    m_wsdl = text;
    m_desc = rr::parseWsdl(text);
}

void RrTestServer::route(const std::string& key, Reply reply) {
    m_routes[key] = std::move(reply);
}

void RrTestServer::routeFile(const std::string& key, const std::filesystem::path& file) {
    route(key, Reply{200, slurp(file), false});
}

void RrTestServer::setPassword(const std::string& password, Reply fault) {
    m_password = password;
    m_fault = std::move(fault);
    m_checkPassword = true;
}

// Drains every queued connection, since one signal may stand for several. A socket's buffer is
// erased and the socket freed only when it disconnects.
void RrTestServer::onConnection() {
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        s->setParent(&m_owner);
        m_buffers[s] = {};
        QObject::connect(s, &QTcpSocket::readyRead, &m_owner, [this, s] { onReadable(s); });
        QObject::connect(s, &QTcpSocket::disconnected, &m_owner, [this, s] {
            m_buffers.erase(s);
            s->deleteLater();
        });
    }
}

// Input accumulates across readyRead signals. Nothing happens until the blank line ending the head
// is in, and then until the body is complete. For example, with the blank line found at 100 and
// "Content-Length: 250", the buffer must hold 100 + 4 + 250 = 354 bytes. Without a Content-Length
// the body is taken as empty.
void RrTestServer::onReadable(QTcpSocket* s) {
    std::string& buf = m_buffers[s];
    const QByteArray in = s->readAll();
    buf.append(in.constData(), static_cast<std::size_t>(in.size()));
    const auto headEnd = buf.find("\r\n\r\n");
    if (headEnd == std::string::npos) return;
    const std::string head = buf.substr(0, headEnd);
    std::size_t length = 0;
    Request req;
    std::istringstream hs(head);
    std::string line;
    // The request line gives the method and path; the remaining lines are headers, read with the
    // name lowercased and leading spaces dropped from the value.
    std::getline(hs, line);
    {
        std::istringstream ls(line);
        ls >> req.method >> req.path;
    }
    while (std::getline(hs, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto c = line.find(':');
        if (c == std::string::npos) continue;
        const std::string name = lower(line.substr(0, c));
        std::string value = line.substr(c + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (name == "content-length") length = std::stoul(value);
        if (name == "soapaction") req.soapAction = value;
    }
    if (buf.size() < headEnd + 4 + length) return;
    req.body = buf.substr(headEnd + 4, length);
    // The buffer is emptied once a request is taken, so any bytes after its body are discarded.
    buf.clear();

    Reply reply = handle(req);
    // Recorded after handle, so the stored request also holds the operation, parts, password and
    // missing parts that handle filled in.
    m_requests.push_back(req);
    if (reply.never) return; // keep the connection, say nothing
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) +
                      "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      reply.body;
    s->write(out.data(), static_cast<qint64>(out.size()));
    // Closing right after the write still lets Qt send the queued reply bytes first.
    s->disconnectFromHost();
}

// A GET answers only a path holding "?wsdl", counted in m_wsdlGets; a "wsdl" route overrides the
// text given to setWsdl. A POST must name index.php and carry parseable XML. Its Body is found
// among the envelope's children by local name, the Body's first child is taken as the operation,
// and each child of that becomes a part name mapped to its text.
RrTestServer::Reply RrTestServer::handle(Request& req) {
    if (req.method == "GET") {
        if (req.path.find("?wsdl") == std::string::npos) return {404, "", false};
        ++m_wsdlGets;
        if (auto it = m_routes.find("wsdl"); it != m_routes.end()) return it->second;
        return {200, m_wsdl, false};
    }
    if (req.method != "POST" || req.path.find("index.php") == std::string::npos)
        return {404, "", false};
    pugi::xml_document doc;
    if (!doc.load_buffer(req.body.data(), req.body.size())) return {500, "", false};
    pugi::xml_node body;
    for (pugi::xml_node c : doc.document_element().children())
        if (rr::localName(c) == "Body") body = c;
    pugi::xml_node method = body.first_child();
    req.operation = std::string(rr::localName(method));
    for (pugi::xml_node p : method.children())
        req.params[std::string(rr::localName(p))] = p.child_value();
    // pugixml gives an empty string when authInfo or password is absent, so such a request
    // compares as an empty password.
    req.password = method.child("authInfo").child_value("password");

    // The real service: a missing part or a wrong SOAPAction is HTTP 500 with no body.
    const rr::CurrentCall call = [&] {
        // An operation name not found among the known operations leaves a default CurrentCall.
        for (int i = 0; i < rr::kOperationCount; ++i)
            if (rr::operationName(i) == req.operation) return rr::selectOperation(m_desc, i);
        return rr::CurrentCall{};
    }();
    for (const auto& part : call.inputParts)
        if (!req.params.count(part.name)) req.missingParts.push_back(part.name);
    if (!call.complete || !req.missingParts.empty()) return {500, "", false};
    std::string action = req.soapAction;
    // One pair of surrounding quotes is removed, e.g. "\"urn#getTag\"" becomes "urn#getTag",
    // before comparison with the binding's action.
    if (action.size() >= 2 && action.front() == '"') action = action.substr(1, action.size() - 2);
    if (action != call.binding.soapAction) return {500, "", false};
    // The password is checked only after the envelope passes, so a malformed call gets the empty
    // 500 even with a wrong password.
    if (m_checkPassword && req.password != m_password) return m_fault;

    // Part-value routes are tried before the plain operation route, in the map's order of part
    // names, and the first match wins. For example, getTrsDetails with sid 5002 finds
    // "getTrsDetails:sid=5002". With no route at all the answer is an empty 500.
    for (const auto& [name, value] : req.params) {
        auto it = m_routes.find(req.operation + ":" + name + "=" + value);
        if (it != m_routes.end()) return it->second;
    }
    if (auto it = m_routes.find(req.operation); it != m_routes.end()) return it->second;
    return {500, "", false};
}

// One known response file is probed; the error_code form keeps a missing folder from throwing, and
// an empty path tells callers to skip.
std::filesystem::path realRrFixtures() {
    const std::filesystem::path p = std::filesystem::path(ZYR_FIXTURES_DIR) / "radioreference";
    std::error_code ec;
    return std::filesystem::exists(p / "soap_responses_v18" / "trs_talkgroups_p25.xml", ec)
               ? p
               : std::filesystem::path();
}

std::filesystem::path ownRrFixtures() {
    return std::filesystem::path(ZYR_SOURCE_DIR) / "tests" / "fixtures" / "rr";
}

void routeOwnFixtures(RrTestServer& s) {
    const auto d = ownRrFixtures();
    s.setWsdl(slurp(d / "mini.wsdl"));
    s.routeFile("getUserData", d / "user_data.xml");
    s.routeFile("getTrsType", d / "trs_types.xml");
    s.routeFile("getTrsFlavor", d / "trs_flavors.xml");
    s.routeFile("getTrsVoice", d / "trs_voices.xml");
    s.routeFile("getMode", d / "modes.xml");
    s.routeFile("getTag", d / "tags.xml");
    s.routeFile("getCountryInfo", d / "country_info.xml");
    s.routeFile("getStateInfo", d / "state_info.xml");
    s.routeFile("getCountyInfo", d / "county_info.xml");
    s.routeFile("getAgencyInfo", d / "agency_info.xml");
    s.routeFile("getSubcatFreqs", d / "subcat_freqs.xml");
    s.routeFile("getTrsDetails", d / "trs_details.xml");
    s.routeFile("getTrsDetails:sid=5002", d / "trs_details_uhf.xml");
    s.routeFile("getTrsSites", d / "trs_sites.xml");
    s.routeFile("getTrsTalkgroupCats", d / "trs_cats.xml");
    s.routeFile("getTrsTalkgroups", d / "trs_talkgroups.xml");
    // Any password other than "secret" receives the fault file's body with status 500.
    s.setPassword("secret", RrTestServer::Reply{500, slurp(d / "fault_auth.xml"), false});
}

bool routeRealFixtures(RrTestServer& s) {
    const auto root = realRrFixtures();
    if (root.empty()) return false;
    const auto v = root / "soap_responses_v18";
    s.setWsdl(slurp(root / "rr_soap2_v3_rpc_2009.wsdl"));
    s.routeFile("getUserData", v / "user_data.xml");
    s.routeFile("getTrsType", v / "trs_types.xml");
    s.routeFile("getTrsFlavor", v / "trs_flavors.xml");
    s.routeFile("getTrsVoice", v / "trs_voices.xml");
    // No captures of these two: the hand-made ones stand in.
    s.routeFile("getMode", ownRrFixtures() / "modes.xml");
    s.routeFile("getTag", ownRrFixtures() / "tags.xml");
    s.routeFile("getCountryInfo", v / "country_info.xml");
    s.routeFile("getStateInfo", v / "state_info.xml");
    s.routeFile("getCountyInfo", v / "county_info.xml");
    s.routeFile("getTrsDetails", v / "trs_details_p25.xml");
    s.routeFile("getTrsSites", v / "trs_sites_p25.xml");
    s.routeFile("getTrsTalkgroupCats", v / "trs_talkgroup_cats_p25.xml");
    s.routeFile("getTrsTalkgroups", v / "trs_talkgroups_p25.xml");
    // These sid=220 keys take precedence over the plain routes above only for requests carrying
    // that system id.
    s.routeFile("getTrsDetails:sid=220", v / "trs_details_edacs.xml");
    s.routeFile("getTrsSites:sid=220", v / "trs_sites_edacs.xml");
    s.routeFile("getTrsTalkgroups:sid=220", v / "trs_talkgroups_edacs.xml");
    // No category capture for the EDACS system: an empty list, as the service gives one.
    s.route("getTrsTalkgroupCats:sid=220",
            RrTestServer::Reply{
                200,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                "<ns1:getTrsTalkgroupCatsResponse xmlns:ns1=\"http://api.radioreference.com/"
                "soap2\"><return/></ns1:getTrsTalkgroupCatsResponse></SOAP-ENV:Body>"
                "</SOAP-ENV:Envelope>",
                false});
    s.setPassword("secret", RrTestServer::Reply{500, slurp(v / "fault_auth.xml"), false});
    return true;
}

} // namespace zyr::test
