/*
 * Builds a small frameless, always-on-top tool window with four monospace text lines, a close mark
 * and a busy dot, and passes user actions out through optional callbacks. setLines pushes text
 * converted from the store's encoding, and setColours gives every child one palette. The colour
 * source, when set, is asked again each time the window is activated, so the window follows the
 * display's current colours. The window filters its own labels' mouse events: a release on the
 * close mark or a double click on a line calls the restore handler, and closing reports the
 * window's position to the closed handler.
 */
#include "vc/ui/states2.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/storetext.h"

namespace zyr::vc {

namespace {

// The busy indicator: a small filled circle in the text colour.
class BusyDot final : public QWidget {
public:
    explicit BusyDot(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("busyIndicator"));
        setFixedSize(12, 12);
    }
    // Set from States2::setColours to the text colour; the cyan default matches the window's own
    // default text colour.
    QColor fill{Qt::cyan};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Inset by one pixel so the antialiased edge of the circle stays inside the 12 x 12
        // widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

States2::States2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("states2"));
    setWindowTitle(QStringLiteral("ZYR250 - Status"));
    // Showing the window does not take focus away, so WindowActivate only arrives when the user
    // activates it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidthPx, kHeightPx);
    setAutoFillBackground(true);

    QFont f(QStringLiteral("Lucida Console"), 12);
    f.setStyleHint(QFont::Monospace);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 2, 3, 2);
    grid->setSpacing(0);
    for (int n = 0; n < 4; ++n) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("line%1").arg(n + 1));
        l->setFont(f);
        l->setAutoFillBackground(true);
        // Lets eventFilter see double clicks on the lines without subclassing QLabel.
        l->installEventFilter(this);
        grid->addWidget(l, n, 0);
        m_lines[n] = l;
    }
    m_close = new QLabel(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("closeMark"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->installEventFilter(this);
    // Column 1 holds the close mark at the top and the busy dot in the last row; the stretch on
    // column 0 gives the lines all remaining width.
    grid->addWidget(m_close, 0, 1, Qt::AlignRight | Qt::AlignTop);
    m_busy = new BusyDot(this);
    m_busy->setVisible(false);
    grid->addWidget(m_busy, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    // Applies the default colours to the palette and the busy dot before any colour source has
    // been asked.
    setColours(m_text, m_background);
}

void States2::setLines(const std::array<std::string, 4>& lines) {
    for (int n = 0; n < 4; ++n) {
        const QString t = fromStore(lines[n]);
        // Unchanged lines are not set again, which avoids needless relayout and repaint on
        // repeated polls.
        if (m_lines[n]->text() != t) m_lines[n]->setText(t);
    }
}

void States2::setBusy(bool busy) {
    m_busy->setVisible(busy);
}

bool States2::busyShown() const {
    // Reports the dot's own visibility relative to this window, so it is true after setBusy(true)
    // even while the window itself is hidden.
    return m_busy->isVisibleTo(this);
}

QString States2::lineText(int n) const {
    return m_lines[n]->text();
}

void States2::setColours(QColor text, QColor background) {
    m_text = text;
    m_background = background;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    for (QLabel* l : m_lines)
        l->setPalette(pal);
    m_close->setPalette(pal);
    // m_busy is always the BusyDot made in the constructor, so the cast holds.
    static_cast<BusyDot*>(m_busy)->fill = text;
    m_busy->update();
}

bool States2::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_colours) {
        const auto [text, background] = m_colours();
        setColours(text, background);
    }
    return QWidget::event(e);
}

bool States2::eventFilter(QObject* o, QEvent* e) {
    const bool closeMark = o == m_close && e->type() == QEvent::MouseButtonRelease;
    // Only the four lines and the close mark are filtered, so anything that is not the close mark
    // is a line.
    const bool lineDouble = o != m_close && e->type() == QEvent::MouseButtonDblClick;
    if ((closeMark || lineDouble) && m_restore) {
        m_restore();
        // The event is consumed only when a restore handler is set; otherwise it goes on to normal
        // handling.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void States2::closeEvent(QCloseEvent* e) {
    // The position is read before the base close handling runs.
    if (m_closed) m_closed(pos());
    QWidget::closeEvent(e);
}

} // namespace zyr::vc
