/*
 * send() starts a GET or POST and records a Pending entry under a new id, holding the callback,
 * the size limit and a time-out timer. The timer, downloadProgress and cancel() all go through
 * abortWith(), which keeps the first reason and aborts the reply. Every path ends in finished,
 * which runs finish(). finish() removes the entry, sorts the outcome into a forced, TLS or network
 * error or an HTTP answer, and posts the callback to the event loop. The destructor clears
 * callbacks before aborting, so none fires afterwards.
 */
#include "platform/qt/qthttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace zyr {

QtHttpClient::QtHttpClient() : m_nam(new QNetworkAccessManager(&m_owner)) {
    // Redirects are followed only within the same scheme strength (never HTTPS -> HTTP).
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QtHttpClient::~QtHttpClient() {
    // Callbacks must not run into a half-destroyed owner: drop them, then abort.
    for (auto& [id, p] : m_pending) {
        // The callback is cleared and every reply connection cut before abort(); otherwise its
        // finished signal would reach finish() and queue the callback.
        p.done = nullptr;
        if (p.reply) {
            p.reply->disconnect();
            p.reply->abort();
            p.reply->deleteLater();
        }
    }
    m_pending.clear();
}

bool QtHttpClient::addTrustedCertificates(const QByteArray& pem) {
    const auto certs = QSslCertificate::fromData(pem, QSsl::Pem);
    // Certificates accumulate across calls; the result only tells whether this call's PEM parsed.
    m_extraCerts += certs;
    return !certs.isEmpty();
}

HttpRequestId QtHttpClient::send(HttpRequest request, std::function<void(HttpResponse)> done) {
    const HttpRequestId id = m_next++;
    QNetworkRequest req(QUrl(QString::fromStdString(request.url)));
    for (const auto& [k, v] : request.headers)
        req.setRawHeader(QByteArray::fromStdString(k), QByteArray::fromStdString(v));
    // Only when extra certificates exist does a request get its own configuration: the default one
    // plus those CAs.
    if (!m_extraCerts.isEmpty()) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.addCaCertificates(m_extraCerts);
        req.setSslConfiguration(conf);
    }
    QNetworkReply* reply = nullptr;
    // Any method other than exactly "POST" is sent as GET.
    if (request.method == "POST")
        reply = m_nam->post(req, QByteArray::fromStdString(request.body));
    else
        reply = m_nam->get(req);

    Pending& p = m_pending[id];
    p.reply = reply;
    p.done = std::move(done);
    p.maxBytes = request.maxResponseBytes;
    // Parented to the reply, so the timer is deleted along with the reply.
    p.timer = new QTimer(reply);
    p.timer->setSingleShot(true);
    QObject::connect(p.timer, &QTimer::timeout, &m_owner,
                     [this, id] { abortWith(id, HttpError::Timeout); });
    // A zero or negative time-out becomes 1 ms.
    p.timer->start(std::max(1, request.timeoutMs));

    QObject::connect(reply, &QNetworkReply::sslErrors, &m_owner,
                     [this, id](const QList<QSslError>& errors) {
                         // Reported, never ignored: the handshake fails after this.
                         auto it = m_pending.find(id);
                         // The text is only stored here; finish() reads it to classify the reply
                         // as a TLS error.
                         if (it == m_pending.end()) return;
                         QStringList texts;
                         for (const auto& e : errors)
                             texts << e.errorString();
                         it->second.tlsText = texts.join("; ");
                     });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &m_owner,
                     [this, id](qint64 received, qint64 total) {
                         auto it = m_pending.find(id);
                         if (it == m_pending.end()) return;
                         const auto limit = static_cast<qint64>(it->second.maxBytes);
                         // Received bytes over the limit, or an announced total over it, abort
                         // before the rest arrives.
                         if (received > limit || total > limit) abortWith(id, HttpError::TooLarge);
                     });
    QObject::connect(reply, &QNetworkReply::finished, &m_owner, [this, id] { finish(id); });
    return id;
}

void QtHttpClient::abortWith(HttpRequestId id, HttpError why) {
    auto it = m_pending.find(id);
    if (it == m_pending.end() || !it->second.reply) return;
    // Only the first reason is kept: a time-out followed by cancel() still reports Timeout.
    if (it->second.forced == HttpError::None) it->second.forced = why;
    it->second.reply->abort(); // emits finished
}

void QtHttpClient::cancel(HttpRequestId id) {
    abortWith(id, HttpError::Cancelled);
}

void QtHttpClient::finish(HttpRequestId id) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    // The entry is moved out and erased before anything else, so a repeated finished or a late
    // abortWith for this id finds nothing.
    Pending p = std::move(it->second);
    m_pending.erase(it);
    QNetworkReply* reply = p.reply;
    if (p.timer) p.timer->stop();

    HttpResponse r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute, meaning no HTTP answer arrived, the status is 0.
    r.status = status.isValid() ? status.toInt() : 0;
    r.reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    const auto err = reply->error();
    // A forced reason is checked before the reply's own error, because abort() leaves
    // OperationCanceledError on the reply.
    if (p.forced != HttpError::None) {
        r.error = p.forced;
        r.status = 0;
        switch (p.forced) {
        case HttpError::Timeout:
            r.errorText = "The server did not answer in time.";
            break;
        case HttpError::Cancelled:
            r.errorText = "Cancelled.";
            break;
        case HttpError::TooLarge:
            r.errorText = "The server's answer is too large.";
            break;
        default:
            r.errorText = reply->errorString().toStdString();
            break;
        }
    } else if (!p.tlsText.isEmpty() || err == QNetworkReply::SslHandshakeFailedError) {
        r.error = HttpError::Tls;
        r.status = 0;
        r.errorText =
            "TLS error: " + (p.tlsText.isEmpty() ? reply->errorString() : p.tlsText).toStdString();
    } else if (r.status == 0 && err != QNetworkReply::NoError) {
        switch (err) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
            r.error = HttpError::Connect;
            break;
        case QNetworkReply::TimeoutError:
            r.error = HttpError::Timeout;
            break;
        default:
            r.error = HttpError::Other;
            break;
        }
        r.errorText = reply->errorString().toStdString();
    } else {
        // An HTTP answer of any status: the caller judges it by status and body.
        const QByteArray body = reply->readAll();
        // The final body is checked again against maxBytes, which also covers an answer that
        // announced no total.
        if (static_cast<std::size_t>(body.size()) > p.maxBytes) {
            r.error = HttpError::TooLarge;
            r.status = 0;
            r.errorText = "The server's answer is too large.";
        } else {
            r.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
        }
    }
    reply->deleteLater();
    if (p.done) {
        // Never call back from inside send()/cancel(): queue it on the loop.
        QTimer::singleShot(0, &m_owner, [done = std::move(p.done), r = std::move(r)]() mutable {
            done(std::move(r));
        });
    }
}

} // namespace zyr
