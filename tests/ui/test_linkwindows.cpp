// The scanner link's windows driven as a person would, against the simulated receivers of
// the "sim:" ports in virtual time: Read Data and Send Data of one bank, STOP, and AutoDetect
// in the set-up dialog. Message boxes are answered by a timer, as a person would click them.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/transfer.h"
#include "link/ui/comsetup.h"
#include "link/ui/zyrcomm8.h"
#include "sim/simports.h"
#include "sim/simreceiver.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {
// Runs the transfer window ZyrComm8 and the set-up dialog ComSetup against simulated receivers
// reached through "sim:" device names, with test::SimSession supplying the link and its virtual
// clock. A test seeds the receiver from sharedSimReceiver, calling clearAll first so values left
// by an earlier test do not count, and seeds a BankStore. It waits with runUntil until the
// relevant button is enabled, clicks as a person would, then compares the store or the simulated
// channels. AutoAnswer collects the texts of the message boxes on the way. initTestCase points
// ZYR250_HOME at one temporary folder for the whole class, which is where com250.ini is read back.
void grabTo(QWidget* w, const QString& name) {
    w->grab().save("/tmp/linkui-" + name + ".png");
}

// Fills a record so it counts as an occupied channel: the given frequency and tag, six switches at
// 0, and fixed delay, PL/DPL, mode and step values.
void fillRecord(ChannelRecord& r, const std::string& freq, const std::string& tag) {
    r[FFrequency] = freq;
    r[FTag] = tag;
    for (int f : {FTrunk, FRecord, FRecordOutput, FBeepAlert, FLockOut, FAttenuator})
        r[f] = "0";
    r[FDelayTime] = "2";
    r[FPlDpl] = "12";
    r[FMode] = "3";
    r[FStep] = "3";
}

// Runs the session's virtual clock until the named button is enabled and returns runUntil's
// result.
bool waitActivated(test::SimSession& sim, ZyrComm8& w, const char* button) {
    return sim.runUntil([&] { return get<QPushButton>(&w, button)->isEnabled(); });
}

} // namespace

class TestLinkWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("ZYR250_HOME", m_home.path().toLocal8Bit());
    }

    void readOneBankEqualsReceiver() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        // Receiver channels 201, 202 and 250 are channels 1, 2 and 50 of bank index 2 (channel
        // minus 200).
        const struct {
            int ch;
            const char* f8;
            const char* tag;
            int mode;
            int step;
        } rows[] = {
            {201, "01551250", "Fire Dispatch", 3, 3},
            {202, "04600250", "Police", 0, 4},
            {250, "01188000", "Tower", 2, 2},
        };
        for (const auto& r : rows) {
            SimChannel& c = sim.channel(r.ch);
            c.frequency = r.f8;
            c.tag = r.tag;
            c.mode = r.mode;
            c.step = r.step;
        }
        BankStore store;
        fillRecord(store.row(2, 10), "0150.0000", "old"); // must be cleared by the read
        fillRecord(store.row(3, 1), "0123.0000", "other bank");
        Setup setup = fastSetup();
        ComSettings com = simCom("sim:BC296D");
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        AutoAnswer answers;
        test::SimSession link;

        ZyrComm8 w(link, TransferDirection::Read, store, setup, com, flags);
        w.show();
        QVERIFY(waitActivated(link, w, "readData"));
        grabTo(&w, "read");
        click(&w, "singleBank");
        // Row 2 of the bank list is bank index 2, receiver channels 201 to 300.
        get<QListWidget>(&w, "bankList")->setCurrentRow(2);
        click(&w, "readData");
        // The window closes itself when the read finishes.
        QVERIFY(link.runUntil([&] { return !w.isVisible(); }));
        QVERIFY(w.outcome().completed);

        for (const auto& r : rows) {
            const auto& rec = store.row(2, r.ch - 200);
            const std::string f8 = r.f8;
            // The receiver's eight digits gain a point after the fourth: 01551250 becomes
            // 0155.1250.
            QCOMPARE(rec[FFrequency], f8.substr(0, 4) + "." + f8.substr(4));
            // The tag is compared after trimming, so any padding in the store does not matter.
            QCOMPARE(QString::fromStdString(rec[FTag]).trimmed(), QString(r.tag));
            QCOMPARE(rec[FMode], std::to_string(r.mode));
            QCOMPARE(rec[FStep], std::to_string(r.step));
        }
        // Channel 10 held data in the store but nothing on the receiver, so the read emptied it.
        QVERIFY(store.isEmptyRow(2, 10));
        QCOMPARE(store.row(3, 1)[FTag], std::string("other bank"));
        QVERIFY(answers.texts.isEmpty());
    }

    // A channel range typed the wrong way round is turned round, in the fields and in words.
    void reversedChannelRangeIsTurnedRoundAndSaid() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        // Channel 3 lies in bank index 0 and inside the range 2 to 5 typed below.
        sim.channel(3).frequency = "01551250";
        BankStore store;
        Setup setup = fastSetup();
        ComSettings com = simCom("sim:BC296D");
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        AutoAnswer answers;
        test::SimSession link;

        ZyrComm8 w(link, TransferDirection::Read, store, setup, com, flags);
        w.show();
        QVERIFY(waitActivated(link, w, "readData"));
        click(&w, "channelRange");
        typeInto(&w, "rangeStart", "5");
        typeInto(&w, "rangeEnd", "2");
        click(&w, "readData");
        QCOMPARE(get<QLineEdit>(&w, "rangeStart")->text(), QString("2"));
        QCOMPARE(get<QLineEdit>(&w, "rangeEnd")->text(), QString("5"));
        // rangeNote keeps the swap in words, with an en dash between the bounds.
        QCOMPARE(w.outcome().rangeNote, QString("Range 5\u20132 read as 2\u20135."));
        QVERIFY(link.runUntil([&] { return !w.isVisible(); }));
        QVERIFY(w.outcome().completed);
        QCOMPARE(store.row(0, 3)[FFrequency], std::string("0155.1250"));
    }

    void sendOneBankReachesReceiver() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        sim.channel(420).frequency = "01600000"; // not in the store: cleared by the upload
        BankStore store;
        fillRecord(store.row(4, 1), "0155.1250", "Ambulance");
        fillRecord(store.row(4, 100), "0453.5000", "Last");
        Setup setup = fastSetup();
        ComSettings com = simCom("sim:BC296D");
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        AutoAnswer answers;
        test::SimSession link;

        ZyrComm8 w(link, TransferDirection::Send, store, setup, com, flags);
        w.show();
        QVERIFY(waitActivated(link, w, "sendData"));
        // The merge option is hidden when sending.
        QVERIFY(!get<QCheckBox>(&w, "mergeData")->isVisible());
        click(&w, "singleBank");
        // Bank index 4 goes to receiver channels 401 to 500: store channel 1 to 401 and channel
        // 100 to 500.
        get<QListWidget>(&w, "bankList")->setCurrentRow(4);
        grabTo(&w, "send");
        click(&w, "sendData");
        QVERIFY(link.runUntil([&] { return !w.isVisible(); }));
        QVERIFY(w.outcome().completed);

        QCOMPARE(answers.texts.size(), 1); // the upload confirmation
        QVERIFY(answers.texts[0].startsWith("Please confirm data upload.\nChannels: 401 / 500"));
        QCOMPARE(sim.channel(401).frequency, std::string("01551250"));
        QCOMPARE(sim.channel(401).tag, std::string("Ambulance"));
        QCOMPARE(sim.channel(401).mode, 3);
        QCOMPARE(sim.channel(401).step, 3);
        // On the way out the point is dropped: 0453.5000 becomes 04535000.
        QCOMPARE(sim.channel(500).frequency, std::string("04535000"));
        QCOMPARE(sim.channel(420).frequency, std::string("00000000"));
    }

    void stopEndsTransferAndKeepsWindow() {
        BankStore store;
        Setup setup = fastSetup();
        ComSettings com = simCom("sim:BC296D");
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        AutoAnswer answers;
        test::SimSession link;
        ZyrComm8 w(link, TransferDirection::Read, store, setup, com, flags);
        w.show();
        QVERIFY(waitActivated(link, w, "readData"));
        click(&w, "allBanks");
        click(&w, "readData");
        auto* box = get<QLineEdit>(&w, "channelBox");
        // Waits until channelBox shows channel 3 or later, so STOP lands in the middle of the
        // transfer.
        QVERIFY(link.runUntil([&] { return box->text().toInt() >= 3; }));
        click(&w, "stop");
        QVERIFY(!w.job().running());
        QVERIFY(w.isVisible());
        QVERIFY(get<QPushButton>(&w, "readData")->isEnabled());
        const QString at = box->text();
        // Advancing the virtual clock after STOP must leave the shown channel where it was.
        link.advance(300);
        QCOMPARE(box->text(), at); // nothing goes on after STOP
        QVERIFY(!w.outcome().completed);
    }

    void delaySliderSetsDelay() {
        BankStore store;
        Setup setup;
        // The slider and its label are set from setup.delay1 when the window is built, before it
        // is shown.
        setup.delay1 = 300;
        ComSettings com = simCom("sim:BC296D");
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        ZyrComm8 w(link, TransferDirection::Read, store, setup, com, flags);
        auto* slider = w.findChild<QSlider*>("delaySlider");
        QVERIFY(slider);
        QCOMPARE(slider->value(), 250);
        QCOMPARE(get<QLabel>(&w, "delayText")->text(), QString("300 mS."));
        // Moving the slider writes back into the Setup passed in and into the transport's delay.
        slider->setValue(50);
        QCOMPARE(setup.delay1, 50);
        QCOMPARE(w.job().transport().delay1(), 50);
        // A low delay styles the label with the colour d00000.
        QVERIFY(get<QLabel>(&w, "delayText")->styleSheet().contains("d00000"));
        click(&w, "delayDefault");
        QCOMPARE(setup.delay1, 100);
    }

    void autoDetectFindsLastReceiver() {
        ComSettings com;
        Setup setup;
        ModelFlags flags = flagsForModel(ReceiverModel::BC250D);
        AutoAnswer answers;
        test::SimSession link;
        ComSetup d(link, com, setup, flags, false);
        // Devices are tried in this order; the middle one does not exist, and the search goes on
        // past it.
        d.setDetectDevices({"sim:BC250D", "/dev/zyr-no-such-port", "sim:BC796D"});
        d.show();
        grabTo(&d, "comsetup");
        click(&d, "autoDetect");
        // Waits for the opening notice and the success message, the first two texts.
        QVERIFY(link.runUntil([&] { return !d.detecting() && answers.texts.size() >= 2; }));
        QVERIFY(answers.texts[0].startsWith("Autodetect: make sure your scanner"));
        QCOMPARE(answers.texts[1], QString("ZYR250 has succesfully detected your scanner!"));
        // The BC796D also answers at 57600, and the last match wins.
        QCOMPARE(flags, flagsForModel(ReceiverModel::BC796D));
        QCOMPARE(com.device, std::string("sim:BC796D"));
        QCOMPARE(com.baud, 57600);
        QVERIFY(get<QRadioButton>(&d, "BC796D")->isChecked());
        QCOMPARE(get<QComboBox>(&d, "baudrate")->currentText(), QString("57600"));
        // Ok writes com250.ini under ZYR250_HOME with the detected baud and device.
        click(&d, "ok");
        QFile f(m_home.filePath("com250.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("baud=57600"));
        QVERIFY(text.contains("device=sim:BC796D"));
    }

    void okCapsSpeedOfSlowModels() {
        ComSettings com;
        Setup setup;
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        AutoAnswer answers;
        test::SimSession link;
        ComSetup d(link, com, setup, flags, false);
        d.show();
        click(&d, "com2");
        click(&d, "BC785D");
        get<QComboBox>(&d, "baudrate")->setCurrentIndex(3); // 38400
        // 38400 is more than the BC785D allows, so Ok lowers it to 19200 and says so once.
        click(&d, "ok");
        QCOMPARE(
            answers.texts,
            QStringList{"BC250/785 only supports 4800/9600/19200 baud, setting changed to 19200"});
        QCOMPARE(com.baud, 19200);
        // The com2 button sets port 2.
        QCOMPARE(com.port, 2);
        QCOMPARE(flags, flagsForModel(ReceiverModel::BC785D));
        QFile f(m_home.filePath("com250.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("baud=19200"));
    }
};

QTEST_MAIN(TestLinkWindows)
#include "test_linkwindows.moc"
