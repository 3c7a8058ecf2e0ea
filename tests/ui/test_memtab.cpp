// The Memory Manager driven as a person would: controls found by name, keys typed into the
// grid and the edit box, commands from the menus, message boxes answered as they come.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
#include "sim/simports.h"
#include "sim/simreceiver.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "uitestsupport.h"
#include <QAction>

using namespace zyr;
using namespace zyr::uitest;

// Drives MemTab, the Memory Manager window, through its grid view named memtabel, its edit box and
// its actions. init builds a fresh window for every test: a temporary ZYR250_HOME holding a
// setup.ini, user settings that already name a model so startUp does not ask, and a
// QAbstractItemModelTester on the grid model; cleanup destroys the window before its folder. The
// helpers take one-based rows and columns, as the grid numbers them, and find actions by visible
// text. Tests that need a receiver first write com250.ini and build a new window, then keep modal
// dialogs moving with two timers: one answers the dialog by its object name, the other steps the
// session's virtual clock.
class TestMemTab : public QObject {
    Q_OBJECT

private:
    // Held by pointer, so init makes a new folder for each test and cleanup can remove it after
    // the window.
    std::unique_ptr<QTemporaryDir> m_home;
    // Several tests replace this window with one built on other settings; the grid pointer must
    // then be looked up again.
    std::unique_ptr<MemTab> m_w;
    QTableView* m_grid = nullptr;

    // QVERIFY in a void helper returns only from the helper, so a failed open does not stop the
    // calling test.
    void writeHomeFile(const QString& name, const QByteArray& bytes) {
        QFile f(m_home->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the text the grid model holds at a one-based row and column, converted by fromStore.
    QString cell(int row, int col) const { return fromStore(m_w->gridModel()->cell(row, col)); }
    void clickCell(int row, int col) {
        // One-based in, zero-based model index out: clickCell(1, 1) clicks index (0, 0).
        const QModelIndex i = m_grid->model()->index(row - 1, col - 1);
        // Scrolls first, since a row off screen has a visual rect outside the viewport and the
        // click would miss it.
        m_grid->scrollTo(i);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(i).center());
    }
    void typeFrequency(int row, const QString& text) {
        clickCell(row, 1);
        // Keys go to the view; Return accepts the entry and moves the cursor down, as
        // frequencyAcceptance checks.
        QTest::keyClicks(m_grid, text);
        QTest::keyClick(m_grid, Qt::Key_Return);
    }
    QAction* action(const QString& text) {
        // The exact text is tried first, so "&Undo" cannot match another action that merely starts
        // with it; the prefix followed by a space then catches a named step.
        for (QAction* a : m_w->findChildren<QAction*>())
            if (a->text() == text) return a;
        // Undo and Redo name their step ("&Undo Paste").
        for (QAction* a : m_w->findChildren<QAction*>())
            if (a->text().startsWith(text + ' ')) return a;
        return nullptr;
    }

private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ZYR250_HOME", m_home->path().toLocal8Bit());
        // round=0 is checked again after the exit sequence has written setup.ini.
        writeHomeFile("setup.ini", "[setup]\r\nround=0\r\nbandplan=0\r\n");
        auto us = std::make_unique<MemoryUserSettings>();
        // All three model flags at 0; with them present startUp does not ask, and the window
        // starts as the BC250D the title test expects.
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
        // Every change the grid model announces is checked against what it then reports.
        new QAbstractItemModelTester(
            m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_w.get());
        // Key clicks sent to the grid need it focused.
        m_grid->setFocus();
    }
    void cleanup() {
        m_w.reset(); // no exit sequence: nothing of a test run should be asked or written
        m_home.reset();
    }

