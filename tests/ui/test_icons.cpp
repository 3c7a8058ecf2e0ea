// The program's icons: every bundled drawing shows in the palette's text colour (so it reads
// on light and dark desktops), the desktop theme wins for its standard names only, and every
// command of the Memory Manager's toolbars and menus has an icon.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>
#include <memory>

#include "app/settings.h"
#include "app/ui/icons.h"
#include "app/ui/memtab.h"
#include "fileio/ui/csvimport.h"
#include "platform/memoryusersettings.h"
#include "store/bankstore.h"
#include "trunk/ui/trtags.h"
#include "uitestsupport.h"

using namespace zyr;

namespace {

// Checks the icon set through appIcon and bundledIconNames under palettes the test installs
// itself. This helper sets the three text roles and the three background roles for every colour
// group. shareNear measures how much of a rendered icon is close to a colour, and
// commandsWithoutIcon walks a window's toolbars and menus for actions with no icon.
// QApplication::setPalette is process-wide, so cleanup restores the default palette after each
// slot; the theme test likewise puts back the icon theme name and search paths before it asserts.
QPalette paletteWithText(const QColor& text, const QColor& window) {
    QPalette p = QApplication::palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::All, role, text);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(QPalette::All, role, window);
    return p;
}

// Share of the drawn pixels whose colour is close to `colour`.
double shareNear(const QImage& img, const QColor& colour) {
    // Only mostly opaque pixels, alpha 200 or more, count as drawn, so soft edges and the
    // transparent ground do not dilute the share.
    int drawn = 0, near = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            ++drawn;
            // Close means the three channel differences add up to less than 60: (30,25,20) against
            // (20,20,20) gives 10+5+0=15 and counts, while (60,20,20) gives 40+0+0=40 and counts
            // too.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                60)
                ++near;
        }
    // An image with no opaque pixel gives 0, which fails any "more than" check.
    return drawn ? double(near) / drawn : 0.0;
}

