// The general parameters, priority channel and Easy Program windows driven as a person
// would, against the simulated receivers of the "sim:" ports in virtual time: captions per
// model, settings and FIPS codes written and read back, the reset, priority channels kept on
// "Close", and an Easy Program run that ends when its window closes.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/ui/bc780set.h"
#include "link/ui/easyprog.h"
#include "link/ui/prio.h"
#include "sim/simports.h"
#include "sim/simreceiver.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {
// Runs the virtual-time session until the window stops reporting busy(). The result is whatever
// runUntil gives back, so a run that never goes idle makes the surrounding QVERIFY fail instead of
// letting the test read half-finished controls.
template <typename W> bool waitIdle(test::SimSession& link, W& w) {
    return link.runUntil([&] { return !w.busy(); });
}

} // namespace

// Each slot builds its own SimSession and BankStore. The simulated receivers come from
// sharedSimReceiver and outlive a single test, so every slot that reads or writes one calls
// clearAll before using it.
class TestRxWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        // An invalid temporary directory would hand ZYR250_HOME an unusable path, so the test run
        // stops here first.
        QVERIFY(m_home.isValid());
        // Anything the windows write under their home directory lands in m_home and is removed
        // with it when the test object goes away.
        qputenv("ZYR250_HOME", m_home.path().toLocal8Bit());
    }

    // All five windows share the "sim:BC250D" com settings, yet caption, reset text and controls
    // still differ per case. That shows they follow the model argument, not the port name.
    void captionsPerModel() {
        test::SimSession link;
        // fips is whether the FIPS group is enabled and dimmer whether both dimmer combos are
        // shown. In the table only the UBC3300 lacks FIPS, and only the BC785D/BC796D lack the
        // dimmer.
        const struct {
            ReceiverModel model;
            const char* caption;
            const char* reset;
            bool fips;
            bool dimmer;
        } cases[] = {
            {ReceiverModel::BC250D, "BC250/296 General Parameters:", "Reset BC250/296D", true,
             true},
            {ReceiverModel::BC296D, "BC250/296 General Parameters:", "Reset BC250/296D", true,
             true},
            {ReceiverModel::BC785D, "BC785/796 General parameters", "Reset BC785/796D", true,
             false},
            {ReceiverModel::BC796D, "BC785/796 General parameters", "Reset BC785/796D", true,
             false},
            {ReceiverModel::UBC3300, "UBC3300 General parameters", "Reset UBC3300", false, true},
        };
        BankStore store;
        const Setup setup = fastSetup();
        const ComSettings com = simCom("sim:BC250D");
        for (const auto& c : cases) {
            // The window is never shown, so the checks read only what construction sets up.
            Bc780Set w(link, store, c.model, setup, com);
            QCOMPARE(w.windowTitle(), QString(c.caption));
            QCOMPARE(get<QPushButton>(&w, "cmdReset")->text(), QString(c.reset));
            QCOMPARE(get<QGroupBox>(&w, "fraFips")->isEnabled(), c.fips);
            // isHidden rather than isVisible: children of an unshown window are never visible,
            // while isHidden reports only an explicit hide.
            QCOMPARE(get<QComboBox>(&w, "cmbDimmerLight")->isHidden(), !c.dimmer);
            QCOMPARE(get<QComboBox>(&w, "cmbDimmerTime")->isHidden(), !c.dimmer);
            // The clone combo starts disabled for every model in the table.
            QVERIFY(!get<QComboBox>(&w, "cmbClone")->isEnabled());
        }
        Prio p(link, store, ReceiverModel::BC250D, setup, com);
        QCOMPARE(p.windowTitle(), QString("Priority Channels:"));
        // The tooltip gives the channel range of the tenth priority field: 901-1000, so one field
        // per 100 channels.
        QCOMPARE(get<QLineEdit>(&p, "Text1_9")->toolTip(), QString("901-1000"));
        EasyProg e(link, setup, com);
        QCOMPARE(e.windowTitle(), QString("Easy Program:"));
    }

    void generalParametersSendReadAndStore() {
        test::SimSession link;
        // The receiver answering "sim:BC250D". Clearing it keeps values left by other tests from
        // satisfying the checks below.
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC250D);
        sim.clearAll();
        BankStore store;
        // A code already in the store appears in slot 1 as soon as the window opens, before any
        // talk with the receiver.
        store.fipsCodes[1] = "1234";
        const Setup setup = fastSetup();
        // Collects the text of every message box. The empty check at the end shows this whole flow
        // raises none.
        AutoAnswer answers;
        Bc780Set w(link, store, ReceiverModel::BC250D, setup, simCom("sim:BC250D"));
        w.show();
        // Opening starts a task of its own; the controls are only changed once it has finished.
        QVERIFY(waitIdle(link, w));
        QCOMPARE(get<QLineEdit>(&w, "txtFips1")->text(), QString("1234"));

        // Worked mapping, checked after Send: DimmerLight index 1 gives F311 = 2, KeyBeep index 1
        // gives F33 = 2, and SqMode index 2 gives F38 = 3.
        get<QComboBox>(&w, "cmbDimmerLight")->setCurrentIndex(1);
        get<QComboBox>(&w, "cmbKeyBeep")->setCurrentIndex(1);
        get<QComboBox>(&w, "cmbSqMode")->setCurrentIndex(2);
        // Typed as two digits; after Send the receiver and the field both hold it padded to six,
        // "000042".
        typeInto(&w, "txtFips15", "42");
        click(&w, "cmdSend");
        // Send runs asynchronously, so the window is already busy when click returns.
        QVERIFY(w.busy());
        QVERIFY(waitIdle(link, w));
        QCOMPARE(sim.menuValue("F311"), 2);
        QCOMPARE(sim.menuValue("F33"), 2);
        QCOMPARE(sim.menuValue("F38"), 3);
        QCOMPARE(sim.fips(1), std::string("001234"));
        QCOMPARE(sim.fips(15), std::string("000042"));
        QCOMPARE(get<QLineEdit>(&w, "txtFips1")->text(), QString("001234"));
        // Send leaves store.fipsCodes alone, so the slot stays empty.
        QCOMPARE(store.fipsCodes[15], std::string()); // only "Store" keeps them

        // the same values come back into emptied controls
        click(&w, "cmdClear");
        // Emptying the combos by hand means any text they show after Read must have come from the
        // receiver.
        for (const char* name : {"cmbDimmerLight", "cmbKeyBeep", "cmbSqMode"})
            get<QComboBox>(&w, name)->setCurrentIndex(-1);
        click(&w, "cmdRead");
        QVERIFY(waitIdle(link, w));
        QCOMPARE(get<QComboBox>(&w, "cmbDimmerLight")->currentText(), QString("Medium"));
        // The dimmer time was never set in this test, so "15 sec." is what the cleared simulator
        // reports.
        QCOMPARE(get<QComboBox>(&w, "cmbDimmerTime")->currentText(), QString("15 sec."));
        QCOMPARE(get<QComboBox>(&w, "cmbKeyBeep")->currentText(), QString("Off"));
        QCOMPARE(get<QComboBox>(&w, "cmbSqMode")->currentText(), QString("Search"));
        QCOMPARE(get<QComboBox>(&w, "cmbClone")->currentText(), QString("MASTER"));
        QCOMPARE(get<QLineEdit>(&w, "txtFips1")->text(), QString("001234"));
        // A slot the receiver holds nothing for reads back as "--".
        QCOMPARE(get<QLineEdit>(&w, "txtFips2")->text(), QString("--"));
        QCOMPARE(get<QLineEdit>(&w, "txtFips15")->text(), QString("000042"));

        // Padded to "000077" when stored, as the first FIPS code was on Send.
        typeInto(&w, "txtFips2", "77");
        click(&w, "cmdStore");
        QCOMPARE(store.fipsCodes[1], std::string("001234"));
        QCOMPARE(store.fipsCodes[2], std::string("000077"));
        QCOMPARE(store.fipsCodes[3], std::string("")); // "--" read back from an empty slot
        QVERIFY(answers.texts.isEmpty());
        click(&w, "cmdClose");
        // Close only hides the window; the object stays alive to the end of the slot.
        QVERIFY(!w.isVisible());
    }

    void resetOnlyForUpperCaseReset() {
        test::SimSession link;
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC796D);
        sim.clearAll();
        // Marker channel: it must survive the lower-case attempt and be zeroed by the real reset.
        sim.channel(7).frequency = "01550000";
        BankStore store;
        AutoAnswer answers;
        Bc780Set w(link, store, ReceiverModel::BC796D, fastSetup(), simCom("sim:BC796D"));
        w.show();
        QVERIFY(waitIdle(link, w));

        typeInto(&w, "txtReset", "reset");
        QTest::keyClick(get<QLineEdit>(&w, "txtReset"), Qt::Key_Return); // swallowed
        // Return in the reset field neither resets nor closes the window.
        QVERIFY(w.isVisible());
        click(&w, "cmdReset");
        // Lower-case "reset" is refused quietly: the field is emptied, no warning comes and
        // channel 7 keeps its frequency.
        QVERIFY(waitIdle(link, w));
        QVERIFY(get<QLineEdit>(&w, "txtReset")->text().isEmpty());
        // Real time for any queued dialog to show up, so the empty list below really means none
        // was raised.
        QTest::qWait(100);
        QVERIFY(answers.texts.isEmpty());
        QCOMPARE(sim.channel(7).frequency, std::string("01550000"));

        typeInto(&w, "txtReset", "RESET");
        click(&w, "cmdReset");
        // The field is emptied on the click itself, before the reset run goes idle.
        QVERIFY(get<QLineEdit>(&w, "txtReset")->text().isEmpty());
        QVERIFY(waitIdle(link, w));
        // Exactly one dialog, the memory warning that AutoAnswer answers; the memory clear follows
        // it.
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts[0].startsWith("WARNING: This option will clear the ENTIRE memory"));
        // The channel is polled in virtual time rather than checked once after idle.
        QVERIFY(link.runUntil([&] { return sim.channel(7).frequency == "00000000"; }));
    }

    void prioValidatesOnEntryAndStoresOnClose() {
        test::SimSession link;
        BankStore store;
        // Defaults seen below: 1 for the first field and 101 for the second.
        store.setDefaultPriorityChannels();
        AutoAnswer answers;
        // a port that does not exist: reported, and the window works without it
        Prio w(link, store, ReceiverModel::BC250D, fastSetup(), simCom("/nonexistent/ttyZYR"));
        w.show();
        QVERIFY(waitIdle(link, w));
        // QTRY because the report arrives after the open attempt, not during construction.
        QTRY_COMPARE(answers.texts.size(), 1);
        // Channel numbers show with at least three digits, 1 as "001".
        QCOMPARE(get<QLineEdit>(&w, "Text1_0")->text(), QString("001"));

        // Worked range: field k takes 100k+1 to 100k+100. So 250 is out of range in field 0
        // (1-100) but valid in field 2 (201-300).
        typeInto(&w, "Text1_0", "250");
        // Likewise "7" is out of range for field 1 (101-200), so field 1 keeps 101 when the window
        // closes.
        typeInto(&w, "Text1_1", "7"); // entering field 2 checked field 1
        QCOMPARE(get<QLineEdit>(&w, "Text1_0")->text(), QString("001"));
        typeInto(&w, "Text1_2", "250");
        typeInto(&w, "Text1_9", "1000");
        // Close writes the fields to store.priorityChannels; the checks run after the window is
        // hidden.
        click(&w, "cmdClose");
        QVERIFY(!w.isVisible());
        QCOMPARE(store.priorityChannels[0], 1);
        QCOMPARE(store.priorityChannels[1], 101);
        QCOMPARE(store.priorityChannels[2], 250);
        QCOMPARE(store.priorityChannels[9], 1000);

        // bank 1 channel 7 shows as 007
        store.priorityChannels[0] = 7;
        // A new window reads the store when it is built, so the changed value shows without
        // show().
        Prio again(link, store, ReceiverModel::BC250D, fastSetup(), simCom("/nonexistent/ttyZYR"));
        QCOMPARE(get<QLineEdit>(&again, "Text1_0")->text(), QString("007"));
    }

    void prioSendAndReadThroughTheReceiver() {
        test::SimSession link;
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC785D);
        sim.clearAll();
        BankStore store;
        store.setDefaultPriorityChannels();
        // 345 lies in the fourth bank's range, 301-400, and is sent as is.
        store.priorityChannels[3] = 345;
        store.priorityChannels[9] = 1000;
        Prio w(link, store, ReceiverModel::BC785D, fastSetup(), simCom("sim:BC785D"));
        w.show();
        QVERIFY(waitIdle(link, w));
        click(&w, "cmdSend");
        QVERIFY(waitIdle(link, w));
        QCOMPARE(sim.bank(3).priority, 345);
        QCOMPARE(sim.bank(9).priority, 1000);
        // the run ends with its one-line summary in the status line
        const QString sent = get<QLabel>(&w, "lblStatus")->text();
        QVERIFY2(sent.startsWith("Send finished: Priority channels in "), qPrintable(sent));
        QVERIFY2(sent.endsWith(", no retries."), qPrintable(sent));
        // Saves a picture of the window; the file header says this happens only with ZYR_GRAB set.
        grab(&w, "prio-summary");

        // Changed on the simulator only; Read must carry 42 back, shown padded as "042".
        sim.bank(0).priority = 42;
        click(&w, "cmdRead");
        QVERIFY(waitIdle(link, w));
        QCOMPARE(get<QLineEdit>(&w, "Text1_0")->text(), QString("042"));
        QVERIFY(
            get<QLabel>(&w, "lblStatus")->text().startsWith("Read finished: Priority channels"));
        // Bank 10's value set before Send comes back unchanged.
        QCOMPARE(get<QLineEdit>(&w, "Text1_9")->text(), QString("1000"));
        click(&w, "cmdClose");
        // Close keeps what Read brought in, not the values that were stored before it.
        QCOMPARE(store.priorityChannels[0], 42);
        QCOMPARE(store.priorityChannels[9], 1000);
    }

    void easyProgramStopsWhenClosed() {
        test::SimSession link;
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        EasyProg w(link, fastSetup(), simCom("sim:BC296D"));
        w.show();
        QVERIFY(waitIdle(link, w));
        // Option1_1 is the choice selected when the window opens.
        QVERIFY(get<QRadioButton>(&w, "Option1_1")->isChecked());
        get<QCheckBox>(&w, "Check1_3")->setChecked(true); // Beep AL: On
        get<QComboBox>(&w, "Combo1_3")->setCurrentIndex(1);
        get<QCheckBox>(&w, "Check1_4")->setChecked(true); // Lock Out: Off
        get<QComboBox>(&w, "Combo2")->setCurrentIndex(9); // bank 10: 901..1000
        // Locked out beforehand, so the run's "Lock Out: Off" is seen on every channel it reaches.
        for (int ch : {901, 902, 1000})
            sim.channel(ch).lockout = true;
        click(&w, "cmdStart");
        QVERIFY(w.busy());
        // While a run goes on, neither Start nor Cancel can be pressed.
        QVERIFY(!get<QPushButton>(&w, "cmdStart")->isEnabled());
        QVERIFY(!get<QPushButton>(&w, "cmdCancel")->isEnabled());
        // Waits until the run has reached 903, after 901 and 902 have been written.
        QVERIFY(link.runUntil([&] { return get<QLabel>(&w, "lblChannel")->text() == "903"; }));
        w.close();
        // Closing ends the run at once; busy() is already false when close() returns.
        QVERIFY(!w.busy());
        // 200 ms of virtual time lets any late write land. Channel 1000, not yet reached, must
        // still have no beep and still be locked out.
        link.advance(200);
        QVERIFY(sim.channel(901).beep);
        QVERIFY(!sim.channel(901).lockout);
        QVERIFY(!sim.channel(902).lockout);
        QVERIFY(!sim.channel(1000).beep);
        QVERIFY(sim.channel(1000).lockout);
    }
};

QTEST_MAIN(TestRxWindows)
#include "test_rxwindows.moc"
