#pragma once
// The small status window (`states2`): while Virtual Control is minimised it keeps the four
// display lines and the busy indicator in view, borderless and on top of every window, in
// the display's colours. The close mark or a double click on a line brings Virtual Control
// back.

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

class QLabel;

namespace zyr::vc {

class States2 final : public QWidget {
public:
    /// 3105 x 1200 twips.
    static constexpr int kWidthPx = 207;
    static constexpr int kHeightPx = 80;

    explicit States2(QWidget* parent = nullptr);

    void setLines(const std::array<std::string, 4>& lines);
    void setBusy(bool busy);
    bool busyShown() const;
    void setColours(QColor text, QColor background);
    /// Asked for the display's colours each time the window is activated.
    void setColourSource(std::function<std::pair<QColor, QColor>()> fn) {
        m_colours = std::move(fn);
    }
    /// The close mark or a double click on a line.
    void setRestoreHandler(std::function<void()> fn) { m_restore = std::move(fn); }
    /// Called with the window's place when it closes.
    void setClosedHandler(std::function<void(QPoint)> fn) { m_closed = std::move(fn); }
    QString lineText(int n) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::array<QLabel*, 4> m_lines{};
    QWidget* m_busy = nullptr;
    QLabel* m_close = nullptr;
    QColor m_text{Qt::cyan};
    QColor m_background{Qt::black};
    std::function<std::pair<QColor, QColor>()> m_colours;
    std::function<void()> m_restore;
    std::function<void(QPoint)> m_closed;
};

} // namespace zyr::vc