// The commands of `w`'s tool bars and menus without an icon. Check marks (View › Toolbar,
// the banks) show their state instead; a menu bar's own entries are titles.
QStringList commandsWithoutIcon(QWidget* w) {
    QStringList missing;
    // Separators and widget actions, such as embedded combo boxes, cannot carry an icon and are
    // skipped.
    for (QToolBar* tb : w->findChildren<QToolBar*>())
        for (QAction* a : tb->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a) && a->icon().isNull())
                missing << tb->objectName() + ": " + a->text();
    // Menus are gathered from the window and from each menu bar without duplicates; the bars' own
    // actions are kept as titles to exclude.
    QList<QMenu*> menus = w->findChildren<QMenu*>();
    QList<QAction*> titles;
    for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
        titles << bar->actions();
        for (QMenu* m : bar->findChildren<QMenu*>())
            if (!menus.contains(m)) menus << m;
    }
    for (QMenu* m : menus)
        for (QAction* a : m->actions())
            if (!a->isSeparator() && !a->isCheckable() && a->icon().isNull() && !titles.contains(a))
                missing << m->title() + " › " + a->text();
    return missing;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    // Runs after every slot, so a palette set by one test never reaches the next.
    void cleanup() { QApplication::setPalette(QPalette()); }

    void everyBundledIconDrawsInThePaletteTextColour() {
        const QStringList names = bundledIconNames();
        // Beyond the count and the program's mark, an unknown name must give a null icon, not some
        // fallback picture.
        QVERIFY(names.size() > 40);
        QVERIFY(names.contains("zyr250"));
        QVERIFY(appIcon("no-such-icon").isNull());
        const struct {
            const char* what;
            QColor text, window;
        } palettes[] = {{"light", QColor(20, 20, 20), QColor(240, 240, 240)},
                        {"dark", QColor(235, 235, 235), QColor(40, 40, 40)}};
        for (const auto& pal : palettes) {
            QApplication::setPalette(paletteWithText(pal.text, pal.window));
            for (const QString& name : names) {
                if (name == "zyr250") continue; // the program's mark keeps its own colours
                // Converted to ARGB32 so pixelColor reads alpha the same way for every source
                // format.
                const QImage img =
                    appIcon(name).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
                // Most of each drawing is in the text colour; the rest is the one accent.
                QVERIFY2(shareNear(img, pal.text) > 0.3,
                         qPrintable(QString("%1 on %2").arg(name, pal.what)));
            }
        }
    }

    void theDesktopThemeWinsOnlyForItsStandardNames() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("testtheme/24x24/actions"));
        QFile index(dir.filePath("testtheme/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // A minimal freedesktop theme index: one fixed 24-pixel directory of action icons.
        index.write("[Icon Theme]\nName=testtheme\nDirectories=24x24/actions\n\n"
                    "[24x24/actions]\nSize=24\nType=Fixed\n");
        index.close();
        // Solid red files for a standard name and for one of the program's own names.
        QImage red(24, 24, QImage::Format_ARGB32);
        red.fill(Qt::red);
        for (const char* n : {"edit-copy", "scanner-read"})
            QVERIFY(red.save(dir.filePath(QString("testtheme/24x24/actions/%1.png").arg(n))));
        const QStringList oldPaths = QIcon::themeSearchPaths();
        const QString oldTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName("testtheme");
        // edit-copy is a standard name, so the theme's file wins and its centre pixel is red.
        const QColor copy = appIcon("edit-copy").pixmap(24, 24).toImage().pixelColor(12, 12);
        const QImage read = appIcon("scanner-read").pixmap(24, 24).toImage();
        // Restored before the checks, because a failing QCOMPARE returns from the slot and would
        // leave the global theme changed.
        QIcon::setThemeName(oldTheme);
        QIcon::setThemeSearchPaths(oldPaths);
        QCOMPARE(copy, QColor(Qt::red));
        QVERIFY(shareNear(read, Qt::red) < 0.1); // our own drawing, not the theme's file
    }

    void everyMemoryManagerCommandHasAnIcon_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("window");
        QTest::newRow("light") << QColor(20, 20, 20) << QColor(240, 240, 240);
        QTest::newRow("dark") << QColor(235, 235, 235) << QColor(45, 45, 48);
    }
    void everyMemoryManagerCommandHasAnIcon() {
        QFETCH(QColor, text);
        QFETCH(QColor, window);
        QApplication::setPalette(paletteWithText(text, window));
        QTemporaryDir home;
        // The window's files go to a temporary home.
        qputenv("ZYR250_HOME", home.path().toLocal8Bit());
        auto us = std::make_unique<MemoryUserSettings>();
        // With the three model flags already stored, startUp finds a model and does not ask for
        // one.
        us->setValue(kAppKeyZyr, kSectionModel, "bc785d", "0");
        us->setValue(kAppKeyZyr, kSectionModel, "x96", "1");
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        auto w = std::make_unique<MemTab>(std::move(us));
        QVERIFY(w->startUp(false));
        w->resize(1200, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        const QStringList missing = commandsWithoutIcon(w.get());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
        // A look at the toolbar on this palette: ZYR_GRAB=1 writes /tmp/toolbar-light.png etc.
        uitest::grab(w->findChild<QToolBar*>("Toolbar1"),
                     QByteArray("toolbar-").append(QTest::currentDataTag()).constData());
    }

    void theOtherWindowsWithMenusHaveIconsToo() {
        BankStore store;
        store.clearForStart();
        Setup setup;
        TrTagsWindow trunkIds(store, ReceiverModel::BC296D, setup);
        QStringList missing = commandsWithoutIcon(&trunkIds);
        // Hooks that do nothing, since this test changes no data.
        CsvImportWindow mapper({store, [](const std::string&, int) {}, [] {}});
        missing << commandsWithoutIcon(&mapper);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join("\n")));
    }
};

QTEST_MAIN(TestIcons)
#include "test_icons.moc"
