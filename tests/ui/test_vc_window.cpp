// The Virtual Control window's controls over the live simulated receiver in virtual time: the
// knob per model, the bank and list markers, the log file question, the Font tab, what the
// closing writes, the status window, and garbled replies that must not break the window.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/settings.h"
#include "link/ui/zyrcomm8.h"
#include "platform/memoryusersettings.h"
#include "platform/qt/capturefactory.h"
#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simdemo.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "simsession.h"
#include "uitestsupport.h"
#include "vc/displaysettings.h"
#include "vc/pcmcapture.h"
#include "vc/tonecapture.h"
#include "vc/ui/lcd2.h"
#include "vc/ui/states2.h"
#include "vc/ui/vcwindow.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// The window over a simulated receiver playing `scenario`, polling from the start.
struct Rig {
    Rig(ReceiverModel model, const char* scenario, const Lcd2Options& options = {})
        : rx(std::make_shared<SimReceiver>(model)), port(rx, clock),
          live(*rx, [this] { return clock.nowMs(); }), session(port, clock, pollSettings(), model) {
        live.setScenario(*parseScenario(scenario));
        if (options.recorder) session.setRecorder(options.recorder);
        w = std::make_unique<Lcd2>(session, clock, nullptr, options);
        w->show();
        session.start();
    }
    static PollSettings pollSettings() {
        PollSettings s;
        s.device = "sim:";
        return s;
    }
    void advance(int ms) {
        for (int t = 0; t < ms; t += 100) {
            clock.advance(std::min(100, ms - t));
            QCoreApplication::processEvents();
        }
    }
    /// What the window wrote since `from`.
    std::string sent(std::size_t from) const { return port.written().substr(from); }
    template <typename T> T* get(const char* name) {
        return uitest::get<T>(w.get(), QLatin1String(name));
    }

    VirtualClock clock;
    std::shared_ptr<SimReceiver> rx;
    SimPort port;
    SimLive live;
    VcSession session;
    std::unique_ptr<Lcd2> w;
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const QString& path, const std::string& text) {
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

void wheel(QWidget* w, int delta) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

QMessageBox* visibleBox(QWidget* parent, const QString& text) {
    for (auto* b : parent->findChildren<QMessageBox*>())
        if (b->isVisible() && b->text() == text) return b;
    return nullptr;
}

constexpr const char* kManualCall = "mode manual\n"
                                    "channel 1 154.4300 NFM POLICE\n"
                                    "at 5 for 20 channel 1\n";

} // namespace

class TestVcWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { uitest::dropSizeHintWarnings(); }
    void knobPerModel();
    void markers();
    void logFileQuestion();
    void fontColoursAndClosing();
    void statusWindow();
    void garbledRepliesAndNoCommunication();
    void portInUse();
    void recordsTheSimulatedReceiver();
};

