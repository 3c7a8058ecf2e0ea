#include "vc/ui/lcd2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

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
    v->addStretch();

    m_session.setObserver([this](PollEvent) { refresh(); });
    refresh();
    armBlink();
}

Lcd2::~Lcd2() {
    m_clock.cancel(m_blinkTimer);
    m_session.setObserver({});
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
            .arg(v.currentBank);
    if (v.trunkIdMode && v.idValid)
        values += QStringLiteral("   ID: %1 %2")
                      .arg(QString::fromLatin1(v.idText.c_str()),
                           QString::fromLatin1(m_session.log().trunkTag().c_str()));
    if (v.subtoneKind != SubtoneKind::None)
        values += QStringLiteral("   Tone: %1").arg(QString::fromLatin1(v.subtoneText.c_str()));
    m_values->setText(values);
}

} // namespace zyr::vc