    void directTuneRecallsTheChannelUnderTheCursor() {
        test::SimSession link;
        // The new window reads this file at startUp and talks to the simulated BC250D.
        writeHomeFile("com250.ini", "[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\n"
                                    "device=sim:BC250D\r\n");
        auto us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        m_w = std::make_unique<MemTab>(std::move(us));
        QVERIFY(m_w->startUp(false));
        m_w->show();
        auto* direct = m_w->findChild<QAction*>("mnuDirectTune");
        QVERIFY(direct && direct->isEnabled());
        // With direct tune on, clicking row index 4 of bank index 1, which holds channels 101 to
        // 200, must recall channel 105 on the receiver.
        direct->setChecked(true);
        m_w->switchBank(1);
        auto* grid = m_w->findChild<QTableView*>("memtabel");
        const QRect cell = grid->visualRect(grid->model()->index(4, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(link.runUntil(
            [] { return sharedSimReceiver(ReceiverModel::BC250D)->currentChannel() == 105; }));
    }

    // Read Data from a receiver of another model: the grid is laid out again for it and
    // shows what was read, not what it showed before the read.
    void readDataFromAnotherModelKeepsWhatWasRead() {
        test::SimSession link;
        writeHomeFile("com250.ini", "[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\n"
                                    "device=sim:BC296D\r\n");
        // A short transfer delay for the read.
        writeHomeFile("setup.ini", "[setup]\r\nround=0\r\nbandplan=0\r\ndelay1=25\r\n");
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        SimChannel& ch = sim.channel(1);
        ch.frequency = "01551250";
        ch.tag = "Fire Dispatch";
        ch.mode = 3;
        ch.step = 3;
        auto us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        m_w = std::make_unique<MemTab>(std::move(us));
        QVERIFY(m_w->startUp(false));
        m_w->show();
        m_grid = m_w->findChild<QTableView*>("memtabel");
        // Before the read the window is laid out for a BC250D; the read switches it to the BC296D.
        QCOMPARE(m_w->model(), ReceiverModel::BC250D);
        typeFrequency(1, "145.5");
        m_w->store().dirty = false; // no save question before the read

        bool clicked = false;
        // Acts once: waits for the transfer dialog by object name and for its readData button,
        // then reads channels 1 to 3.
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (clicked || !w || w->objectName() != "zyrcomm8") return;
            if (!get<QPushButton>(w, "readData")->isEnabled()) return;
            clicked = true;
            click(w, "channelRange");
            typeInto(w, "rangeStart", "1");
            typeInto(w, "rangeEnd", "3");
            click(w, "readData");
        });
        driver.start(20);
        // The transfer window runs modally on the session's virtual clock: keep it going.
        QTimer stepper;
        connect(&stepper, &QTimer::timeout, this, [&] { link.clock().step(); });
        stepper.start(0);
        AutoAnswer answers;
        // trigger returns only after the modal dialog has closed, which the two timers bring
        // about.
        action("&Read Data From Scanner")->trigger();
        QVERIFY(clicked);
        QCOMPARE(m_w->model(), ReceiverModel::BC296D);
        // The store and the grid both hold the receiver's channel 1, not the 145.5 typed before.
        QCOMPARE(m_w->store().cell(0, 1, FFrequency), std::string("0155.1250"));
        QCOMPARE(cell(1, 1), QString("0155.1250"));
        QCOMPARE(cell(1, 2).trimmed(), QString("Fire Dispatch"));
    }

