/*
 * Builds and runs the receiver control window around a `VcSession`: an LCD display with lamps and
 * bank markers, and tabs for keys, search presets, call history with an activity chart, log setup,
 * audio recording and fonts. Settings are read from vfo.ini, audio.ini, the preset file and the
 * user store before any widget is built, because the builders take their initial values from them;
 * they are written back only once, by `shutDown`. Poll events and log lines come in through
 * handlers set in the constructor and lead to `refresh` and `refreshHistory`. Three self-rearming
 * timers on the `Clock` drive blinking, the aging of the activity chart and AutoStart.
 */
#include "vc/ui/lcd2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "app/ui/icons.h"
#include "platform/qt/capturefactory.h"
#include "platform/qt/storetext.h"
#include "vc/keypad.h"
#include "vc/ui/activityview.h"
#include "vc/ui/states2.h"

namespace zyr::vc {

namespace {

constexpr int kBlinkMs = 650;
constexpr int kActivityMs = 5000; // the chart ages its hour in steps of this
constexpr int kAutoStartMs = 1000;
// Window places and sizes are kept in twips at 15 per pixel: a window at x = 100 px is stored as
// 1500.
constexpr int kTwipsPerPixel = 15;
// The stored height is capped at 8700 twips, which is 580 pixels.
constexpr int kMaxHeightTwips = 8700;

const QColor kGrey(0x80, 0x80, 0x80);
const int kFontSizes[] = {8, 10, 12, 18, 20, 24};
// The Auto Resume list shows these values in this order, and `applyLogOptions` looks up the
// combo's index here: index 2 is 5 seconds.
const int kAutoResumeSeconds[] = {1, 2, 5, 10, 60};

// The poll refreshes the window many times a second with mostly the same values: a style
// sheet set again re-polishes the widget and a text set again relays it out, so both are set
// only when they differ.
void setCss(QWidget* w, const QString& css) {
    if (w->styleSheet() != css) w->setStyleSheet(css);
}
template <class W> void setTextIfNew(W* w, const QString& text) {
    if (w->text() != text) w->setText(text);
}
void setShown(QWidget* w, bool shown) {
    // `isVisibleTo(parent)` reads the widget's own shown state, so a key on a tab page that is not
    // showing is not set again on every poll.
    if (w->isVisibleTo(w->parentWidget()) != shown) w->setVisible(shown);
}

// Stored colours keep red in the low byte.
QColor toQColor(std::uint32_t c) {
    // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; anything above the third byte
    // is ignored.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The reverse of `toQColor`: alpha is dropped and the top byte is left zero.
std::uint32_t fromQColor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

std::filesystem::path toPath(const QString& s) {
    // Both conversions go through UTF-16, so the path's characters are carried as Unicode and not
    // as narrow text.
    return std::filesystem::path(s.toStdU16String());
}

QString fromPath(const std::filesystem::path& p) {
    return QString::fromStdU16String(p.u16string());
}

// A name chosen in a file dialog gets ".csv" when it has no extension.
QString withCsv(QString name) {
    // Only the last path part is checked: "logs.d/hits" has no dot after the slash and becomes
    // "logs.d/hits.csv", while "hits.txt" is kept as is. Without any slash the search starts at 0.
    const int slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (name.indexOf('.', slash + 1) < 0) name += QStringLiteral(".csv");
    return name;
}

// These helpers give each control an object name, so it can be found by name.
QCheckBox* check(const QString& text, const char* name, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Lcd2::Lcd2(VcSession& session, Clock& clock, QWidget* parent, const Lcd2Options& options)
    : QWidget(parent), m_session(session), m_clock(clock), m_opts(options) {
    setObjectName(QStringLiteral("lcd2"));
    setWindowTitle(QStringLiteral("ZYR250 - Virtual Control"));
    setAutoFillBackground(true);
    // This must come before the builders below: they fill their widgets from `m_vfo`, `m_audio`,
    // `m_chosen`, `m_presets` and `m_autoStart`.
    readSettings();

    auto* title = new QLabel(QStringLiteral("ZYR250 Virtual Control Pro"), this);
    title->setObjectName(QStringLiteral("innerTitle"));
    m_display = new LcdDisplay(this);
    m_display->setFixedSize(m_display->sizeHint());

    m_status = new QLabel(QStringLiteral("Status:"), this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_meter = new SignalMeter(this);
    m_meter->setFixedSize(m_meter->sizeHint());
    const auto lamp = [this](const char* text, const char* name) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_busy = lamp("Busy", "busyLamp");
    m_lockOut = lamp("Lock Out", "lockOutLamp");
    m_att = lamp("ATT", "attLamp");
    m_mute = lamp("MUTE", "muteLamp");
    // The text of this lamp stays empty until `refresh` has a count of seconds since the squelch
    // opened.
    m_squelchOpen = lamp("", "squelchOpen");
    m_squelchOpen->setToolTip(QStringLiteral("Seconds since the squelch opened"));
    m_squelchOpen->setMinimumWidth(36);
    m_values = new QLabel(this);
    m_values->setObjectName(QStringLiteral("decodedValues"));
    m_optionHelp =
        new QLabel(QStringLiteral("1 : DIMMER    2 : SCREEN MASK\n3 : KEY BEEP    4 : ENTER LOCK\n"
                                  "5 : PC CONTROL    6 : CLONE\n7 : DATA SKIP    8 : SQ MODE\n"
                                  "9 : BANK TAG    0 : P-25 CARD"),
                   this);
    m_optionHelp->setObjectName(QStringLiteral("systemOptionHelp"));
    // Hidden here; `refresh` shows it while the view's `systemOptionHelp` is set.
    m_optionHelp->setVisible(false);

    auto* lamps = new QHBoxLayout;
    lamps->addWidget(m_meter);
    for (QLabel* l : {m_busy, m_squelchOpen, m_lockOut, m_att, m_mute})
        lamps->addWidget(l);
    lamps->addStretch();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 2, 6, 6);
    v->setSpacing(3);
    // `buildMenus` puts its bar on `layout()`, so it has to run after the vertical layout has been
    // set on this window.
    buildMenus();
    v->addWidget(title);
    auto* top = new QHBoxLayout;
    top->addWidget(m_display, 0, Qt::AlignTop);
    auto* beside = new QVBoxLayout;
    beside->addSpacing(m_display->sizeHint().height() / 4 + 4); // beside lines 2..4
    beside->addWidget(buildMarkers());
    beside->addWidget(m_optionHelp);
    beside->addStretch();
    top->addLayout(beside);
    v->addLayout(top);
    v->addWidget(m_status);
    v->addLayout(lamps);
    v->addWidget(m_values);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildKeyboard(), QStringLiteral("Keyboard"));
    m_tabs->addTab(buildExtender(), QStringLiteral("Src Extender"));
    m_tabs->addTab(buildHistory(), QStringLiteral("History"));
    m_tabs->addTab(buildLogSetup(), QStringLiteral("Log Setup"));
    m_tabs->addTab(buildAudioSetup(), QStringLiteral("Audio Setup"));
    m_tabs->addTab(buildAudioRec(), QStringLiteral("Audio Rec."));
    m_tabs->addTab(buildFont(), QStringLiteral("Font"));
    // Index 4 is the Audio Setup tab. The system's inputs are listed once, the first time it is
    // shown, and the dynamic property "listed" marks that this has happened.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab != 4 || m_audioInput->property("listed").toBool()) return;
        m_audioInput->setProperty("listed", true);
        const QString chosen = m_audioInput->currentData().toString();
        // Blocked so that clearing and refilling the list does not let the `currentIndexChanged`
        // handler overwrite `m_audio.device`.
        const QSignalBlocker block(m_audioInput);
        m_audioInput->clear();
        m_audioInput->addItem(QStringLiteral("System default input"), QString());
        for (const std::string& name : audioInputNames())
            m_audioInput->addItem(fromStore(name), fromStore(name));
        // A stored input that the system no longer lists is added back, so the choice in audio.ini
        // is kept and stays selected.
        if (m_audioInput->findData(chosen) < 0) m_audioInput->addItem(chosen, chosen);
        m_audioInput->setCurrentIndex(m_audioInput->findData(chosen));
    });
    v->addWidget(m_tabs);

    // These run after every tab is built, because they read controls from several tabs:
    // `applyLogOptions` reads the Keyboard and Log Setup tabs, and `applyAudioSettings` reads the
    // Audio Setup tab.
    applyDisplaySettings();
    applyLogOptions();
    applyAudioSettings();
    // Messages from the recorder are shown on the Audio Rec. tab and also as a warning box that
    // does not block.
    if (m_opts.recorder)
        m_opts.recorder->setMessageHandler([this](const std::string& m) {
            m_audioStatus->setText(fromStore(m));
            note(fromStore(m), true);
        });

