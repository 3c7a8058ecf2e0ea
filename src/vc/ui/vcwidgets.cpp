/*
 * Paints the Virtual Control controls from cached state and calls update() only when that state
 * changes. LcdDisplay keeps four lines, their 16 attribute characters and a reverse flag from each
 * ReceiverView, and draws them cell by cell, with '#' cells flashing on blink(). SignalMeter maps
 * a level to lit segments through meterSegments. Knob turns its pointer in fixed steps from held
 * buttons (with a repeat timer on the given Clock), drags and the wheel, reporting each step to
 * its handler. MarkerRow draws ten numbered cells and hands a double-clicked cell's index to its
 * toggle handler.
 */
#include "vc/ui/vcwidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyr::vc {

namespace {

// Cells of 390 x 480 twips, 240 twips from the left, lines 90 twips apart (15 twips a pixel).
constexpr int kCellW = 26;
constexpr int kCellH = 32;
constexpr int kLeft = 16;
// Top and bottom margin; sizeHint doubles it just as it doubles kLeft for the sides.
constexpr int kTop = 2;
constexpr int kGap = 6;

const QColor kGrey(0x80, 0x80, 0x80); // 8421504, inactive markers

} // namespace

// ---- display ---------------------------------------------------------------------------------

LcdDisplay::LcdDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lcdDisplay"));
    m_font = QFont(QStringLiteral("Terminal"));
    m_font.setStyleHint(QFont::Monospace);
    m_font.setBold(true);
    m_font.setPixelSize(24);
    for (int n = 0; n < 4; ++n) {
        // Both strings start at 16 blanks, and showView keeps attributes at 16 characters, so
        // paintEvent can index m_attrs[n][k] for every k below 16.
        m_lines[n] = std::string(16, ' ');
        m_attrs[n] = std::string(16, ' ');
    }
}

QSize LcdDisplay::sizeHint() const {
    return {kLeft * 2 + 18 * kCellW, kTop * 2 + 4 * kCellH + 3 * kGap};
}

void LcdDisplay::showView(const ReceiverView& v) {
    bool changed = false;
    for (int n = 0; n < 4; ++n) {
        // The attribute characters of the 16 cells sit at offsets 18..33 of the segment text; a
        // shorter segment gives 16 blanks, so nothing on that line flashes.
        std::string attrs =
            v.segments[n].size() >= 34 ? v.segments[n].substr(18, 16) : std::string(16, ' ');
        if (m_lines[n] == v.lines[n] && m_attrs[n] == attrs && m_reverse[n] == v.lineReverse[n])
            continue;
        m_lines[n] = v.lines[n];
        m_attrs[n] = std::move(attrs);
        m_reverse[n] = v.lineReverse[n];
        changed = true;
    }
    // most polls bring the same four lines: repaint only when one of them changed
    if (changed) update();
}

void LcdDisplay::blink() {
    m_blinkOn = !m_blinkOn;
    // The phase flips on every call, but a repaint happens only when some line has a flashing
    // cell.
    for (const auto& a : m_attrs)
        if (a.find('#') != std::string::npos) {
            update();
            break;
        }
}

void LcdDisplay::setColours(QColor text, QColor background, QColor window) {
    m_text = text;
    m_background = background;
    m_window = window;
    update();
}

void LcdDisplay::setDisplayFont(const QFont& f) {
    m_font = f;
    update();
}

void LcdDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_window);
    p.setFont(m_font);
    for (int n = 0; n < 4; ++n) {
        const int cells = n == 0 ? 18 : 16;
        const int top = kTop + n * (kCellH + kGap);
        for (int k = 0; k < cells; ++k) {
            const QRect cell(kLeft + k * kCellW, top, kCellW, kCellH);
            const char c = k < static_cast<int>(m_lines[n].size()) ? m_lines[n][k] : ' ';
            const char a = k < 16 ? m_attrs[n][k] : ' ';
            QColor fg = m_text, bg = m_background;
            // A reversed line takes precedence: its '#' cells are drawn reversed and do not flash.
            if (m_reverse[n]) {
                std::swap(fg, bg);
            } else if (a == '#') {
                // In the on phase the glyph is drawn in the background colour, so it vanishes from
                // the cell.
                fg = m_blinkOn ? m_background : m_text; // blinking cells share one colour
            }
            p.fillRect(cell, bg);
            p.setPen(fg);
            p.drawText(cell, Qt::AlignCenter,
                       QString(QChar(static_cast<unsigned char>(c)))); // ISO-8859-1
        }
    }
}

// ---- signal meter ----------------------------------------------------------------------------

SignalMeter::SignalMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("signalMeter"));
}

void SignalMeter::setLevel(int signalLevel) {
    const int lit = meterSegments(signalLevel);
    // Repaints only when the number of lit segments changes, not on every new level.
    if (lit == m_lit) return;
    m_lit = lit;
    update();
}

void SignalMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < 8; ++i) {
        // Segments are 12 px wide on a 14 px pitch, which fills the 114 px width of sizeHint.
        const QRect r(1 + i * 14, 2, 12, height() - 4);
        // segments 0..5 and the two strong-signal segments 6..7 look different
        const QColor on = i < 6 ? QColor(0, 220, 0) : QColor(240, 40, 40);
        p.fillRect(r, i < m_lit ? on : QColor(0x30, 0x30, 0x30));
    }
}

// ---- knob ------------------------------------------------------------------------------------

Knob::Knob(Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock) {
    setObjectName(QStringLiteral("knob"));
    setFixedSize(sizeHint());
    setContextMenuPolicy(Qt::PreventContextMenu); // the right button turns it
    setToolTip(QStringLiteral("Left button: V DOWN, right button: V UP, double click: CH/FREQ"));
}

Knob::~Knob() {
    // Cancels a pending repeat so its callback, which captures this, cannot run after destruction.
    stopRepeat();
}

void Knob::step(bool up) {
    // Keeps the angle within 0..360; for example 0 - 25 gives -25, stored as 335.
    m_angle += up ? kStepDegrees : -kStepDegrees;
    if (m_angle < 0) m_angle += 360;
    if (m_angle > 360) m_angle -= 360;
    update();
    if (m_onStep) m_onStep(up);
}

void Knob::armRepeat() {
    // A press makes no step at once: the first step comes after kRepeatMs, so a click shorter than
    // that turns nothing. Each firing re-arms before stepping, giving one step per period while
    // the button is held.
    m_repeat = m_clock.singleShot(kRepeatMs, [this] {
        // The timer that fired is spent, so its id is cleared before a new one is armed.
        m_repeat = 0;
        armRepeat();
        step(m_repeatUp);
    });
}

void Knob::stopRepeat() {
    m_clock.cancel(m_repeat);
    m_repeat = 0;
}

double Knob::mouseAngle(const QPointF& p) const {
    const QPointF c = QRectF(rect()).center();
    // 0 degrees up, clockwise
    const double a = std::atan2(p.x() - c.x(), c.y() - p.y()) * 180.0 / std::numbers::pi;
    // atan2(dx, -dy) with y growing downwards puts 0 at the top and grows clockwise: a point right
    // of centre gives 90, below gives 180, and left gives -90, returned as 270.
    return a < 0 ? a + 360.0 : a;
}

void Knob::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    stopRepeat();
    m_dragging = false;
    m_pressPos = e->position();
    m_dragAngle = mouseAngle(e->position());
    m_repeatUp = e->button() == Qt::RightButton;
    armRepeat();
}

