#include "vc/ui/lcd2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/icons.h"
#include "vc/keypad.h"

namespace zyr::vc {

namespace {

// Cells of 390 x 480 twips, 240 twips from the left, lines 90 twips apart (15 twips a pixel).
constexpr int kCellW = 26;
constexpr int kCellH = 32;
constexpr int kLeft = 16;
constexpr int kTop = 2;
constexpr int kGap = 6;
constexpr int kBlinkMs = 650;

const QColor kWindowBackground(0x40, 0x40, 0x40);
const QColor kGrey(0x80, 0x80, 0x80);

void setLamp(QLabel* l, bool lit, const QColor& on) {
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #202020; padding: 2px 6px; }")
                         .arg(lit ? on.name() : kGrey.name()));
}

} // namespace

LcdDisplay::LcdDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lcdDisplay"));
    m_font = QFont(QStringLiteral("Terminal"), 24);
    m_font.setStyleHint(QFont::Monospace);
    m_font.setBold(true);
    m_font.setPixelSize(24);
    for (int n = 0; n < 4; ++n) {
        m_lines[n] = std::string(16, ' ');
        m_attrs[n] = std::string(16, ' ');
    }
}

QSize LcdDisplay::sizeHint() const {
    return {kLeft * 2 + 18 * kCellW, kTop * 2 + 4 * kCellH + 3 * kGap};
}

void LcdDisplay::showView(const ReceiverView& v) {
    for (int n = 0; n < 4; ++n) {
        m_lines[n] = v.lines[n];
        m_attrs[n] =
            v.segments[n].size() >= 34 ? v.segments[n].substr(18, 16) : std::string(16, ' ');
        m_reverse[n] = v.lineReverse[n];
    }
    update();
}

void LcdDisplay::blink() {
    m_blinkOn = !m_blinkOn;
    for (const auto& a : m_attrs)
        if (a.find('#') != std::string::npos) {
            update();
            break;
        }
}

void LcdDisplay::setColours(QColor text, QColor background) {
    m_text = text;
    m_background = background;
    update();
}

void LcdDisplay::setDisplayFont(const QFont& f) {
    m_font = f;
    update();
}

void LcdDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kWindowBackground);
    p.setFont(m_font);
    for (int n = 0; n < 4; ++n) {
        const int cells = n == 0 ? 18 : 16;
        const int top = kTop + n * (kCellH + kGap);
        for (int k = 0; k < cells; ++k) {
            const QRect cell(kLeft + k * kCellW, top, kCellW, kCellH);
            const char c = k < static_cast<int>(m_lines[n].size()) ? m_lines[n][k] : ' ';
            const char a = k < 16 ? m_attrs[n][k] : ' ';
            QColor fg = m_text, bg = m_background;
            if (m_reverse[n]) {
                std::swap(fg, bg);
            } else if (a == '#') {
                fg = m_blinkOn ? m_background : m_text; // blinking cells share one colour
            }
            p.fillRect(cell, bg);
            p.setPen(fg);
            p.drawText(cell, Qt::AlignCenter,
                       QString(QChar(static_cast<unsigned char>(c)))); // ISO-8859-1
        }
    }
}

SignalMeter::SignalMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signalMeter"));
}

void SignalMeter::setLevel(int signalLevel) {
    const int lit = meterSegments(signalLevel);
    if (lit == m_lit) return;
    m_lit = lit;
    update();
}

void SignalMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < 8; ++i) {
        const QRect r(1 + i * 14, 2, 12, height() - 4);
        // segments 0..5 and the two strong-signal segments 6..7 look different
        const QColor on = i < 6 ? QColor(0, 220, 0) : QColor(240, 40, 40);
        p.fillRect(r, i < m_lit ? on : QColor(0x30, 0x30, 0x30));
    }
}

