// The search windows driven as a person would, against the simulated receiver of the
// "sim:" port in virtual time: Read then Cancel, typing and Apply, a preset choice, Send, and
// a double click in the extender. With ZYR_GRAB set, each window is saved as a picture in
// /tmp.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/comsettings.h"
#include "app/settings.h"
#include "search/searchpresets.h"
#include "search/ui/sevent.h"
#include "search/ui/sextend.h"
#include "sim/simports.h"
#include "sim/simreceiver.h"
#include "simsession.h"
#include "store/bankstore.h"
#include "store/searchsteps.h"
#include "uitestsupport.h"

using namespace zyr;
using namespace zyr::uitest;

namespace {
// Builds a ten-field SearchBankRow from the five shown values and leaves the last five empty, in
// the same form as the store's rows.
SearchBankRow row(std::string start, std::string end, std::string mode, std::string step,
                  std::string tag) {
    return {std::move(start),
            std::move(end),
            std::move(mode),
            std::move(step),
            std::move(tag),
            "",
            "",
            "",
            "",
            ""};
}

// Shows the window and lets its opening sequence run to the end in virtual time.
template <typename W> bool openAndSettle(W& w, test::SimSession& link) {
    w.show();
    // Two stages: first wait, at most 2000, for the opening run to start, then for it to end.
    // Waiting only for !running() would succeed before the run had begun.
    if (!link.runUntil([&] { return w.running(); }, 2000)) return false;
    return link.runUntil([&] { return !w.running(); });
}

template <typename W> bool runClick(W& w, test::SimSession& link, const char* button) {
    // The click starts a run; returns whether it ended within runUntil's default limit.
    click(&w, button);
    return link.runUntil([&] { return !w.running(); });
}

} // namespace

class TestSearchWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        // Every window here writes under this temporary home.
        qputenv("ZYR250_HOME", m_home.path().toLocal8Bit());
        dropSizeHintWarnings();
        // Presets are read from this file; presetChoiceFillsRow and the extender need it.
        QVERIFY(ensureSearchPresetFile());
    }

    void readThenCancelLeavesStoreUnchanged() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        // Receiver options 1/5 read back as "AM" and "12.5"; options 4/2 for bank 9 read back as
        // "NFM" and "6.25".
        sim.searchBank(0) = {"01180000", "01369750", 1, 5, "Air band"}; // 12.5 kHz
        sim.searchBank(9) = {"04620000", "04680000", 4, 2, "FRS GMRS"}; // 6.25 kHz
        BankStore store;
        store.searchBankData[0] = row("0030.0000", "0050.0000", "2", "1", "Low band");
        // Copy kept to prove Cancel leaves the store as it was, even after a Read.
        const auto before = store.searchBankData;
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        SEvent w(link, store, Setup{}, simCom(), flags);
        QVERIFY(openAndSettle(w, link));
        QCOMPARE(get<QLineEdit>(&w, "tag0")->text(), QString("Low band"));
        // Apply stays disabled until the working copy differs from the store.
        QVERIFY(!get<QPushButton>(&w, "apply")->isEnabled());

        QVERIFY(runClick(w, link, "read"));
        QCOMPARE(get<QLineEdit>(&w, "start0")->text(), QString("0118.0000"));
        QCOMPARE(get<QLineEdit>(&w, "end0")->text(), QString("0136.9750"));
        QCOMPARE(get<QComboBox>(&w, "mode0")->currentText(), QString("AM"));
        QCOMPARE(get<QComboBox>(&w, "step0")->currentText(), QString("12.5"));
        QCOMPARE(get<QLineEdit>(&w, "tag9")->text(), QString("FRS GMRS"));
        QCOMPARE(get<QComboBox>(&w, "mode9")->currentText(), QString("NFM"));
        QCOMPARE(get<QComboBox>(&w, "step9")->currentText(), QString("6.25"));
        // Worked read: the receiver's "04620000" becomes "0462.0000", its mode option 4 stays "4",
        // and its step option 2 becomes step column "9" in the working copy.
        QCOMPARE(w.workingCopy()[9], row("0462.0000", "0468.0000", "4", "9", "FRS GMRS"));
        QVERIFY(get<QPushButton>(&w, "apply")->isEnabled());
        // The read ends with its summary line, the details in its tip.
        auto* summary = get<QLabel>(&w, "summary");
        QVERIFY2(summary->text().startsWith("Read finished: Search Events in "),
                 qPrintable(summary->text()));
        // The summary label shows one line; the retry count is only in its tooltip.
        QVERIFY(summary->toolTip().contains("\nRetries: "));
        grab(&w, "sevent");

        click(&w, "cancel");
        QVERIFY(!w.isVisible());
        QCOMPARE(store.searchBankData, before);
        // Nothing was applied, so the outcome says nothing was stored and the store is not dirty.
        QVERIFY(!w.outcome().stored);
        QVERIFY(!store.dirty);
    }

    void applyStoresValidatedRows() {
        BankStore store;
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        SEvent w(link, store, Setup{}, simCom(), flags);
        QVERIFY(openAndSettle(w, link));

        typeInto(&w, "start0", "600");
        typeInto(&w, "end0", "1000");
        typeInto(&w, "tag0", "Gap \"test\""); // the double quote is refused
        get<QComboBox>(&w, "mode0")->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it as a person's pick would.
        emit get<QComboBox>(&w, "mode0")->activated(3);
        get<QComboBox>(&w, "step0")->setCurrentIndex(6); // "-", 5, 6.25, 7.5, 10, 12.5, 25
        emit get<QComboBox>(&w, "step0")->activated(6);
        typeInto(&w, "start1", "0");
        typeInto(&w, "end1", "150");
        typeInto(&w, "start2", "1a2b"); // letters are refused
        typeInto(&w, "end2", "1400");
        QVERIFY(get<QPushButton>(&w, "apply")->isEnabled());

        click(&w, "apply");
        // Worked: start 600 and end 1000 become "0512.0000" and "0956.0000", mode index 3 is
        // stored as "3", step index 6 (25) as "5", and the quotes are dropped from the tag.
        QCOMPARE(store.searchBankData[0], row("0512.0000", "0956.0000", "3", "5", "Gap test"));
        QCOMPARE(store.searchBankData[1][0], std::string("0000.0000"));
        QCOMPARE(store.searchBankData[1][1], std::string("0000.0000"));
        QCOMPARE(store.searchBankData[2][0], std::string("0025.0000")); // "12" below 25
        QCOMPARE(store.searchBankData[2][1], std::string("1300.0000"));
        // store.row sees the same data with one leading column, so start is field 1 and tag field
        // 5.
        QCOMPARE(store.row(kSearchBank, 0)[1], std::string("0512.0000"));
        QCOMPARE(store.row(kSearchBank, 0)[5], std::string("Gap test"));
        QCOMPARE(get<QLineEdit>(&w, "start0")->text(), QString("0512.0000"));
        // Once applied, the window matches the store again, so Apply is disabled.
        QVERIFY(!get<QPushButton>(&w, "apply")->isEnabled());
        QVERIFY(store.dirty);

        click(&w, "clear");
        QCOMPARE(get<QLineEdit>(&w, "start0")->text(), QString());
        // Clear changes only the working copy. The stored flag stays true from the earlier Apply.
        click(&w, "cancel"); // Clear is not stored
        QCOMPARE(store.searchBankData[0][0], std::string("0512.0000"));
        QVERIFY(w.outcome().stored);
    }

    // A search range typed the wrong way round is stored turned round, and the window says so.
    void reversedRangeIsTurnedRoundAndSaid() {
        BankStore store;
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        SEvent w(link, store, Setup{}, simCom(), flags);
        QVERIFY(openAndSettle(w, link));
        typeInto(&w, "start3", "460");
        typeInto(&w, "end3", "450");
        click(&w, "apply");
        QCOMPARE(store.searchBankData[3][0], std::string("0450.0000"));
        QCOMPARE(store.searchBankData[3][1], std::string("0460.0000"));
        // The note quotes the range as typed, then as stored, joined by en dashes; the outcome
        // keeps it after Cancel.
        const QString note("Range 460\u2013450 read as 0450.0000\u20130460.0000.");
        QCOMPARE(get<QLabel>(&w, "rangeNote")->text(), note);
        click(&w, "cancel");
        QCOMPARE(w.outcome().rangeNote, note);
    }

    void presetChoiceFillsRow() {
        BankStore store;
        ModelFlags flags = flagsForModel(ReceiverModel::UBC3300);
        test::SimSession link;
        SEvent w(link, store, Setup{}, simCom(), flags);
        QVERIFY(openAndSettle(w, link));
        QVERIFY(!w.presets().empty());

        auto* list = get<QComboBox>(&w, "preset4");
        const int index = list->findText("0162.4000 - 0162.5500 - NOAA Weather");
        // findText gives -1 when nothing matches, so this also proves the preset is in the list.
        QVERIFY(index > 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCOMPARE(get<QLineEdit>(&w, "start4")->text(), QString("0162.4000"));
        QCOMPARE(get<QLineEdit>(&w, "end4")->text(), QString("0162.5500"));
        QCOMPARE(get<QLineEdit>(&w, "tag4")->text(), QString("NOAA Weather"));
        QCOMPARE(get<QComboBox>(&w, "mode4")->currentText(), QString("FM"));
        QCOMPARE(get<QComboBox>(&w, "step4")->currentText(), QString("25"));
        // On the UBC3300 the "25" step is stored as "5".
        QCOMPARE(w.workingCopy()[4][3], std::string("5"));
        // the UBC3300's step list
        QCOMPARE(get<QComboBox>(&w, "step4")->count(), 12);
        QCOMPARE(get<QComboBox>(&w, "step4")->itemText(6), QString("20"));

        click(&w, "ok");
        // Ok stores the row; the preset's FM mode is "2".
        QCOMPARE(store.searchBankData[4], row("0162.4000", "0162.5500", "2", "5", "NOAA Weather"));
    }

    void sendWritesTheReceiver() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        BankStore store;
        // Stored unpadded. Send shows "144" as "0144.0000" and sends "01440000", the same digits
        // without the dot.
        store.searchBankData[2] = row("144", "148", "4", "9", "Two metre"); // NFM, 6.25 kHz
        ModelFlags flags = flagsForModel(ReceiverModel::BC296D);
        test::SimSession link;
        SEvent w(link, store, Setup{}, simCom(), flags);
        QVERIFY(openAndSettle(w, link));
        QVERIFY(runClick(w, link, "send"));
        QCOMPARE(sim.searchBank(2).lower, std::string("01440000"));
        QCOMPARE(sim.searchBank(2).upper, std::string("01480000"));
        QCOMPARE(sim.searchBank(2).tag, std::string("Two metre"));
        QCOMPARE(sim.searchBank(2).modeOption, 4);
        QCOMPARE(sim.searchBank(2).stepOption, 2); // the BC296D's "2:6.25KHz"
        QCOMPARE(get<QLineEdit>(&w, "start2")->text(), QString("0144.0000"));
        // Send validates the working copy but does not store it
        QCOMPARE(store.searchBankData[2][0], std::string("144"));
        click(&w, "cancel");
    }

    void extenderDoubleClickProgramsBankTen() {
        SimReceiver& sim = *sharedSimReceiver(ReceiverModel::BC296D);
        sim.clearAll();
        test::SimSession link;
        SExtend w(link, Setup{}, simCom());
        QVERIFY(openAndSettle(w, link));
        auto* grid = get<QTableWidget>(&w, "grid");
        // Fixed at 200 rows; the rows with no preset behind them show nothing.
        QCOMPARE(grid->rowCount(), 200);
        QCOMPARE(grid->item(0, 0)->text(), QString("1"));
        QCOMPARE(grid->item(0, 5)->text(), QString::fromStdString(w.presets()[0].tag));
        grab(&w, "sextend");

        // A double click on column 2 of a preset row starts writing that preset to the tenth
        // search bank (index 9).
        emit grid->cellDoubleClicked(0, 2);
        QVERIFY(w.running());
        click(&w, "srch"); // not taken while the range is programmed
        QVERIFY(link.runUntil([&] { return !w.running(); }));
        const SearchPreset& p = w.presets()[0];
        // The preset's "0000.0000" form with the dot removed, e.g. "0162.4000" becomes "01624000".
        QCOMPARE(sim.searchBank(9).lower, p.start.substr(0, 4) + p.start.substr(5));
        QCOMPARE(sim.searchBank(9).upper, p.end.substr(0, 4) + p.end.substr(5));
        QCOMPARE(sim.searchBank(9).tag, p.tag);
        // The flag for bank 10 is set after programming.
        QVERIFY(sim.searchBanks()[9]);
        // a row without a preset does nothing
        QVERIFY(!w.programRow(199));
        // a search key goes out on its own and its answer is taken off the line
        click(&w, "hold");
        QVERIFY(w.running());
        QVERIFY(link.runUntil([&] { return !w.running(); }));
        // reject closes the window once the key run has finished.
        w.reject();
    }
};

QTEST_MAIN(TestSearchWindows)
#include "test_searchwindows.moc"
