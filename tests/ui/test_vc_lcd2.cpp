// The Virtual Control window over the live simulated receiver in virtual time: the display
// lines, status line, busy lamp and meter follow the receiver; blinking cells toggle. Opened
// from the Memory Manager it holds the line until it closes. With ZYR_GRAB set, the window is
// saved as /tmp/lcd2-*.png.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/memtab.h"
#include "platform/memoryusersettings.h"
#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "sim/simports.h"
#include "simsession.h"
#include "uitestsupport.h"
#include "vc/ui/lcd2.h"

using namespace zyr;
using namespace zyr::vc;

class TestLcd2 : public QObject {
    Q_OBJECT
private slots:
    void followsTheReceiver();
    void openedFromTheMemoryManager();
};

void TestLcd2::followsTheReceiver() {
    VirtualClock clock;
    auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
    SimPort port(rx, clock);
    SimLive live(*rx, [&clock] { return clock.nowMs(); });
    live.setScenario(*parseScenario("channel 101 154.4300 NFM POLICE\nbanktag 2 COUNTY\n"
                                    "at 3 for 5 channel 101\n"));
    PollSettings s;
    s.device = "sim:BC250D";
    VcSession session(port, clock, s);
    Lcd2 w(session, clock);
    w.show();
    session.start();
    clock.advance(2000);
    auto* status = w.findChild<QLabel*>(QStringLiteral("statusLine"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("Status: Scan Mode"));
    QVERIFY(session.poll().fastCycle());
    // the scanned bank digit blinks
    const bool phase = w.display()->blinkPhase();
    clock.advance(650);
    QVERIFY(w.display()->blinkPhase() != phase);
    if (qEnvironmentVariableIsSet("ZYR_GRAB")) w.grab().save(QStringLiteral("/tmp/lcd2-scan.png"));

    clock.advance(2000); // stopped on channel 101
    QVERIFY(session.poll().view().busy);
    QCOMPARE(QString::fromLatin1(session.poll().view().lines[0].c_str()),
             QStringLiteral("SCAN       101  "));
    auto* busy = w.findChild<QLabel*>(QStringLiteral("busyLamp"));
    QVERIFY(busy && busy->styleSheet().contains(QStringLiteral("#ff2828")));
    auto* meter = w.findChild<SignalMeter*>(QStringLiteral("signalMeter"));
    QVERIFY(meter && meter->litSegments() == 6);
    auto* values = w.findChild<QLabel*>(QStringLiteral("decodedValues"));
    QVERIFY(values->text().contains(QStringLiteral("Freq: 0154.4300")));
    if (qEnvironmentVariableIsSet("ZYR_GRAB")) w.grab().save(QStringLiteral("/tmp/lcd2-hit.png"));

    // the keys follow the mode; the hit is in the History
    auto* scan = w.findChild<QPushButton*>(QStringLiteral("functionKey0"));
    QCOMPARE(scan->text(), QStringLiteral("SCAN"));
    QVERIFY(scan->styleSheet().contains(QStringLiteral("#ffd000")));
    QVERIFY2(!w.findChild<QPushButton*>(QStringLiteral("controlKey5"))->isVisibleTo(&w),
             "no UP key on the BC250D");
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("historyGrid"));
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral(" 0154.4300 "));

    // direct tune: refused characters dropped, the field normalised, MA999 and RF sent
    auto* vfo = w.findChild<QLineEdit*>(QStringLiteral("vfoField"));
    vfo->clear();
    QTest::keyClicks(vfo, QStringLiteral("44/6a"));
    QCOMPARE(vfo->text(), QStringLiteral("446"));
    const std::size_t from = port.written().size();
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("tuneButton")), Qt::LeftButton);
    QCOMPARE(vfo->text(), QStringLiteral("0446.0000"));
    clock.advance(10);
    QVERIFY(port.written().find("MA999\r\nRF04460000\r\n", from) != std::string::npos);

    // HOLD through the key
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("functionKey3")), Qt::LeftButton);
    clock.advance(1500);
    QCOMPARE(status->text(), QStringLiteral("Status: Manual Mode - Bank: 2"));
    w.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(2); // History
    if (qEnvironmentVariableIsSet("ZYR_GRAB"))
        w.grab().save(QStringLiteral("/tmp/lcd2-history.png"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("clearHistory")), Qt::LeftButton);
    QCOMPARE(grid->item(0, 3)->text(), QString());
    session.stop();
}