    // First start, no model stored: the receiver is asked for before anything else (here found
    // by "Detect" on the simulated BC785D). The choice is stored at once, the title, the
    // set-up and the lists follow it, and the next start does not ask.
    void firstStartAsksForTheReceiver() {
        test::SimSession link;
        auto us = std::make_unique<MemoryUserSettings>();
        // Kept as a raw pointer because the settings move into the window; it is read only while
        // that window exists.
        MemoryUserSettings* stored = us.get();
        m_w = std::make_unique<MemTab>(std::move(us));
        int asked = 0;
        bool detecting = false;
        QTimer driver;
        // Two steps on separate ticks: first choose the simulated device and start Detect, then,
        // once Ok is enabled, check the detected model and accept.
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d->objectName() != "firstmodel") return;
            if (!detecting) {
                ++asked;
                detecting = true;
                get<QComboBox>(d, "device")->setCurrentText("sim:BC785D");
                click(d, "cmdDetect");
            } else if (get<QPushButton>(d, "cmdOk")->isEnabled()) {
                QVERIFY(get<QRadioButton>(d, "model_BC785D")->isChecked());
                grab(d, "firstmodel");
                click(d, "cmdOk");
            }
        });
        driver.start(20);
        // The detection runs on the session's virtual clock: keep it going.
        QTimer stepper;
        connect(&stepper, &QTimer::timeout, this, [&] { link.clock().step(); });
        stepper.start(0);
        // startUp asks before it returns; both timers fire inside the dialog's event loop.
        QVERIFY(m_w->startUp(false));
        QCOMPARE(asked, 1);
        QCOMPARE(m_w->model(), ReceiverModel::BC785D);
        QCOMPARE(m_w->windowTitle(), QString("ZYR250 for Uniden BC785D - [ Untitled ]"));
        // The BC785D choice is stored as flags {1, 0, 0}.
        QCOMPARE(loadModelFlags(*stored), (ModelFlags{1, 0, 0}));
        QCOMPARE(m_w->document().com().device, std::string("sim:BC785D"));
        QFile com(m_home->filePath("com250.ini"));
        QVERIFY(com.open(QIODevice::ReadOnly));
        QVERIFY(com.readAll().contains("device=sim:BC785D"));
        auto* steps = m_w->findChild<QComboBox*>("combostep");
        // The step list for this model has neither 20.0 nor 6.25.
        QCOMPARE(steps->findText("20.0"), -1);
        QCOMPARE(steps->findText("6.25"), -1);

        auto again = std::make_unique<MemoryUserSettings>();
        // The three stored values are copied into fresh settings; a second start must not ask, so
        // asked stays 1.
        for (const char* name : {"bc785d", "x96", "ubc33"})
            again->setValue(kAppKeyZyr, kSectionModel, name,
                            stored->get(kAppKeyZyr, kSectionModel, name));
        m_w = std::make_unique<MemTab>(std::move(again));
        QVERIFY(m_w->startUp(false));
        QCOMPARE(asked, 1);
        QCOMPARE(m_w->model(), ReceiverModel::BC785D);
    }

    // A read over unsaved changes asks once the window knows what it replaces: for one bank,
    // that bank's channels and the bank tags read from the receiver, not the whole table.
    // Cancel reads nothing.
    void singleBankReadNamesWhatItReplaces() {
        test::SimSession link;
        writeHomeFile("com250.ini", "[com]\r\nport=1\r\nbaud=19200\r\nusbc=0\r\n"
                                    "device=sim:BC250D\r\n");
        sharedSimReceiver(ReceiverModel::BC250D)->clearAll();
        auto us = std::make_unique<MemoryUserSettings>();
        us->setValue(kAppKeyZyr, kSectionModel, "ubc33", "0");
        m_w = std::make_unique<MemTab>(std::move(us));
        QVERIFY(m_w->startUp(false));
        m_w->show();
        m_grid = m_w->findChild<QTableView*>("memtabel");
        // Bank index 2 is shown and changed, so the read has unsaved data to replace.
        m_w->switchBank(2);
        typeFrequency(1, "145.5");
        QVERIFY(m_w->document().changed());

        bool clicked = false;
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (clicked || !w || w->objectName() != "zyrcomm8") return;
            if (!get<QPushButton>(w, "readData")->isEnabled()) return;
            clicked = true;
            click(w, "singleBank");
            // Bank index 2 is what the question calls bank 3, channels 201 to 300; after Cancel,
            // reject closes the transfer dialog.
            get<QListWidget>(w, "bankList")->setCurrentRow(2);
            click(w, "readData"); // asks; Cancel keeps the window as it is
            w->reject();
        });
        driver.start(20);
        QTimer stepper;
        connect(&stepper, &QTimer::timeout, this, [&] { link.clock().step(); });
        stepper.start(0);
        // Cancel on the save question, so nothing is read.
        BoxAnswerer answer({QMessageBox::Cancel});
        action("&Read Data From Scanner")->trigger();
        QVERIFY(clicked);
        QCOMPARE(answer.texts,
                 QStringList{"This will replace the channels of bank 3 (201 - 300) with its "
                             "priority channel and the bank tags read from the receiver.\n"
                             "If not saved, data is lost!\nSave data?"});
        // The typed 145.5 is still in bank index 2.
        QCOMPARE(m_w->store().cell(2, 1, FFrequency), std::string("0145.5000"));
    }

    // An import into another bank shows that bank first, so one Undo takes the import back.
    void importIntoAnotherBankIsShownAndUndone() {
        m_w->store().cell(3, 7, FFrequency) = "0460.1250";
        m_w->store().cell(3, 7, FTag) = "Kept";
        QCOMPARE(m_w->store().currentBank, 0);
        // beginImport and endChange bracket edits made straight on the store, here with bank index
        // 0 shown and bank index 3 as the target.
        m_w->beginImport("Import", 3);
        m_w->store().cell(3, 7, FFrequency) = "0155.1150";
        m_w->store().cell(3, 7, FTag) = "Imported";
        m_w->document().endChange();
        QCOMPARE(m_w->store().currentBank, 3);
        QCOMPARE(cell(7, 2).trimmed(), QString("Imported"));
        QVERIFY(action("&Undo")->isEnabled());
        // One Undo returns both fields of channel 7 to their values before beginImport.
        action("&Undo")->trigger();
        QCOMPARE(m_w->store().cell(3, 7, FTag), std::string("Kept"));
        QCOMPARE(cell(7, 1), QString("0460.1250"));
    }

    void startsWithModelTitleAndLayout() {
        QCOMPARE(m_w->windowTitle(), QString("ZYR250 for Uniden BC250D - [ Untitled ]"));
        // The BC250D grid has ten columns, and rows are numbered from 1.
        QCOMPARE(m_grid->model()->columnCount(), 10);
        QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Freq. (MHz)"));
        QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toInt(), 1);
        auto* tabs = m_w->findChild<QTabBar*>("tabbed1");
        // Ten banks plus the Dummy tab.
        QCOMPARE(tabs->count(), 11);
        QCOMPARE(tabs->tabText(0), QString("1: Bank: 1"));
        QCOMPARE(tabs->tabText(10), QString("Dummy"));
        QCOMPARE(m_w->findChild<QLabel*>("Label4")->text(),
                 QString("Enter frequency. Use <ENTER> to jump to next channel."));
        // Each named control must exist; the name is the failure message.
        for (const char* name :
             {"Toolbar1", "Toolbar2", "frame3d2", "frame3d3", "Text1", "combostep", "ctc",
              "offsetcombo", "dcsc", "textcombo", "bankcombo_0", "bankcombo_9", "Option3D1_0",
              "Option3D1_4", "tabpop"})
            QVERIFY2(m_w->findChild<QObject*>(name), name);
    }

    void frequencyAcceptance_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Each row types into channel 1: digits finer than the channel step are cut, a value in a
        // gap drops below it, and a value under 25 rises to 25.
        QTest::newRow("truncated to 5 kHz") << "145.1234"
                                            << "0145.1200";
        QTest::newRow("6.25 kHz channel") << "162.40625"
                                          << "0162.4062";
        QTest::newRow("gap 513..805") << "600"
                                      << "0512.0000";
        QTest::newRow("gap 961..1239") << "1000"
                                       << "0956.0000";
        QTest::newRow("below 25") << "10"
                                  << "0025.0000";
    }
    void frequencyAcceptance() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typeFrequency(1, typed);
        QCOMPARE(cell(1, 1), shown);
        QCOMPARE(m_w->selection().row, 2); // the cursor moved down
        // A 6.25 kHz frequency also sets column 10 to 6.25.
        if (typed == "162.40625") QCOMPARE(cell(1, 10), QString("6.25"));
        // The default fill completed the row.
        QCOMPARE(cell(1, 3), QString("Off"));
        // Accepting a frequency marks the store dirty.
        QVERIFY(m_w->store().dirty);
    }

    void firstKeyClearsAndEditBoxUsesItsOwnGap() {
        typeFrequency(1, "145.5");
        clickCell(1, 1);
        QTest::keyClicks(m_grid, "146"); // the first key empties the cell
        QCOMPARE(cell(1, 1), QString("146"));
        auto* text1 = m_w->findChild<QLineEdit*>("Text1");
        text1->setFocus();
        text1->selectAll();
        QTest::keyClicks(text1, "1000x/"); // letters and "/" are refused
        QCOMPARE(text1->text(), QString("1000"));
        QTest::keyClick(text1, Qt::Key_Return);
        // The edit box maps 1000 to 960, where the grid maps the same input to 956.
        QCOMPARE(cell(1, 1), QString("0960.0000"));
        QCOMPARE(m_w->selection().row, 1); // the cursor stays
    }

    void lockoutKeyOnPlDpl() {
        typeFrequency(1, "145.5");
        clickCell(1, 6); // PL/DPL
        // Space on an empty PL/DPL steps to the first item, None.
        QTest::keyClick(m_grid, Qt::Key_Space);
        QCOMPARE(cell(1, 6), QString("None"));
        QTest::keyClick(m_grid, Qt::Key_L);
        QCOMPARE(cell(1, 6), QString("None")); // nothing on "None"
        // Twelve more Space presses step twelve items forward, to 100.0.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(m_grid, Qt::Key_Space);
        QCOMPARE(cell(1, 6), QString("100.0"));
        // L flips the lockout sign of a tone: 100.0 to -100.0 and back.
        QTest::keyClick(m_grid, Qt::Key_L);
        QCOMPARE(cell(1, 6), QString("-100.0"));
        QTest::keyClick(m_grid, Qt::Key_L);
        QCOMPARE(cell(1, 6), QString("100.0"));
        // Shift+Space steps back one item, to 97.4.
        QTest::keyClick(m_grid, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(cell(1, 6), QString("97.4"));
        QTest::keyClick(m_grid, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(cell(1, 6), QString("67.0")); // ten items back
        QTest::keyClick(m_grid, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(cell(1, 6), QString("None")); // before the first item: back to the first
        QCOMPARE(m_w->findChild<QLabel*>("Label4")->text().right(18),
                 QString("Use L for lockout."));
        // One Space from None gives 67.0, L makes it -67.0, and the store keeps 150 in the PL/DPL
        // field.
        QTest::keyClick(m_grid, Qt::Key_Space);
        QTest::keyClick(m_grid, Qt::Key_L);
        QCOMPARE(cell(1, 6), QString("-67.0"));
        QCOMPARE(m_w->store().cell(0, 1, FPlDpl), std::string("150"));
    }

    void spaceCyclesAFullColumn() {
        typeFrequency(1, "145.5");
        typeFrequency(2, "146.5");
        QCOMPARE(cell(2, 3), QString("Off"));
        // Rows 1 to kRowsPerBank of column 3; one Space turns every row of the column On, empty
        // rows included.
        m_w->setSelection(GridSelection{1, 3, kRowsPerBank, 3});
        QTest::keyClick(m_grid, Qt::Key_Space);
        for (int r = 1; r <= kRowsPerBank; ++r)
            QCOMPARE(cell(r, 3), QString("On"));
        // Mode keys and the option frame on a single cell.
        clickCell(1, 9);
        // W sets the mode cell to WFM.
        QTest::keyClick(m_grid, Qt::Key_W);
        QCOMPARE(cell(1, 9), QString("WFM"));
        auto* am = m_w->findChild<QRadioButton*>("Option3D1_0");
        QCOMPARE(am->text(), QString("AM"));
        // The AM option button writes the mode of the current cell.
        am->click();
        QCOMPARE(cell(1, 9), QString("AM"));
    }

    void dummyBankIsNeverDirty() {
        auto* tabs = m_w->findChild<QTabBar*>("tabbed1");
        // Tab 10 is the Dummy bank, with rows numbered from 1001.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(10).center());
        QCOMPARE(m_w->currentBank(), 10);
        QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toInt(), 1001);
        QCOMPARE(m_w->findChild<QLabel*>("Label4")->text(),
                 QString("Data in dummy bank is for temporary storage only! Data is not saved "
                         "nor send to scanner."));
        m_grid->setFocus();
        typeFrequency(1, "145.5");
        QCOMPARE(cell(1, 1), QString("0145.5000"));
        // Edits in the Dummy bank leave the store clean.
        QVERIFY(!m_w->store().dirty);
        // Back to bank 1: the Dummy bank was committed on the way out.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(m_w->store().cell(10, 1, FFrequency), std::string("0145.5000"));
        QVERIFY(!m_w->store().dirty);
    }

    void copyAndPasteThroughTheClipboard() {
        typeFrequency(1, "145.5");
        typeFrequency(2, "146.5");
        // Rows 1 to 2, columns 1 to 3.
        m_w->setSelection(GridSelection{1, 1, 2, 3});
        QTest::keyClick(m_grid, Qt::Key_C, Qt::ControlModifier); // the menu accelerator
        // Columns are tab-separated and rows are joined by a bare CR; the empty tag column gives
        // two tabs in a row.
        QCOMPARE(QApplication::clipboard()->text(), QString("0145.5000\t\tOff\r0146.5000\t\tOff"));
        clickCell(10, 1);
        action("&Paste")->trigger();
        QCOMPARE(cell(10, 1), QString("0145.5000"));
        QCOMPARE(cell(11, 1), QString("0146.5000"));
        QCOMPARE(cell(11, 3), QString("Off"));
        const GridSelection s = m_w->selection();
        // The selection grows to the pasted block, rows 10 to 11 and columns 1 to 3.
        QCOMPARE(s.bottom(), 11);
        QCOMPARE(s.right(), 3);
        // Undo takes the paste back, Redo brings it again.
        action("&Undo")->trigger();
        QCOMPARE(cell(10, 1), QString(""));
        action("&Redo")->trigger();
        QCOMPARE(cell(10, 1), QString("0145.5000"));
    }

    void pasteFrequencies() {
        // Frequencies picked from free text go into consecutive channels from the cursor; the PL
        // 100.0 is not taken, so channel 7 stays empty.
        QApplication::clipboard()->setText("Police 154.1900 MHz PL 100.0\nFire 155.2200");
        clickCell(5, 1);
        action("Paste Frequencies")->trigger();
        QCOMPARE(cell(5, 1), QString("154.1900"));
        QCOMPARE(cell(6, 1), QString("155.2200"));
        QCOMPARE(cell(7, 1), QString(""));
        // The grid shows the text as pasted, while the store holds the padded form.
        QCOMPARE(m_w->store().cell(0, 5, FFrequency), std::string("0154.1900"));
    }

    void sortAscendingPacksTheBank() {
        // Ascending sort moves the three frequencies to channels 1 to 3 in order and leaves every
        // other channel, 50 included, empty.
        typeFrequency(3, "460");
        typeFrequency(7, "150");
        typeFrequency(50, "300");
        clickCell(1, 1);
        action("&Ascending")->trigger();
        QCOMPARE(cell(1, 1), QString("0150.0000"));
        QCOMPARE(cell(2, 1), QString("0300.0000"));
        QCOMPARE(cell(3, 1), QString("0460.0000"));
        QCOMPARE(cell(4, 1), QString(""));
        QCOMPARE(cell(50, 1), QString(""));
    }

    void deleteAsksFirst() {
        typeFrequency(1, "145.5");
        clickCell(1, 1);
        {
            // Scoped, so this answerer is gone before the next one is set up.
            BoxAnswerer answer({QMessageBox::No});
            action("&Delete")->trigger();
            QCOMPARE(answer.texts, QStringList{"Are you sure?"});
        }
        QCOMPARE(cell(1, 1), QString("0145.5000"));
        BoxAnswerer answer({QMessageBox::Yes});
        action("&Delete")->trigger();
        QCOMPARE(cell(1, 1), QString(""));
    }

    void aTagTypedBeforeItsFrequencyIsKept() {
        auto* tabs = m_w->findChild<QTabBar*>("tabbed1");
        // Channel 12 has no frequency yet.
        clickCell(12, 2);
        QTest::keyClicks(m_grid, "Fire");
        QTest::keyClick(m_grid, Qt::Key_Return);
        QCOMPARE(m_w->statusBar()->currentMessage(),
                 QString("Channel 12 has no frequency yet: the tag is kept when you enter one."));
        QCOMPARE(m_w->store().cell(0, 12, FTag), std::string()); // an empty channel keeps none
        // The store did not change, so it stays clean.
        QVERIFY(!m_w->store().dirty);
        // Another bank and back: the grid still shows it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(cell(12, 2), QString("Fire"));
        typeFrequency(12, "145.5");
        QCOMPARE(m_w->store().cell(0, 12, FTag), std::string("Fire"));
        QVERIFY(m_w->store().dirty);
        // One Undo empties channel 12's frequency again.
        action("&Undo")->trigger();
        QCOMPARE(cell(12, 1), QString(""));

        // Paste names what it leaves out.
        QApplication::clipboard()->setText(QString::fromUtf8("Caf\u00e9 \u20ac"));
        clickCell(20, 2);
        action("&Paste")->trigger();
        // é and € are dropped and the space between them stays; the message counts the two and
        // names the first.
        QCOMPARE(cell(20, 2), QString("Caf "));
        QCOMPARE(m_w->statusBar()->currentMessage(),
                 QString::fromUtf8("Paste left out 2 characters above code 126 (\u00e9): the "
                                   "grid takes plain ASCII only."));
    }

    void saveAndReload() {
        typeFrequency(1, "145.5");
        clickCell(1, 2);
        QTest::keyClicks(m_grid, "Fire \"Dept\""); // the double quote is refused
        QTest::keyClick(m_grid, Qt::Key_Return);
        // Only the quote marks are removed.
        QCOMPARE(cell(1, 2), QString("Fire Dept"));
        const QString path = m_home->filePath("test.mem");
        // fileSave writes to the store's fileName, set here to a file in home.
        m_w->store().fileName = path.toStdString();
        QVERIFY(m_w->fileSave());
        QVERIFY(!m_w->store().dirty);
        QVERIFY(QFile::exists(path));
        m_w->fileNew(); // not dirty: no question
        QCOMPARE(cell(1, 1), QString(""));
        QCOMPARE(m_w->windowTitle(), QString("ZYR250 for Uniden BC250D - [ Untitled ]"));
        // Loading puts the full path into the title.
        QVERIFY(m_w->loadFile(path));
        QCOMPARE(cell(1, 1), QString("0145.5000"));
        QCOMPARE(cell(1, 2), QString("Fire Dept"));
        QCOMPARE(m_w->windowTitle(), QString("ZYR250 for Uniden BC250D - [ %1 ]").arg(path));
    }

    void backupGoesBelowTheBackupFolder() {
        typeFrequency(1, "145.5");
        // The backup lands in home/backup with a name ending in " membackup.mem".
        QVERIFY(m_w->writeBackupNow());
        const QStringList files =
            QDir(m_home->filePath("backup")).entryList({"* membackup.mem"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(m_w->store().dirty); // a backup is not the user's save
    }

    void newAsksWhileDirty() {
        typeFrequency(1, "145.5");
        // Cancel leaves the table as it was.
        BoxAnswerer answer({QMessageBox::Cancel});
        m_w->fileNew();
        QCOMPARE(
            answer.texts,
            QStringList{"This will clear your table.\nIf not saved, data is lost!\nSave data?"});
        QCOMPARE(cell(1, 1), QString("0145.5000"));
    }

    void exitQuestions() {
        typeFrequency(1, "145.5");
        {
            BoxAnswerer answer({QMessageBox::Cancel});
            // Cancel on the exit question: close returns false and the window stays.
            QVERIFY(!m_w->close());
            QCOMPARE(answer.texts, QStringList{"Exit ZYR250?"});
            QVERIFY(m_w->isVisible());
        }
        {
            // Ok to exit, then Cancel on the save question: still not closed.
            BoxAnswerer answer({QMessageBox::Ok, QMessageBox::Cancel});
            QVERIFY(!m_w->close());
            QCOMPARE(answer.texts, (QStringList{"Exit ZYR250?", "Save data?"}));
        }
        // No close has completed yet, so lastused.sav is absent.
        QVERIFY(!QFile::exists(m_home->filePath("lastused.sav")));
        // Ok to exit and No to saving: the window closes and writes lastused.sav, setup.ini and
        // tabw250.ini in home.
        BoxAnswerer answer({QMessageBox::Ok, QMessageBox::No});
        QVERIFY(m_w->close());
        QVERIFY(QFile::exists(m_home->filePath("lastused.sav")));
        QVERIFY(QFile::exists(m_home->filePath("setup.ini")));
        QVERIFY(QFile::exists(m_home->filePath("tabw250.ini")));
        QFile setup(m_home->filePath("setup.ini"));
        QVERIFY(setup.open(QIODevice::ReadOnly));
        // setup.ini keeps the round=0 written by init.
        QVERIFY(setup.readAll().contains("round=0"));
    }
};

QTEST_MAIN(TestMemTab)
#include "test_memtab.moc"
