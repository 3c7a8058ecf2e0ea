#pragma once
// The Virtual Control window (`lcd2`): the receiver's four display lines drawn cell by cell
// with their reverse and blinking attributes, the status line, the signal meter, the busy
// lamp, the Lock Out / ATT / MUTE lamps and the decoded values. It only shows the receiver
// view of the session it is given; polling, decoding and logging are the session's.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>

#include "platform/clock.h"
#include "vc/vcsession.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zyr::vc {

/// The display cells: 18 for line 1 (room for the lockout mark), 16 for lines 2..4.
class LcdDisplay final : public QWidget {
public:
    explicit LcdDisplay(QWidget* parent = nullptr);
    void showView(const ReceiverView& v);
    /// Toggles the colour of the blinking cells (every 650 ms).
    void blink();
    void setColours(QColor text, QColor background);
    void setDisplayFont(const QFont& f);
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

class Lcd2 final : public QWidget {
public:
    /// Shows `session`'s view; `clock` drives the blinking (the session's own clock).
    Lcd2(VcSession& session, Clock& clock, QWidget* parent = nullptr);
    ~Lcd2() override;

    LcdDisplay* display() const { return m_display; }
    /// Re-reads the receiver view (called on every poll event).
    void refresh();

private:
    void armBlink();
    QWidget* buildKeyboard();
    QWidget* buildHistory();
    void refreshKeys();
    void refreshHistory();
    void pressFunction(int index, bool right);
    void pressControl(int index, bool right);
    void tune();

    VcSession& m_session;
    Clock& m_clock;
    TimerId m_blinkTimer = 0;
    LcdDisplay* m_display = nullptr;
    QLabel* m_status = nullptr;
    SignalMeter* m_meter = nullptr;
    QLabel* m_busy = nullptr;
    QLabel* m_lockOut = nullptr;
    QLabel* m_att = nullptr;
    QLabel* m_mute = nullptr;
    QLabel* m_values = nullptr;
    std::array<QPushButton*, 12> m_function{};
    std::array<QPushButton*, 10> m_control{};
    std::array<QPushButton*, 12> m_digit{};
    QLineEdit* m_vfo = nullptr;
    QTableWidget* m_history = nullptr;
};

} // namespace zyr::vc
