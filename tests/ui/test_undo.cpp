// Undo and Redo in the Memory Manager as a person uses them: typing, a list choice, a
// command, steps in other banks, the changed state after a save; "Typing replaces the cell"
// from Software Setup; and the status bar saying what became of a typed frequency.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/ui/memtab.h"
#include "app/ui/memtabmodel.h"
#include "app/userprefs.h"
#include "platform/memoryusersettings.h"
#include "store/bankstore.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

class TestUndo : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<MemTab> m_w;
    QTableView* m_grid = nullptr;

    QString cell(int row, int col) const { return fromStore(m_w->gridModel()->cell(row, col)); }
    void clickCell(int row, int col) {
        const QModelIndex i = m_grid->model()->index(row - 1, col - 1);
        m_grid->scrollTo(i);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(i).center());
    }
    void typeInto(int row, int col, const QString& text, bool enter = true) {
        clickCell(row, col);
        QTest::keyClicks(m_grid, text);
        if (enter) QTest::keyClick(m_grid, Qt::Key_Return);
    }
    int column(int field) const { return m_w->editor().columnOfField(field); }
    QAction* undo() const { return m_w->findChild<QAction*>("mnuUndo"); }
    QAction* redo() const { return m_w->findChild<QAction*>("mnuRedo"); }
    void ctrlZ() { QTest::keyClick(m_grid, Qt::Key_Z, Qt::ControlModifier); }
    QString status() const { return m_w->statusBar()->currentMessage(); }
    QAction* action(const QString& text) const {
        for (QAction* a : m_w->findChildren<QAction*>())
            if (a->text() == text) return a;
        qFatal("no action %s", qPrintable(text));
        return nullptr;
    }

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ZYR250_HOME", m_home->path().toLocal8Bit());
        QFile setup(m_home->filePath("setup.ini"));
        QVERIFY(setup.open(QIODevice::WriteOnly));
        setup.write("[setup]\r\nround=0\r\nbandplan=0\r\nexpert=1\r\n");
        setup.close();
        auto us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "bc785d", "0");
        us->setValue(kAppKeyZyr, kSectionModel, "x96", "0");
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        m_w = std::make_unique<MemTab>(std::move(us));
        QVERIFY(m_w->startUp(false));
        m_w->resize(1200, 800);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        m_grid = m_w->findChild<QTableView*>("memtabel");
        QVERIFY(m_grid);
        m_grid->setFocus();
    }
    void cleanup() {
        m_w.reset();
        m_home.reset();
    }

    // A frequency typed and taken with Enter is one step, and so is a tag typed without
    // Enter; the menu names them; Ctrl+Z and the menu take them back, Redo brings them again.
    void typingIsOneStepPerCell() {
        QVERIFY(!undo()->isEnabled());
        QCOMPARE(undo()->shortcut(), QKeySequence(QKeySequence::Undo));
        typeInto(12, 1, "145.5");
        QCOMPARE(undo()->text(), QString("&Undo typing in channel 12 Frequency"));
        typeInto(12, column(FTag), "Fire Dept", false);
        QCOMPARE(cell(12, column(FTag)), QString("Fire Dept"));
        QCOMPARE(undo()->text(), QString("&Undo typing in channel 12 Tag"));

        ctrlZ();
        QCOMPARE(cell(12, column(FTag)), QString(""));
        QCOMPARE(cell(12, 1), QString("0145.5000"));
        QCOMPARE(redo()->text(), QString("&Redo typing in channel 12 Tag"));
        undo()->trigger();
        QCOMPARE(cell(12, 1), QString(""));
        QCOMPARE(m_w->store().cell(0, 12, FFrequency), std::string("0"));
        QVERIFY(!undo()->isEnabled());
        redo()->trigger();
        redo()->trigger();
        QCOMPARE(cell(12, 1), QString("0145.5000"));
        QCOMPARE(cell(12, column(FTag)), QString("Fire Dept"));
        QVERIFY(!redo()->isEnabled());
    }

    // A choice from a pick list is a step of its own; so is a command.
    void listChoiceAndCommand() {
        typeInto(1, 1, "460.125");
        typeInto(2, 1, "155.22");
        const int step = column(FStep);
        const QString before = cell(1, step);
        clickCell(1, step);
        auto* list = get<QComboBox>(m_w.get(), "combostep");
        const int i = list->findText("25.0");
        QVERIFY(i >= 0);
        list->setCurrentIndex(i);
        emit list->activated(i);
        QCOMPARE(cell(1, step), QString("25.0"));
        QCOMPARE(undo()->text(), QString("&Undo choice in channel 1 Step"));

        clickCell(1, 1);
        action("&Ascending")->trigger();
        QCOMPARE(cell(1, 1), QString("0155.2200"));
        QCOMPARE(undo()->text(), QString("&Undo Sort by Frequency"));
        undo()->trigger();
        QCOMPARE(cell(1, 1), QString("0460.1250"));
        QCOMPARE(cell(1, step), QString("25.0"));
        undo()->trigger();
        QCOMPARE(cell(1, step), before);
    }

    // A change made in another window is a step too: the bank tags, with the tab captions.
    void editorWindowChange() {
        auto* tabs = get<QTabBar>(m_w.get(), "tabbed1");
        const QString caption = tabs->tabText(0);
        QTimer::singleShot(0, this, [] {
            QWidget* dlg = QApplication::activeModalWidget();
            QVERIFY(dlg && dlg->objectName() == "banknamen");
            uitest::typeInto(dlg, "Text1_0", "Fire");
            click(dlg, "cmdOk");
        });
        action("&Bank Tags")->trigger();
        QCOMPARE(tabs->tabText(0), QString("1: Fire"));
        QCOMPARE(undo()->text(), QString("&Undo Bank Tags"));
        undo()->trigger();
        QCOMPARE(m_w->store().bankTags[0], std::string("Bank: 1"));
        QCOMPARE(tabs->tabText(0), caption);
        redo()->trigger();
        QCOMPARE(tabs->tabText(0), QString("1: Fire"));
    }

    // Steps of other banks: Undo shows the bank of its step first.
    void undoAcrossBanks() {
        auto* tabs = get<QTabBar>(m_w.get(), "tabbed1");
        typeInto(1, 1, "145.5");
        m_w->switchBank(3);
        typeInto(7, 1, "460.125");
        m_w->switchBank(5);
        undo()->trigger();
        QCOMPARE(m_w->currentBank(), 3);
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(cell(7, 1), QString(""));
        QCOMPARE(m_w->store().cell(0, 1, FFrequency), std::string("0145.5000"));
        undo()->trigger();
        QCOMPARE(m_w->currentBank(), 0);
        QCOMPARE(cell(1, 1), QString(""));
        redo()->trigger();
        redo()->trigger();
        QCOMPARE(m_w->currentBank(), 3);
        QCOMPARE(cell(7, 1), QString("0460.1250"));
    }

    // The changed state follows Undo back to the saved file and Redo away from it; Save
    // keeps the steps, Open forgets them.
    void changedStateFollowsUndo() {
        typeInto(1, 1, "145.5");
        const QString file = m_home->filePath("undo.mem");
        QVERIFY(m_w->document().saveAs(file.toStdString()).ok);
        QVERIFY(!m_w->document().changed());
        typeInto(2, 1, "146.5");
        QVERIFY(m_w->document().changed());
        undo()->trigger();
        QVERIFY(!m_w->document().changed());
        QVERIFY(undo()->isEnabled()); // the step before the save is still there
        redo()->trigger();
        QVERIFY(m_w->document().changed());
        QVERIFY(m_w->loadFile(file));
        QVERIFY(!undo()->isEnabled());
        QVERIFY(!redo()->isEnabled());
    }

    // Off (the default) typing adds to a tag; on, the first key replaces it. Frequencies are
    // replaced either way. The choice is kept in the per-user settings.
    void typingReplacesTheCell() {
        const int tag = column(FTag);
        typeInto(3, 1, "145.5"); // a tag is kept only beside a frequency
        typeInto(3, tag, "Fire");
        typeInto(3, tag, " Dept");
        QCOMPARE(cell(3, tag), QString("Fire Dept"));

        QTimer::singleShot(0, this, [] {
            QWidget* dlg = QApplication::activeModalWidget();
            QVERIFY(dlg && dlg->objectName() == "softset");
            auto* box = get<QCheckBox>(dlg, "chk_typingreplaces");
            QVERIFY(!box->isChecked());
            click(dlg, "chk_typingreplaces");
            click(dlg, "cmdOk");
        });
        action("Software Options")->trigger();
        QVERIFY(m_w->document().editPrefs().typingReplaces);
        QVERIFY(loadEditPrefs(m_w->document().userSettings()).typingReplaces);

        typeInto(3, tag, "Police");
        QCOMPARE(cell(3, tag), QString("Police"));
        QCOMPARE(undo()->text(), QString("&Undo typing in channel 3 Tag"));
        undo()->trigger();
        QCOMPARE(cell(3, tag), QString("Fire Dept"));
    }

    // What the program did to a typed value is said in the status bar.
    void adjustedFrequencyIsSaid() {
        typeInto(12, 1, "1500");
        QCOMPARE(cell(12, 1), QString("1300.0000"));
        QCOMPARE(status(),
                 QString("Channel 12: 1500.0000 MHz is above the BC250D's coverage; set to "
                         "1300.0000 MHz."));
        // Shown where it can be read: the status bar's first panel.
        QCOMPARE(get<QLabel>(m_w.get(), "panel_1")->text(), status());
        grab(m_w.get(), "undo-notice");
        m_w->statusBar()->clearMessage();
        QCOMPARE(get<QLabel>(m_w.get(), "panel_1")->text(), QString("Ready"));
        typeInto(13, 1, "145.5");
        QCOMPARE(status(), QString());
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