Lcd2::Lcd2(VcSession& session, Clock& clock, QWidget* parent)
    : QWidget(parent), m_session(session), m_clock(clock) {
    setObjectName(QStringLiteral("lcd2"));
    setWindowTitle(QStringLiteral("ZYR250 - Virtual Control"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowBackground);
    pal.setColor(QPalette::WindowText, Qt::cyan);
    setPalette(pal);

    auto* title = new QLabel(QStringLiteral("ZYR250 Virtual Control Pro"), this);
    title->setObjectName(QStringLiteral("innerTitle"));
    m_display = new LcdDisplay(this);
    m_display->setFixedSize(m_display->sizeHint());

    m_status = new QLabel(QStringLiteral("Status:"), this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_meter = new SignalMeter(this);
    m_meter->setFixedSize(m_meter->sizeHint());
    m_busy = new QLabel(QStringLiteral("Busy"), this);
    m_busy->setObjectName(QStringLiteral("busyLamp"));
    m_lockOut = new QLabel(QStringLiteral("Lock Out"), this);
    m_lockOut->setObjectName(QStringLiteral("lockOutLamp"));
    m_att = new QLabel(QStringLiteral("ATT"), this);
    m_att->setObjectName(QStringLiteral("attLamp"));
    m_mute = new QLabel(QStringLiteral("MUTE"), this);
    m_mute->setObjectName(QStringLiteral("muteLamp"));
    m_values = new QLabel(this);
    m_values->setObjectName(QStringLiteral("decodedValues"));

    auto* lamps = new QHBoxLayout;
    lamps->addWidget(m_meter);
    lamps->addWidget(m_busy);
    lamps->addWidget(m_lockOut);
    lamps->addWidget(m_att);
    lamps->addWidget(m_mute);
    lamps->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addWidget(title);
    v->addWidget(m_display);
    v->addWidget(m_status);
    v->addLayout(lamps);
    v->addWidget(m_values);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(buildKeyboard(), QStringLiteral("Keyboard"));
    tabs->addTab(buildHistory(), QStringLiteral("History"));
    v->addWidget(tabs);

    m_session.setObserver([this](PollEvent) { refresh(); });
    m_session.log().setLineHandler([this](const std::string&) { refreshHistory(); });
    refresh();
    armBlink();
}

Lcd2::~Lcd2() {
    m_clock.cancel(m_blinkTimer);
    m_session.setObserver({});
    m_session.log().setLineHandler({});
}

QWidget* Lcd2::buildKeyboard() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("functionKey%1").arg(i));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QPushButton::clicked, this, [this, i] { pressFunction(i, false); });
        connect(b, &QPushButton::customContextMenuRequested, this,
                [this, i] { pressFunction(i, true); });
        grid->addWidget(b, i / 4, i % 4);
        m_function[i] = b;
    }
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
        grid->addWidget(b, 3 + i / 5, i % 5);
        m_control[i] = b;
    }
    m_control[3]->setEnabled(false); // the busy lamp, not a key
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(page);
        b->setObjectName(QStringLiteral("digitKey%1").arg(i));
        connect(b, &QPushButton::clicked, this,
                [this, i] { m_session.poll().runSequence(digitKeySteps(i), false); });
        grid->addWidget(b, 5 + i / 6, i % 6);
        m_digit[i] = b;
    }
    auto* vfoRow = new QHBoxLayout;
    vfoRow->addWidget(new QLabel(QStringLiteral("VFO:"), page));
    m_vfo = new QLineEdit(QStringLiteral("0400.0000"), page);
    m_vfo->setObjectName(QStringLiteral("vfoField"));
    connect(m_vfo, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString kept;
        for (QChar c : t)
            if (c.unicode() < 128 && vfoCharAccepted(static_cast<char>(c.unicode()))) kept += c;
        if (kept != t) m_vfo->setText(kept); // a refused keystroke is dropped
    });
    connect(m_vfo, &QLineEdit::returnPressed, this, [this] { tune(); });
    auto* tuneButton = new QPushButton(QStringLiteral("Tune"), page);
    tuneButton->setIcon(appIcon(QStringLiteral("tune")));
    tuneButton->setObjectName(QStringLiteral("tuneButton"));
    connect(tuneButton, &QPushButton::clicked, this, [this] { tune(); });
    vfoRow->addWidget(m_vfo);
    vfoRow->addWidget(tuneButton);
    vfoRow->addStretch();
    grid->addLayout(vfoRow, 7, 0, 1, 6);
    return page;
}

QWidget* Lcd2::buildHistory() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    m_history = new QTableWidget(kHistoryRows, 9, page);
    m_history->setObjectName(QStringLiteral("historyGrid"));
    QStringList headers;
    for (const char* h : kHistoryHeaders)
        headers << QString::fromLatin1(h);
    m_history->setHorizontalHeaderLabels(headers);
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // twips widths of the columns, 15 twips a pixel
    const int widths[] = {800, 1200, 1500, 1000, 1000, 700, 550, 1400, 700};
    for (int c = 0; c < 9; ++c)
        m_history->setColumnWidth(c, widths[c] / 15);
    auto* clear = new QPushButton(QStringLiteral("Clear History"), page);
    clear->setIcon(appIcon(QStringLiteral("edit-clear")));
    clear->setObjectName(QStringLiteral("clearHistory"));
    connect(clear, &QPushButton::clicked, this, [this] {
        m_session.log().clearHistory();
        refreshHistory();
    });
    v->addWidget(m_history);
    v->addWidget(clear);
    return page;
}