    // Both handlers capture `this`, and the destructor clears them again, so the session does not
    // call into a window that no longer exists.
    m_session.setObserver([this](PollEvent e) { onPollEvent(e); });
    m_session.log().setLineHandler([this](const std::string&) { refreshHistory(); });
    refresh();
    refreshAudio();
    armBlink();
    armActivity();
    armAutoStart();
}

// `shutDown` does its work only once, so after an earlier close this call returns at once. The
// handlers are cleared after it, because stopping the session can still produce messages.
Lcd2::~Lcd2() {
    shutDown();
    m_session.setObserver({});
    m_session.log().setLineHandler({});
    if (m_opts.recorder) m_opts.recorder->setMessageHandler({});
}

// ---- settings --------------------------------------------------------------------------------

void Lcd2::readSettings() {
    // With no program folder, the vfo, audio and preset settings keep the values the members were
    // created with.
    const auto& folder = m_opts.programFolder;
    if (!folder.empty()) {
        m_vfo = readVfoIni(folder / "vfo.ini");
        m_audio = readAudioIni(folder / "audio.ini");
        std::error_code ec;
        const auto presets = folder / kSearchPresetFile;
        // The error_code form of `exists` does not throw, and an error counts as no file, so the
        // built-in preset text is used.
        m_presets = std::filesystem::exists(presets, ec)
                        ? readSearchPresets(presets)
                        : parseSearchPresets(defaultSearchPresetText());
    }
    if (m_opts.user) {
        m_chosen = readDisplaySettings(*m_opts.user);
        m_autoStart = readAudioStart(*m_opts.user);
    }
    // the stored choice is in force only with "Use custom settings:"
    m_settings = m_vfo.customColors ? m_chosen : DisplaySettings{};
}

// Log options come only from the Log Setup checkboxes. The poll settings are read first and only
// the two auto-resume fields are changed, so the rest of the poll settings stay as they were.
void Lcd2::applyLogOptions() {
    LogOptions o;
    o.onlyNew = m_onlyNew->isChecked();
    o.lockoutTrunkSearch = m_lockoutTrunk->isChecked();
    o.lockoutSearch = m_lockoutSearch->isChecked();
    o.resumeTrunkSearch = m_resumeTrunk->isChecked();
    o.resumeSearch = m_resumeSearch->isChecked();
    m_session.log().setOptions(o);
    PollSettings p = m_session.poll().settings();
    p.autoResume = m_autoResume->isChecked();
    // `currentIndex` is -1 when the list has no selection; it is clamped to 0, so the lookup reads
    // the first entry and not the one before the array.
    p.autoResumeSeconds = kAutoResumeSeconds[std::max(0, m_autoResumeDelay->currentIndex())];
    m_session.poll().setSettings(p);
}

// ---- closing ---------------------------------------------------------------------------------

void Lcd2::closeEvent(QCloseEvent* e) {
    // The window is shut down before the base class handles the close, so that everything is saved
    // while the widgets still exist.
    shutDown();
    QWidget::closeEvent(e);
}

// The closing sequence: the line first (nothing more is sent or read), then the timers, the
// display settings, audio.ini and vfo.ini, the log file, and last the status window.
void Lcd2::shutDown() {
    // Called from both `closeEvent` and the destructor; the flag makes the second call do nothing.
    if (m_shutDown) return;
    m_shutDown = true;
    // `m_closing` stops `note` and `changeEvent` from opening new windows while the window is
    // being torn down.
    m_closing = true;
    if (m_logQuestion) m_logQuestion->close();
    // The poll is closed first, so that no command or reply reaches the window after this point.
    m_session.poll().close();
    // Each timer is cancelled and its id set to 0, so none of their callbacks can run into a
    // window that is closing.
    for (TimerId* t : {&m_blinkTimer, &m_activityTimer, &m_autoStartTimer}) {
        m_clock.cancel(*t);
        *t = 0;
    }
    if (m_opts.user) writeDisplaySettings(*m_opts.user, m_chosen);
    if (const auto& folder = m_opts.programFolder; !folder.empty()) {
        // The .ini files are written from the controls as they are now; the controls change only
        // the members, and those reach disk here.
        m_audio.quality = m_qualityMedium->isChecked() ? 1 : 0;
        m_audio.delayMs = m_delaySlider->value();
        m_audio.trigger = m_triggerManual->isChecked() ? 1 : 0;
        writeAudioIni(folder / "audio.ini", m_audio);

        m_vfo.logFilename = m_logFilename->text().toStdString();
        m_vfo.audioPath = m_audioFolder->text().toStdString();
        m_vfo.customColors = m_custom->isChecked();
        m_vfo.options[1] = m_onlyNew->isChecked();
        m_vfo.options[2] = m_autoResume->isChecked();
        m_vfo.options[4] = m_lockoutTrunk->isChecked();
        m_vfo.options[5] = m_lockoutSearch->isChecked();
        m_vfo.options[6] = m_resumeTrunk->isChecked();
        m_vfo.options[7] = m_resumeSearch->isChecked();
        m_vfo.options[8] = m_recordOut->isChecked();
        // A minimised window stores its normal place. Example: an 800 x 600 window at (100, 50)
        // stores left 1500, top 750 and height min(9000, 8700) = 8700.
        const QRect g = isMinimized() ? normalGeometry() : geometry();
        m_vfo.left = g.x() * kTwipsPerPixel;
        m_vfo.top = g.y() * kTwipsPerPixel;
        m_vfo.height = std::min(g.height() * kTwipsPerPixel, kMaxHeightTwips);
        // With no primary screen, the screen size is written as 0 x 0.
        int sw = 0, sh = 0;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            sw = screen->geometry().width() * kTwipsPerPixel;
            sh = screen->geometry().height() * kTwipsPerPixel;
        }
        // The family from the poll is used once it is known (0 or more); before that it is worked
        // out from the log's model.
        const int family = m_session.poll().family() >= 0 ? m_session.poll().family()
                                                          : modelFamily(m_session.log().model());
        // the status window's place is part of vfo.ini: it is closed (and its place taken)
        // before the file is written
        closeStatusWindow();
        writeVfoIni(folder / "vfo.ini", m_vfo, family, sw, sh);
    }
    // The session is stopped only after the settings are written.
    m_session.stop(); // the recorder and the log file close
    // This closes the status window when there is no program folder. Otherwise `m_states2` is
    // already null and the call returns at once.
    closeStatusWindow();
}

// ---- messages --------------------------------------------------------------------------------

// Messages never hold up the poll cycle: the box is shown and the window goes on.
void Lcd2::note(const QString& text, bool warning) {
    // Once closing has begun, messages are dropped and no new box is made.
    if (m_closing) return;
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("ZYR250"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void Lcd2::onPollEvent(PollEvent e) {
    // "Port in use" is reported once. A later Display event clears the flag, so the message can be
    // shown again if the port is lost again.
    if (e == PollEvent::PortInUse && !m_portInUseTold) {
        m_portInUseTold = true;
        note(QLatin1String(kPortInUse), true);
    }
    if (e == PollEvent::Display) m_portInUseTold = false; // the line is ours again
    // Unlike "port in use", this message is shown for every NoCommunication event.
    if (e == PollEvent::NoCommunication) note(QLatin1String(kNoCommMessage), true);
    // Only these three events add the current view to the activity count, each with the clock's
    // time. `refresh` runs for every event.
    if (e == PollEvent::Display || e == PollEvent::Reply || e == PollEvent::Sweep)
        m_activity.observe(m_session.poll().view(), m_clock.nowMs());
    refresh();
}

// ---- upper half ------------------------------------------------------------------------------

QWidget* Lcd2::buildMarkers() {
    // The row index `r` is shared by the caption, the object name, the command prefix in
    // `toggleMarker` and the letters that `refresh` reads, so these four lists must stay in the
    // same order.
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    const char* const captions[] = {"Scan Banks:", "Search Banks:", "Scan Lists:"};
    const char* const names[] = {"scanBankMarkers", "searchBankMarkers", "scanListMarkers"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QLatin1String(captions[r]), box), r, 0);
        auto* m = new MarkerRow(box);
        m->setObjectName(QLatin1String(names[r]));
        m->setToolTip(QStringLiteral("Double click to switch on or off"));
        m->setToggleHandler([this, r](int i) { toggleMarker(r, i); });
        grid->addWidget(m, r, 1);
        m_markers[r] = m;
    }
    grid->setColumnStretch(2, 1);
    return box;
}

