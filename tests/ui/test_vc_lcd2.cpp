// The Virtual Control window over the live simulated receiver in virtual time: the display
// lines, status line, busy lamp and meter follow the receiver; blinking cells toggle. With
// ZYR_GRAB set, the window is saved as /tmp/lcd2-*.png.

#include <QLabel>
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
    session.stop();
}

QTEST_MAIN(TestLcd2)
#include "test_vc_lcd2.moc"
