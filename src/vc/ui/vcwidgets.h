#pragma once
// The drawn controls of the Virtual Control window: the display cells, the signal meter,
// the rotary knob and the rows of bank and list markers.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>
#include <bitset>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "vc/receiverview.h"

namespace zyr::vc {

/// The display cells: 18 for line 1 (room for the lockout mark), 16 for lines 2..4.
class LcdDisplay final : public QWidget {
public:
    explicit LcdDisplay(QWidget* parent = nullptr);
    void showView(const ReceiverView& v);
    /// Toggles the colour of the blinking cells (every 650 ms).
    void blink();
    void setColours(QColor text, QColor background, QColor window);
    void setDisplayFont(const QFont& f);
    const QFont& displayFont() const { return m_font; }
    QColor textColour() const { return m_text; }
    QColor textBackground() const { return m_background; }
    QSize sizeHint() const override;
    bool blinkPhase() const { return m_blinkOn; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::array<std::string, 4> m_lines;
    std::array<std::string, 4> m_attrs;
    std::array<bool, 4> m_reverse{};
    QColor m_text{Qt::cyan};
    QColor m_background{Qt::black};
    QColor m_window{0x40, 0x40, 0x40};
    QFont m_font;
    bool m_blinkOn = false;
};

/// The 8-segment signal meter.
class SignalMeter final : public QWidget {
public:
    explicit SignalMeter(QWidget* parent = nullptr);
    void setLevel(int signalLevel);
    int litSegments() const { return m_lit; }
    QSize sizeHint() const override { return {8 * 14 + 2, 18}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_lit = 0;
};

/// The rotary knob: the left button held turns it back and presses V DOWN every 100 ms, the
/// right button forward with V UP; the wheel and a drag around the centre turn it a step of
/// 25 degrees at a time; a double click presses CH/FREQ. The repeat runs on the window's clock.
class Knob final : public QWidget {
public:
    static constexpr int kStepDegrees = 25;
    static constexpr int kRepeatMs = 100;

    Knob(Clock& clock, QWidget* parent = nullptr);
    ~Knob() override;
    /// Called with true for V UP (forward), false for V DOWN.
    void setStepHandler(std::function<void(bool up)> fn) { m_onStep = std::move(fn); }
    void setDoubleClickHandler(std::function<void()> fn) { m_onDouble = std::move(fn); }
    /// Pointer angle in degrees, 0 up, clockwise.
    int angle() const { return m_angle; }
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void step(bool up);
    void armRepeat();
    void stopRepeat();
    double mouseAngle(const QPointF& p) const;

    Clock& m_clock;
    TimerId m_repeat = 0;
    bool m_repeatUp = false;
    int m_angle = 0;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_dragAngle = 0; // mouse angle at the last step of a drag
    int m_wheelRest = 0;
    std::function<void(bool)> m_onStep;
    std::function<void()> m_onDouble;
};

/// Ten markers "1".."10": bright (text colour) when active, grey when not. A double click on
/// one is handed to the toggle handler.
class MarkerRow final : public QWidget {
public:
    /// `cell`: the size of one marker.
    explicit MarkerRow(QWidget* parent = nullptr, QSize cell = {20, 18});
    void setActive(const std::bitset<10>& active);
    const std::bitset<10>& active() const { return m_active; }
    void setToggleHandler(std::function<void(int index)> fn) { m_onToggle = std::move(fn); }
    void setBrightColour(QColor c) {
        m_bright = c;
        update();
    }
    QRect cellRect(int index) const;
    QSize sizeHint() const override { return {10 * (m_cell.width() + 2), m_cell.height()}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QSize m_cell;
    std::bitset<10> m_active;
    QColor m_bright{Qt::cyan};
    std::function<void(int)> m_onToggle;
};

} // namespace zyr::vc