// A double click switches the marker and sends the row's whole new set; the next poll
// shows what the receiver made of it.
void Lcd2::toggleMarker(int row, int index) {
    // The marker changes on the screen at once. `refresh` overwrites it when the receiver's
    // letters for that row next change.
    std::bitset<10> set = m_markers[row]->active();
    set.flip(static_cast<std::size_t>(index));
    m_markers[row]->setActive(set);
    // The prefixes follow the row order of `buildMarkers`: scan banks, search banks, scan lists.
    const char* const prefix[] = {"SB ", "CB ", "IS "};
    m_session.poll().sendCommand(activeSetCommand(prefix[row], set));
}

// ---- keyboard --------------------------------------------------------------------------------

QWidget* Lcd2::buildKeyboard() {
    // Function keys fill grid rows 0 and 1 (six to a row), control keys rows 2 and 3 (five to a
    // row), and digit keys rows 4 and 5. A right click sends the same key with `right` set. Each
    // index is cast to `FunctionKey` or `ControlKey`, so the order of the buttons has to follow
    // those enums.
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* keys = new QVBoxLayout;
    outer->addLayout(keys);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    keys->addLayout(grid);
    m_keyGrid = grid;
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("functionKey%1").arg(i));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QPushButton::clicked, this, [this, i] { pressFunction(i, false); });
        connect(b, &QPushButton::customContextMenuRequested, this,
                [this, i] { pressFunction(i, true); });
        grid->addWidget(b, i / 6, i % 6);
        m_function[i] = b;
    }
    // `pressControl` casts the index to `ControlKey`, so these captions must stay in that enum's
    // order.
    static const char* const kControl[] = {"DOWN", "PRI", "LIGHT",   "Busy", "MODE",
                                           "UP",   "CLR", "CH/FREQ", "V UP", "V DOWN"};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kControl[i]), page);
        b->setObjectName(QStringLiteral("controlKey%1").arg(i));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        // control keys act when the button goes down
        connect(b, &QPushButton::pressed, this, [this, i] { pressControl(i, false); });
        connect(b, &QPushButton::customContextMenuRequested, this,
                [this, i] { pressControl(i, true); });
        grid->addWidget(b, 2 + i / 5, i % 5);
        m_control[i] = b;
    }
    // Index 3 is kept in the grid so the other keys keep their places, but it cannot be pressed.
    m_control[3]->setEnabled(false); // the busy lamp, not a key
    // control and digit keys show their caption in white while the button is down
    const QString pressedWhite = QStringLiteral("QPushButton:pressed { color: white; }");
    for (QPushButton* b : m_control)
        b->setStyleSheet(pressedWhite);
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("digitKey%1").arg(i));
        b->setStyleSheet(pressedWhite);
        connect(b, &QPushButton::clicked, this,
                [this, i] { m_session.poll().runSequence(digitKeySteps(i), false); });
        grid->addWidget(b, 4 + i / 6, i % 6);
        m_digit[i] = b;
    }

    auto* vfoRow = new QHBoxLayout;
    vfoRow->addWidget(new QLabel(QStringLiteral("VFO:"), page));
    m_vfoField = new QLineEdit(QStringLiteral("0400.0000"), page);
    m_vfoField->setObjectName(QStringLiteral("vfoField"));
    m_vfoField->setMaximumWidth(110);
    // Each edit keeps only the ASCII characters `vfoCharAccepted` allows. The text is replaced
    // only when something was dropped, so an accepted keystroke leaves the cursor where it was.
    connect(m_vfoField, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString kept;
        for (QChar c : t)
            if (c.unicode() < 128 && vfoCharAccepted(static_cast<char>(c.unicode()))) kept += c;
        if (kept != t) m_vfoField->setText(kept); // a refused keystroke is dropped
    });
    connect(m_vfoField, &QLineEdit::returnPressed, this, [this] { tune(); });
    auto* tuneButton = button(QStringLiteral("Tune"), "tuneButton", page);
    tuneButton->setIcon(appIcon(QStringLiteral("tune")));
    connect(tuneButton, &QPushButton::clicked, this, [this] { tune(); });
    vfoRow->addWidget(m_vfoField);
    vfoRow->addWidget(tuneButton);
    vfoRow->addSpacing(12);
    m_autoResume = check(QStringLiteral("Auto Resume after:"), "autoResume", page);
    m_autoResume->setChecked(m_vfo.options[2]);
    m_autoResumeDelay = new QComboBox(page);
    m_autoResumeDelay->setObjectName(QStringLiteral("autoResumeDelay"));
    for (int s : kAutoResumeSeconds)
        m_autoResumeDelay->addItem(QString::number(s));
    m_autoResumeDelay->setCurrentIndex(2); // 5 s
    // These are connected only after the starting values are set, because `applyLogOptions` reads
    // the Log Setup checkboxes, which are not built yet at this point.
    connect(m_autoResume, &QCheckBox::toggled, this, [this] { applyLogOptions(); });
    connect(m_autoResumeDelay, &QComboBox::currentIndexChanged, this,
            [this] { applyLogOptions(); });
    vfoRow->addWidget(m_autoResume);
    vfoRow->addWidget(m_autoResumeDelay);
    vfoRow->addWidget(new QLabel(QStringLiteral("sec."), page));
    vfoRow->addStretch();
    keys->addLayout(vfoRow);
    keys->addStretch();

    auto* side = new QVBoxLayout;
    outer->addLayout(side);
    m_knob = new Knob(m_clock, page);
    // The knob has no commands of its own: a step acts as the V UP or V DOWN key, and a double
    // click acts as CH/FREQ.
    m_knob->setStepHandler([this](bool up) {
        pressControl(static_cast<int>(up ? ControlKey::VolumeUp : ControlKey::VolumeDown), false);
    });
    m_knob->setDoubleClickHandler(
        [this] { pressControl(static_cast<int>(ControlKey::ChFreq), false); });
    side->addWidget(m_knob, 0, Qt::AlignHCenter);

    auto* lists = new QGroupBox(QStringLiteral("Trunk Lists:"), page);
    lists->setObjectName(QStringLiteral("trunkLists"));
    auto* lg = new QGridLayout(lists);
    lg->setContentsMargins(4, 2, 4, 2);
    lg->setVerticalSpacing(0);
    for (int b = 0; b < 10; ++b) {
        lg->addWidget(new QLabel(QStringLiteral("Bank %1:").arg(b + 1), lists), b, 0);
        auto* m = new MarkerRow(lists, QSize(16, 13));
        m->setObjectName(QStringLiteral("trunkListMarkers%1").arg(b + 1));
        // only a reminder on the screen: the receiver is not told
        m->setToggleHandler([m](int i) {
            std::bitset<10> s = m->active();
            s.flip(static_cast<std::size_t>(i));
            m->setActive(s);
        });
        lg->addWidget(m, b, 1);
        m_trunkLists[b] = m;
    }
    side->addWidget(lists);
    side->addStretch();
    return page;
}

// The key's steps are worked out from the view and model as they are at the time of the press, and
// from which mouse button was used.
void Lcd2::pressFunction(int index, bool right) {
    PollCycle& poll = m_session.poll();
    const auto k = static_cast<FunctionKey>(index);
    const KeySequence steps = functionKeySteps(k, poll.view(), m_session.log().model(), right);
    // The restart is decided here, from the retry count at the time of the press (19 or more), and
    // is handed to the callback given to `runSequence`.
    const bool restart =
        (k == FunctionKey::Hold || k == FunctionKey::Manual) && poll.retryCount() > 18;
    poll.runSequence(steps, false, [this, restart] {
        if (restart) m_session.poll().restartCommunication();
    });
}

// Only the MODE key passes true as the second argument to `runSequence`.
void Lcd2::pressControl(int index, bool right) {
    PollCycle& poll = m_session.poll();
    const auto k = static_cast<ControlKey>(index);
    poll.runSequence(controlKeySteps(k, poll.view(), m_session.log().model(), right),
                     k == ControlKey::Mode);
}

void Lcd2::tune() {
    // Text that `normaliseVfo` does not accept sends nothing and is left in the field. Accepted
    // text is written back in its normalised form before it is tuned.
    const auto f = normaliseVfo(m_vfoField->text().toStdString());
    if (!f) return;
    m_vfoField->setText(QString::fromStdString(*f));
    m_session.poll().runSequence(tuneSteps(*f), false);
}

