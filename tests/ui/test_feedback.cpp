// What a user of a desktop program expects around the Memory Manager: the recent-files list,
// print preview, the communication set-up's port list, windows that remember their size.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/ui/about.h"
#include "app/ui/memtab.h"
#include "app/ui/printie.h"
#include "app/ui/windowsizes.h"
#include "app/userprefs.h"
#include "link/ui/comsetup.h"
#include "link/ui/linkports.h"
#include "platform/memoryusersettings.h"
#include "platform/qt/portfactory.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "store/memfile.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

class TestFeedback : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_home;

    std::unique_ptr<MemTab> makeMemTab(std::unique_ptr<MemoryUserSettings> us = nullptr) {
        if (!us) us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "bc785d", "0");
        us->setValue(kAppKeyZyr, kSectionModel, "x96", "0");
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        auto w = std::make_unique<MemTab>(std::move(us));
        if (!w->startUp(false)) return nullptr;
        return w;
    }
    QString writeMem(const QString& name, const std::string& tag) {
        BankStore s;
        s.row(0, 1)[FFrequency] = "0155.1250";
        s.row(0, 1)[FTag] = tag;
        const QString path = m_home->filePath(name);
        if (!saveMem(s, path.toStdString()).ok) return {};
        return path;
    }
    static QList<QAction*> entries(QMenu* m) {
        QList<QAction*> out;
        for (QAction* a : m->actions())
            if (a->objectName().startsWith("mnuRecent") && a->objectName() != "mnuRecentClear")
                out << a;
        return out;
    }

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ZYR250_HOME", m_home->path().toLocal8Bit());
        QFile f(m_home->filePath("setup.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[setup]\r\nround=0\r\nbandplan=0\r\n");
    }
    void cleanup() { m_home.reset(); }

    // Opened and saved files go to the top of File › Recent Files (numbered, no Ctrl keys),
    // a file that has gone is greyed with a word, an entry opens its file, and the list
    // lives in the user settings, so the next start shows it.
    void recentFilesList() {
        const QString a = writeMem("alpha.mem", "Alpha");
        const QString b = writeMem("bravo.mem", "Bravo");
        const QString c = writeMem("charlie.mem", "Charlie");
        QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
        auto us = std::make_unique<MemoryUserSettings>();
        MemoryUserSettings* settings = us.get();
        auto w = makeMemTab(std::move(us));
        QVERIFY(w);
        auto* menu = w->findChild<QMenu*>("mnuRecent");
        QVERIFY(menu);
        QVERIFY(entries(menu).isEmpty());
        QVERIFY(!menu->menuAction()->isEnabled()); // nothing to offer yet

        QVERIFY(w->loadFile(a));
        QVERIFY(w->loadFile(b));
        QVERIFY(w->loadFile(c));
        QVERIFY(w->loadFile(a)); // again: to the top, listed once
        QList<QAction*> list = entries(menu);
        QCOMPARE(list.size(), 3);
        QVERIFY(menu->menuAction()->isEnabled());
        QCOMPARE(list[0]->text(), "&1 alpha.mem  (" + m_home->path() + ")");
        QVERIFY(list[1]->text().startsWith("&2 charlie.mem"));
        QVERIFY(list[2]->text().startsWith("&3 bravo.mem"));
        for (QAction* e : list)
            QVERIFY(e->shortcut().isEmpty());

        QVERIFY(QFile::remove(c));
        emit menu->aboutToShow();
        list = entries(menu);
        QVERIFY(list[1]->text().endsWith("  - not found"));
        QVERIFY(!list[1]->isEnabled());
        QVERIFY(list[2]->isEnabled());

        list[2]->trigger(); // bravo.mem, nothing unsaved to ask about
        QCOMPARE(QString::fromStdString(w->document().store().row(0, 1)[FTag]), QString("Bravo"));
        QVERIFY(entries(menu)[0]->text().startsWith("&1 bravo.mem"));

        // Kept in the user settings for the next run.
        QCOMPARE(settings->get(kAppKeyZyr, "RecentFiles", "file1"), b.toStdString());
        QCOMPARE(settings->get(kAppKeyZyr, "RecentFiles", "file2"), a.toStdString());
    }

    // "Preview..." shows every listing of the print window, page for page as it prints.
    void printPreviewOfEveryListing() {
        BankStore store;
        store.row(3, 1)[FFrequency] = "0155.1250";
        store.currentBank = 3;
        Printie d(store, ReceiverModel::BC250D);
        const struct {
            int option;
            int pages;
        } cases[] = {{0, 10}, {1, 1}, {2, 22}, {3, 2}, {4, 1}};
        for (const auto& c : cases) {
            get<QRadioButton>(&d, QString("Option1_%1").arg(c.option))->setChecked(true);
            int pages = -1;
            QString title;
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* dlg = qobject_cast<QPrintPreviewDialog*>(w);
                    if (!dlg || !dlg->isVisible()) continue;
                    title = dlg->windowTitle();
                    if (auto* pw = dlg->findChild<QPrintPreviewWidget*>()) {
                        pw->updatePreview();
                        pages = pw->pageCount();
                    }
                    dlg->reject();
                }
            });
            click(&d, "cmdPreview");
            QCOMPARE(pages, c.pages);
            QVERIFY(title.startsWith("Print Preview - "));
        }
    }

    // The set-up dialog lists this computer's ports with what the system says about them,
    // then the simulated receivers; a listed port is saved as its device; the com1..com8
    // buttons show only where ports have those names.
    void portListOfTheSetupDialog() {
        SerialPortEntry usb;
        usb.device = "/dev/ttyFAKE0";
        usb.description = "FT232R USB UART";
        usb.manufacturer = "FTDI";
        usb.vendorId = 0x0403;
        usb.productId = 0x6001;
        SerialPortEntry plain;
        plain.device = "/dev/ttyS9";
        setPortLister([=] { return std::vector<SerialPortEntry>{usb, plain}; });
        ComSettings com;
        Setup setup;
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        {
            ComSetup d(link, com, setup, flags, false);
            auto* list = get<QComboBox>(&d, "device");
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            QCOMPARE(items.value(1),
                     QString("/dev/ttyFAKE0 - FT232R USB UART (FTDI, USB 0403:6001)"));
            QCOMPARE(items.value(2), QString("/dev/ttyS9"));
            QVERIFY(items.contains("sim:BC296D - simulated receiver"));
            QVERIFY(items.contains("sim:BC250D - simulated receiver"));
            // AutoDetect asks the real ports as well as the simulated receivers.
            QVERIFY(std::ranges::count(d.detectDevices(), std::string("/dev/ttyFAKE0")) == 1);
            QCOMPARE(get<QRadioButton>(&d, "com1")->isVisibleTo(&d), kComPortButtons);
            list->setCurrentIndex(1);
            click(&d, "ok");
            QCOMPARE(com.device, std::string("/dev/ttyFAKE0"));
        }
        {
            // Opened again, the saved device shows as its list entry; a typed path stays.
            ComSetup d(link, com, setup, flags, false);
            QCOMPARE(get<QComboBox>(&d, "device")->currentIndex(), 1);
            get<QComboBox>(&d, "device")->setCurrentText("/dev/ttyACM3");
            click(&d, "ok");
            QCOMPARE(com.device, std::string("/dev/ttyACM3"));
        }
        setPortLister({});
    }

    // A dialog opens at the size it was last given (kept in the user settings, never below
    // what its layout needs); the toolkit's own boxes are not touched.
    void windowsRememberTheirSize() {
        auto us = std::make_unique<MemoryUserSettings>();
        MemoryUserSettings* settings = us.get();
        auto w = makeMemTab(std::move(us));
        QVERIFY(w);
        {
            About a;
            a.show();
            QVERIFY(QTest::qWaitForWindowExposed(&a));
            a.resize(a.size() + QSize(200, 120));
            a.hide();
        }
        const std::string kept = settings->get(kAppKeyZyr, "WindowSizes", "About");
        QVERIFY(!kept.empty());
        About b;
        const QSize natural = b.sizeHint();
        b.show();
        QCOMPARE(QString::fromStdString(kept), QString("%1,%2").arg(b.width()).arg(b.height()));
        QVERIFY(b.width() > natural.width());
        b.hide();
        // A size too small for the layout is raised to what it needs.
        settings->setValue(kAppKeyZyr, "WindowSizes", "About", "10,10");
        About c;
        c.show();
        QVERIFY(c.width() >= c.minimumSizeHint().width());
        QVERIFY(c.height() >= c.minimumSizeHint().height());
        QCOMPARE(WindowSizes::keyOf(w.get()), QString()); // window.dat keeps the main window
        QMessageBox box;
        QCOMPARE(WindowSizes::keyOf(&box), QString());
    }

    // The grid fills the main window, and the dialogs' controls grow with them.
    void windowsStretch() {
        auto w = makeMemTab();
        QVERIFY(w);
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* grid = w->findChild<QTableView*>("memtabel");
        QVERIFY(grid);
        const QSize small = grid->size();
        w->resize(1400, 900);
        QTRY_VERIFY(grid->width() >= small.width() + 450 && grid->height() >= small.height() + 250);

        BankStore store;
        Printie p(store, ReceiverModel::BC250D);
        p.show();
        auto* frame = get<QWidget>(&p, "Frame1");
        const int before = frame->width();
        p.resize(p.width() + 300, p.height() + 200);
        QTRY_VERIFY(frame->width() >= before + 250);
    }
};

QTEST_MAIN(TestFeedback)
#include "test_feedback.moc"