// Held left: V DOWN every 100 ms and the pointer 25 degrees back each time; held right: V UP
// and forward; the wheel a step a notch; a double click CH/FREQ of the model.
void TestVcWindow::knobPerModel() {
    const struct {
        ReceiverModel model;
        const char* chFreq;
    } cases[] = {{ReceiverModel::BC296D, "KEY14H"},
                 {ReceiverModel::BC796D, "KEY14"},
                 {ReceiverModel::UBC3300, "KEY07H"},
                 {ReceiverModel::BC250D, nullptr}};
    for (const auto& c : cases) {
        const QByteArray what = QByteArray::fromStdString(std::string(modelName(c.model)));
        Rig r(c.model, kManualCall);
        r.advance(1000);
        auto* knob = r.get<Knob>("knob");
        QCOMPARE(knob->isVisibleTo(r.w.get()), c.chFreq != nullptr);
        QCOMPARE(r.get<QPushButton>("controlKey8")->isVisibleTo(r.w.get()), c.chFreq != nullptr);
        if (!c.chFreq) continue;

        std::size_t from = r.port.written().size();
        QTest::mousePress(knob, Qt::LeftButton);
        r.clock.advance(1000);
        QTest::mouseRelease(knob, Qt::LeftButton);
        r.clock.advance(500);
        QVERIFY2(count(r.sent(from), "KEY16\r\n") == 10, what);
        QCOMPARE(knob->angle(), 110); // 250 degrees back from 0

        from = r.port.written().size();
        QTest::mousePress(knob, Qt::RightButton);
        r.clock.advance(500);
        QTest::mouseRelease(knob, Qt::RightButton);
        wheel(knob, 120);
        wheel(knob, -240);
        r.clock.advance(300);
        QVERIFY2(count(r.sent(from), "KEY15\r\n") == 6, what);
        QVERIFY2(count(r.sent(from), "KEY16\r\n") == 2, what);
        QCOMPARE(knob->angle(), 110 + 5 * 25 + 25 - 50);

        // dragged a quarter turn clockwise: three steps up, and no repeat while held
        from = r.port.written().size();
        const QPointF mid = QRectF(knob->rect()).center();
        const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
            QMouseEvent e(type, at, knob->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(knob, &e);
        };
        mouse(QEvent::MouseButtonPress, mid - QPointF(0, 30), Qt::LeftButton);
        for (int deg = 10; deg <= 90; deg += 10) {
            const double rad = deg * 3.14159265 / 180;
            mouse(QEvent::MouseMove, mid + QPointF(30 * std::sin(rad), -30 * std::cos(rad)),
                  Qt::LeftButton);
        }
        r.clock.advance(400);
        mouse(QEvent::MouseButtonRelease, mid + QPointF(30, 0), Qt::NoButton);
        QVERIFY2(count(r.sent(from), "KEY15\r\n") == 3, what);
        QVERIFY2(count(r.sent(from), "KEY16\r\n") == 0, what);
        QCOMPARE(knob->angle(), 210 + 75);

        from = r.port.written().size();
        QTest::mouseDClick(knob, Qt::LeftButton);
        r.clock.advance(50);
        QVERIFY2(r.sent(from).find(std::string(c.chFreq) + "\r\n") != std::string::npos, what);
        QVERIFY2(r.sent(from).find("KEY16") == std::string::npos, "a click is no turn");
    }
}