void Lcd2::refreshKeys() {
    const ReceiverView& v = m_session.poll().view();
    const ReceiverModel m = m_session.log().model();
    const KeyLamps lamps = keyLamps(v);
    // The slots follow the function key indexes. Slots 6 to 8 are never lit, and slots 9 and 10
    // follow the receiver's lamps rather than `keyLamps`.
    const bool lit[12] = {lamps.scan, lamps.service,  lamps.search,  lamps.hold,
                          lamps.menu, lamps.trunk,    false,         false,
                          false,      v.attenuatorOn, v.lockOutLamp, lamps.manual};
    const bool menu = v.modeNumber == "Menu";
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<FunctionKey>(i);
        setTextIfNew(m_function[i], fromStore(functionKeyCaption(k, v, m)));
        setCss(m_function[i], lit[i] ? QStringLiteral("background: #ffd000;") : QString());
        // in the menu only MENU (BACK) and MANUAL (EXIT MENU) stay
        setShown(m_function[i], !menu || k == FunctionKey::Menu || k == FunctionKey::Manual);
    }
    // In the menu, MANUAL is moved into TRUNK's grid cell, since TRUNK is hidden there, and it
    // moves back when the menu is left. The flag makes this happen only on a change, not on every
    // refresh.
    if (menu != m_manualAtTrunk) {
        m_manualAtTrunk = menu;
        const int at =
            menu ? static_cast<int>(FunctionKey::Trunk) : static_cast<int>(FunctionKey::Manual);
        m_keyGrid->addWidget(m_function[static_cast<int>(FunctionKey::Manual)], at / 6, at % 6);
    }
    for (int i = 0; i < 12; ++i)
        setTextIfNew(m_digit[i], fromStore(digitKeyCaption(i, v)));
    // Which control keys and the knob appear depends on the receiver model, and several of them
    // are also hidden in the menu.
    const VisibleKeys vis = visibleKeys(m);
    const auto ck = [this](ControlKey k) { return m_control[static_cast<int>(k)]; };
    setShown(ck(ControlKey::Light), vis.light && !menu);
    setShown(ck(ControlKey::ChFreq), vis.chFreq);
    setShown(ck(ControlKey::Up), vis.upDown);
    setShown(ck(ControlKey::Down), vis.upDown);
    setShown(ck(ControlKey::VolumeUp), vis.knob);
    setShown(ck(ControlKey::VolumeDown), vis.knob);
    setShown(m_knob, vis.knob);
    for (ControlKey k : {ControlKey::Pri, ControlKey::Mode, ControlKey::Clr})
        setShown(ck(k), !menu);
}

// ---- Src Extender ----------------------------------------------------------------------------

QWidget* Lcd2::buildExtender() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* text = new QLabel(
        QStringLiteral("Use double click to select search range. Bank 10 is used for extended "
                       "search. Extended Search ranges are stored in search.txt file."),
        page);
    text->setWordWrap(true);
    v->addWidget(text);
    // There is one row for each possible preset. Rows past the loaded presets show only their
    // number, and `runPreset` ignores them.
    auto* grid = new QTableWidget(kMaxSearchPresets, 6, page);
    grid->setObjectName(QStringLiteral("presetGrid"));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Start"), QStringLiteral("End"),
                                     QStringLiteral("Mode"), QStringLiteral("Step"),
                                     QStringLiteral("Tag")});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {500, 1000, 1000, 500, 500, 2500}; // twips
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    grid->verticalHeader()->setDefaultSectionSize(18);
    for (int r = 0; r < kMaxSearchPresets; ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        if (r >= static_cast<int>(m_presets.size())) continue;
        const SearchPreset& p = m_presets[r];
        const std::string cells[] = {p.start, p.end, p.mode, p.step, p.tag};
        for (int c = 0; c < 5; ++c)
            grid->setItem(r, c + 1, new QTableWidgetItem(fromStore(cells[c])));
    }
    // The column that was clicked is ignored; any cell of a row runs that row's preset.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { runPreset(row); });
    v->addWidget(grid);
    return page;
}

// The link delay from the current poll settings is built into the steps when the preset is run.
void Lcd2::runPreset(int row) {
    if (row < 0 || row >= static_cast<int>(m_presets.size())) return;
    const SearchPreset& p = m_presets[row];
    const PresetRange r{p.start, p.end, p.mode, p.step, p.tag};
    PollCycle& poll = m_session.poll();
    poll.runSequence(presetRangeSteps(r, poll.settings().linkDelayMs), true);
}

// ---- History ---------------------------------------------------------------------------------

QWidget* Lcd2::buildHistory() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    // the grid and, beside it, the activity of the last hour
    auto* split = new QSplitter(Qt::Horizontal, page);
    // Column widths are given in twips and converted at 15 per pixel; for example 1200 becomes 80
    // pixels.
    m_history = new QTableWidget(kHistoryRows, 9, split);
    m_history->setObjectName(QStringLiteral("historyGrid"));
    QStringList headers;
    for (const char* h : kHistoryHeaders)
        headers << QString::fromLatin1(h);
    m_history->setHorizontalHeaderLabels(headers);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->verticalHeader()->setDefaultSectionSize(18);
    const int widths[] = {800, 1200, 1500, 1000, 1000, 700, 550, 1400, 700}; // twips
    // at least as wide as a frequency, in whatever font the system gives
    const int freqWidth = m_history->fontMetrics().horizontalAdvance(QStringLiteral(" 0000.0000 "));
    // Columns 3 and 4 are made at least as wide as a frequency in the current font plus 8 pixels.
    for (int c = 0; c < 9; ++c)
        m_history->setColumnWidth(
            c, std::max(widths[c] / kTwipsPerPixel, c == 3 || c == 4 ? freqWidth + 8 : 0));
    m_activityView = new ActivityView(split);
    m_activityView->setMinimumWidth(200);
    split->addWidget(m_history);
    split->addWidget(m_activityView);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* clear = button(QStringLiteral("Clear History"), "clearHistory", page);
    clear->setIcon(appIcon(QStringLiteral("edit-clear")));
    connect(clear, &QPushButton::clicked, this, [this] {
        m_session.log().clearHistory();
        refreshHistory();
    });
    v->addWidget(split);
    v->addWidget(clear, 0, Qt::AlignLeft);
    return page;
}

// Every one of the `kHistoryRows` x 9 cells is visited: rows past the log's history are blanked,
// missing items are created, and a text is set only when it differs. Each history row is read as
// having 9 cells.
void Lcd2::refreshHistory() {
    const auto& rows = m_session.log().history();
    for (int r = 0; r < kHistoryRows; ++r)
        for (int c = 0; c < 9; ++c) {
            const QString text =
                r < static_cast<int>(rows.size()) ? fromStore(rows[r][c]) : QString();
            auto* item = m_history->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_history->setItem(r, c, item);
            }
            // Comparing first avoids setting the whole grid again every time a single log line
            // arrives.
            if (item->text() != text) item->setText(text);
        }
    refreshActivity();
}

void Lcd2::refreshActivity() {
    m_activityView->showCounts(m_activity.counts(m_clock.nowMs()));
}

void Lcd2::armActivity() {
    // The timer re-arms itself before refreshing, so the chart drops old calls every 5 seconds
    // even when no new line arrives. The id is set to 0 first, because the callback replaces it.
    m_activityTimer = m_clock.singleShot(kActivityMs, [this] {
        m_activityTimer = 0;
        armActivity();
        refreshActivity();
    });
}

// "Edit" > "Copy": the selected History cells, tab between columns, a line per row; in an
// edit field its own selection.
void Lcd2::copySelection() {
    // A focused line edit takes precedence, so Ctrl+C in the VFO or filename field copies its own
    // text.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) {
        edit->copy();
        return;
    }
    const auto ranges = m_history->selectedRanges();
    if (ranges.isEmpty()) return;
    QStringList lines;
    // Example: cells A, B over C, D selected give "A\tB\nC\tD\n". With several selections, their
    // lines follow one after another in the order `selectedRanges` returns them.
    for (const auto& range : ranges)
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            QStringList cells;
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
                cells << (m_history->item(r, c) ? m_history->item(r, c)->text() : QString());
            lines << cells.join('\t');
        }
    QApplication::clipboard()->setText(lines.join('\n') + '\n');
}

// ---- Log Setup -------------------------------------------------------------------------------

