// The Virtual Control window over the live simulated receiver in virtual time: the display
// lines, status line, busy lamp and meter follow the receiver; blinking cells toggle. With
// ZYR_GRAB set, the window is saved as /tmp/lcd2-*.png.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "vc/ui/lcd2.h"

using namespace zyr;
using namespace zyr::vc;

class TestLcd2 : public QObject {
    Q_OBJECT
private slots:
    void followsTheReceiver();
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
    w.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(1);
    if (qEnvironmentVariableIsSet("ZYR_GRAB"))
        w.grab().save(QStringLiteral("/tmp/lcd2-history.png"));
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("clearHistory")), Qt::LeftButton);
    QCOMPARE(grid->item(0, 3)->text(), QString());
    session.stop();
}

QTEST_MAIN(TestLcd2)
#include "test_vc_lcd2.moc"