// A double click toggles a marker and sends the row's whole set; the next poll shows the
// receiver's answer. The trunk list markers only change colour.
void TestVcWindow::markers() {
    QTemporaryDir home; // no SEARCH.TXT: the built-in presets
    Lcd2Options o;
    o.programFolder = home.path().toStdString();
    Rig r(ReceiverModel::BC250D, kManualCall, o);
    r.rx->scanBanks() = {true};
    r.rx->searchBanks()[1] = true;
    r.advance(3000);
    auto* scan = r.get<MarkerRow>("scanBankMarkers");
    auto* search = r.get<MarkerRow>("searchBankMarkers");
    QCOMPARE(scan->active(), std::bitset<10>("0000000001"));
    QCOMPARE(search->active(), std::bitset<10>("0000000010"));

    std::size_t from = r.port.written().size();
    QTest::mouseDClick(scan, Qt::LeftButton, {}, scan->cellRect(0).center());
    QVERIFY(r.sent(from).find("SB \r\n") != std::string::npos); // the last one off: no letters
    QTest::mouseDClick(scan, Qt::LeftButton, {}, scan->cellRect(2).center());
    QTest::mouseDClick(search, Qt::LeftButton, {}, search->cellRect(9).center());
    QVERIFY(r.sent(from).find("SB C\r\n") != std::string::npos);
    QVERIFY(r.sent(from).find("CB BJ\r\n") != std::string::npos);
    r.advance(3000);
    QVERIFY(r.rx->scanBanks()[2] && !r.rx->scanBanks()[0]);
    QCOMPARE(scan->active(), std::bitset<10>("0000000100"));
    QCOMPARE(search->active(), std::bitset<10>("1000000010"));

    from = r.port.written().size();
    auto* lists = r.get<MarkerRow>("trunkListMarkers3");
    QTest::mouseDClick(lists, Qt::LeftButton, {}, lists->cellRect(4).center());
    r.advance(500);
    QCOMPARE(lists->active(), std::bitset<10>("0000010000"));
    QVERIFY(r.sent(from).find(" ") == std::string::npos); // polls only

    // Src Extender: a double click programs the preset into search bank 10 with the polling
    // paused for the whole sequence
    r.get<QTabWidget>("tabs")->setCurrentIndex(1);
    auto* presets = r.get<QTableWidget>("presetGrid");
    QVERIFY(presets->item(0, 1) && !presets->item(0, 1)->text().isEmpty());
    const std::string start = presets->item(0, 1)->text().toStdString();
    from = r.port.written().size();
    const QRect cell = presets->visualItemRect(presets->item(0, 1));
    // an item view takes a double click only after the press of the first click
    QTest::mouseClick(presets->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(presets->viewport(), Qt::LeftButton, {}, cell.center());
    r.advance(3000);
    const std::string sent = r.sent(from);
    const auto first = sent.find("KEY07\r\n");
    const auto last = sent.find("ST ", first);
    QVERIFY2(first != std::string::npos && last != std::string::npos, sent.c_str());
    const std::string sequence = sent.substr(first, last - first);
    QVERIFY2(sequence.find("LL" + start.substr(0, 4) + start.substr(5, 4) + " J\r\n") !=
                 std::string::npos,
             sequence.c_str());
    for (const char* c : {"LU", "TA S J ", "KEY01\r\nKEY09\r\n", "CB J\r\n", "RM "})
        QVERIFY2(sequence.find(c) != std::string::npos, c);
    QVERIFY2(sequence.find("LCD\r") == std::string::npos, "no poll inside the sequence");
    QVERIFY(sent.find("LCD\r", last) != std::string::npos); // polling again afterwards

    // in the receiver's menu MANUAL reads EXIT MENU in TRUNK's place, and goes back after it
    r.get<QTabWidget>("tabs")->setCurrentIndex(0);
    auto* trunk = r.get<QPushButton>("functionKey5");
    auto* manual = r.get<QPushButton>("functionKey11");
    const QRect trunkPlace = trunk->geometry(), manualPlace = manual->geometry();
    r.get<QPushButton>("functionKey4")->click(); // MENU
    r.advance(2000);
    QCOMPARE(r.session.poll().view().modeNumber, std::string("Menu"));
    QCOMPARE(manual->text(), QStringLiteral("EXIT MENU"));
    QVERIFY(!trunk->isVisibleTo(r.w.get()));
    QCOMPARE(manual->geometry(), trunkPlace);
    manual->click();
    r.advance(2000);
    QCOMPARE(manual->text(), QStringLiteral("MANUAL"));
    QCOMPARE(manual->geometry(), manualPlace);
}

// A log file already on disk is appended to or replaced as the user answers; the question
// does not hold up the polling; Cancel leaves the file and logging off.
void TestVcWindow::logFileQuestion() {
    QTemporaryDir home;
    const QString log = home.filePath(QStringLiteral("hits.csv"));
    writeFile(home.filePath(QStringLiteral("vfo.ini")),
              "[log]\r\nfilename = " + log.toStdString() + "\r\n");
    writeFile(log, "earlier run\r\n");
    Lcd2Options o;
    o.programFolder = home.path().toStdString();
    Rig r(ReceiverModel::BC250D, kManualCall, o);
    r.advance(1000);
    QCOMPARE(r.get<QLineEdit>("logFilename")->text(), log);

    auto* tick = r.get<QCheckBox>("logToDisk");
    const auto ask = [&] {
        tick->click();
        for (auto* box : r.w->findChildren<QMessageBox*>(QStringLiteral("logFileQuestion")))
            if (box->isVisible() && !box->isModal()) return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    QMessageBox* box = ask();
    QVERIFY(box);
    const auto queries = r.session.poll().queriesSent();
    r.advance(1000);
    QVERIFY2(r.session.poll().queriesSent() > queries + 10, "polling goes on while it asks");
    QVERIFY(!r.session.log().logFileOpen());
    uitest::get<QPushButton>(box, QStringLiteral("appendLog"))->click();
    r.advance(5000); // the call at 5 s
    QVERIFY(r.session.log().logFileOpen());
    std::string text = readFile(log);
    QVERIFY2(text.rfind("earlier run\r\nZYR250,", 0) == 0, text.c_str());
    QVERIFY(text.find("0154.4300") != std::string::npos);

    // Edit > Copy: the selected History cells
    auto* grid = r.get<QTableWidget>("historyGrid");
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 3), true);
    grid->setFocus();
    r.w->findChild<QAction*>(QStringLiteral("mnuCopy"))->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("VFO \t")));
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("0154.4300")));

    tick->click(); // off: the file closes
    QVERIFY(!r.session.log().logFileOpen());
    box = ask();
    QVERIFY(box);
    uitest::get<QPushButton>(box, QStringLiteral("cancelLog"))->click();
    QVERIFY(!tick->isChecked());
    QVERIFY(!r.session.log().logFileOpen());
    QCOMPARE(readFile(log), text);

    box = ask();
    QVERIFY(box);
    uitest::get<QPushButton>(box, QStringLiteral("replaceLog"))->click();
    QVERIFY(tick->isChecked());
    QCOMPARE(readFile(log), std::string("ZYR250,Virtual Control activity log\r\n"));
}