void Lcd2::refreshHistory() {
    const auto& rows = m_session.log().history();
    for (int r = 0; r < kHistoryRows; ++r)
        for (int c = 0; c < 9; ++c) {
            const QString text = r < static_cast<int>(rows.size())
                                     ? QString::fromLatin1(rows[r][c].c_str())
                                     : QString();
            auto* item = m_history->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_history->setItem(r, c, item);
            }
            if (item->text() != text) item->setText(text);
        }
}

void Lcd2::pressFunction(int index, bool right) {
    PollCycle& poll = m_session.poll();
    const auto k = static_cast<FunctionKey>(index);
    const KeySequence steps = functionKeySteps(k, poll.view(), m_session.log().model(), right);
    const bool restart =
        (k == FunctionKey::Hold || k == FunctionKey::Manual) && poll.retryCount() > 18;
    poll.runSequence(steps, false, [this, restart] {
        if (restart) m_session.poll().restartCommunication();
    });
}

void Lcd2::pressControl(int index, bool right) {
    PollCycle& poll = m_session.poll();
    const auto k = static_cast<ControlKey>(index);
    poll.runSequence(controlKeySteps(k, poll.view(), m_session.log().model(), right),
                     k == ControlKey::Mode);
}

void Lcd2::tune() {
    const auto f = normaliseVfo(m_vfo->text().toStdString());
    if (!f) return;
    m_vfo->setText(QString::fromStdString(*f));
    m_session.poll().runSequence(tuneSteps(*f), false);
}

void Lcd2::refreshKeys() {
    const ReceiverView& v = m_session.poll().view();
    const ReceiverModel m = m_session.log().model();
    const KeyLamps lamps = keyLamps(v);
    const bool lit[12] = {lamps.scan, lamps.service,  lamps.search,  lamps.hold,
                          lamps.menu, lamps.trunk,    false,         false,
                          false,      v.attenuatorOn, v.lockOutLamp, lamps.manual};
    const bool menu = v.modeNumber == "Menu";
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<FunctionKey>(i);
        m_function[i]->setText(QString::fromLatin1(functionKeyCaption(k, v, m).c_str()));
        m_function[i]->setStyleSheet(lit[i] ? QStringLiteral("background: #ffd000;") : QString());
        // in the menu only MENU (BACK) and MANUAL (EXIT MENU) stay
        m_function[i]->setVisible(!menu || k == FunctionKey::Menu || k == FunctionKey::Manual);
    }
    for (int i = 0; i < 12; ++i)
        m_digit[i]->setText(QString::fromLatin1(digitKeyCaption(i, v).c_str()));
    const VisibleKeys vis = visibleKeys(m);
    const auto ck = [this](ControlKey k) { return m_control[static_cast<int>(k)]; };
    ck(ControlKey::Light)->setVisible(vis.light && !menu);
    ck(ControlKey::ChFreq)->setVisible(vis.chFreq);
    ck(ControlKey::Up)->setVisible(vis.upDown);
    ck(ControlKey::Down)->setVisible(vis.upDown);
    ck(ControlKey::VolumeUp)->setVisible(vis.knob);
    ck(ControlKey::VolumeDown)->setVisible(vis.knob);
    for (ControlKey k : {ControlKey::Pri, ControlKey::Mode, ControlKey::Clr})
        ck(k)->setVisible(!menu);
}

void Lcd2::armBlink() {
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
    m_status->setText(QStringLiteral("Status: ") + QString::fromLatin1(poll.statusLine().c_str()));
    m_meter->setLevel(v.signalLevel);
    setLamp(m_busy, v.busy, QColor(255, 40, 40));
    setLamp(m_lockOut, v.lockOutLamp, QColor(255, 200, 0));
    setLamp(m_att, v.attenuatorOn, QColor(255, 200, 0));
    setLamp(m_mute, v.muteLamp, QColor(255, 200, 0));
    QString values =
        QStringLiteral("Freq: %1   Mod: %2   Step: %3   Ch: %4   Bank: %5")
            .arg(QString::fromLatin1(v.frequencyText.c_str()),
                 QString::fromLatin1(v.modulation.c_str()), QString::fromLatin1(v.stepText.c_str()),
                 QString::fromLatin1(v.channelText.c_str()))
            .arg(shownBank(v));
    if (v.trunkIdMode && v.idValid)
        values += QStringLiteral("   ID: %1 %2")
                      .arg(QString::fromLatin1(v.idText.c_str()),
                           QString::fromLatin1(m_session.log().trunkTag().c_str()));
    if (v.subtoneKind != SubtoneKind::None)
        values += QStringLiteral("   Tone: %1").arg(QString::fromLatin1(v.subtoneText.c_str()));
    m_values->setText(values);
    refreshKeys();
}

} // namespace zyr::vc