QWidget* Lcd2::buildLogSetup() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    // The tick is not restored from vfo.ini, so a new window starts with no log file open.
    m_logToDisk = check(QStringLiteral("Log History Data to disk:"), "logToDisk", page);
    connect(m_logToDisk, &QCheckBox::toggled, this, [this](bool on) { logToDiskToggled(on); });
    row->addWidget(m_logToDisk);
    row->addStretch();
    v->addLayout(row);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Filename:"), page));
    m_logFilename = new QLineEdit(fromStore(m_vfo.logFilename), page);
    m_logFilename->setObjectName(QStringLiteral("logFilename"));
    // vfo.ini keeps the name as typed; the tooltip shows it resolved against the program folder
    // and is updated on each change.
    const auto logTip = [this] {
        m_logFilename->setToolTip(
            fromPath(hostPath(m_logFilename->text().toStdString(), m_opts.programFolder)));
    };
    connect(m_logFilename, &QLineEdit::textChanged, this, logTip);
    logTip();
    file->addWidget(m_logFilename);
    auto* choose = button(QStringLiteral("...."), "chooseLogFile", page);
    connect(choose, &QPushButton::clicked, this, [this] { chooseLogFile(); });
    file->addWidget(choose);
    v->addLayout(file);

    m_onlyNew = check(QStringLiteral("Only Log new frequencies / trunk id's"), "onlyNew", page);
    m_onlyNew->setChecked(m_vfo.options[1]);
    v->addWidget(m_onlyNew);
    auto* frames = new QHBoxLayout;
    auto* lockout = new QGroupBox(QStringLiteral("Auto Lockout after logged:"), page);
    auto* lv = new QVBoxLayout(lockout);
    m_lockoutTrunk = check(QStringLiteral("in Trunk ID search mode"), "lockoutTrunk", lockout);
    m_lockoutSearch = check(QStringLiteral("in Search mode"), "lockoutSearch", lockout);
    lv->addWidget(m_lockoutTrunk);
    lv->addWidget(m_lockoutSearch);
    auto* resume = new QGroupBox(QStringLiteral("Auto Resume after logged:"), page);
    auto* rv = new QVBoxLayout(resume);
    m_resumeTrunk = check(QStringLiteral("in Trunk ID search mode"), "resumeTrunk", resume);
    m_resumeSearch = check(QStringLiteral("in Search mode"), "resumeSearch", resume);
    rv->addWidget(m_resumeTrunk);
    rv->addWidget(m_resumeSearch);
    m_lockoutTrunk->setChecked(m_vfo.options[4]);
    m_lockoutSearch->setChecked(m_vfo.options[5]);
    m_resumeTrunk->setChecked(m_vfo.options[6]);
    m_resumeSearch->setChecked(m_vfo.options[7]);
    frames->addWidget(lockout);
    frames->addWidget(resume);
    v->addLayout(frames);
    for (QCheckBox* c : {m_onlyNew, m_lockoutTrunk, m_lockoutSearch, m_resumeTrunk, m_resumeSearch})
        connect(c, &QCheckBox::toggled, this, [this] { applyLogOptions(); });
    auto* save = button(QStringLiteral("Save current history"), "saveHistory", page);
    connect(save, &QPushButton::clicked, this, [this] { saveHistory(); });
    v->addWidget(save, 0, Qt::AlignLeft);
    v->addStretch();
    return page;
}

// Ticking opens the log. A log already on disk is the user's record of earlier runs: it is
// replaced only when the user says so.
void Lcd2::logToDiskToggled(bool on) {
    // Unticking also closes a question that is still waiting, so a late answer cannot open the log
    // again.
    if (!on) {
        if (m_logQuestion) m_logQuestion->close();
        m_session.log().closeLogFile();
        return;
    }
    const auto path = hostPath(m_logFilename->text().toStdString(), m_opts.programFolder);
    std::error_code ec;
    // A name that is not a regular file, or that cannot be read, or a file of 0 bytes, is opened
    // with Replace and no question is asked.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0) {
        openLog(HitLog::Existing::Replace);
        return;
    }
    auto* box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("ZYR250"),
        QStringLiteral("The log file %1 already exists.\nAdd the new hits at its end, or replace "
                       "it?")
            .arg(fromPath(path)),
        QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("logFileQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* append = box->addButton(QStringLiteral("Append"), QMessageBox::AcceptRole);
    append->setObjectName(QStringLiteral("appendLog"));
    auto* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("replaceLog"));
    auto* cancel = box->addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelLog"));
    box->setDefaultButton(append);
    box->setEscapeButton(cancel);
    // Append and Replace open the log. Cancel or Escape unticks the box with its signals blocked,
    // so `logToDiskToggled(false)` does not run for a log that never opened.
    connect(box, &QMessageBox::buttonClicked, this, [this, append, replace](QAbstractButton* b) {
        if (b == append || b == replace) {
            openLog(b == append ? HitLog::Existing::Append : HitLog::Existing::Replace);
        } else {
            const QSignalBlocker block(m_logToDisk);
            m_logToDisk->setChecked(false);
        }
    });
    // not modal: the poll cycle and the log go on while the question waits
    box->setModal(false);
    // Kept so that `shutDown` and unticking can close the question while it is still open.
    m_logQuestion = box;
    box->show();
}

// If opening fails, the box is unticked without calling `logToDiskToggled` again, and the error
// text is shown in a warning box that does not block.
void Lcd2::openLog(HitLog::Existing existing) {
    const auto path = hostPath(m_logFilename->text().toStdString(), m_opts.programFolder);
    std::string error;
    if (m_session.log().openLogFile(path, &error, existing)) return;
    const QSignalBlocker block(m_logToDisk);
    m_logToDisk->setChecked(false);
    note(QString::fromStdString(error), true);
}