// The Font tab puts the font in force at once and the colours with Apply; closing writes the
// display settings, audio.ini and vfo.ini as the tabs left them. A recorder without a sound
// device says so without stopping the window.
void TestVcWindow::fontColoursAndClosing() {
    QTemporaryDir home;
    MemoryUserSettings user;
    PcmCapture capture;
    capture.setAvailable(false);
    AudioRecorder recorder(capture);
    writeAudioStart(user, true);
    Lcd2Options o;
    o.programFolder = home.path().toStdString();
    o.user = &user;
    o.recorder = &recorder;
    Rig r(ReceiverModel::BC785D, kManualCall, o);
    r.advance(1000);
    LcdDisplay* d = r.w->display();
    QCOMPARE(d->displayFont().family(), QStringLiteral("Terminal"));
    QCOMPARE(d->displayFont().pixelSize(), 24);
    QVERIFY(!r.get<QGroupBox>("fontFrame")->isEnabled());

    r.get<QCheckBox>("customSettings")->click();
    QVERIFY(r.get<QGroupBox>("fontFrame")->isEnabled());
    r.get<QComboBox>("fontSize")->setCurrentText(QStringLiteral("12"));
    r.get<QCheckBox>("fontBold")->click();
    QCOMPARE(d->displayFont().pixelSize(), 12);
    QVERIFY(!d->displayFont().bold());

    const QColor orange(255, 128, 0);
    r.get<QPushButton>("colourText")->click();
    auto* dialog = r.w->findChild<QColorDialog*>(QStringLiteral("colourDialog"));
    QVERIFY(dialog && dialog->isVisible());
    dialog->setCurrentColor(orange);
    dialog->accept();
    QCOMPARE(d->textColour(), QColor(Qt::cyan)); // not before Apply
    r.get<QPushButton>("colourApply")->click();
    QCOMPARE(d->textColour(), orange);
    r.get<QPushButton>("colourDefault")->click();
    QCOMPARE(d->textColour(), orange);

    r.get<QSlider>("delaySlider")->setValue(400);
    QCOMPARE(r.get<QLabel>("delayLabel")->text(), QStringLiteral("400 mS"));
    r.get<QRadioButton>("qualityMedium")->click();
    r.get<QCheckBox>("onlyNew")->click();
    r.get<QCheckBox>("recordOut")->click(); // BC785D: offered
    r.get<QLineEdit>("logFilename")->setText(QStringLiteral("scan.csv"));

    // AutoStart has switched recording on within the first second
    auto* recording = r.w->findChild<QAction*>(QStringLiteral("mnuAudioOn"));
    QVERIFY(recorder.recording() && recording->isChecked());
    recording->trigger();
    QVERIFY(!recorder.recording());
    r.get<QPushButton>("audioStart")->click();
    QVERIFY(recorder.recording() && recording->isChecked());
    r.advance(5000); // the call: no device to record it with
    QCOMPARE(r.get<QLabel>("audioStatus")->text(), QLatin1String(kNoAudioDevice));
    QVERIFY(visibleBox(r.w.get(), QLatin1String(kNoAudioDevice)));
    QVERIFY(r.session.poll().polling());

    auto* tabs = r.get<QTabWidget>("tabs");
    const char* const pictures[] = {"lcd2-logsetup", "lcd2-audiosetup", "lcd2-audiorec",
                                    "lcd2-font"};
    for (int i = 0; i < 4; ++i) {
        tabs->setCurrentIndex(3 + i);
        uitest::grab(r.w.get(), pictures[i]);
    }
    // the inputs are listed once the tab is shown; the choice is kept for the next opening
    auto* input = r.get<QComboBox>("audioInput");
    const int tone = input->findData(QLatin1String(kToneInput));
    QVERIFY(tone > 0);
    input->setCurrentIndex(tone);
    r.w->close();
    QVERIFY(!r.session.poll().polling());
    QVERIFY(!r.port.isOpen());
    const DisplaySettings stored = readDisplaySettings(user);
    QCOMPARE(stored.fontSize, 12);
    QVERIFY(!stored.bold);
    QCOMPARE(stored.textColour, kCyan); // "Default" was the last choice
    QCOMPARE(readFile(home.filePath(QStringLiteral("audio.ini"))),
             std::string("ZYR-VFO ini data v1.00\r\n[setup]\r\nqual=1\r\ndelay=400\r\ntrigger=0\r\n"
                         "device=tone\r\n"));
    const VfoIni vfo = readVfoIni((home.path() + QStringLiteral("/vfo.ini")).toStdString());
    QVERIFY(vfo.customColors);
    QVERIFY(vfo.options[1] && vfo.options[8]);
    QVERIFY(!vfo.options[5]);
    QCOMPARE(vfo.logFilename, std::string("scan.csv"));
}

