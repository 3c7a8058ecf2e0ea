// The trunk windows driven as a person would: find controls by name, click, type, then check
// what the store holds. With ZYR_GRAB set, each window is also saved as a picture in /tmp.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/settings.h"
#include "store/bankstore.h"
#include "trunk/ui/editrunk.h"
#include "trunk/ui/listtags.h"
#include "trunk/ui/trtags.h"
#include "trunk/ui/trunkconfig.h"
#include "trunk/ui/vervangtrunk.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {
// Writes the ID (column 0) and tag (column 1) of one trunkIdTable row; the other columns stay as
// they were.
void setId(BankStore& s, int bank, int row, const std::string& id, const std::string& tag) {
    s.trunkIdTable[bank][row][0] = id;
    s.trunkIdTable[bank][row][1] = tag;
}

} // namespace

class TestTrunkWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        qputenv("ZYR250_HOME", m_home.path().toLocal8Bit());
        // Every window here writes under this temporary home.
        dropSizeHintWarnings();
    }

    void configTypeFleetPresetAndBaseRows() {
        BankStore store;
        store.clearForStart();
        Setup setup;
        {
            TrunkConfigWindow w(store, ReceiverModel::BC785D, setup);
            w.show();
            QCOMPARE(w.objectName(), QString("trunkconfig"));
            QCOMPARE(w.windowTitle(), QString("Trunk Configuration"));
            QVERIFY(!get<QWidget>(&w, "fraSettings")->isVisible()); // "Unknown" shows none

            get<QComboBox>(&w, "cboTrunkType")->setCurrentIndex(2);
            // A type change goes into the store at once, with no Close needed.
            QCOMPARE(store.trunkType[0], std::string("2")); // stored at once
            auto* frame = get<QGroupBox>(&w, "fraSettings");
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->title(), QString("Settings (T1 T2-800 T2-900):"));
            QVERIFY(get<QComboBox>(&w, "cboControlChannel")->isVisible());
            QVERIFY(!get<QCheckBox>(&w, "chkControlChannelOnly")->isVisible());

            get<QComboBox>(&w, "cboFleetmap")->setCurrentIndex(3);
            // Fleet map preset 3 fills the blocks; block 6 gets "12" and cannot be typed in. After
            // Close the store holds the whole preset and system info column 7 holds "3".
            QCOMPARE(get<QLineEdit>(&w, "txtBlock_6")->text(), QString("12"));
            QVERIFY(get<QLineEdit>(&w, "txtBlock_6")->isReadOnly());
            get<QComboBox>(&w, "cboDelay")->setCurrentIndex(4);
            click(&w, "cmdAllDelay");
            // "All" copies the chosen delay to every bank, down to the tenth (index 9), column 5.
            QCOMPARE(store.trunkSystemInfo[9][5], std::string("4"));
            grab(&w, "trunkconfig_type1");

            // Bank 2: Motorola VHF with a base frequency below the band.
            get<QTabBar>(&w, "TabStrip1")->setCurrentIndex(1);
            get<QComboBox>(&w, "cboTrunkType")->setCurrentIndex(5);
            QCOMPARE(frame->title(), QString("Settings (T2 VHF T2-UHF)::"));
            typeInto(&w, "txtBase_0", "1x00"); // the letter is refused
            QCOMPARE(get<QLineEdit>(&w, "txtBase_0")->text(), QString("100"));
            // The offset of configuration 2, which has no frequency; it is dropped when the window
            // closes.
            typeInto(&w, "txtOffset_1", "900");
            grab(&w, "trunkconfig_vhf");
            click(&w, "cmdClose");
        }
        QCOMPARE(store.trunkSystemInfo[0][7], std::string("3"));
        const std::array<std::string, 8> preset3{"4", "4", "4", "4", "4", "4", "12", "12"};
        QCOMPARE(store.trunkBankSettings[0][0], preset3);
        QCOMPARE(store.trunkType[1], std::string("5"));
        // The base "100" typed above is stored as "0136.0000", with "012.50" and "380" beside it.
        QCOMPARE(store.trunkBankSettings[1][0][0], std::string("0136.0000"));
        QCOMPARE(store.trunkBankSettings[1][0][1], std::string("012.50"));
        QCOMPARE(store.trunkBankSettings[1][0][2], std::string("380"));
        // Configuration 2 has no frequency: its offset does not survive.
        QVERIFY(store.trunkBankSettings[1][1][2].empty());
        QVERIFY(store.dirty);
    }

    void configClearThisBankKeepsType() {
        BankStore store;
        store.clearForStart();
        store.trunkType[0] = "6";
        store.trunkSystemInfo[0][1] = "1";
        store.trunkSystemInfo[0][9] = "1";
        Setup setup;
        TrunkConfigWindow w(store, ReceiverModel::BC296D, setup);
        w.show();
        // System info column 1 = "1" shows as "Decimal"; column 9 = "1" checks the alternative
        // emergency box.
        QCOMPARE(get<QComboBox>(&w, "cboIdFormat")->currentText(), QString("Decimal"));
        QVERIFY(get<QCheckBox>(&w, "chkEmergencyAlt")->isChecked());
        grab(&w, "trunkconfig_edacs");
        click(&w, "cmdClearBank");
        QVERIFY(store.trunkSystemInfo[0][1].empty());
        QCOMPARE(store.trunkType[0], std::string("6"));
        // Clearing the bank also empties the ID format choice, index -1.
        QCOMPARE(get<QComboBox>(&w, "cboIdFormat")->currentIndex(), -1);
    }

    void idGridTypingAndEntryFields() {
        BankStore store;
        store.clearForStart();
        store.trunkType[0] = "1"; // Motorola Type 2
        // A column the grid does not edit; the check after Ok shows it is kept.
        store.trunkIdTable[0][5][4] = "keep";
        Setup setup;
        {
            TrTagsWindow w(store, ReceiverModel::BC250D, setup);
            w.show();
            QCOMPARE(w.windowTitle(), QString("Trunk Id's:"));
            QCOMPARE(get<QLabel>(&w, "lblType")->text(), QString("Motorola Type 2"));
            auto* grid = get<QTableWidget>(&w, "grdTrunk");
            QVERIFY(grid->isColumnHidden(2)); // no record column on the BC250D
            // Grid row 9 is labelled "1-10", the tenth entry of list 1.
            QCOMPARE(grid->verticalHeaderItem(9)->text(), QString("1-10"));

            // Straight into the ID cell of grid row 1; Enter normalises and moves down.
            grid->setFocus();
            grid->setCurrentCell(0, 0);
            QTest::keyClicks(grid, "71x23"); // "x" is refused
            QCOMPARE(grid->item(0, 0)->text(), QString("7123"));
            QTest::keyClick(grid, Qt::Key_Return);
            // Worked row mapping: grid row 0 is store row 1, grid row 5 is store row 6 and grid
            // row 9 is store row 0. So the last entry of each ten-row list sits at store index 0
            // of that group.
            QCOMPARE(grid->item(0, 0)->text(), QString("007123"));
            QCOMPARE(grid->currentRow(), 1);

            // Tag of grid row 10 (the tenth entry of list 1), Tab from the ID column.
            grid->setCurrentCell(9, 0);
            QTest::keyClick(grid, Qt::Key_Tab);
            QCOMPARE(grid->currentColumn(), 1);
            // Comma and quote are refused; Backspace then takes off the "t", leaving "Fire Dep",
            // which the tag field mirrors.
            QTest::keyClicks(grid, "Fire, \"Dept");
            QTest::keyClick(grid, Qt::Key_Backspace);
            QCOMPARE(grid->item(9, 1)->text(), QString("Fire Dep"));
            QCOMPARE(get<QLineEdit>(&w, "txtTag")->text(), QString("Fire Dep"));

            // The entry fields of grid row 6 and the beep box.
            grid->setCurrentCell(5, 1);
            // Typed "i5" ends up in the store as "700005" after Return.
            typeInto(&w, "txtId", "i5");
            QTest::keyClick(get<QLineEdit>(&w, "txtId"), Qt::Key_Return);
            typeInto(&w, "txtTag", "Dispatch");
            // The count is the tag's length: "Dispatch" has 8 characters.
            QCOMPARE(get<QLabel>(&w, "lblTagCount")->text(), QString("8"));
            QTest::keyClick(get<QLineEdit>(&w, "txtTag"), Qt::Key_Return);
            click(&w, "chkBeep");
            // The beep box writes "On" into column 3; the store holds it as "1".
            QCOMPARE(grid->item(5, 3)->text(), QString("On"));
            QVERIFY(w.isVisible()); // Enter in the fields is no Ok
            grab(&w, "trtags");
            // Ok stores the grid; the checks after the block read the store.
            click(&w, "cmdOk");
        }
        QCOMPARE(store.trunkIdTable[0][1][0], std::string("007123"));
        QCOMPARE(store.trunkIdTable[0][0][1], std::string("Fire Dep"));
        QCOMPARE(store.trunkIdTable[0][6][0], std::string("700005"));
        QCOMPARE(store.trunkIdTable[0][6][1], std::string("Dispatch"));
        QCOMPARE(store.trunkIdTable[0][6][3], std::string("1"));
        QCOMPARE(store.trunkIdTable[0][5][4], std::string("keep"));
    }

    void configType3DelayAndFleetBlocks() {
        BankStore store;
        store.clearForStart();
        store.trunkType[0] = "3";
        // Column 0 = "5" shows control-channel-only checked and the control channel combo hidden;
        // on Close it is stored as "1".
        store.trunkSystemInfo[0][0] = "5"; // control channel only, as a download may leave it
        store.trunkSystemInfo[0][5] = "5"; // a delay the BC250D list does not have
        Setup setup;
        {
            TrunkConfigWindow w(store, ReceiverModel::BC250D, setup);
            w.show();
            QVERIFY(get<QCheckBox>(&w, "chkControlChannelOnly")->isVisible());
            QVERIFY(get<QCheckBox>(&w, "chkControlChannelOnly")->isChecked());
            QVERIFY(!get<QComboBox>(&w, "cboControlChannel")->isVisible());
            // The unknown delay "5" shows as "2" and is stored as "1" on Close.
            QCOMPARE(get<QComboBox>(&w, "cboDelay")->currentText(), QString("2"));

            // Bank 2 as Motorola Type 1 with a hand-made fleet map.
            get<QTabBar>(&w, "TabStrip1")->setCurrentIndex(1);
            get<QComboBox>(&w, "cboTrunkType")->setCurrentIndex(2);
            QVERIFY(get<QComboBox>(&w, "cboFleetmap")->isVisible());
            // Index 0 is Custom, stored as "0" in system info column 7.
            get<QComboBox>(&w, "cboFleetmap")->setCurrentIndex(0); // Custom
            typeInto(&w, "txtBlock_0", "12");
            typeInto(&w, "txtBlock_1", "7");
            // A double click empties the block. The stored array shows block 1 as "12", the value
            // of block 0, and blocks 5 to 7 as "13", taken from block 4.
            QTest::mouseDClick(get<QLineEdit>(&w, "txtBlock_1"), Qt::LeftButton);
            QVERIFY(get<QLineEdit>(&w, "txtBlock_1")->text().isEmpty());
            // "4a" is stored as "4".
            typeInto(&w, "txtBlock_2", "4a"); // digits only
            typeInto(&w, "txtBlock_4", "13");
            click(&w, "cmdClose");
        }
        QCOMPARE(store.trunkSystemInfo[0][0], std::string("1"));
        QCOMPARE(store.trunkSystemInfo[0][5], std::string("1"));
        const std::array<std::string, 8> custom{"12", "12", "4", "", "13", "13", "13", "13"};
        QCOMPARE(store.trunkBankSettings[1][0], custom);
        QCOMPARE(store.trunkSystemInfo[1][7], std::string("0"));
        {
            TrunkConfigWindow w(store, ReceiverModel::BC250D, setup);
            w.show();
            get<QTabBar>(&w, "TabStrip1")->setCurrentIndex(1);
            QCOMPARE(get<QLineEdit>(&w, "txtBlock_5")->text(), QString("13"));
            // cmdClr empties all eight blocks; Close then stores an all-empty array.
            click(&w, "cmdClr");
            QVERIFY(get<QLineEdit>(&w, "txtBlock_0")->text().isEmpty());
            click(&w, "cmdClose");
        }
        QCOMPARE(store.trunkBankSettings[1][0], (std::array<std::string, 8>{}));
    }

    void idGridTabDoubleClickAndClipboard() {
        BankStore store;
        store.clearForStart();
        store.trunkType[0] = "1";
        setId(store, 0, 1, "000001", "One");
        setId(store, 0, 2, "000002", "Two");
        Setup setup;
        {
            TrTagsWindow w(store, ReceiverModel::BC296D, setup); // no record column
            w.show();
            auto* grid = get<QTableWidget>(&w, "grdTrunk");
            grid->setFocus();

            // Tab walks columns 1..5 in a ring, over the hidden record column.
            struct Step {
                int from;
                Qt::Key key;
                int to;
            };
            // Column 2 is hidden on the BC296D. Tab from 4 wraps to 0 and Backtab from 3 skips to
            // 1; the row stays 4 each time.
            const Step steps[] = {{1, Qt::Key_Tab, 3},     {3, Qt::Key_Tab, 4},
                                  {4, Qt::Key_Tab, 0},     {0, Qt::Key_Backtab, 4},
                                  {3, Qt::Key_Backtab, 1}, {1, Qt::Key_Backtab, 0}};
            for (const Step& s : steps) {
                grid->setCurrentCell(4, s.from);
                QTest::keyClick(grid, s.key);
                QCOMPARE(grid->currentColumn(), s.to);
                QCOMPARE(grid->currentRow(), 4);
            }

            // A double click on a beep cell toggles it and the box follows.
            grid->setCurrentCell(1, 3);
            const QPoint beepCell = grid->visualItemRect(grid->item(1, 3)).center();
            // The single click first makes the beep cell current, then the double click toggles
            // it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, beepCell);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, beepCell);
            QCOMPARE(grid->item(1, 3)->text(), QString("On"));
            QVERIFY(get<QCheckBox>(&w, "chkBeep")->isChecked());

            // Ctrl+C: TAB between cells, CR LF between rows; Ctrl+V fills a block of that size.
            grid->setCurrentCell(0, 0);
            grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
            // The two cells of grid rows 0 and 1, i.e. store rows 1 and 2.
            QCOMPARE(QGuiApplication::clipboard()->text(), QString("000001\tOne\r\n000002\tTwo"));
            grid->setCurrentCell(20, 0);
            // Pasting at grid row 20 fills store rows 21 and 22.
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(grid->item(21, 1)->text(), QString("Two"));

            // Delete does nothing to a selection that starts in the list names; Alt+Backspace
            // empties a selection of data cells.
            grid->setCurrentCell(0, 4);
            grid->setRangeSelected(QTableWidgetSelectionRange(0, 4, 0, 4), true);
            QTest::keyClick(grid, Qt::Key_Delete);
            // The list-name cell keeps its default text after Delete.
            QCOMPARE(grid->item(0, 4)->text(), QString("Bank 1 List 1"));
            grid->setCurrentCell(0, 0);
            grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
            QTest::keyClick(grid, Qt::Key_Backspace, Qt::AltModifier);
            QVERIFY(grid->item(0, 0)->text().isEmpty());
            QVERIFY(grid->item(0, 1)->text().isEmpty());
            click(&w, "cmdOk");
        }
        QVERIFY(store.trunkIdTable[0][1][0].empty());
        // The beep toggled in grid row 1 is stored in store row 2.
        QCOMPARE(store.trunkIdTable[0][2][3], std::string("1"));
        QCOMPARE(store.trunkIdTable[0][22][0], std::string("000002"));
        // Store row 21 receives "One" from the paste.
        QCOMPARE(store.trunkIdTable[0][21][1], std::string("One"));
    }

    void idGridListNamesFromColumnFive() {
        BankStore store;
        store.clearForStart();
        store.trunkType[0] = "8"; // LTR
        Setup setup;
        TrTagsWindow w(store, ReceiverModel::BC785D, setup);
        w.show();
        auto* grid = get<QTableWidget>(&w, "grdTrunk");
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        QTest::keyClicks(grid, "5"); // no Enter: opening "Listtags" stores the grid
        bool seen = false;
        // Runs once the modal Listtags loop is spinning. Any other dialog is rejected so the test
        // cannot hang.
        QTimer::singleShot(0, [&seen] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            if (dlg->objectName() != "listtags") {
                dlg->reject();
                return;
            }
            seen = true;
            typeInto(dlg, "Text1_1", "Dispatch");
            click(dlg, "cmdOk");
        });
        // A double click in the list-name column opens "Listtags" for the shown bank.
        const QPoint cell = grid->visualItemRect(grid->item(12, 4)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(seen);
        QCOMPARE(grid->item(12, 4)->text(), QString("Dispatch"));
        // For LTR the typed "5" is stored as "001005" when Listtags opens, unlike Motorola's
        // "007123".
        QCOMPARE(grid->item(0, 0)->text(), QString("001005"));
        QCOMPARE(store.idListNames[0][1], std::string("Dispatch"));
    }

    void idGridCancelDiscards() {
        BankStore store;
        store.clearForStart();
        Setup setup;
        {
            TrTagsWindow w(store, ReceiverModel::BC785D, setup);
            w.show();
            auto* grid = get<QTableWidget>(&w, "grdTrunk");
            grid->setCurrentCell(0, 0);
            // Typed but never committed; Cancel leaves the store untouched and not dirty.
            QTest::keyClicks(grid, "123");
            click(&w, "cmdCancel");
        }
        QVERIFY(store.trunkIdTable[0][1][0].empty());
        QVERIFY(!store.dirty);
    }

    void sortAndUndo() {
        BankStore store;
        store.clearForStart();
        // The window opens on the current bank's tab, index 2.
        store.currentBank = 2;
        store.trunkType[2] = "1";
        setId(store, 2, 1, "000300", "C");
        setId(store, 2, 3, "000100", "A");
        // Store rows 1, 3 and 11 show in grid rows 0, 2 and 10.
        setId(store, 2, 11, "000200", "B");
        Setup setup;
        {
            TrTagsWindow w(store, ReceiverModel::BC785D, setup);
            w.show();
            QCOMPARE(get<QTabBar>(&w, "TabStrip1")->currentIndex(), 2);
            auto* grid = get<QTableWidget>(&w, "grdTrunk");
            auto* undo = get<QPushButton>(&w, "cmdUndoSort");
            QVERIFY(!undo->isEnabled());
            click(&w, "cmdSortIdUp");
            QCOMPARE(grid->item(0, 0)->text(), QString("000100"));
            QCOMPARE(grid->item(1, 0)->text(), QString("000200"));
            QCOMPARE(grid->item(2, 0)->text(), QString("000300"));
            QCOMPARE(grid->item(2, 1)->text(), QString("C"));
            QVERIFY(grid->item(10, 0)->text().isEmpty());
            QVERIFY(undo->isEnabled());
            // Undo puts the rows back exactly, with 000200 in grid row 10 again.
            click(&w, "cmdUndoSort");
            QCOMPARE(grid->item(0, 0)->text(), QString("000300"));
            QCOMPARE(grid->item(10, 0)->text(), QString("000200"));
            QVERIFY(!undo->isEnabled());

            click(&w, "cmdSortTagDown");
            QCOMPARE(grid->item(0, 1)->text(), QString("C"));
            QVERIFY(undo->isEnabled());
            get<QTabBar>(&w, "TabStrip1")->setCurrentIndex(0); // a tab change drops the undo
            QVERIFY(!undo->isEnabled());
            get<QTabBar>(&w, "TabStrip1")->setCurrentIndex(2);
            click(&w, "cmdOk");
        }
        // The tag-down order C, B, A of grid rows 0 to 2 goes to store rows 1 to 3.
        QCOMPARE(store.trunkIdTable[2][1][1], std::string("C"));
        QCOMPARE(store.trunkIdTable[2][2][1], std::string("B"));
        QCOMPARE(store.trunkIdTable[2][3][1], std::string("A"));
    }

    void moveInsertAndReplace() {
        BankStore store;
        store.clearForStart();
        setId(store, 0, 1, "1", "Police North");
        setId(store, 0, 2, "2", "Fire");
        Setup setup;
        TrTagsWindow w(store, ReceiverModel::BC296D, setup);
        w.show();
        auto* grid = get<QTableWidget>(&w, "grdTrunk");
        grid->setCurrentCell(1, 0);
        click(&w, "cmdUp");
        QCOMPARE(grid->item(0, 1)->text(), QString("Fire"));
        QCOMPARE(grid->currentRow(), 0);
        click(&w, "cmdInsert");
        // Insert opens an empty row at the current row and pushes "Fire" down.
        QVERIFY(grid->item(0, 1)->text().isEmpty());
        QCOMPARE(grid->item(1, 1)->text(), QString("Fire"));

        // The replace window edits the grid's working copy, not the store.
        VervangTrunkWindow r(w.workspace(), {});
        QCOMPARE(r.windowTitle(), QString("Replace Text Tag:"));
        typeInto(&r, "txtFind", "North");
        typeInto(&r, "txtReplace", "Nord");
        click(&r, "cmdApply");
        // Police North moved from grid row 1 to 2 after the insert, i.e. store row 3.
        QCOMPARE(w.workspace().cell(3, IdColTag), std::string("Police Nord"));
        grab(&r, "vervangtrunk");
    }

    void listNames() {
        BankStore store;
        store.clearForStart();
        Setup setup;
        // Bank index 1; names it has not been given show as "Bank 2 List n".
        ListTagsWindow w(store, 1, setup.ffont);
        w.show();
        QCOMPARE(w.windowTitle(), QString("Listtags"));
        QCOMPARE(get<QLineEdit>(&w, "Text1_0")->text(), QString("Bank 2 List 1"));
        typeInto(&w, "Text1_3", "  Fire,\"Ops");
        // Quote and comma are dropped as typed; "  FireOps" is 9 characters.
        QCOMPARE(get<QLabel>(&w, "Label2_3")->text(), QString("9"));
        click(&w, "cmdCenter");
        // Centring adds two more leading spaces to the 9-character text, giving 11 characters.
        QCOMPARE(get<QLineEdit>(&w, "Text1_3")->text(), QString("    FireOps"));
        grab(&w, "listtags");
        click(&w, "cmdOk");
        QCOMPARE(store.idListNames[1][3], std::string("    FireOps"));
    }

    void editrunkCopiesAList() {
        BankStore store;
        store.clearForStart();
        for (int k = 0; k < 10; ++k)
            setId(store, 0, k, std::to_string(100 + k), "T" + std::to_string(k));
        store.trunkIdTable[0][1][2] = "1";
        store.idListNames[0][0] = "Police";
        DummyListNames dummy = dummyListNamesAtOpen();
        EditRunkWindow w(store, dummy, 0);
        w.show();
        QCOMPARE(w.windowTitle(), QString("Edit Trunk ID's"));
        auto* from = get<QListWidget>(&w, "lstFrom");
        QCOMPARE(from->item(1)->text(), QString("1 - 1 : 101 - T1"));
        click(&w, "optLists");
        // Ten lists plus a final "Dummy" entry.
        QCOMPARE(from->count(), 11);
        QCOMPARE(from->item(10)->text(), QString("Dummy: Dummy"));
        from->setCurrentRow(0);
        get<QListWidget>(&w, "lstTo")->setCurrentRow(2);
        QVERIFY(get<QPushButton>(&w, "cmdApply")->isEnabled());
        grab(&w, "editrunk");
        click(&w, "cmdOk");
        QVERIFY(w.changed());
        // Copying list 1 onto list 3 (lstTo row 2): store rows 0 and 1 land in rows 20 and 21,
        // while the record column is left behind.
        QCOMPARE(store.trunkIdTable[0][21][0], std::string("101"));
        QCOMPARE(store.trunkIdTable[0][20][1], std::string("T0"));
        QVERIFY(store.trunkIdTable[0][21][2].empty()); // record does not go along
        // The list's name goes along with its entries.
        QCOMPARE(store.idListNames[0][2], std::string("Police"));
        QCOMPARE(store.trunkIdTable[0][1][0], std::string("101")); // a copy keeps the source
    }
};

QTEST_MAIN(TestTrunkWindows)
#include "test_trunkwindows.moc"
