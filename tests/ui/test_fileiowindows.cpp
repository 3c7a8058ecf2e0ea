// The file import and export windows driven as a person would: find controls by name,
// click, choose, then check what the store and the files hold. The store changes only on
// Apply / Ok / Import, only in the chosen bank, and always between the two hooks.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "fileio/ui/csvfile.h"
#include "fileio/ui/csvimport.h"
#include "fileio/ui/expcsvd.h"
#include "fileio/ui/i2cpart.h"
#include "fileio/ui/icfpart2.h"
#include "fileio/ui/trcpart.h"
#include "platform/memoryusersettings.h"
#include "store/bankstore.h"
#include "store/memfile.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::fileioui;
using namespace zyr::uitest;

namespace {

// Drives each import and export window through its named controls against a Hooked store and an
// Answers recorder, then reads the store, the window's document or the written file. Hooked hands
// every window a StoreAccess whose two lambdas count the before and after calls and keep the label
// given to the first, so a test can tell whether, and how often, a change went through. Answers
// collects question and message texts in order and answers each question with its yes flag. Inputs
// are fixtures from the source tree, found through this helper, or .mem files written by saveMem
// into a temporary folder.
QString own(const char* name) {
    return QString(ZYR_SOURCE_DIR) + "/tests/fixtures/fileio/" + name;
}

// The store with hooks that count and note what the Memory Manager would do.
struct Hooked {
    // Every test seeds this store before building the window and reads it afterwards.
    BankStore store;
    // before counts calls to the first hook and after counts calls to the second; after each
    // accepted Apply, Ok or Import the tests expect both at 1.
    int before = 0, after = 0;
    // The label last passed to the first hook; its int argument is ignored.
    std::string label;
    // Both lambdas capture this, so the Hooked must outlive every window given the result.
    StoreAccess access() {
        return {store,
                [this](const std::string& l, int) {
                    ++before;
                    label = l;
                },
                [this] { ++after; }};
    }
};

// Records the texts of questions (asked) and messages (told) in arrival order; every question
// returns yes, which a test flips between clicks to take first the refused and then the accepted
// path.
struct Answers {
    QStringList asked, told;
    bool yes = true;
    Asker asker() {
        // The parent and title arguments are ignored; only the text is kept.
        return [this](QWidget*, const QString&, const QString& text) {
            asked << text;
            return yes;
        };
    }
    Teller teller() {
        return [this](QWidget*, const QString&, const QString& text) { told << text; };
    }
};

} // namespace