// Minimised with the option on, the status window shows the display lines and the busy
// indicator at the bottom right; a double click on a line brings the window back; closing
// keeps its place in vfo.ini. With the option off nothing shows.
void TestVcWindow::statusWindow() {
    QTemporaryDir home;
    Lcd2Options o;
    o.programFolder = home.path().toStdString();
    o.statusWindow = true;
    Rig r(ReceiverModel::BC250D, kManualCall, o);
    r.advance(6000);
    QVERIFY(r.session.poll().view().busy);
    r.w->showMinimized();
    States2* s = r.w->statusWindow();
    QVERIFY(s && s->isVisible());
    const ReceiverView& v = r.session.poll().view();
    for (int n = 0; n < 4; ++n)
        QCOMPARE(s->lineText(n), QString::fromLatin1(v.lines[n].c_str()));
    QVERIFY(s->busyShown());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TwipsPoint at = statusWindowPosition(VfoIni{}, screen.width() * 15, screen.height() * 15);
    QCOMPARE(s->pos(), QPoint(at.left / 15, at.top / 15));
    uitest::grab(s, "states2");

    r.advance(25000); // the call is over
    QVERIFY(!s->busyShown());
    QCOMPARE(s->lineText(1), QString::fromLatin1(r.session.poll().view().lines[1].c_str()));

    QTest::mouseDClick(uitest::get<QLabel>(s, QStringLiteral("line2")), Qt::LeftButton);
    QVERIFY(!r.w->isMinimized());
    QVERIFY(!r.w->statusWindow());

    r.w->showMinimized();
    s = r.w->statusWindow();
    QVERIFY(s);
    s->move(50, 60);
    r.w->close();
    QVERIFY(!r.w->statusWindow());
    const VfoIni vfo = readVfoIni((home.path() + QStringLiteral("/vfo.ini")).toStdString());
    QCOMPARE(vfo.statusLeft, 750);
    QCOMPARE(vfo.statusTop, 900);

    Rig off(ReceiverModel::BC250D, kManualCall);
    off.advance(1000);
    off.w->showMinimized();
    QVERIFY(!off.w->statusWindow());
}

// Line noise, cut, late, lost and refused replies for a minute: the window stays up and the
// History holds only well-formed hits. A receiver that falls silent ends in the
// no-communication message (not modal); HOLD brings the line back.
void TestVcWindow::garbledRepliesAndNoCommunication() {
    Rig r(ReceiverModel::BC296D, "channel 101 154.4300 NFM POLICE\n"
                                 "channel 102 155.1000 FM FIRE\n"
                                 "at 3 for 5 channel 101\n"
                                 "at 12 for 5 channel 102 ctcss 100.0\n"
                                 "at 25 for 6 freq 851.0125 motorola 1234 bank 3\n");
    r.rx->scanBanks()[1] = true;
    SimTiming bad;
    bad.jitterMs = 30;
    bad.lateRate = 0.05;
    bad.dropRate = 0.03;
    bad.splitRate = 0.3;
    bad.errorRate = 0.05;
    bad.garbageRate = 0.3;
    bad.seed = 7;
    r.port.line().setTiming(bad);
    r.port.faults().garbageReplies = 8; // each costs a line reset; 21 in a row would end it
    r.live.setRepeat(40000);
    r.advance(60000);

    const std::set<QString> kinds = {"VFO ", "SCAN ",   "CONV ", "SRC ", "TRUNK ",
                                     "ID ",  "ID-NEW ", "P25 ",  "SUB ", "DCS "};
    const std::regex freq(R"( ?\d{4}\.\d{4} ?)");
    auto* grid = r.get<QTableWidget>("historyGrid");
    int rows = 0;
    for (int row = 0;
         row < grid->rowCount() && grid->item(row, 0) && !grid->item(row, 0)->text().isEmpty();
         ++row, ++rows) {
        QVERIFY2(kinds.count(grid->item(row, 0)->text()), qPrintable(grid->item(row, 0)->text()));
        const std::string f = grid->item(row, 3)->text().toStdString();
        QVERIFY2(std::regex_match(f, freq), f.c_str());
    }
    QVERIFY2(rows > 0, "the calls still come through");

    r.port.line().setTiming({});
    r.port.faults().silent = true;
    r.advance(60000);
    QVERIFY(r.session.poll().noCommunication());
    QMessageBox* box = visibleBox(r.w.get(), QLatin1String(kNoCommMessage));
    QVERIFY(box && !box->isModal());
    QCOMPARE(r.get<QLabel>("statusLine")->text(),
             QStringLiteral("Status: ") + QLatin1String(kNoCommStatus));

    r.port.faults().silent = false;
    r.get<QPushButton>("functionKey3")->click(); // HOLD
    r.advance(5000);
    QVERIFY(!r.session.poll().noCommunication());
    QVERIFY(r.session.poll().polling());
    QVERIFY(r.get<QLabel>("statusLine")->text().startsWith(QStringLiteral("Status: Manual Mode")) ||
            r.get<QLabel>("statusLine")->text().startsWith(QStringLiteral("Status: Scan Mode")));
}