namespace {

QWidget* openLcd2() {
    QWidget* found = nullptr;
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("lcd2") && w->isVisible()) {
            found = w;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

} // namespace

// F12 on "sim:BC296D": the built-in demo traffic comes through the window, the receiver-side
// windows are refused while it runs, and closing it gives the line back and leaves the
// simulated receiver's memory as a transfer left it.
void TestLcd2::openedFromTheMemoryManager() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("ZYR250_HOME", home.path().toLocal8Bit());
    QFile com(home.filePath(QStringLiteral("com250.ini")));
    QVERIFY(com.open(QIODevice::WriteOnly));
    com.write("[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\ndevice=sim:BC296D\r\n");
    com.close();
    SimReceiver& rx = *sharedSimReceiver(ReceiverModel::BC296D);
    rx.clearAll();
    rx.channel(7).frequency = "01234500"; // what a Send Data left
    const std::string before = rx.stateText();

    uitest::dropSizeHintWarnings();
    test::SimSession link;
    auto us = std::make_unique<MemoryUserSettings>();
    us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
    auto mm = std::make_unique<MemTab>(std::move(us));
    QVERIFY(mm->startUp(false));
    mm->show();
    auto* f12 = mm->findChild<QAction*>(QStringLiteral("mnuVirtualControl"));
    QVERIFY(f12 && f12->isEnabled());
    QCOMPARE(f12->shortcut(), QKeySequence(QStringLiteral("F12")));
    f12->trigger();
    QWidget* w = openLcd2();
    QVERIFY(w);
    QCOMPARE(link.link().holder(), LinkUser::VirtualControl);
    QVERIFY2(mm->isMinimized(), "the Memory Manager steps aside unless \"vcm\" keeps it");

    // the demo's first call: channel 101 of bank 2 at 3 s
    auto* values = w->findChild<QLabel*>(QStringLiteral("decodedValues"));
    auto* grid = w->findChild<QTableWidget*>(QStringLiteral("historyGrid"));
    QVERIFY(link.runUntil([&] {
        return grid->item(0, 3) && grid->item(0, 3)->text() == QStringLiteral(" 0154.4300 ");
    }));
    QVERIFY(values->text().contains(QStringLiteral("Freq: 0154.4300")));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("statusLine"))->text().startsWith("Status: Scan"));
    if (qEnvironmentVariableIsSet("ZYR_GRAB")) w->grab().save(QStringLiteral("/tmp/lcd2-demo.png"));

    // F12 again raises the one window
    f12->trigger();
    QCOMPARE(openLcd2(), w);

    // the windows that need the line are refused while it runs
    const char* refused[] = {"&Read Data From Scanner", "&Send Data To Scanner",
                             "Rs232 &Communication and Scanner Model Setup", "&Other Options",
                             "&Range Editor"};
    for (const char* text : refused) {
        QAction* a = nullptr;
        for (QAction* c : mm->findChildren<QAction*>())
            if (c->text() == QLatin1String(text)) a = c;
        QVERIFY2(a, text);
        uitest::AutoAnswer answers;
        a->trigger();
        QVERIFY2(link.runUntil([&] { return !answers.texts.isEmpty(); }, 5000), text);
        QCOMPARE(answers.texts,
                 QStringList{QStringLiteral("Not possible while Virtual Control is running")});
        QCOMPARE(link.link().holder(), LinkUser::VirtualControl);
    }

    // closing gives the line back; the demo leaves the receiver as it found it
    w->close();
    QVERIFY(link.runUntil([&] { return !openLcd2() && !link.link().inUse(); }));
    QVERIFY(!mm->isMinimized());
    QCOMPARE(rx.stateText(), before);
    QVERIFY(rx.handleLine("LCD").find("154.4300") == std::string::npos);
    QVERIFY(link.link().acquire(LinkUser::Transfer));
    QFile vfo(home.filePath(QStringLiteral("vfo.ini")));
    QVERIFY2(vfo.open(QIODevice::ReadOnly) && vfo.readAll().contains("[pos]"),
             "the window's place is stored when it closes");
    vfo.close();

    // with "vcm" the Memory Manager stays, with "vpos" the stored place is taken; closed
    // during its opening sequence, nothing of Virtual Control runs on
    QVERIFY(vfo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vfo.write("[pos]\r\nleft=3000\r\ntop=1500\r\nheight=8700\r\n");
    vfo.close();
    mm->setup().vcm = 1;
    mm->setup().vpos = 1;
    f12->trigger();
    w = openLcd2();
    QVERIFY(w);
    QVERIFY(!mm->isMinimized());
    QCOMPARE(w->pos(), QPoint(200, 100));
    link.advance(150);
    w->close();
    QVERIFY(link.runUntil([&] { return !openLcd2() && !link.link().inUse(); }));
    link.advance(10000);
    QCOMPARE(rx.stateText(), before);
    mm.reset();
}

QTEST_MAIN(TestLcd2)
#include "test_vc_lcd2.moc"
