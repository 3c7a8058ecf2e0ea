// The RadioReference import window driven as a person would, against the suite's own web
// service on 127.0.0.1: log in, walk to a trunk system, tick talkgroups, import into a bank;
// Cancel while a call hangs; the search box. With ZYR_GRAB set, pictures go to /tmp.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/ui/memtab.h"
#include "platform/memoryusersettings.h"
#include "platform/secretstore.h"
#include "rrimport/ui/frmimportrr.h"
#include "store/bankstore.h"
#include "support/rrtestserver.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {

// Picks an entry of a combo box as the keyboard does.
void choose(QWidget* w, const char* name, int index) {
    // Presses Down until the index is reached, so each entry in between is selected on the way, as
    // with the keyboard. A target at or below the current index changes nothing. On failure
    // QVERIFY2 returns from this helper only.
    auto* c = get<QComboBox>(w, name);
    QVERIFY2(c->isEnabled(), name);
    c->setFocus();
    while (c->currentIndex() < index)
        QTest::keyClick(c, Qt::Key_Down);
}

void tick(QTreeWidgetItem* it) {
    // Only the item's own column 0 is set. The test later expects this tick to reach the visible
    // children through the window's handling.
    it->setCheckState(0, Qt::Checked);
}

QTreeWidgetItem* childNamed(QTreeWidgetItem* parent, const QString& start) {
    // Returns the first child whose column-0 text starts with the prefix, or nullptr when no child
    // matches.
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).startsWith(start)) return parent->child(i);
    return nullptr;
}

} // namespace