void Knob::mouseMoveEvent(QMouseEvent* e) {
    // Only a left-button drag turns the knob by hand; a right-button press keeps repeating however
    // the mouse moves.
    if (!(e->buttons() & Qt::LeftButton)) return;
    if (!m_dragging) {
        // Movements under 8 px (Manhattan) still count as a held press, so small jitter does not
        // cancel the repeat.
        if ((e->position() - m_pressPos).manhattanLength() < 8) return;
        m_dragging = true; // turning by hand: no repeat
        stopRepeat();
    }
    double delta = mouseAngle(e->position()) - m_dragAngle;
    // Folds the difference into -180..180 so crossing the top counts as a small turn: from 350 to
    // 10 the raw -340 becomes +20.
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    // One step per whole 25 degrees, and the drag angle advances only by whole steps so the rest
    // carries over: a delta of 60 gives two up steps and leaves 10.
    while (std::abs(delta) >= kStepDegrees) {
        const bool up = delta > 0;
        step(up);
        m_dragAngle += up ? kStepDegrees : -kStepDegrees;
        delta += up ? -kStepDegrees : kStepDegrees;
    }
}

void Knob::mouseReleaseEvent(QMouseEvent*) {
    stopRepeat();
    m_dragging = false;
}

void Knob::mouseDoubleClickEvent(QMouseEvent* e) {
    stopRepeat();
    // Only a left double click reaches the handler; any double click still stops the repeat.
    if (e->button() == Qt::LeftButton && m_onDouble) m_onDouble();
}

void Knob::wheelEvent(QWheelEvent* e) {
    // Deltas are summed so small high-resolution wheel deltas still add up to a step: two deltas
    // of 60 make one step, with the rest kept for later.
    m_wheelRest += e->angleDelta().y();
    while (std::abs(m_wheelRest) >= 120) {
        const bool up = m_wheelRest > 0;
        m_wheelRest += up ? -120 : 120;
        step(up);
    }
    // Accepting keeps the wheel event from also reaching the parent.
    e->accept();
}

void Knob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0x70, 0x70, 0x70));
    g.setColorAt(1, QColor(0x20, 0x20, 0x20));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    p.drawEllipse(r);
    // the pointer: 200 units of a 1000-unit knob radius scale would vanish here, so it runs
    // from the centre to near the rim
    const double rad = m_angle * std::numbers::pi / 180.0;
    const QPointF c = r.center();
    const double len = r.width() / 2 - 6;
    p.setPen(QPen(Qt::cyan, 3, Qt::SolidLine, Qt::RoundCap));
    // sin for x and -cos for y match mouseAngle's convention of 0 at the top, growing clockwise.
    p.drawLine(c, c + QPointF(std::sin(rad) * len, -std::cos(rad) * len));
}

// ---- markers ---------------------------------------------------------------------------------

MarkerRow::MarkerRow(QWidget* parent, QSize cell) : QWidget(parent), m_cell(cell) {
    setFixedSize(sizeHint());
}

void MarkerRow::setActive(const std::bitset<10>& active) {
    if (active == m_active) return;
    m_active = active;
    update();
}

QRect MarkerRow::cellRect(int index) const {
    // Cells are spaced by their width plus a 2 px gap, the same pitch sizeHint uses.
    return {index * (m_cell.width() + 2), 0, m_cell.width(), m_cell.height()};
}

void MarkerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setBold(true);
    // The digit font is 5 px smaller than the cell but never below 8 px; the default 18 px cell
    // gives 13 px.
    f.setPixelSize(std::max(8, m_cell.height() - 5));
    p.setFont(f);
    for (int i = 0; i < 10; ++i) {
        const QRect r = cellRect(i);
        p.fillRect(r, QColor(0x20, 0x20, 0x20));
        p.setPen(m_active[i] ? m_bright : kGrey);
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
}

void MarkerRow::mouseDoubleClickEvent(QMouseEvent* e) {
    for (int i = 0; i < 10; ++i)
        if (cellRect(i).contains(e->position().toPoint())) {
            if (m_onToggle) m_onToggle(i);
            return;
        }
}

} // namespace zyr::vc