void Lcd2::chooseLogFile() {
    auto* d = new QFileDialog(
        this, QStringLiteral("Log file"),
        fromPath(hostPath(m_logFilename->text().toStdString(), m_opts.programFolder)),
        QStringLiteral("CSV Files (*.csv)"));
    d->setObjectName(QStringLiteral("logFileDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setAcceptMode(QFileDialog::AcceptSave);
    // Overwriting is asked about later, by `logToDiskToggled`, when the log is ticked; picking a
    // file here only sets the name.
    d->setOption(QFileDialog::DontConfirmOverwrite); // the log asks when it is ticked
    connect(d, &QFileDialog::fileSelected, this,
            [this](const QString& f) { m_logFilename->setText(withCsv(f)); });
    d->open();
}

void Lcd2::saveHistory() {
    auto* d = new QFileDialog(this, QStringLiteral("Save current history"),
                              fromPath(m_opts.programFolder), QStringLiteral("CSV Files (*.csv)"));
    d->setObjectName(QStringLiteral("historyFileDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setAcceptMode(QFileDialog::AcceptSave);
    connect(d, &QFileDialog::fileSelected, this, [this](const QString& f) {
        std::string error;
        if (!m_session.log().saveHistory(toPath(withCsv(f)), &error))
            note(QString::fromStdString(error), true);
    });
    d->open();
}

// ---- Audio Setup and Audio Rec. --------------------------------------------------------------

QWidget* Lcd2::buildAudioSetup() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(QStringLiteral("Audio folder:"), page));
    m_audioFolder = new QLineEdit(fromStore(m_vfo.audioPath), page);
    m_audioFolder->setObjectName(QStringLiteral("audioFolder"));
    connect(m_audioFolder, &QLineEdit::editingFinished, this, [this] { applyAudioSettings(); });
    folder->addWidget(m_audioFolder);
    auto* browse = button(QStringLiteral("..."), "chooseAudioFolder", page);
    connect(browse, &QPushButton::clicked, this, [this] {
        auto* d = new QFileDialog(
            this, QStringLiteral("Choose a folder:"),
            fromPath(hostPath(m_audioFolder->text().toStdString(), m_opts.programFolder)));
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setFileMode(QFileDialog::Directory);
        d->setOption(QFileDialog::ShowDirsOnly);
        connect(d, &QFileDialog::fileSelected, this, [this](const QString& f) {
            m_audioFolder->setText(f);
            applyAudioSettings();
        });
        d->open();
    });
    folder->addWidget(browse);
    v->addLayout(folder);

    // the input is opened with the window; a new choice is kept in audio.ini for the next
    // opening. The list is asked of the system only when the tab is first shown.
    auto* input = new QHBoxLayout;
    input->addWidget(new QLabel(QStringLiteral("Audio input:"), page));
    // The default item carries empty data. The stored input is added as a second item and becomes
    // current, so with no stored input the default is selected.
    m_audioInput = new QComboBox(page);
    m_audioInput->setObjectName(QStringLiteral("audioInput"));
    m_audioInput->addItem(QStringLiteral("System default input"), QString());
    if (!m_audio.device.empty())
        m_audioInput->addItem(fromStore(m_audio.device), fromStore(m_audio.device));
    m_audioInput->setCurrentIndex(m_audioInput->count() - 1);
    m_audioInput->setToolTip(QStringLiteral("Used from the next opening of Virtual Control"));
    // Changing the input changes only `m_audio.device`; it is written to audio.ini by `shutDown`
    // and is used the next time the window opens.
    connect(m_audioInput, &QComboBox::currentIndexChanged, this, [this] {
        m_audio.device = m_audioInput->currentData().toString().toLatin1().toStdString();
    });
    input->addWidget(m_audioInput, 1);
    v->addLayout(input);

    auto* delay = new QHBoxLayout;
    delay->addWidget(new QLabel(QStringLiteral("Post busy delay before saving:"), page));
    m_delaySlider = new QSlider(Qt::Horizontal, page);
    m_delaySlider->setObjectName(QStringLiteral("delaySlider"));
    // The delay runs from 100 to 1000 ms. A value from audio.ini outside that range is clamped by
    // the slider, and the clamped value is what `shutDown` writes.
    m_delaySlider->setRange(100, 1000);
    m_delaySlider->setSingleStep(10);
    m_delaySlider->setPageStep(100);
    m_delaySlider->setValue(m_audio.delayMs);
    m_delayLabel = new QLabel(page);
    m_delayLabel->setObjectName(QStringLiteral("delayLabel"));
    m_delayLabel->setMinimumWidth(60);
    connect(m_delaySlider, &QSlider::valueChanged, this, [this] { applyAudioSettings(); });
    delay->addWidget(m_delaySlider);
    delay->addWidget(m_delayLabel);
    v->addLayout(delay);

    auto* frames = new QHBoxLayout;
    auto* quality = new QGroupBox(QStringLiteral("Audio Quality:"), page);
    auto* qv = new QVBoxLayout(quality);
    m_qualityLow = new QRadioButton(QStringLiteral("Low"), quality);
    m_qualityLow->setObjectName(QStringLiteral("qualityLow"));
    m_qualityMedium = new QRadioButton(QStringLiteral("Medium"), quality);
    m_qualityMedium->setObjectName(QStringLiteral("qualityMedium"));
    (m_audio.quality == 1 ? m_qualityMedium : m_qualityLow)->setChecked(true);
    // The two radio buttons form one exclusive pair, so every change toggles Medium, and one
    // connection covers both.
    connect(m_qualityMedium, &QRadioButton::toggled, this, [this] { applyAudioSettings(); });
    qv->addWidget(m_qualityLow);
    qv->addWidget(m_qualityMedium);
    // The trigger has no handler: the AutoStart timer reads it each second, and `shutDown` saves
    // it.
    auto* trigger = new QGroupBox(QStringLiteral("Recording Trigger:"), page);
    auto* tv = new QVBoxLayout(trigger);
    m_triggerAuto =
        new QRadioButton(QStringLiteral("Automatically start when BUSY is shown"), trigger);
    m_triggerAuto->setObjectName(QStringLiteral("triggerAuto"));
    m_triggerManual = new QRadioButton(QStringLiteral("Manual Control"), trigger);
    m_triggerManual->setObjectName(QStringLiteral("triggerManual"));
    (m_audio.trigger == 1 ? m_triggerManual : m_triggerAuto)->setChecked(true);
    tv->addWidget(m_triggerAuto);
    tv->addWidget(m_triggerManual);
    frames->addWidget(quality);
    frames->addWidget(trigger);
    v->addLayout(frames);

    auto* record = new QGroupBox(QStringLiteral("Record selected memory channels:"), page);
    record->setObjectName(QStringLiteral("recordSelected"));
    auto* rv = new QVBoxLayout(record);
    m_recordOut = check(QStringLiteral("Use Record Out parameter"), "recordOut", record);
    m_recordOut->setChecked(m_vfo.options[8]);
    connect(m_recordOut, &QCheckBox::toggled, this, [this] { applyAudioSettings(); });
    rv->addWidget(m_recordOut);
    // Shown only for models that have Record Out. `applyAudioSettings` also checks this
    // visibility, so the checkbox has no effect on other models.
    record->setVisible(visibleKeys(m_session.log().model()).recordOut);
    v->addWidget(record);
    v->addStretch();
    return page;
}

QWidget* Lcd2::buildAudioRec() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    auto* start = button(QStringLiteral("Start"), "audioStart", page);
    auto* stop = button(QStringLiteral("Stop"), "audioStop", page);
    auto* reset = button(QStringLiteral("Reset"), "audioReset", page);
    connect(start, &QPushButton::clicked, this, [this] { setRecording(true); });
    connect(stop, &QPushButton::clicked, this, [this] { setRecording(false); });
    // Reset works only through the recorder; without one it just refreshes the status.
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_opts.recorder) m_opts.recorder->reset();
        refreshAudio();
    });
    for (QPushButton* b : {start, stop, reset})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    m_autoStartBox = check(QStringLiteral("AutoStart"), "autoStart", page);
    m_autoStartBox->setChecked(m_autoStart);
    // Unlike the other settings, AutoStart is written to the user store at once.
    connect(m_autoStartBox, &QCheckBox::toggled, this, [this](bool on) {
        m_autoStart = on;
        if (m_opts.user) writeAudioStart(*m_opts.user, on);
    });
    v->addWidget(m_autoStartBox);
    m_audioStatus = new QLabel(page);
    m_audioStatus->setObjectName(QStringLiteral("audioStatus"));
    m_lastTake = new QLabel(page);
    m_lastTake->setObjectName(QStringLiteral("lastTake"));
    m_lastTake->setWordWrap(true);
    m_lastTake->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(m_audioStatus);
    v->addWidget(m_lastTake);
    v->addStretch();
    return page;
}

void Lcd2::buildMenus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    // The bar goes on the window's own layout, above the contents. Exit calls `close`, which leads
    // through `closeEvent` to `shutDown`.
    layout()->setMenuBar(bar);
    auto* file = bar->addMenu(QStringLiteral("File"));
    auto* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    auto* audio = bar->addMenu(QStringLiteral("Audio Recording"));
    m_actRecording = audio->addAction(QStringLiteral("Audio Recording ON"));
    m_actRecording->setObjectName(QStringLiteral("mnuAudioOn"));
    m_actRecording->setCheckable(true);
    connect(m_actRecording, &QAction::triggered, this, [this](bool on) { setRecording(on); });
    auto* props = audio->addAction(QStringLiteral("Properties"));
    props->setObjectName(QStringLiteral("mnuAudioProperties"));
    connect(props, &QAction::triggered, this, [this] {
        // the take so far is saved; the next one uses the settings as they are now
        if (m_opts.recorder && m_opts.recorder->recording()) {
            m_opts.recorder->stopRecording();
            applyAudioSettings();
            m_opts.recorder->setRecording(true);
        } else {
            applyAudioSettings();
        }
        m_tabs->setCurrentIndex(4);
        refreshAudio();
    });

    auto* edit = bar->addMenu(QStringLiteral("Edit"));
    auto* cut = edit->addAction(QStringLiteral("Cut"));
    cut->setObjectName(QStringLiteral("mnuCut"));
    connect(cut, &QAction::triggered, this, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) e->cut();
    });
    auto* copy = edit->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("mnuCopy"));
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    copy->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the window as well as the menu, so that its window-wide Ctrl+C
    // shortcut works.
    addAction(copy);
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    auto* paste = edit->addAction(QStringLiteral("Paste"));
    paste->setObjectName(QStringLiteral("mnuPaste"));
    connect(paste, &QAction::triggered, this, [this] {
        if (auto* e = qobject_cast<QLineEdit*>(focusWidget())) e->paste();
    });
}

// The delay label and the folder tooltip are updated even without a recorder. With a recorder,
// each setting is passed on at once, and the folder is resolved against the program folder.
void Lcd2::applyAudioSettings() {
    m_delayLabel->setText(QStringLiteral("%1 mS").arg(m_delaySlider->value()));
    // vfo.ini keeps the names as typed; the tips say where they are on this system
    m_audioFolder->setToolTip(
        fromPath(hostPath(m_audioFolder->text().toStdString(), m_opts.programFolder)));
    AudioRecorder* r = m_opts.recorder;
    if (!r) return;
    r->setQuality(m_qualityMedium->isChecked() ? 1 : 0);
    r->setPostBusyDelayMs(m_delaySlider->value());
    r->setFolder(hostPath(m_audioFolder->text().toStdString(), m_opts.programFolder));
    // Record Out is used only when it is ticked and the group is shown for this model; the log's
    // store goes with it.
    r->setUseRecordOut(m_recordOut->isChecked() && m_recordOut->isVisibleTo(this),
                       m_session.log().store());
}

