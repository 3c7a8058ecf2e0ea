/*
 * Supplies icons from SVG drawings compiled into the :/icons/ resource, recoloured at paint time
 * with the palette's text colour, and lets the desktop theme supply freedesktop-named icons where
 * it has them. appIcon reads a drawing and wraps it in a TintedSvgEngine, and that engine renders
 * and caches pixmaps per size, colour and mode. setMenuIcons walks a window's menus and tool bars,
 * reduces each action's text with plainActionText, and looks the name up first in the caller's
 * table and then in the shared command table. The resource is registered once, on the first call
 * to appIcon or bundledIconNames, through a function-local static.
 */
#include "app/ui/icons.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <QToolBar>
#include <QtGlobal>

// The resource lives in the static windows library: name it once so the linker keeps it.
static void initIconResource() {
    // Qt requires Q_INIT_RESOURCE outside any namespace, which is why this helper sits above
    // namespace zyr.
    Q_INIT_RESOURCE(icons);
}

namespace zyr {

namespace {

// appIcon appends name + ".svg" to this prefix, and bundledIconNames lists the same folder.
const QString kPrefix = QStringLiteral(":/icons/");

// Names of the freedesktop icon naming scheme among the bundled drawings: for these the
// desktop's theme wins where it has them, so the program looks like its neighbours.
const QSet<QString>& themeNames() {
    static const QSet<QString> names{"document-new",
                                     "document-open",
                                     "document-save",
                                     "document-save-as",
                                     "document-print",
                                     "application-exit",
                                     "edit-undo",
                                     "edit-redo",
                                     "edit-cut",
                                     "edit-copy",
                                     "edit-paste",
                                     "edit-clear",
                                     "edit-select-all",
                                     "edit-find",
                                     "edit-find-replace",
                                     "view-sort-ascending",
                                     "view-sort-descending",
                                     "format-justify-center",
                                     "format-justify-left",
                                     "help-contents",
                                     "help-about",
                                     "input-keyboard",
                                     "preferences-system",
                                     "media-record",
                                     "go-previous",
                                     "go-next"};
    return names;
}

// Draws a bundled SVG with "currentColor" taken from the application palette at paint time,
// so that a palette change (light to dark) shows at once; disabled and selected states use
// the palette's colours for them.
class TintedSvgEngine final : public QIconEngine {
public:
    explicit TintedSvgEngine(QByteArray svg) : m_svg(std::move(svg)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Renders at device pixels so the icon stays sharp. Example: a 16x16 rect at ratio 2 gives
        // a 32x32 pixmap tagged with ratio 2 and drawn back into the 16x16 rect.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = render(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return render(size, mode, state);
    }

    QIconEngine* clone() const override { return new TintedSvgEngine(m_svg); }
    QString key() const override { return QStringLiteral("zyr-tinted-svg"); }

private:
    // The palette is read on each call, so the colour always matches the current palette.
    static QColor colourFor(QIcon::Mode mode) {
        const QPalette pal = QGuiApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case QIcon::Selected:
            return pal.color(QPalette::Active, QPalette::HighlightedText);
        default:
            return pal.color(QPalette::Active, QPalette::WindowText);
        }
    }

