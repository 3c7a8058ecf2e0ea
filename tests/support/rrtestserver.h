#pragma once
// A small HTTP server of the test suite's own, on 127.0.0.1 only, standing in for the
// RadioReference web service: GET "...?wsdl" gives the WSDL, POST ".../index.php" answers
// SOAP calls from a table of canned responses. Like the real service it refuses (HTTP 500,
// empty body) an envelope that lacks any part its WSDL declares, and answers a wrong
// password with a fault. Optionally it speaks TLS (QSslServer) with a given certificate.

#include <QObject>
#include <QSslConfiguration>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rrimport/wsdl.h"

class QTcpServer;
class QTcpSocket;

namespace zyr::test {

class RrTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool never = false; // accept the request and never answer
    };
    struct Request {
        std::string method, path, soapAction, operation, body;
        std::map<std::string, std::string> params; // part name -> text
        std::vector<std::string> missingParts;
        std::string password;
    };

    RrTestServer();
    ~RrTestServer();
    RrTestServer(const RrTestServer&) = delete;
    RrTestServer& operator=(const RrTestServer&) = delete;

    /// Listens on 127.0.0.1 (any free port); with `tls`, as an HTTPS server.
    bool listen(const QSslConfiguration* tls = nullptr);
    quint16 port() const;
    /// "http://127.0.0.1:PORT/soap2/" (https with TLS).
    std::string baseUrl() const;

    /// The WSDL served and used to check the parts of each request.
    void setWsdl(const std::string& text);
    /// Canned answer for "operation" or "operation:part=value" (the latter wins).
    void route(const std::string& key, Reply reply);
    void routeFile(const std::string& key, const std::filesystem::path& file);
    /// The expected password; any other gets `fault` (HTTP 500).
    void setPassword(const std::string& password, Reply fault);

    const std::vector<Request>& requests() const { return m_requests; }
    int wsdlGets() const { return m_wsdlGets; }

private:
    void onConnection();
    void onReadable(QTcpSocket* s);
    Reply handle(Request& req);

    QObject m_owner;
    QTcpServer* m_server = nullptr;
    bool m_tls = false;
    std::string m_wsdl;
    rr::ServiceDescription m_desc;
    std::map<std::string, Reply> m_routes;
    std::string m_password;
    Reply m_fault;
    bool m_checkPassword = false;
    std::vector<Request> m_requests;
    int m_wsdlGets = 0;
    std::map<QTcpSocket*, std::string> m_buffers;
};

/// The real service's files (../shared/fixtures/radioreference), or an empty path when
/// they are not beside the repository.
std::filesystem::path realRrFixtures();
/// The hand-made files of tests/fixtures/rr.
std::filesystem::path ownRrFixtures();

/// Routes every operation the import uses to the hand-made files (and their WSDL).
void routeOwnFixtures(RrTestServer& s);
/// Routes the operations to the real v18 responses and WSDL (P25 system 6673, EDACS 220).
/// False when those files are absent.
bool routeRealFixtures(RrTestServer& s);

} // namespace zyr::test