// Each slot builds its own store, recorder and window on the stack, so only application-wide state
// such as the clipboard outlives a test.
class TestFileIoWindows : public QObject {
    Q_OBJECT
private slots:
    void csvMapperLabelsAndImportsIntoOneBank() {
        Hooked h;
        // Bank index 3 already holds a channel, so importing into it must ask first.
        h.store.row(3, 1)[FFrequency] = "0151.0000";
        Answers a;
        CsvImportWindow w(h.access());
        w.setAsker(a.asker());
        w.setTeller(a.teller());
        w.show();
        // The mapper guesses the labels of the first two columns from the file; the third is set
        // by hand.
        QVERIFY(w.openFile(own("scanlist.csv")));
        auto* grid = get<QTableWidget>(&w, "trunkgrid");
        QCOMPARE(grid->item(2, 1)->text(), QString("154.4300"));
        QCOMPARE(grid->item(2, 3)->text(), QString("Fire, Dispatch"));
        QCOMPARE(get<QComboBox>(&w, "Combo4_0")->currentText(), QString("Frequency (MHz)"));
        QCOMPARE(get<QComboBox>(&w, "Combo4_1")->currentText(), QString("Mode"));
        get<QComboBox>(&w, "Combo4_2")->setCurrentText("Tag/Name");
        // Combo4_2 sets the label of document column 3, one past the combo's suffix.
        QCOMPARE(w.document().label(3), fileio::ColumnLabel::TagName);
        QCOMPARE(h.before, 0); // nothing written before the import
        get<QComboBox>(&w, "cboBank")->setCurrentIndex(3);
        // With No, the window asks once and writes nothing: before stays 0.
        a.yes = false;
        click(&w, "cmdImportBank");
        QCOMPARE(a.asked.size(), 1); // bank 4 holds a channel
        QCOMPARE(h.before, 0);
        a.yes = true;
        click(&w, "cmdImportBank");
        QCOMPARE(h.before, 1);
        QCOMPARE(h.after, 1);
        // The import pads the frequency to four integer digits (154.4300 becomes 0154.4300) and
        // writes only into bank index 3, leaving bank index 2 empty.
        QCOMPARE(h.store.cell(3, 1, FFrequency), std::string("0154.4300"));
        QCOMPARE(h.store.cell(3, 1, FTag), std::string("Fire, Dispatch"));
        QCOMPARE(h.store.cell(3, 3, FMode), std::string("2"));
        QVERIFY(h.store.cell(2, 1, FFrequency).empty());
        // Setting ZYR_GRAB only saves a picture for a look; nothing is checked.
        if (qEnvironmentVariableIsSet("ZYR_GRAB")) w.grab().save("/tmp/csvimport.png");

        // Cleaning: upper case of a selection, then Save As CSV.
        grid->setRangeSelected(QTableWidgetSelectionRange(2, 3, 3, 3), true);
        // Option5_2 picks upper case for Command3, which changes only the selected grid cells,
        // rows 2 to 3 of column 3.
        get<QRadioButton>(&w, "Option5_2")->setChecked(true);
        click(&w, "Command3");
        QCOMPARE(w.document().cell(2, 3), std::string("FIRE, DISPATCH"));
        QTemporaryDir dir;
        // saveFile gets a name with no extension, and the test expects out.csv, with CRLF line
        // ends.
        QVERIFY(w.saveFile(dir.filePath("out")));
        QFile f(dir.filePath("out.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("TrunkPagescoop,data,Toveg,Corvania\r\n"));

        // Closing remembers the window's place in twips, with the registry filler.
        MemoryUserSettings settings;
        // reject() closes the window and writes its size into these settings: 800 pixels at 15
        // twips each gives 12000.
        w.useSettings(&settings);
        w.resize(800, 600);
        w.reject();
        QCOMPARE(settings.get("Software\\Toveg\\ZYR250P", "settings", "csvwidth"),
                 std::string("12000x"));
    }

    void advancedDataImportIntoConsecutiveChannels() {
        Hooked h;
        // Bank index 1 is current, and Combo1 shows it as 2.
        h.store.currentBank = 1;
        // Channel 7's tag must survive, because the import writes frequencies only.
        h.store.row(1, 7)[FTag] = "kept";
        Answers a;
        CsvFileWindow w(h.access());
        w.setAsker(a.asker());
        w.setTeller(a.teller());
        w.show();
        QCOMPARE(get<QComboBox>(&w, "Combo1")->currentText(), QString("2"));
        // The HTML page yields four frequencies, listed in List1 and counted in lblCount1.
        QVERIFY(w.importFile(own("webpage.html")));
        auto* found = get<QListWidget>(&w, "List1");
        QCOMPARE(found->count(), 4);
        QCOMPARE(get<QLabel>(&w, "lblCount1")->text(), QString("4"));
        click(&w, "cmdRight"); // nothing highlighted
        QCOMPARE(a.told.last(), QString("Select an item from the left list."));
        click(&w, "cmdExportTable"); // found but none selected: asked
        QCOMPARE(a.asked.size(), 1);
        // cmdAllRight moves all four found items into List2, the list that cmdExportTable writes.
        click(&w, "cmdAllRight");
        QCOMPARE(get<QListWidget>(&w, "List2")->count(), 4);
        // Text2 gives the first channel; items fill consecutive channels from 7.
        get<QLineEdit>(&w, "Text2")->setText("7");
        click(&w, "cmdExportTable");
        // One hooked change, yet only channels 7 and 8 get frequencies and 9 stays empty; the last
        // message names the 25..1300 range for the items left out.
        QCOMPARE(h.before, 1);
        QCOMPARE(h.store.cell(1, 7, FFrequency), std::string("0154.4300"));
        QCOMPARE(h.store.cell(1, 7, FTag), std::string("kept"));
        QCOMPARE(h.store.cell(1, 8, FFrequency), std::string("0460.1250"));
        QVERIFY(h.store.cell(1, 9, FFrequency).empty());
        QVERIFY(a.told.last().contains("outside 25..1300"));
        if (qEnvironmentVariableIsSet("ZYR_GRAB")) w.grab().save("/tmp/csvfile.png");

        // Importing the clipboard replaces the found list: these two frequencies give two items.
        QApplication::clipboard()->setText("Dispatch 155.1000 MHz\tTac 156.2000");
        w.importClipboard();
        QCOMPARE(found->count(), 2);

        bool opened = false;
        // Info2Window runs this callback from its Import button; the click must run it and hide
        // the window.
        Info2Window info([&opened] { opened = true; });
        info.show();
        click(&info, "cmdImport");
        QVERIFY(opened);
        QVERIFY(!info.isVisible());
    }

    void icfBankIntoChosenBankAsksFirst() {
        Hooked h;
        // Bank index 4 holds a channel, so it is marked as not empty and Apply into it asks.
        h.store.row(4, 3)[FFrequency] = "0160.0000";
        Answers a;
        IcfPart2Window w(h.access());
        w.setAsker(a.asker());
        w.setTeller(a.teller());
        w.show();
        QVERIFY(w.loadFile(own("icr2_known.icf")));
        QCOMPARE(get<QTableWidget>(&w, "grdView")->item(0, 1)->text(), QString("0118.1000"));
        QVERIFY(get<QRadioButton>(&w, "optDest_4")->property("notEmpty").toBool());
        // File bank 1 goes into destination bank index 4, which the question calls bank E,
        // counting A as index 0.
        click(&w, "optSource_1");
        click(&w, "optDest_4");
        a.yes = false;
        click(&w, "cmdApply");
        QCOMPARE(a.asked.value(0),
                 QString("Bank E is not empty!\nDo you want to override the data in this bank?"));
        QCOMPARE(h.before, 0);
        a.yes = true;
        click(&w, "cmdApply");
        QCOMPARE(h.before, 1);
        QCOMPARE(h.store.cell(4, 1, FFrequency), std::string("0118.1000"));
        // The tag keeps the trailing spaces it had in the file.
        QCOMPARE(h.store.cell(4, 1, FTag), std::string("AIR   "));
        // Apply turns itself off after a successful copy.
        QVERIFY(!get<QPushButton>(&w, "cmdApply")->isEnabled());
        // Bank index 0 is untouched: only the chosen destination changed.
        QVERIFY(h.store.cell(0, 1, FFrequency).empty());
    }

    void memFrequenciesOkWithoutDestinationStaysOpen() {
        QTemporaryDir dir;
        BankStore src;
        // A full channel record of fourteen fields for bank index 2, channel 5.
        src.row(2, 5) = {"",  "0145.5000", "Tower", "0", "0", "2", "0",
                         "0", "0",         "0",     "0", "0", "3", ""};
        // cmdNames puts this bank tag on the source button, numbered from 1: "3: Airport" for bank
        // index 2.
        src.bankTags[2] = "Airport";
        QVERIFY(saveMem(src, dir.filePath("src.mem").toStdString()).ok);
        Hooked h;
        Answers a;
        I2cPartWindow w(h.access());
        w.setAsker(a.asker());
        w.setTeller(a.teller());
        w.show();
        QVERIFY(w.loadFile(dir.filePath("src.mem")));
        click(&w, "optSource_2");
        // Ok with a source but no destination only shows a message and keeps the window open.
        click(&w, "cmdOk");
        QCOMPARE(a.told.value(0), QString("Select destination bank."));
        QVERIFY(w.isVisible());
        click(&w, "cmdNames");
        QCOMPARE(get<QRadioButton>(&w, "optSource_2")->text(), QString("3: Airport"));
        // Destination bank index 9 receives the record in the same channel, 5.
        click(&w, "optDest_9");
        click(&w, "cmdOk");
        QVERIFY(!w.isVisible());
        QCOMPARE(h.store.cell(9, 5, FFrequency), std::string("0145.5000"));
        QCOMPARE(h.before, 1);
        QCOMPARE(h.after, 1);

        // A file that is not ours loads nothing.
        QFile bad(dir.filePath("bad.mem"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("nothing,here\r\n");
        bad.close();
        // A second window on the same store; loading a foreign file needs only the teller.
        I2cPartWindow w2(h.access());
        w2.setTeller(a.teller());
        QVERIFY(!w2.loadFile(dir.filePath("bad.mem")));
        QCOMPARE(a.told.last(), QString("File is not compatible."));
    }

    void trunkIdsAskWhenTheListsHoldIds() {
        QTemporaryDir dir;
        BankStore src;
        // The file holds a single trunk ID, in list 0, entry 1.
        src.trunkIdTable[0][1] = {"1234", "Ops", "", "", ""};
        QVERIFY(saveMem(src, dir.filePath("ids.mem").toStdString()).ok);
        Hooked h;
        // The store's list 6 already holds an ID, so copying into it asks.
        h.store.trunkIdTable[6][5] = {"999", "Mine", "", "", ""};
        Answers a;
        TrcPartWindow w(h.access());
        w.setAsker(a.asker());
        w.setTeller(a.teller());
        w.show();
        QVERIFY(w.loadFile(dir.filePath("ids.mem")));
        QVERIFY(get<QRadioButton>(&w, "optDest_10")->isHidden());
        click(&w, "optSource_0");
        click(&w, "optDest_6");
        a.yes = false;
        // With No, list 6 keeps its ID.
        click(&w, "cmdApply");
        QCOMPARE(a.asked.size(), 1);
        QCOMPARE(h.store.trunkIdTable[6][5][0], std::string("999"));
        // cmdAll copies every list of the file: list 0 gets the file's 1234, and list 6, empty in
        // the file, loses 999.
        click(&w, "cmdAll");
        QCOMPARE(h.store.trunkIdTable[6][5][0], std::string(""));
        QCOMPARE(h.store.trunkIdTable[0][1][0], std::string("1234"));
    }

    void exportWritesTheChosenData() {
        Hooked h;
        h.store.currentBank = 2;
        // Bank index 2 is current and holds one trunk ID and one channel, written below in two
        // formats.
        h.store.trunkIdTable[2][1] = {"100", "Dispatch", "", "", ""};
        h.store.row(2, 1) = {"",  "0145.5000", "Tower", "0", "0", "2", "0",
                             "0", "0",         "0",     "0", "0", "3", ""};
        ExpCsvD w(h.access());
        w.show();
        // Option3D1_0 is checked when the window opens.
        QVERIFY(get<QRadioButton>(&w, "Option3D1_0")->isChecked());
        QTemporaryDir dir;
        // Option3D1_4 selects trunk IDs, for which the chirp checkbox is disabled.
        get<QRadioButton>(&w, "Option3D1_4")->setChecked(true);
        QVERIFY(!get<QCheckBox>(&w, "chkChirp")->isEnabled());
        // With no extension given, the file is expected as ids.CSV.
        QVERIFY(w.exportTo(dir.filePath("ids")));
        QFile ids(dir.filePath("ids.CSV"));
        QVERIFY(ids.open(QIODevice::ReadOnly));
        QCOMPARE(ids.readLine(), QByteArray("Index,ID,Tag\r\n"));
        QCOMPARE(ids.readLine(), QByteArray("1_1,100,Dispatch\r\n"));
        get<QRadioButton>(&w, "Option3D1_0")->setChecked(true);
        get<QCheckBox>(&w, "chkChirp")->setChecked(true);
        // With chirp checked, a name that already ends in .csv is used as given.
        QVERIFY(w.exportTo(dir.filePath("chirp.csv")));
        QFile chirp(dir.filePath("chirp.csv"));
        QVERIFY(chirp.open(QIODevice::ReadOnly));
        // The chirp layout writes channel number, tag and the frequency with six decimals.
        QVERIFY(chirp.readAll().contains("\r\n1,Tower,145.500000,"));
        QCOMPARE(h.before, 0); // an export never touches the store
    }
};

QTEST_MAIN(TestFileIoWindows)
#include "test_fileiowindows.moc"
