// The Memory Manager's dialogs driven as a person would: find controls by name, click, type,
// then check what the store and the settings hold.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/settings.h"
#include "app/ui/about.h"
#include "app/ui/actbank.h"
#include "app/ui/banknamen.h"
#include "app/ui/defdata.h"
#include "app/ui/easy2.h"
#include "app/ui/editmenu.h"
#include "app/ui/find.h"
#include "app/ui/softset.h"
#include "app/ui/vervang.h"
#include "app/userprefs.h"
#include "sim/simports.h"
#include "sim/simreceiver.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {
// Writes one channel numbered across the whole store by mapping it to a bank index and row; for
// example, channel 250 lands at bank index 2, row 50, and channel 103 at bank index 1, row 3, as
// the tests below check.
void setChannel(BankStore& s, int ch, const std::string& freq, const std::string& tag) {
    auto& r = s.row(bankOfChannel(ch), rowOfChannel(ch));
    r[FFrequency] = freq;
    r[FTag] = tag;
    r[FMode] = "3";
}

} // namespace

// Each slot builds its own store, setup and dialog, so the tests share only the temporary home.
class TestDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    // Points ZYR250_HOME at a temporary folder for the whole run, so anything the dialogs keep on
    // disk goes to a folder that is removed with the test object.
    void initTestCase() { qputenv("ZYR250_HOME", m_home.path().toLocal8Bit()); }

    // The expected padding matches centring in 16 columns: (16−8)/2 = 4 spaces before FireDept,
    // and (16−6)/2 = 5 before Police once its own spaces are trimmed. Left then strips that
    // padding again.
    void bankTagsCenterLeftOkAndRefusedCharacters() {
        BankStore store;
        Setup setup;
        BankNamen d(store, setup);
        d.show();
        QCOMPARE(get<QLineEdit>(&d, "Text1_0")->text(), QString("Bank: 1"));
        // Box 11 is hidden here, and Update stays disabled until a link is given with setLink.
        QVERIFY(!get<QLineEdit>(&d, "Text1_11")->isVisible());
        QVERIFY(!get<QPushButton>(&d, "cmdUpdate")->isEnabled());

        typeInto(&d, "Text1_0", "Fire,\"Dept"); // comma and quote are refused
        QCOMPARE(get<QLineEdit>(&d, "Text1_0")->text(), QString("FireDept"));
        QCOMPARE(get<QLabel>(&d, "Label2_0")->text(), QString("8"));
        typeInto(&d, "Text1_1", "   Police   ");
        typeInto(&d, "Text1_2", "");
        click(&d, "cmdCenter");
        QCOMPARE(get<QLineEdit>(&d, "Text1_0")->text(), QString("    FireDept"));
        QCOMPARE(get<QLineEdit>(&d, "Text1_1")->text(), QString("     Police"));
        click(&d, "cmdLeft");
        QCOMPARE(get<QLineEdit>(&d, "Text1_1")->text(), QString("Police"));
        click(&d, "cmdOk");
        QCOMPARE(store.bankTags[0], std::string("FireDept"));
        QCOMPARE(store.bankTags[1], std::string("Police"));
        QCOMPARE(store.bankTags[2], std::string(" ")); // an empty box becomes a blank
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // Clear All only empties the boxes, so after Cancel the store still holds its default first
    // tag.
    void bankTagsCancelKeepsTags() {
        BankStore store;
        Setup setup;
        BankNamen d(store, setup);
        d.show();
        click(&d, "cmdClearAll");
        click(&d, "cmdCancel");
        QCOMPARE(store.bankTags[0], std::string("Bank: 1"));
    }

    // Update sends the tags over the simulated link. runUntil drives virtual time until the
    // dialog's link work ends, after which both the shared simulated receiver and the store hold
    // the tags.
    void bankTagsUpdateScannerNowWritesTheReceiver() {
        BankStore store;
        Setup setup;
        setup.delay1 = 25;
        test::SimSession link;
        BankNamen d(store, setup);
        d.show();
        // The "sim:" device name makes the session's port maker open the shared simulated receiver
        // instead of a serial port.
        d.setLink(link, {.device = "sim:BC796D", .baud = 19200, .delay1 = setup.delay1});
        QVERIFY(get<QPushButton>(&d, "cmdUpdate")->isEnabled());
        typeInto(&d, "Text1_0", "Fire Dispatch");
        typeInto(&d, "Text1_9", "");
        click(&d, "cmdUpdate");
        QVERIFY(link.runUntil([&] { return !d.linkBusy(); }));
        auto sim = sharedSimReceiver(ReceiverModel::BC796D);
        QCOMPARE(sim->bank(0).tag, std::string("Fire Dispatch"));
        QCOMPARE(store.bankTags[0], std::string("Fire Dispatch"));
        QCOMPARE(store.bankTags[9], std::string(" ")); // an empty box goes out as a blank
    }

    // Ok right after "Update scanner now": the window closes only when all ten tags are out.
    void bankTagsOkWaitsForTheTagsOnTheirWay() {
        BankStore store;
        Setup setup;
        setup.delay1 = 25;
        test::SimSession link;
        BankNamen d(store, setup);
        d.show();
        d.setLink(link, {.device = "sim:BC250D", .baud = 19200, .delay1 = setup.delay1});
        // Waiting here first means the later Ok meets only the tag upload.
        QVERIFY(link.runUntil([&] { return !d.linkBusy(); })); // opening keys done
        typeInto(&d, "Text1_9", "Last Bank");
        click(&d, "cmdUpdate");
        // No events have run since Update was clicked, so the upload has not finished and the
        // dialog must still be visible.
        click(&d, "cmdOk");
        QVERIFY(d.isVisible());
        QVERIFY(link.runUntil([&] { return !d.isVisible(); }));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(sharedSimReceiver(ReceiverModel::BC250D)->bank(9).tag, std::string("Last Bank"));
    }

    // Choosing bandplan index 0 clears Round. Ticking Round again does not stick, because Ok still
    // saves round as 0 while the bandplan is 0.
    void softwareSetupBandplanNoneClearsRound() {
        BankStore store;
        store.trunkType.fill("3");
        Setup setup;
        Folders folders;
        SoftSet d(setup, folders, store, ReceiverModel::BC250D);
        d.show();
        auto* round = get<QCheckBox>(&d, "chk_round");
        QVERIFY(round->isChecked());
        QVERIFY(get<QCheckBox>(&d, "chk_textra")->isHidden()); // BC785D only
        get<QComboBox>(&d, "cboBandplan")->setCurrentIndex(0);
        QVERIFY(!round->isChecked());
        round->setChecked(true); // ticked again while "None" stays chosen
        // The hidden upload options exclude each other.
        get<QCheckBox>(&d, "chk_9khz")->setChecked(true);
        // Ticking option2 unticks 9 kHz, so Ok saves option2 as 1 and khz9 as 0.
        get<QCheckBox>(&d, "chk_option2")->setChecked(true);
        QVERIFY(!get<QCheckBox>(&d, "chk_9khz")->isChecked());
        // Scroll value 1 switches the unit label to minutes and is saved as backupdelay 1.
        get<QScrollBar>(&d, "HScroll1")->setValue(1);
        QCOMPARE(get<QLabel>(&d, "lblBackupUnit")->text(), QString("Minute."));
        get<QCheckBox>(&d, "chk_zero")->setChecked(true);
        // With Zero ticked, Reset Trunk writes "0" over the "3"s filled above, as index 9 shows.
        click(&d, "cmdResetTrunk");
        QCOMPARE(store.trunkType[9], std::string("0"));
        click(&d, "cmdOk");
        QCOMPARE(setup.round, 0);
        QCOMPARE(setup.bandplan, 0);
        QCOMPARE(setup.zero, 1);
        QCOMPARE(setup.backupdelay, 1);
        QCOMPARE(setup.option2, 1);
        QCOMPARE(setup.khz9, 0);
    }

    // The whole Setup is compared with a copy taken before the dialog opened, so any field written
    // on Cancel fails the test.
    void softwareSetupCancelChangesNothing() {
        BankStore store;
        Setup setup;
        const Setup before = setup;
        Folders folders;
        SoftSet d(setup, folders, store, ReceiverModel::BC785D);
        d.show();
        // Unlike the BC250D test above, this box shows for BC785D.
        QVERIFY(!get<QCheckBox>(&d, "chk_textra")->isHidden());
        get<QCheckBox>(&d, "chk_vstart")->setChecked(true);
        get<QComboBox>(&d, "cboAlign")->setCurrentIndex(2);
        click(&d, "cmdCancel");
        QVERIFY(setup == before);
    }

    // Search bank 5 (index 4) starts ticked. Scan All ticks every scan bank, Check1_2 unticks the
    // third, and Search Clear empties the search banks, which gives the two arrays compared after
    // Ok.
    void activeBanks() {
        BankStore store;
        store.activeSearchBanks[4] = 1;
        ActBank d(store);
        d.show();
        QVERIFY(get<QCheckBox>(&d, "Check2_4")->isChecked());
        click(&d, "cmdScanAll");
        click(&d, "Check1_2"); // untick bank 3
        click(&d, "cmdSearchClr");
        click(&d, "cmdOk");
        QCOMPARE(store.activeScanBanks, (std::array<int, 10>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1}));
        QCOMPARE(store.activeSearchBanks, (std::array<int, 10>{}));
    }

    // A value of 3 is not one of Combo1_1's two BC250D choices, so its index is −1, and Ok keeps
    // the 3 instead of writing a list position.
    void defaultData() {
        DefaultChannelData data;
        data.values[1] = 3; // not in the BC250D list: the list shows no selection
        DefData d(data, ReceiverModel::BC250D);
        d.show();
        QVERIFY(!get<QCheckBox>(&d, "Check1_3")->isVisibleTo(&d));
        QVERIFY(!get<QCheckBox>(&d, "Check1_6")->isVisibleTo(&d));
        QCOMPARE(get<QComboBox>(&d, "Combo1_1")->count(), 2);
        QCOMPARE(get<QComboBox>(&d, "Combo1_1")->currentIndex(), -1);
        // Clicking Check1_0 clears the first enable flag, read back as enabled[0] = 0.
        click(&d, "Check1_0");                              // Trunk off
        get<QComboBox>(&d, "Combo1_2")->setCurrentIndex(1); // Beep On
        click(&d, "cmdOk");
        QCOMPARE(data.enabled[0], 0);
        QCOMPARE(data.values[2], 1);
        QCOMPARE(data.values[1], 3); // kept
    }

    // List rows are zero-based channel positions: row 0 is channel 1, row 4 is channel 5, and in
    // the all-banks list row 249 is channel 250.
    void copyMoveSwapChannels() {
        BankStore store;
        Setup setup;
        setChannel(store, 1, "0145.5000", "One");
        setChannel(store, 2, "0146.0000", "Two");
        setChannel(store, 250, "0460.0000", "Far");
        EditMenu d(store, setup, EditMenuMode::Channels);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Edit Memory Data"));
        auto* from = get<QListWidget>(&d, "lstFrom");
        auto* to = get<QListWidget>(&d, "lstTo");
        QCOMPARE(from->item(0)->text(), QString("1 : 0145.5000 - One"));
        QCOMPARE(from->item(4)->text(), QString("5 : Empty"));

        // Move channel 1 to channel 5.
        from->setCurrentRow(0);
        to->setCurrentRow(4);
        click(&d, "optMove");
        click(&d, "cmdApply");
        QCOMPARE(store.cell(0, 5, FTag), std::string("One"));
        QVERIFY(store.isEmptyRow(0, 1));
        QCOMPARE(from->currentRow(), 0); // selections kept
        QCOMPARE(to->item(4)->text(), QString("5 : 0145.5000 - One"));

        // Swap channel 2 with channel 250, across banks.
        click(&d, "optAllBanks");
        // All Banks relists every bank's channels with a "Bank N - " prefix; channel 1 now reads
        // Empty after the move.
        QCOMPARE(from->item(0)->text(), QString("Bank 1 - 1 : Empty"));
        from->setCurrentRow(1);
        to->setCurrentRow(249);
        click(&d, "optSwap");
        // Ok applies the chosen swap before closing, as Apply does; channel 250 is bank index 2,
        // row 50.
        click(&d, "cmdOk");
        QCOMPARE(store.cell(0, 2, FTag), std::string("Far"));
        QCOMPARE(store.cell(2, 50, FTag), std::string("Two"));
        QVERIFY(d.changed());
    }

    // Apply with both lists on bank 1 changes nothing, so changed() stays false. Copying bank 1 to
    // row 2 with Include Tag ticked copies channel 7 and the tag, leaves the source in place, and
    // stores the tick in setup.copytags.
    void copyBankWithTagAndSameEntryDoesNothing() {
        BankStore store;
        Setup setup;
        setChannel(store, 7, "0155.0000", "Seven");
        store.bankTags[0] = "Fire";
        EditMenu d(store, setup, EditMenuMode::Banks);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Edit Memory Banks"));
        auto* from = get<QListWidget>(&d, "lstFrom");
        auto* to = get<QListWidget>(&d, "lstTo");
        QCOMPARE(from->count(), 11);
        click(&d, "cmdApply"); // both on bank 1
        QVERIFY(!d.changed());
        to->setCurrentRow(2);
        click(&d, "chkIncludeTag");
        click(&d, "cmdApply");
        QCOMPARE(store.cell(2, 7, FTag), std::string("Seven"));
        QCOMPARE(store.cell(0, 7, FTag), std::string("Seven")); // a copy
        QCOMPARE(store.bankTags[2], std::string("Fire"));
        QCOMPARE(setup.copytags, 1);
    }

    void findAcrossBanks() {
        BankStore store;
        Setup setup;
        setChannel(store, 100, "0145.0000", "A");
        setChannel(store, 200, "0145.5000", "B");
        Find d(store, setup);
        d.show();
        // The choice is written to findoptie1 at once, before any search.
        click(&d, "Option2_1"); // All Banks
        QCOMPARE(setup.findoptie1, 1);
        typeInto(&d, "Text1", "145");
        // Each Find carries on from the last hit: channel 100, then 200, then an empty result once
        // no further match is left.
        click(&d, "cmdFind");
        auto* result = get<QLabel>(&d, "lblResult");
        QCOMPARE(result->text(), QString("Channel #100 in bank 1 contains this data."));
        click(&d, "cmdFind");
        QCOMPARE(result->text(), QString("Channel #200 in bank 2 contains this data."));
        click(&d, "cmdFind");
        QCOMPARE(result->text(), QString()); // past the end
        // Enter starts again from the beginning.
        QTest::keyClick(get<QLineEdit>(&d, "Text1"), Qt::Key_Return);
        QCOMPARE(result->text(), QString("Channel #100 in bank 1 contains this data."));
        QVERIFY(d.isVisible());

        // A second dialog built on the same setup reads findoptie1 and shows All Banks chosen.
        Find again(store, setup); // the options are remembered
        QVERIFY(get<QRadioButton>(&again, "Option2_1")->isChecked());
    }

    // "Metro PD North" with PD replaced becomes "Metro Police Dept North", which the store keeps
    // cut to 16 characters: "Metro Police Dep". Only bank index 0 is changed, so channel 103 in
    // bank index 1 keeps "PD".
    void replaceTagText() {
        BankStore store;
        setChannel(store, 3, "0460.0000", "Metro PD North");
        setChannel(store, 103, "0460.1000", "PD South");
        Vervang d(store);
        d.show();
        typeInto(&d, "Text1", "PD");
        typeInto(&d, "Text2", "Police Dept");
        click(&d, "cmdApply");
        QCOMPARE(store.cell(0, 3, FTag), std::string("Metro Police Dep"));
        QCOMPARE(store.cell(1, 3, FTag), std::string("PD South")); // other bank untouched
        click(&d, "cmdClose");
    }

    // Channels 101..110 fill bank index 1, rows 1..10. Starting at 162.000 with a 12.5 kHz step,
    // channel 110 gets 162.000 + 9 × 0.0125 = 162.1125, written as "0162.11250". The tag series
    // runs from Ch1 to Ch10, row 11 stays empty, and dirty is set.
    void easyFillFrequenciesAndSeries() {
        BankStore store;
        Easy2 d(store, ReceiverModel::BC296D, 101, 110);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Easy Fill BC296D"));
        QVERIFY(!get<QCheckBox>(&d, "chkRecord")->isVisibleTo(&d));
        // Only the delays the model takes.
        QCOMPARE(get<QComboBox>(&d, "cboDelay")->count(), 2);
        click(&d, "chkFrequency");
        typeInto(&d, "txtStart", "162.000");
        get<QComboBox>(&d, "cboFreqStep")->setCurrentText("12.5");
        click(&d, "chkTag");
        typeInto(&d, "txtTag", "Ch1");
        click(&d, "chkFillSeries");
        click(&d, "chkMode");
        get<QComboBox>(&d, "cboMode")->setCurrentIndex(3); // NFM
        click(&d, "cmdOk");
        QCOMPARE(store.cell(1, 1, FFrequency), std::string("0162.00000"));
        QCOMPARE(store.cell(1, 10, FFrequency), std::string("0162.11250"));
        QCOMPARE(store.cell(1, 1, FTag), std::string("Ch1"));
        QCOMPARE(store.cell(1, 10, FTag), std::string("Ch10"));
        QCOMPARE(store.cell(1, 10, FMode), std::string("3"));
        QVERIFY(store.isEmptyRow(1, 11));
        QVERIFY(store.dirty);
    }

    // The values typed as 250 to 120 are swapped to 120..250 on Apply; the note label and
    // rangeNote() report this, and Apply is then disabled. The lockout runs from bank index 1, row
    // 20 (channel 120) to bank index 2, row 50 (channel 250), and row 51 is left untouched.
    void easyFillReversedRangeAndCancel() {
        BankStore store;
        {
            Easy2 d(store, ReceiverModel::BC785D, 1, 1);
            d.show();
            typeInto(&d, "txtFrom", "250");
            typeInto(&d, "txtTo", "120");
            click(&d, "chkLockout");
            get<QComboBox>(&d, "cboLockout")->setCurrentIndex(1);
            click(&d, "cmdApply");
            QCOMPARE(get<QLineEdit>(&d, "txtFrom")->text(), QString("120"));
            QVERIFY(!get<QPushButton>(&d, "cmdApply")->isEnabled());
            // ... and says so.
            QCOMPARE(get<QLabel>(&d, "rangeNote")->text(),
                     QString("Range 250\u2013120 read as 120\u2013250."));
            QCOMPARE(d.rangeNote(), get<QLabel>(&d, "rangeNote")->text());
        }
        QCOMPARE(store.cell(1, 20, FLockOut), std::string("1"));
        QCOMPARE(store.cell(2, 50, FLockOut), std::string("1"));
        QCOMPARE(store.cell(2, 51, FLockOut), std::string());
        // A second dialog, cancelled after a tag is typed, must leave channel 1's tag empty.
        Easy2 d(store, ReceiverModel::BC785D, 1, 100);
        d.show();
        click(&d, "chkTag");
        typeInto(&d, "txtTag", "Nope");
        click(&d, "cmdCancel");
        QCOMPARE(store.cell(0, 1, FTag), std::string());
    }

    // The shortcut text is checked by its line count and its first and last lines; for About, only
    // its object name is checked.
    void keyboardShortcutsAndAbout() {
        const QStringList lines = keyboardShortcutLines();
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines.first(), QString("You can use these keyboard shortcuts,"));
        QCOMPARE(lines.last(), QString("L = toggle CTCSS/DCS lockout on/off"));
        About a;
        QCOMPARE(a.objectName(), QString("about"));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn; the moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