class TestRrWindow : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<test::RrTestServer> m_server;
    MemoryUserSettings m_settings;
    MemorySecretStore m_secrets;

    // Points the window at the fixture's in-memory settings and secrets and at the local server.
    // Auto login is off, so each test logs in itself. Opened URLs are recorded in m_opened and
    // never reach a browser.
    FrmImportRR::Options options() {
        FrmImportRR::Options o;
        o.settings = &m_settings;
        o.secrets = &m_secrets;
        o.endpoint = m_server->baseUrl();
        o.dataFolder = m_dir.filePath("data").toStdString();
        o.documentsFolder = m_dir.path().toStdString();
        o.autoLogin = false;
        o.timeoutMs = 5000;
        o.openUrl = [this](const QString& url) { m_opened << url; };
        return o;
    }
    QStringList m_opened;

    // Returns once the login reply has been handled, waiting at most 10 s.
    void login(FrmImportRR& w) {
        typeInto(&w, "UNameTxt", "tester");
        typeInto(&w, "UPassTxt", "secret");
        click(&w, "LogInBtn");
        QTRY_VERIFY_WITH_TIMEOUT(w.loggedIn() && !w.busy(), 10000);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Set before any window is built, so the application's home folder is the temporary
        // folder.
        qputenv("ZYR250_HOME", m_dir.path().toLocal8Bit());
        m_server = std::make_unique<test::RrTestServer>();
        test::routeOwnFixtures(*m_server);
        QVERIFY(m_server->listen());
    }

    void loginWalkTickAndImport() {
        BankStore store;
        store.clearForStart();
        store.clearChannelBanksForLoad();
        store.cell(0, 1, FFrequency) = "0145.5000";
        // A copy kept for later: after the import, every bank except index 2 must still equal it.
        const BankStore before = store;
        QStringList labels;
        int shown = 0;
        // The first callback collects the labels the window reports, the second counts its calls.
        // Both are checked once after Command2.
        FrmImportRR w(
            store, [&](const std::string& l) { labels << QString::fromStdString(l); },
            [&] { ++shown; }, options());
        w.show();
        QCOMPARE(w.windowTitle(), QString("RadioReference WebService - build 36"));
        login(w);
        QCOMPARE(get<QLabel>(&w, "lbl_status")->text(), QString("Please select State."));
        // The password went to the secret store, never into the settings.
        for (const char* n : {"pass", "user"})
            QVERIFY(registryString(m_settings, kAppKeyNerofeed, kSectionSettings, n, "") !=
                    "secret");
        std::optional<std::string> kept;
        // The read answers through a callback. kept stays empty when nothing is stored under the
        // user's key.
        m_secrets.read(radioReferenceSecretKey("tester"), [&](auto s, auto) { kept = s; });
        QCOMPARE(kept.value_or(""), std::string("secret"));

        choose(&w, "CboState", 1);
        // Counties load asynchronously; the fixture state gives three entries.
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy() && get<QComboBox>(&w, "CboCounty")->count() == 3, 10000);
        QVERIFY(get<QAbstractButton>(&w, "TypeOpt_2")->isChecked()); // the state has agencies
        choose(&w, "CboCounty", 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy() && get<QAbstractButton>(&w, "TypeOpt_0")->isEnabled(),
                                 10000);
        // Command7_0 asks for the county's RadioReference page, which openUrl records with ctid
        // 801.
        click(&w, "Command7_0");
        QCOMPARE(m_opened.value(0),
                 QString("https://www.radioreference.com/modules.php?name=RR&ctid=801"));
        click(&w, "TypeOpt_0");
        choose(&w, "CboSystem", 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy() && get<QTreeWidget>(&w, "tv2")->topLevelItemCount() == 1,
                                 10000);
        auto* tv1 = get<QTreeWidget>(&w, "TV1");
        auto* tv2 = get<QTreeWidget>(&w, "tv2");
        QCOMPARE(tv1->topLevelItem(0)->text(0), QString("Sites: 1"));
        QCOMPARE(tv2->topLevelItem(0)->text(0), QString("TalkGroups: 6"));
        auto* fire = childNamed(tv2->topLevelItem(0), "Fire /3");
        QVERIFY(fire);
        QCOMPARE(fire->child(0)->text(0),
                 QString("ID:  1001  [   FIRE N   ]  Fire Dispatch; North"));
        grab(&w, "rrwindow");

        // The search box narrows the trees; ticking then reaches only what it shows.
        typeInto(&w, "txtSearch", "ems");
        QVERIFY(!fire->child(2)->isHidden());
        QVERIFY(fire->child(0)->isHidden());
        typeInto(&w, "txtSearch", "");
        QVERIFY(!fire->child(0)->isHidden());

        get<QAbstractButton>(&w, "Check8_0")->setChecked(false);
        get<QAbstractButton>(&w, "Check8_1")->setChecked(false);
        // Combo index 2 selects store bank 2, which is shown as "Bank 3".
        get<QComboBox>(&w, "Combo7")->setCurrentIndex(2);
        tick(fire);
        QVERIFY(fire->child(2)->checkState(0) == Qt::Checked);
        // The label counts ticked over total talkgroups: ticking "Fire /3" gives three of the six.
        QTRY_COMPARE_WITH_TIMEOUT(get<QLabel>(&w, "Label3")->text(), QString("3 / 6"), 3000);
        // Command3 copies the ticked talkgroups as tab-separated lines ending in CRLF. The
        // trailing CRLF leaves an empty last part after split.
        click(&w, "Command3");
        const QStringList lines = QApplication::clipboard()->text().split("\r\n");
        QCOMPARE(lines.value(0),
                 QString("#\tTalkgroup:\tDescription:\tDisplay:\tGroup:\tSubfleet:\t\t"));
        QVERIFY(lines.value(1).startsWith("1\t1001\tFire Dispatch; North\tFIRE N\tFire\t"));
        QCOMPARE(lines.size(), 5); // header, three talkgroups, the empty end
        // The preview: four channels and three IDs, all in bank 3.
        QCOMPARE(get<QTableWidget>(&w, "lstPreview")->rowCount(), 7);
        QVERIFY(get<QLabel>(&w, "lblPreview")->text().contains("into bank 3 only"));
        // Nothing is written into the store before Command2.
        QCOMPARE(store.cell(2, 1, FFrequency), before.cell(2, 1, FFrequency)); // not yet
        click(&w, "option1_1");
        click(&w, "Command2");
        QCOMPARE(labels, QStringList{"RadioReference import"});
        QCOMPARE(shown, 1);
        // The one site came whole (four frequencies), the ticked talkgroups, the tag.
        QCOMPARE(store.cell(2, 1, FFrequency), std::string("0851.0125"));
        QCOMPARE(store.cell(2, 4, FFrequency), std::string("0853.1375"));
        QCOMPARE(store.cell(2, 1, FTrunk), std::string("1"));
        QCOMPARE(store.trunkIdTable[2][1][0], std::string("1001"));
        QCOMPARE(store.trunkIdTable[2][2][1], std::string("Fire Tac & Ops C"));
        QCOMPARE(store.trunkIdTable[2][3][1], std::string("EMS MAIN"));
        QCOMPARE(store.trunkIdTable[2][4][0], std::string(""));
        QCOMPARE(store.bankTags[2], std::string("TestCountyTrunk"));
        QCOMPARE(store.trunkType[2], std::string("1"));
        QVERIFY(get<QComboBox>(&w, "Combo7")->currentText().startsWith("Bank 3: TestCountyTrunk"));
        // Every other bank must match the copy row by row.
        for (int b = 0; b < kBankCount; ++b) {
            if (b == 2) continue;
            for (int r = 0; r < kRowCount; ++r)
                QVERIFY(store.row(b, r) == before.row(b, r));
        }
        // Another state empties both trees, the counter and the name box.
        choose(&w, "CboState", 2);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 10000);
        QCOMPARE(tv1->topLevelItemCount(), 0);
        QCOMPARE(tv2->topLevelItemCount(), 0);
        QCOMPARE(get<QLabel>(&w, "Label3")->text(), QString("0 / 0"));
        QVERIFY(get<QLineEdit>(&w, "Text1")->text().isEmpty());
        w.close();
        // Closing saves the user name in the settings and writes no "pass" entry there.
        QCOMPARE(registryString(m_settings, kAppKeyNerofeed, kSectionSettings, "user", ""),
                 std::string("tester"));
        QVERIFY(!m_settings.value(kAppKeyNerofeed, kSectionSettings, "pass"));
    }

    void autoLoginWithTheStoredPassword() {
        // The first test left the user name in the settings and the password in the store.
        BankStore store;
        store.clearForStart();
        auto o = options();
        o.autoLogin = true;
        FrmImportRR w(store, nullptr, nullptr, o);
        w.show();
        // The password is filled in within 1 s, before any login reply has arrived, so loggedIn is
        // still false.
        QTRY_COMPARE_WITH_TIMEOUT(get<QLineEdit>(&w, "UPassTxt")->text(), QString("secret"), 1000);
        QVERIFY(!w.loggedIn());
        QTRY_VERIFY_WITH_TIMEOUT(w.loggedIn() && !w.busy(), 8000);
        QCOMPARE(get<QLabel>(&w, "lbl_status")->text(), QString("Please select State."));
    }

    void cancelEndsAHangingCall() {
        // The file's header describes this route as making the state-info call hang, so the window
        // stays busy until Cancel.
        m_server->route("getStateInfo", {200, "", true});
        BankStore store;
        store.clearForStart();
        FrmImportRR w(store, nullptr, nullptr, options());
        w.show();
        login(w);
        choose(&w, "CboState", 1);
        // While the call is pending, the window is busy, shows an override cursor, enables Cancel
        // and disables the state box.
        QVERIFY(w.busy());
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(get<QAbstractButton>(&w, "CancelBtn")->isEnabled());
        QVERIFY(!get<QComboBox>(&w, "CboState")->isEnabled());
        click(&w, "CancelBtn");
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 3000);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(get<QLabel>(&w, "lbl_status")->text(), QString("Cancelled."));
        QCOMPARE(get<QComboBox>(&w, "CboCounty")->count(), 0);
        // Restores the normal fixture routes for the tests that follow.
        test::routeOwnFixtures(*m_server);
    }

    void loginErrors() {
        BankStore store;
        store.clearForStart();
        FrmImportRR w(store, nullptr, nullptr, options());
        w.show();
        typeInto(&w, "UNameTxt", "tester");
        typeInto(&w, "UPassTxt", "");
        click(&w, "LogInBtn");
        // An empty password is rejected by the window before any request is sent.
        QCOMPARE(w.shownMessages().value(0), QString("Please enter your RadioReference password."));
        typeInto(&w, "UPassTxt", "bad");
        click(&w, "LogInBtn");
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), 10000);
        QVERIFY(!w.loggedIn());
        QVERIFY(w.shownMessages().join("\n").contains("FaultCode:   AUTH"));
        // The server's fault is shown without echoing the password that was typed.
        QVERIFY(!w.shownMessages().join("\n").contains("bad"));
    }

    void openedFromTheMemoryManagerMenu() {
        QFile setup(m_dir.filePath("setup.ini"));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        // The setup file goes into the folder that ZYR250_HOME points at, with CRLF line ends.
        setup.write("[setup]\r\nround=0\r\nbandplan=0\r\n");
        setup.close();
        auto us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        MemTab mm(std::move(us));
        QVERIFY(mm.startUp(false));
        // Set after startUp, so Combo7 showing "Bank 4: Fourth" as item 3 means the window reads
        // the store's tags when it opens.
        mm.store().bankTags[3] = "Fourth";
        auto* action = mm.findChild<QAction*>("mnuRadioReference");
        QVERIFY(action && action->isEnabled());
        action->trigger();
        auto* w = mm.findChild<FrmImportRR*>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(get<QComboBox>(w, "Combo7")->itemText(3), QString("Bank 4: Fourth"));
        // A second trigger reuses the open window, so only one FrmImportRR child exists.
        action->trigger(); // the same window again, not a second one
        QCOMPARE(mm.findChildren<FrmImportRR*>().size(), 1);
    }
};

QTEST_MAIN(TestRrWindow)
#include "test_rrwindow.moc"