    // The key holds the SVG hash, size, colour and mode, so a palette change yields new keys and
    // never reuses old-coloured pixmaps; State is ignored.
    QPixmap render(const QSize& size, QIcon::Mode mode, QIcon::State) {
        if (size.isEmpty()) return {};
        const QColor colour = colourFor(mode);
        const QString cacheKey = QStringLiteral("zyr-icon-%1-%2x%3-%4-%5")
                                     .arg(qHash(m_svg))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(colour.rgba())
                                     .arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        QByteArray svg = m_svg;
        // Each "currentColor" becomes #rrggbb, dropping alpha; a drawing without that word keeps
        // its own colours.
        svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(svg);
        pm = QPixmap(size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            // The opacity applies to the whole drawing, including fixed-colour parts.
            if (mode == QIcon::Disabled) p.setOpacity(0.6); // the accent fades as well
            renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        // QPixmapCache is global and limited in size; an evicted entry is simply rendered again on
        // the next request.
        QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

    QByteArray m_svg;
};

} // namespace

QIcon appIcon(const QString& name) {
    // The static initialiser runs initIconResource exactly once, on the first call.
    static const bool ready = (initIconResource(), true);
    Q_UNUSED(ready);
    QFile f(kPrefix + name + ".svg");
    // A name with no bundled drawing gives a null icon, even if the theme has one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The program's mark has no "currentColor" and keeps its own colours.
    QIcon bundled(new TintedSvgEngine(f.readAll()));
    // fromTheme returns the theme's icon when the theme has one, else the bundled one.
    if (themeNames().contains(name)) return QIcon::fromTheme(name, bundled);
    return bundled;
}

namespace {

// Commands with the same meaning in every window that has them.
const QHash<QString, QString>& commonMenuIcons() {
    // Keys are texts as plainActionText leaves them; several commands share one drawing, such as
    // remove-lines.
    static const QHash<QString, QString> icons{
        {"New", "document-new"},
        {"Open", "document-open"},
        {"Save", "document-save"},
        {"Save As", "document-save-as"},
        {"Save As CSV", "document-save-as"},
        {"Print", "document-print"},
        {"Exit", "application-exit"},
        {"Undo", "edit-undo"},
        {"Redo", "edit-redo"},
        {"Cut", "edit-cut"},
        {"Copy", "edit-copy"},
        {"Paste", "edit-paste"},
        {"Delete", "edit-clear"},
        {"Select All", "edit-select-all"},
        {"Find", "edit-find"},
        {"Fill Down", "fill-down"},
        {"Remove Selected Line(s)", "remove-lines"},
        {"Remove Empty Lines", "remove-empty"},
        {"Sort Rows By Selected Column", "view-sort-ascending"},
        {"Insert single id", "insert-line"},
        {"Remove single id", "remove-lines"},
        {"Move single line up", "shift-up"},
        {"Move single line down", "shift-down"},
    };
    return icons;
}

} // namespace

// Example: "&Save As...\tCtrl+Shift+S" keeps "&Save As..." before the tab, loses "&" to give "Save
// As...", and loses its trailing dots to give "Save As".
QString plainActionText(const QString& text) {
    QString t = text.section('\t', 0, 0);
    t.remove('&');
    t = t.trimmed();
    while (t.endsWith('.'))
        t.chop(1);
    return t.trimmed();
}

void setMenuIcons(QWidget* root, const QHash<QString, QString>& iconByText) {
    if (!root) return;
    QList<QWidget*> holders;
    // Each menu bar submenu found through the main window is added only if not already listed. An
    // action that appears in several holders gets its icon once and is skipped later because its
    // icon is no longer null.
    if (qobject_cast<QMenu*>(root) || qobject_cast<QToolBar*>(root)) holders << root;
    for (QMenu* m : root->findChildren<QMenu*>())
        holders << m;
    if (auto* mw = qobject_cast<QMainWindow*>(root); mw && mw->menuBar())
        for (QMenu* m : mw->menuBar()->findChildren<QMenu*>())
            if (!holders.contains(m)) holders << m;
    for (QToolBar* tb : root->findChildren<QToolBar*>())
        holders << tb;
    for (QWidget* holder : holders)
        for (QAction* a : holder->actions()) {
            // Separators and actions that already have an icon are left alone; the caller's table
            // is consulted before the shared one.
            if (a->isSeparator() || !a->icon().isNull()) continue;
            const QString text = plainActionText(a->text());
            QString name = iconByText.value(text);
            if (name.isEmpty()) name = commonMenuIcons().value(text);
            if (!name.isEmpty()) a->setIcon(appIcon(name));
        }
}

QStringList bundledIconNames() {
    static const bool ready = (initIconResource(), true);
    Q_UNUSED(ready);
    QStringList names;
    // Lists the resource folder in name order, and chopped(4) removes ".svg".
    for (const QString& f : QDir(kPrefix).entryList({"*.svg"}, QDir::Files, QDir::Name))
        names << f.chopped(4);
    return names;
}

} // namespace zyr
