#pragma once
// HTTP on QNetworkAccessManager. Every request has its own time-out timer (the whole
// request, so a server that accepts and never answers is reported too) and a size limit
// checked while the answer arrives. TLS errors are reported as HttpError::Tls and never
// ignored; extra trusted certificates can be added (a private CA, or a test server's).

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <memory>
#include <unordered_map>

#include "platform/http.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zyr {

class QtHttpClient final : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    HttpRequestId send(HttpRequest request, std::function<void(HttpResponse)> done) override;
    void cancel(HttpRequestId id) override;

    /// Certificates trusted beside the system's own (PEM text); false when none parsed.
    bool addTrustedCertificates(const QByteArray& pem);

private:
    struct Pending {
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
        std::function<void(HttpResponse)> done;
        std::size_t maxBytes = 0;
        HttpError forced = HttpError::None; // why we aborted it ourselves
        QString tlsText;
    };
    void finish(HttpRequestId id);
    void abortWith(HttpRequestId id, HttpError why);

    QObject m_owner;
    QNetworkAccessManager* m_nam = nullptr;
    QList<QSslCertificate> m_extraCerts;
    HttpRequestId m_next = 1;
    std::unordered_map<HttpRequestId, Pending> m_pending;
};

} // namespace zyr