void Lcd2::setRecording(bool on) {
    AudioRecorder* r = m_opts.recorder;
    // Without a recorder, turning recording on shows the "no audio device" warning, and turning it
    // off does nothing.
    if (!r) {
        if (on) note(QLatin1String(kNoAudioDevice), true);
    } else if (on) {
        r->setRecording(true);
    } else {
        r->stopRecording();
    }
    refreshAudio();
}

void Lcd2::refreshAudio() {
    const AudioRecorder* r = m_opts.recorder;
    const bool on = r && r->recording();
    if (m_actRecording->isChecked() != on) m_actRecording->setChecked(on);
    QString status;
    // The status is, in order: no device when there is no recorder or it is disabled, off,
    // recording, or waiting for BUSY.
    if (!r || r->disabled())
        status = QLatin1String(kNoAudioDevice);
    else if (!on)
        status = QStringLiteral("Recording is off.");
    else
        status = r->takeRunning() ? QStringLiteral("Recording ...")
                                  : QStringLiteral("Waiting for BUSY to record.");
    if (m_audioStatus->text() != status) m_audioStatus->setText(status);
    // The last-file line is changed only once a take has been saved; it keeps the last name until
    // the next save.
    if (r && !r->saved().empty()) {
        const QString last = QStringLiteral("Last file: ") + fromPath(r->saved().back());
        if (m_lastTake->text() != last) m_lastTake->setText(last);
    }
}

// Once a second: AutoStart starts recording once, unless the trigger is left to the user.
void Lcd2::armAutoStart() {
    m_autoStartTimer = m_clock.singleShot(kAutoStartMs, [this] {
        m_autoStartTimer = 0;
        armAutoStart();
        // The timer keeps running after recording has started, and `m_autoStarted` limits the
        // start to once per window. If the manual trigger is ticked, it waits: unticking it later
        // starts recording within a second.
        if (m_autoStart && !m_autoStarted && !m_triggerManual->isChecked()) {
            m_autoStarted = true;
            setRecording(true);
        }
    });
}

// ---- Font ------------------------------------------------------------------------------------

QWidget* Lcd2::buildFont() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    m_custom = check(QStringLiteral("Use custom settings:"), "customSettings", page);
    m_custom->setChecked(m_vfo.customColors);
    v->addWidget(m_custom);
    auto* frames = new QHBoxLayout;
    v->addLayout(frames);

    m_fontFrame = new QGroupBox(QStringLiteral("Font:"), page);
    m_fontFrame->setObjectName(QStringLiteral("fontFrame"));
    auto* fg = new QGridLayout(m_fontFrame);
    m_fontName = new QComboBox(m_fontFrame);
    m_fontName->setObjectName(QStringLiteral("fontName"));
    QStringList families = QFontDatabase::families();
    // "Terminal" is always offered, and a stored name the system lacks is put first, so
    // `setCurrentText` can find the stored name.
    if (!families.contains(QStringLiteral("Terminal")))
        families.prepend(QStringLiteral("Terminal"));
    const QString chosenName = fromStore(m_chosen.fontName);
    // The stored font name is added to the list if it is missing, so it can be selected.
    if (!families.contains(chosenName)) families.prepend(chosenName);
    m_fontName->addItems(families);
    m_fontName->setCurrentText(chosenName);
    m_fontSize = new QComboBox(m_fontFrame);
    m_fontSize->setObjectName(QStringLiteral("fontSize"));
    for (int s : kFontSizes)
        m_fontSize->addItem(QString::number(s));
    m_fontSize->setCurrentText(QString::number(m_chosen.fontSize));
    m_fontBold = check(QStringLiteral("Bold"), "fontBold", m_fontFrame);
    m_fontBold->setChecked(m_chosen.bold);
    fg->addWidget(new QLabel(QStringLiteral("Name:"), m_fontFrame), 0, 0);
    fg->addWidget(m_fontName, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Size:"), m_fontFrame), 1, 0);
    fg->addWidget(m_fontSize, 1, 1);
    fg->addWidget(m_fontBold, 2, 1);
    // `m_chosen` always records the choice, so it is saved at close. The display follows only
    // while "Use custom settings:" is ticked.
    const auto fontChosen = [this] {
        m_chosen.fontName = m_fontName->currentText().toLatin1().toStdString();
        m_chosen.fontSize = m_fontSize->currentText().toInt();
        m_chosen.bold = m_fontBold->isChecked();
        if (!m_custom->isChecked()) return;
        m_settings.fontName = m_chosen.fontName;
        m_settings.fontSize = m_chosen.fontSize;
        m_settings.bold = m_chosen.bold;
        applyDisplaySettings();
    };
    connect(m_fontName, &QComboBox::currentTextChanged, this, fontChosen);
    connect(m_fontSize, &QComboBox::currentTextChanged, this, fontChosen);
    connect(m_fontBold, &QCheckBox::toggled, this, fontChosen);
    frames->addWidget(m_fontFrame);

    m_colourFrame = new QGroupBox(QStringLiteral("Colours:"), page);
    m_colourFrame->setObjectName(QStringLiteral("colourFrame"));
    auto* cg = new QGridLayout(m_colourFrame);
    const char* const captions[] = {"Text colour", "Text background", "Window background"};
    const char* const names[] = {"colourText", "colourBackground", "colourWindow"};
    for (int i = 0; i < 3; ++i) {
        auto* b = button(QLatin1String(captions[i]), names[i], m_colourFrame);
        connect(b, &QPushButton::clicked, this, [this, i] { pickColour(i); });
        cg->addWidget(b, i, 0, 1, 2);
        m_colourButtons[i] = b;
    }
    auto* def = button(QStringLiteral("Default"), "colourDefault", m_colourFrame);
    connect(def, &QPushButton::clicked, this, [this] {
        m_chosen.resetColours();
        applyDisplaySettings(); // the swatches show the choice; the display waits for Apply
    });
    auto* apply = button(QStringLiteral("Apply"), "colourApply", m_colourFrame);
    // Only Apply copies the chosen colours into the settings in force; picking a colour or
    // pressing Default alone changes just the swatches.
    connect(apply, &QPushButton::clicked, this, [this] {
        m_settings.textColour = m_chosen.textColour;
        m_settings.textBackground = m_chosen.textBackground;
        m_settings.windowBackground = m_chosen.windowBackground;
        applyDisplaySettings();
    });
    cg->addWidget(def, 3, 0);
    cg->addWidget(apply, 3, 1);
    frames->addWidget(m_colourFrame);

    m_fontPreview = new QLabel(page);
    m_fontPreview->setObjectName(QStringLiteral("fontPreview"));
    m_fontPreview->setAutoFillBackground(true);
    m_fontPreview->setMinimumHeight(40);
    v->addWidget(m_fontPreview);
    v->addStretch();

    // The frames are enabled from the stored flag, since the checkbox was ticked before this
    // handler was connected.
    connect(m_custom, &QCheckBox::toggled, this, [this](bool on) { customToggled(on); });
    m_fontFrame->setEnabled(m_vfo.customColors);
    m_colourFrame->setEnabled(m_vfo.customColors);
    return page;
}

// The font takes effect at once, either way. The colours in force are left as they are, and the
// tick reaches vfo.ini only at close.
void Lcd2::customToggled(bool on) {
    m_fontFrame->setEnabled(on);
    m_colourFrame->setEnabled(on);
    if (on) {
        m_settings.fontName = m_chosen.fontName;
        m_settings.fontSize = m_chosen.fontSize;
        m_settings.bold = m_chosen.bold;
    } else {
        // back to the receiver's own look; the colours stay until the next opening
        const DisplaySettings def;
        m_settings.fontName = def.fontName;
        m_settings.fontSize = def.fontSize;
        m_settings.bold = def.bold;
    }
    applyDisplaySettings();
}

