/*
 * An application-wide event filter. On a window's first Show it gives back the stored size, and on
 * each Hide after that it stores the current size. keyOf picks the windows that take part:
 * top-level windows whose class is in the zyr namespace and not on the excluded list, keyed by the
 * class name without the namespace. A dynamic property on the widget records that a restore was
 * tried. Later shows therefore keep the size the user left, and a window hidden before its first
 * show writes nothing.
 */
#include "app/ui/windowsizes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/usersettings.h"

namespace zyr {

namespace {

constexpr std::string_view kSection = "WindowSizes";
// Dynamic property set on each handled widget once its restore has been tried, whether or not a
// stored size was found.
const char* const kRestored = "zyrSizeRestored";

// Windows whose place is stored by their own rules.
bool keptElsewhere(const QString& cls) {
    static const QStringList names = {"MemTab", "Splash", "Lcd2", "CsvFileWindow", "FrmImportRR"};
    return names.contains(cls);
}

} // namespace

WindowSizes::WindowSizes(UserSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

QString WindowSizes::keyOf(const QWidget* w) {
    if (!w || !w->isWindow()) return {};
    // Only this program's own windows: the toolkit's boxes size themselves to their text.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (!cls.startsWith("zyr::")) return {};
    // "zyr::Vervang" becomes "Vervang"; mid(5) drops the five characters of "zyr::".
    const QString name = cls.mid(5);
    return keptElsewhere(name) ? QString() : name;
}

bool WindowSizes::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const QString key = keyOf(w);
    if (key.isEmpty()) return false;
    if (e->type() == QEvent::Show) {
        if (!w->property(kRestored).toBool()) {
            w->setProperty(kRestored, true);
            restore(w, key);
        }
    } else if (w->property(kRestored).toBool()) {
        save(w, key);
    }
    // Always false, so the Show or Hide event still reaches the widget itself.
    return false;
}

void WindowSizes::restore(QWidget* w, const QString& key) {
    const QString text =
        QString::fromStdString(m_settings.get(kAppKeyZyr, kSection, key.toStdString()));
    const QStringList parts = text.split(',');
    // A missing or malformed value does not split into two parts, and the window keeps its layout
    // size.
    if (parts.size() != 2) return;
    bool okW = false, okH = false;
    QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
    if (!okW || !okH || size.width() <= 0 || size.height() <= 0) return;
    // Never smaller than the layout needs, never larger than the screen.
    size = size.expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    size = size.boundedTo(w->maximumSize());
    if (const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size());
    // The centre is taken before the resize so the window grows or shrinks around the spot where
    // it opened.
    const QPoint centre = w->geometry().center();
    w->resize(size);
    w->move(centre - QPoint(size.width() / 2, size.height() / 2));
}

void WindowSizes::save(const QWidget* w, const QString& key) {
    const QSize s = w->size();
    m_settings.setValue(kAppKeyZyr, kSection, key.toStdString(),
                        QString("%1,%2").arg(s.width()).arg(s.height()).toStdString());
}

} // namespace zyr
