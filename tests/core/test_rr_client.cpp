// The SOAP client and the service operations against a local HTTP(S) server on 127.0.0.1:
// WSDL fetch and cache, every declared part sent, faults, transport errors, time-out,
// cancel, bad answers, and the real v18 answers where they are beside the repository.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <filesystem>
#include <optional>

#include "platform/qt/qthttp.h"
#include "rrimport/bankbuilder.h"
#include "rrimport/rrservice.h"
#include "rrimport/soapclient.h"
#include "store/bankstore.h"
#include "support/rrtestserver.h"
#include "support/testsupport.h"

using namespace zyr;
using namespace zyr::rr;
namespace fs = std::filesystem;

namespace {

// Helpers here drive the client's coroutines to completion on a single lazily built
// QCoreApplication, and a Rig bundles a temp home, a local test server, the Qt HTTP client, the
// SOAP log, the SoapClient and the RrService built on it. Each test builds a fresh Rig, calls
// initSoap first so the service description is loaded, then runs service calls. It checks their
// results, the user messages collected through the message sink, the requests the server recorded
// and the files written under the temp home. The server's routes are replaced per case to inject
// faults, bad bodies, stalls and TLS.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_rr_client";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}

// Wraps any Task<T> as a Task<void> that stores the awaited value in out, so startDetached can run
// it. If the task throws, the exception skips the assignment and out stays empty.
template <typename T> Task<void> into(Task<T> t, std::optional<T>& out) {
    out = co_await t;
}

// Runs a task on the event loop until it ends (bounded).
template <typename T> T run(Task<T> t, int maxMs = 15000) {
    // Ensures the application exists before any event processing or Qt network work.
    app();
    std::optional<T> result;
    bool done = false;
    // The completion callback ignores the exception pointer. A throwing task ends with done set
    // and result empty.
    startDetached(into(std::move(t), result), [&](std::exception_ptr) { done = true; });
    QElapsedTimer timer;
    timer.start();
    // Pumps events in 20 ms slices, so the call's network I/O and timers make progress. The loop
    // stops at the bound even if the task never finishes.
    while (!done && timer.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // EXPECT rather than ASSERT, because a value must still be returned. A call that is unfinished
    // or that threw yields T{}, which is false for bool results.
    EXPECT_TRUE(done) << "the call did not end";
    return result ? *result : T{};
}

// One client against one server, with the program folder and data folder in a temp dir.
struct Rig {
    // The comma expression calls app() during member initialisation. Members are built in
    // declaration order, so the application exists before http is constructed.
    bool appReady = (app(), true); // before any Qt network object
    test::TempHome home;
    test::RrTestServer server;
    QtHttpClient http;
    // The first path is the SOAP traffic log. The second is the fault log in the data folder,
    // which later tests read back.
    SoapLog log{home.file("soaplog.txt"), home.path() / "data" / kFaultLogName};
    SoapClient client{http, log};
    RrService service{client};
    std::vector<UserMessage> messages;

    explicit Rig(bool real = false, const QSslConfiguration* tls = nullptr) {
        app();
        if (real)
            test::routeRealFixtures(server);
        else
            test::routeOwnFixtures(server);
        // A null tls gives plain HTTP. A configuration makes the server speak HTTPS with that
        // certificate and key.
        EXPECT_TRUE(server.listen(tls));
        // The endpoint points at the local server's base URL. Tests may overwrite it after
        // construction, as the unreachable-port case does.
        client.settings().endpointBase = server.baseUrl();
        client.settings().dataFolder = home.path() / "data";
        client.settings().timeoutMs = 5000;
        client.setCredentials("tester", "secret");
        // Captures this, so the Rig must outlive every call that can emit messages. Each test
        // keeps the Rig on the stack around its calls.
        client.setMessageSink([this](const UserMessage& m) { messages.push_back(m); });
    }
    std::string allMessages() const {
        std::string s;
        for (const auto& m : messages)
            s += m.text + "\n";
        return s;
    }
};

std::string slurp(const fs::path& p) {
    return test::readFileBytes(p);
}

} // namespace

TEST(RrClient, LoginWalkAndEveryPartSent) {
    Rig rig;
    rig.log.setEnabled(true);
    // initSoap fetches the WSDL from the server once and writes the cache file into the data
    // folder.
    ASSERT_TRUE(run(rig.client.initSoap()));
    EXPECT_EQ(rig.server.wsdlGets(), 1);
    EXPECT_TRUE(fs::exists(rig.home.path() / "data" / kWsdlCacheName));
    // The own WSDL fixture declares 15 port operations. The real one checked in the last test
    // declares 30.
    EXPECT_EQ(rig.client.description().portOperations.size(), 15u);

    ASSERT_TRUE(run(rig.service.getUserData()));
    EXPECT_EQ(rig.service.data().user.subExpireDate, "01-31-2030");
    ASSERT_TRUE(run(rig.service.getLookupTables()));
    EXPECT_EQ(rig.service.data().trsTypes.size(), 4u);
    EXPECT_EQ(rig.service.data().modes.size(), 3u);
    EXPECT_EQ(rig.service.data().tags.size(), 2u);
    ASSERT_TRUE(run(rig.service.getCountryInfo(1)));
    EXPECT_EQ(rig.service.data().states.size(), 2u);
    ASSERT_TRUE(run(rig.service.getStateInfo(91)));
    EXPECT_EQ(rig.service.data().stateInfo.counties.size(), 2u);
    ASSERT_TRUE(run(rig.service.getCountyInfo(801)));
    EXPECT_EQ(rig.service.data().countyInfo.countyName, "Alpha");
    ASSERT_TRUE(run(rig.service.getTrsSites(5001)));
    ASSERT_TRUE(run(rig.service.getTrsDetails(5001)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroupCats(5001)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroups(5001)));
    const auto& cats = rig.service.data().talkgroupCategories;
    // Position 1 is the "All" category. The other two are listed categories holding 3 and 1
    // talkgroups.
    ASSERT_EQ(cats.size(), 3u); // two listed, and "All" for the talkgroup of no listed category
    EXPECT_EQ(cats[0].talkgroups.size(), 3u);
    EXPECT_EQ(cats[1].tgCname, "All");
    EXPECT_EQ(cats[1].talkgroups.size(), 2u);
    EXPECT_EQ(cats[2].talkgroups.size(), 1u);
    std::vector<FrequencyEntry> freqs;
    // getSubcatFreqs fills the caller's vector and returns a result whose ok field is tested,
    // unlike the bool-returning calls above.
    EXPECT_TRUE(run(rig.service.getSubcatFreqs(601, freqs)).ok);
    EXPECT_EQ(freqs.size(), 4u);
    EXPECT_TRUE(rig.messages.empty()) << rig.allMessages();

    // The server refused nothing: every declared part, the right SOAPAction.
    for (const auto& r : rig.server.requests()) {
        // Only POSTs are SOAP calls. The WSDL fetch appears among the requests as a non-POST and
        // is skipped.
        if (r.method != "POST") continue;
        EXPECT_TRUE(r.missingParts.empty()) << r.operation;
        EXPECT_EQ(r.soapAction, "\"http://api.radioreference.com/soap2#" + r.operation + "\"");
    }
    // getCountyInfo went out with its namespace ending in "/".
    const auto& reqs = rig.server.requests();
    const auto county = std::find_if(reqs.begin(), reqs.end(),
                                     [](const auto& r) { return r.operation == "getCountyInfo"; });
    ASSERT_NE(county, reqs.end());
    EXPECT_NE(county->body.find("xmlns:ns1=\"http://api.radioreference.com/soap2/\""),
              std::string::npos);

    // The password is in no log.
    EXPECT_EQ(slurp(rig.home.file("soaplog.txt")).find("secret"), std::string::npos);

    // A second start uses the cache, however old, without asking the server.
    SoapClient again(rig.http, rig.log);
    again.settings() = rig.client.settings();
    ASSERT_TRUE(run(again.initSoap()));
    EXPECT_EQ(rig.server.wsdlGets(), 1);
    EXPECT_EQ(again.description().portOperations.size(), 15u);
}

TEST(RrClient, CacheOfSeveralLinesIsJoined) {
    Rig rig;
    fs::create_directories(rig.home.path() / "data");
    // Writes the multi-line fixture straight into the cache before any fetch, so initSoap has to
    // load it from disk.
    test::writeFileBytes(rig.home.path() / "data" / kWsdlCacheName,
                         slurp(test::ownRrFixtures() / "mini.wsdl"));
    ASSERT_TRUE(run(rig.client.initSoap()));
    EXPECT_EQ(rig.server.wsdlGets(), 0);
    // Loading a cache that has line breaks keeps the WSDL text as a single line.
    EXPECT_EQ(rig.client.wsdlText().find('\n'), std::string::npos);
    EXPECT_EQ(rig.client.description().portOperations.size(), 15u);
}

TEST(RrClient, AuthFaultGivesTheFaultMessageAndNoPassword) {
    Rig rig;
    rig.log.setEnabled(true);
    ASSERT_TRUE(run(rig.client.initSoap()));
    // Credentials are switched after initSoap, so only the getUserData call meets the auth fault.
    rig.client.setCredentials("tester", "wrong-pass");
    EXPECT_FALSE(run(rig.service.getUserData()));
    // The first message is the fault's four fields joined with CRLF. The second is the short error
    // line built from the HTTP status and fault string.
    ASSERT_EQ(rig.messages.size(), 2u);
    EXPECT_EQ(rig.messages[0].text,
              "FaultCode:   AUTH\r\nFaultActor:  \r\nFaultString: Bad user name or password "
              "(test).\r\nFaultDetail: ");
    EXPECT_EQ(rig.messages[1].text,
              "Oeps, an error occurred: 500 - Bad user name or password (test).");
    const std::string faults = slurp(rig.home.path() / "data" / kFaultLogName);
    // The fault entry is exactly seven lines. The user name is written after the "USer:" label as
    // spelled here, and the password is masked with asterisks.
    EXPECT_EQ(std::count(faults.begin(), faults.end(), '\n'), 7);
    EXPECT_NE(faults.find("USer:tester"), std::string::npos);
    EXPECT_NE(faults.find("PW:********"), std::string::npos);
    EXPECT_NE(faults.find("Application: 250"), std::string::npos);
    EXPECT_EQ(faults.find("wrong-pass"), std::string::npos);
    EXPECT_EQ(slurp(rig.home.file("soaplog.txt")).find("wrong-pass"), std::string::npos);
}

TEST(RrClient, TransportFailuresAndBadAnswers) {
    const std::string userData = slurp(test::ownRrFixtures() / "user_data.xml");
    std::string nonUtf8 = userData;
    // Keeps the length at 6 bytes but puts in byte 0xFF, which can never appear in UTF-8, so only
    // the encoding check can reject the answer.
    nonUtf8.replace(nonUtf8.find("tester"), 6,
                    "t\xff"
                    "ster");
    struct Case {
        const char* what;
        test::RrTestServer::Reply reply;
        const char* expect;
    };
    // Each case pairs a server reply (status, body, flag) with a fragment that must appear among
    // the user messages.
    const std::vector<Case> cases = {
        {"empty 500",
         {500, "", false},
         "Oeps, an error occurred: 500 - The server answered HTTP 500"},
        {"truncated", {200, userData.substr(0, 300), false}, "not valid XML"},
        {"wrong namespace",
         {200,
          "<e:Envelope xmlns:e=\"urn:other\"><e:Body><getUserDataResponse/></e:Body></e:Envelope>",
          false},
         "not a SOAP 1.1 envelope"},
        {"missing body element",
         {200,
          "<S:Envelope "
          "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body/></S:Envelope>",
          false},
         "empty SOAP body"},
        {"non-UTF-8", {200, nonUtf8, false}, "not valid UTF-8"},
        {"huge", {200, std::string(kMaxResponseBytes + 10, ' '), false}, "too large"},
        {"other operation's answer",
         {200, slurp(test::ownRrFixtures() / "trs_types.xml"), false},
         "Unexpected Return:getTrsTypeResponse - getUserData"},
    };
    for (const auto& c : cases) {
        Rig rig;
        ASSERT_TRUE(run(rig.client.initSoap()));
        rig.server.route("getUserData", c.reply);
        BankStore store;
        store.clearForStart();
        const BankStore before = store;
        EXPECT_FALSE(run(rig.service.getUserData())) << c.what;
        EXPECT_NE(rig.allMessages().find(c.expect), std::string::npos)
            << c.what << ": " << rig.allMessages();
        // A failed call must leave the user data unfilled.
        EXPECT_TRUE(rig.service.data().user.subExpireDate.empty()) << c.what;
        for (int b = 0; b < kBankCount; ++b)
            for (int r = 0; r < kRowCount; ++r)
                ASSERT_EQ(store.row(b, r), before.row(b, r));
    }
}

TEST(RrClient, TimeOutAndCancel) {
    {
        Rig rig;
        ASSERT_TRUE(run(rig.client.initSoap()));
        // With the third reply field set, the server sends nothing back before the client's limit.
        // Both blocks here rely on that stall.
        rig.server.route("getUserData", {200, "", true});
        // The 300 ms client limit is well inside run's 15 s bound, so the time-out message rather
        // than the loop bound ends the call.
        rig.client.settings().timeoutMs = 300;
        EXPECT_FALSE(run(rig.service.getUserData()));
        EXPECT_NE(rig.allMessages().find("did not answer in time"), std::string::npos)
            << rig.allMessages();
    }
    {
        Rig rig;
        ASSERT_TRUE(run(rig.client.initSoap()));
        rig.server.route("getUserData", {200, "", true});
        std::optional<bool> result;
        bool done = false;
        startDetached(into(rig.service.getUserData(), result),
                      [&](std::exception_ptr) { done = true; });
        QElapsedTimer t;
        t.start();
        // Waits 100 ms so that the request is in flight, and busy() is true, before cancel is
        // called.
        while (t.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(rig.client.busy());
        rig.client.cancel();
        while (!done && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done);
        EXPECT_FALSE(*result);
        EXPECT_TRUE(rig.service.cancelled());
        // A cancelled call returns false but reports nothing to the user and clears the busy
        // state.
        EXPECT_TRUE(rig.messages.empty()) << rig.allMessages();
        EXPECT_FALSE(rig.client.busy());
    }
}

TEST(RrClient, WsdlFetchFailures) {
    {
        Rig rig;
        rig.server.route("wsdl", {404, "", false});
        EXPECT_FALSE(run(rig.client.initSoap()));
        // A 404 gives two messages, the HTTP status and the firewall hint, and no cache file is
        // created.
        EXPECT_NE(rig.allMessages().find("HTTP connect error: 404"), std::string::npos);
        EXPECT_NE(rig.allMessages().find("Error, can't load WSDL site, check firewall settings"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(rig.home.path() / "data" / kWsdlCacheName));
    }
    {
        // An error page is not kept as the cache.
        Rig rig;
        rig.server.route("wsdl", {200, "<html>maintenance</html>", false});
        EXPECT_FALSE(run(rig.client.initSoap()));
        EXPECT_FALSE(fs::exists(rig.home.path() / "data" / kWsdlCacheName));
    }
    {
        // Nobody listening.
        Rig rig;
        // Port 1 on the loopback address is used as a port with no listener, so the connection
        // itself fails.
        rig.client.settings().endpointBase = "http://127.0.0.1:1/soap2/";
        EXPECT_FALSE(run(rig.client.initSoap()));
        EXPECT_NE(rig.allMessages().find("Error, Can not connect to server."), std::string::npos)
            << rig.allMessages();
    }
}

TEST(RrClient, HttpsOnlyWithTheTrustedCertificate) {
    QFile certFile(QString::fromStdString((test::ownRrFixtures() / "test_server.crt").string()));
    QFile keyFile(QString::fromStdString((test::ownRrFixtures() / "test_server.key").string()));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray certPem = certFile.readAll();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The same PEM bytes serve as the server's certificate and later as the client's added trust
    // anchor.
    tls.setLocalCertificate(QSslCertificate(certPem));
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    {
        Rig rig(false, &tls);
        // Without the certificate in its trust store, the client rejects the handshake and reports
        // a TLS error.
        EXPECT_FALSE(run(rig.client.initSoap()));
        EXPECT_NE(rig.allMessages().find("TLS error"), std::string::npos) << rig.allMessages();
    }
    {
        Rig rig(false, &tls);
        // Adds the server's certificate to the HTTP client's trusted set before any request, so
        // the WSDL fetch and getUserData both go over HTTPS.
        ASSERT_TRUE(rig.http.addTrustedCertificates(certPem));
        ASSERT_TRUE(run(rig.client.initSoap())) << rig.allMessages();
        EXPECT_TRUE(run(rig.service.getUserData())) << rig.allMessages();
    }
}

TEST(RrClient, RealWsdlAndV18AnswersThroughTheClient) {
    // The real files live outside the repository, so the test is skipped rather than failed when
    // they are absent.
    if (test::realRrFixtures().empty())
        GTEST_SKIP() << "../shared/fixtures/radioreference is absent; real-file tests skipped";
    Rig rig(true);
    ASSERT_TRUE(run(rig.client.initSoap()));
    EXPECT_EQ(rig.client.description().portOperations.size(), 30u);
    ASSERT_TRUE(run(rig.service.getUserData()));
    EXPECT_EQ(rig.service.data().user.subExpireDate, "11-24-2026");
    ASSERT_TRUE(run(rig.service.getLookupTables()));
    ASSERT_TRUE(run(rig.service.getTrsSites(6673)));
    ASSERT_TRUE(run(rig.service.getTrsDetails(6673)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroupCats(6673)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroups(6673)));
    const auto s = systemSummary(rig.service.data());
    EXPECT_EQ(s.typeText, "Project 25");
    EXPECT_EQ(s.flavorText, "Phase II");
    EXPECT_EQ(s.siteCount, 35);
    EXPECT_EQ(s.talkgroupCount, 1793);
    // In this system every talkgroup's tgCid is a listed category, so no extra "All" entry is
    // added and the count equals the listed categories.
    EXPECT_EQ(rig.service.data().talkgroupCategories.size(), 64u); // every tgCid is listed

    // System 220's calls replace the data loaded for 6673, so the summary reflects only the EDACS
    // system.
    ASSERT_TRUE(run(rig.service.getTrsDetails(220)));
    ASSERT_TRUE(run(rig.service.getTrsSites(220)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroupCats(220)));
    ASSERT_TRUE(run(rig.service.getTrsTalkgroups(220)));
    const auto e = systemSummary(rig.service.data());
    EXPECT_EQ(e.typeText, "EDACS");
    EXPECT_EQ(e.talkgroupCount, 242);
    EXPECT_TRUE(rig.messages.empty()) << rig.allMessages();
    for (const auto& r : rig.server.requests()) {
        if (r.method == "POST") {
            EXPECT_TRUE(r.missingParts.empty()) << r.operation;
        }
    }
}