// Colour dialogs do not hold up the window: the choice arrives when the dialog closes.
void Lcd2::pickColour(int which) {
    // The lambda below builds the same table again, since only `this` and the index are captured.
    std::uint32_t* target[] = {&m_chosen.textColour, &m_chosen.textBackground,
                               &m_chosen.windowBackground};
    auto* d = new QColorDialog(toQColor(*target[which]), this);
    d->setObjectName(QStringLiteral("colourDialog"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    // The picked colour goes to `m_chosen` only; `applyDisplaySettings` shows it on the swatch,
    // and the display keeps the colours in force until Apply is pressed.
    connect(d, &QColorDialog::colorSelected, this, [this, which](const QColor& c) {
        std::uint32_t* t[] = {&m_chosen.textColour, &m_chosen.textBackground,
                              &m_chosen.windowBackground};
        *t[which] = fromQColor(c);
        applyDisplaySettings();
    });
    d->open();
}

// Puts the settings in force on the display, the labels beside it, the font preview and the
// status window; the colour buttons show the colours chosen.
void Lcd2::applyDisplaySettings() {
    const QColor text = toQColor(m_settings.textColour);
    const QColor background = toQColor(m_settings.textBackground);
    const QColor window = toQColor(m_settings.windowBackground);
    QFont f(fromStore(m_settings.fontName));
    f.setStyleHint(QFont::Monospace);
    // The size is in pixels, not points: size 12 draws the text 12 pixels high.
    f.setPixelSize(m_settings.fontSize);
    f.setBold(m_settings.bold);
    m_display->setDisplayFont(f);
    m_display->setColours(text, background, window);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    // the tab pages keep the system's look, so that the controls on them stay readable
    QPalette system = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Text, QPalette::Base,
                      QPalette::Button, QPalette::ButtonText})
        system.setColor(role, system.color(role)); // set, not inherited from the window
    m_tabs->setPalette(system);
    m_tabs->setAutoFillBackground(true);

    QPalette preview = m_fontPreview->palette();
    preview.setColor(QPalette::Window, background);
    preview.setColor(QPalette::WindowText, text);
    m_fontPreview->setPalette(preview);
    m_fontPreview->setFont(f);
    m_fontPreview->setText(fromStore(m_session.poll().view().lines[0]));

    // The swatches show `m_chosen`, and everything above shows `m_settings`, so the two can differ
    // until Apply is pressed.
    const std::uint32_t chosen[] = {m_chosen.textColour, m_chosen.textBackground,
                                    m_chosen.windowBackground};
    for (int i = 0; i < 3; ++i) {
        QPixmap swatch(14, 14);
        swatch.fill(toQColor(chosen[i]));
        m_colourButtons[i]->setIcon(QIcon(swatch));
    }
    // `refresh` builds the lamp styles from the text background in force, so it runs again after
    // the colours change.
    if (m_states2) m_states2->setColours(text, background);
    refresh();
}

// ---- status window ---------------------------------------------------------------------------

void Lcd2::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The base class is called first. Changes other than a window state change are ignored, as are
    // all changes once closing has begun.
    if (e->type() != QEvent::WindowStateChange || m_closing) return;
    // Minimising opens the status window only when the option asks for it; any other window state
    // closes it.
    if (windowState() & Qt::WindowMinimized) {
        if (m_opts.statusWindow) showStatusWindow();
    } else {
        closeStatusWindow();
    }
}

States2* Lcd2::statusWindow() const {
    return m_states2;
}

void Lcd2::showStatusWindow() {
    // At most one status window exists at a time.
    if (m_states2) return;
    auto* s = new States2;
    s->setAttribute(Qt::WA_DeleteOnClose);
    int sw = 0, sh = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        sw = screen->geometry().width() * kTwipsPerPixel;
        sh = screen->geometry().height() * kTwipsPerPixel;
    }
    // The stored place in twips and the screen size in twips go to `statusWindowPosition`, and the
    // result is converted to pixels.
    const TwipsPoint p = statusWindowPosition(m_vfo, sw, sh);
    s->move(p.left / kTwipsPerPixel, p.top / kTwipsPerPixel);
    s->setColours(toQColor(m_settings.textColour), toQColor(m_settings.textBackground));
    // The window can ask for the current colours whenever it needs them, instead of keeping only
    // the colours given when it was opened.
    s->setColourSource([this] {
        return std::pair{toQColor(m_settings.textColour), toQColor(m_settings.textBackground)};
    });
    s->setRestoreHandler([this] { restoreFromStatusWindow(); });
    // The place where it closed is written into `m_vfo`, so it reaches vfo.ini when `shutDown`
    // writes the file.
    s->setClosedHandler([this](QPoint at) {
        m_vfo.statusLeft = at.x() * kTwipsPerPixel;
        m_vfo.statusTop = at.y() * kTwipsPerPixel;
    });
    // Set before `refresh`, so that the first refresh already fills its lines and BUSY state.
    m_states2 = s;
    refresh();
    s->show();
}

void Lcd2::closeStatusWindow() {
    // With no status window there is nothing to do, so it can be called at any time.
    if (!m_states2) return;
    States2* s = m_states2;
    // Cleared before `close`, because the window deletes itself when it closes and this pointer
    // must not be left pointing at it.
    m_states2 = nullptr;
    s->close();
}

void Lcd2::restoreFromStatusWindow() {
    closeStatusWindow();
    showNormal();
    raise();
    activateWindow();
}

// ---- refresh ---------------------------------------------------------------------------------

void Lcd2::armBlink() {
    // The id is set to 0 before the display blinks, and the timer re-arms itself every 650 ms
    // until `shutDown` cancels it.
    m_blinkTimer = m_clock.singleShot(kBlinkMs, [this] {
        m_blinkTimer = 0;
        m_display->blink();
        armBlink();
    });
}

void Lcd2::refresh() {
    const PollCycle& poll = m_session.poll();
    const ReceiverView& v = poll.view();
    m_display->showView(v);
    setTextIfNew(m_status, QStringLiteral("Status: ") + fromStore(poll.statusLine()));
    m_meter->setLevel(v.signalLevel);
    const QColor text = toQColor(m_settings.textColour);
    const QColor back = toQColor(m_settings.textBackground);
    // A lit lamp uses its own colour and an unlit one grey, both on the text background that is in
    // force.
    const auto setLamp = [&](QLabel* l, bool lit, const QColor& on) {
        const QString css =
            QStringLiteral("QLabel { color: %1; background: %2; padding: 2px 6px; }")
                .arg(lit ? on.name() : kGrey.name(), back.name());
        setCss(l, css);
    };
    setLamp(m_busy, v.busy, QColor(255, 40, 40));
    setLamp(m_lockOut, v.lockOutLamp, QColor(255, 200, 0));
    setLamp(m_att, v.attenuatorOn, QColor(255, 200, 0));
    setLamp(m_mute, v.muteLamp, QColor(255, 200, 0));
    // Empty while there is no count of seconds since the squelch opened.
    const auto open = poll.squelchOpenSeconds();
    setTextIfNew(m_squelchOpen, open ? QStringLiteral("%1 s").arg(*open) : QString());
    setCss(m_squelchOpen, QStringLiteral("QLabel { color: %1; }").arg(text.name()));
    QString values =
        QStringLiteral("Freq: %1   Mod: %2   Step: %3   ")
            .arg(fromStore(v.frequencyText), fromStore(v.modulation), fromStore(v.stepText));
    // line 1 holds the talkgroup, not a channel, while an ID is followed
    if (!v.trunkIdMode) values += QStringLiteral("Ch: %1   ").arg(fromStore(v.channelText));
    values += QStringLiteral("Bank: %1").arg(shownBank(v));
    if (!v.trunkType.empty()) values += QStringLiteral("   TRUNK: ") + fromStore(v.trunkType);
    if (v.trunkIdMode && v.idValid)
        values += QStringLiteral("   ID: %1 %2")
                      .arg(fromStore(v.idText), fromStore(m_session.log().trunkTag()));
    if (v.subtoneKind != SubtoneKind::None)
        values += QStringLiteral("   Tone: %1").arg(fromStore(v.subtoneText));
    setTextIfNew(m_values, values);
    setShown(m_optionHelp, v.systemOptionHelp);

    // the markers follow the receiver's answers (a double click shows its choice until the
    // receiver has answered the next query of that set)
    const std::string* letters[] = {&v.scanBanks, &v.searchBanks, &v.scanLists};
    for (int r = 0; r < 3; ++r) {
        // The last letters applied are kept in the dynamic property "letters". The markers are
        // reset only when the receiver's letters change, so a double click stays shown until then.
        // On the first pass the property is invalid, so the markers are always set.
        const QVariant last = m_markers[r]->property("letters");
        if (!last.isValid() || last.toByteArray().toStdString() != *letters[r]) {
            m_markers[r]->setProperty("letters", QByteArray::fromStdString(*letters[r]));
            m_markers[r]->setActive(letterSet(*letters[r]));
        }
    }
    setTextIfNew(m_fontPreview, fromStore(v.lines[0]));
    // The status window, while it is open, gets the same lines and BUSY state as the display.
    if (m_states2) {
        m_states2->setLines(v.lines);
        m_states2->setBusy(v.busy);
    }
    // The keys and the audio status are refreshed on every poll event, after the display.
    refreshKeys();
    refreshAudio();
}

} // namespace zyr::vc