// A port another program holds: the warning once (not at every line reset), then the
// no-communication message; neither holds up the window.
void TestVcWindow::portInUse() {
    struct HeldPort final : SerialPort {
        PortError open(const std::string&, int) override { return PortError::AlreadyOpen; }
        void close() override {}
        bool isOpen() const override { return false; }
        PortError write(std::string_view) override { return PortError::NotOpen; }
        std::string readAll() override { return {}; }
        void setReceiveHandler(std::function<void()>) override {}
    } port;
    VirtualClock clock;
    VcSession session(port, clock, PollSettings{});
    Lcd2 w(session, clock);
    w.show();
    session.start();
    for (int t = 0; t < 60000; t += 500) {
        clock.advance(500);
        QCoreApplication::processEvents();
    }
    int warnings = 0;
    for (auto* b : w.findChildren<QMessageBox*>())
        if (b->isVisible() && b->text() == QLatin1String(kPortInUse)) ++warnings;
    QCOMPARE(warnings, 1);
    QVERIFY(session.poll().noCommunication());
    QVERIFY(visibleBox(&w, QLatin1String(kNoCommMessage)));
}

// As the Memory Manager opens it on "sim:BC296D": Start on the Audio Rec. tab records the
// demo's first call into the folder of the Audio Setup tab, one WAVE file.
void TestVcWindow::recordsTheSimulatedReceiver() {
    QTemporaryDir home, audio;
    // as the program does: the demo's receiver plays its audio into the recorder
    registerCaptureMaker(
        [](const CaptureSource& c, Clock& clock) { return simDemoCapture(c.live, clock); });
    test::SimSession link;
    LinkLease lease = link.link().acquire(LinkUser::VirtualControl);
    QVERIFY(lease);
    VcOpenSettings s;
    s.link = linkSettingsFrom(uitest::simCom("sim:BC296D"), Setup{});
    s.model = ReceiverModel::BC296D;
    s.stayOnTop = false;
    s.programFolder = home.path().toStdString();
    QPointer<Lcd2> w = openVirtualControl(link, std::move(lease), s);
    QVERIFY(w);
    auto* folder = uitest::get<QLineEdit>(w, QStringLiteral("audioFolder"));
    folder->setText(audio.path());
    emit folder->editingFinished();
    uitest::get<QPushButton>(w, QStringLiteral("audioStart"))->click();
    QVERIFY(link.runUntil([&] {
        return !QDir(audio.path())
                    .entryList({QStringLiteral("audio_*.wav")}, QDir::Files)
                    .isEmpty();
    }));
    const QStringList files =
        QDir(audio.path()).entryList({QStringLiteral("audio_*.wav")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files[0].startsWith(QStringLiteral("audio_freq-0154.4300_")), qPrintable(files[0]));
    QVERIFY(QFileInfo(audio.filePath(files[0])).size() > 1000);
    w->close();
    QVERIFY(link.runUntil([&] { return !w && !link.link().inUse(); }));
    QVERIFY(readFile(home.filePath(QStringLiteral("vfo.ini"))).find(audio.path().toStdString()) !=
            std::string::npos);
}

QTEST_MAIN(TestVcWindow)
#include "test_vc_window.moc"
