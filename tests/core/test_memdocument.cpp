// The Memory Manager's document without a window: changes and their undo point, the
// changed state, the file life cycle, the tag lists and the checks before a send.
#include <gtest/gtest.h>

#include <memory>

#include "app/memdocument.h"
#include "platform/memoryusersettings.h"
#include "store/tableops.h"
#include "support/testsupport.h"

using namespace zyr;
using zyr::test::TempHome;

namespace {

// Keeps every event the document sends, in arrival order, so events.back() is the latest one and
// count() can tally them by kind.
struct Recorder : MemDocumentListener {
    std::vector<DocumentEvent> events;
    void documentChanged(const DocumentEvent& e) override { events.push_back(e); }
    int count(DocumentEvent::Kind k) const {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == k;
        return n;
    }
};

// Fills one row with the given frequency and tag and fixed values in the flag, delay, tone, mode
// and step fields, so the row is complete without going through a change or a data check.
void setChannel(BankStore& s, int bank, int row, const std::string& freq, const std::string& tag) {
    auto& r = s.row(bank, row);
    r[FFrequency] = freq;
    r[FTag] = tag;
    for (int f : {FTrunk, FRecord, FRecordOutput, FBeepAlert, FLockOut, FAttenuator})
        r[f] = "0";
    r[FDelayTime] = "2";
    r[FPlDpl] = "0";
    r[FMode] = "3";
    r[FStep] = "3";
}

// Members are built in declaration order, so home exists before the document and its settings are
// created, and is destroyed after them. TearDown removes the recorder before rec and doc are
// destroyed.
class MemDocumentTest : public ::testing::Test {
protected:
    TempHome home;
    MemDocument doc{std::make_unique<MemoryUserSettings>()};
    Recorder rec;
    void SetUp() override { doc.addListener(&rec); }
    void TearDown() override { doc.removeListener(&rec); }
};

} // namespace

TEST_F(MemDocumentTest, NestedChangesTakeOneUndoPointAndNotifyOnce) {
    setChannel(doc.store(), 0, 1, "0145.5000", "Before");
    const int tag = 7;
    // The third argument comes back as the source of the one Store event sent when the outermost
    // change ends.
    doc.beginChange("Outer", -1, &tag);
    doc.store().cell(0, 1, FTag) = "Outer";
    doc.beginChange("Inner"); // no second snapshot: Undo goes back to before "Outer"
    doc.store().cell(0, 1, FTag) = "Inner";
    doc.endChange();
    // The inner endChange only closes the nesting, so no Store event is sent yet.
    EXPECT_EQ(rec.count(DocumentEvent::Kind::Store), 0);
    doc.endChange();
    ASSERT_EQ(rec.count(DocumentEvent::Kind::Store), 1);
    EXPECT_EQ(rec.events.back().source, &tag);
    EXPECT_TRUE(doc.changed());
    EXPECT_EQ(doc.undoLabel(), "Outer");

    ASSERT_TRUE(doc.canUndo());
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(doc.store().cell(0, 1, FTag), "Before");
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(doc.store().cell(0, 1, FTag), "Inner");
    // Three Store events: one from the outer endChange, one from undo and one from redo.
    EXPECT_EQ(rec.count(DocumentEvent::Kind::Store), 3);
}

TEST_F(MemDocumentTest, ChangeWithoutUndoPointKeepsRedo) {
    setChannel(doc.store(), 0, 1, "0145.5000", "One");
    doc.applyChange("Tag", [&] { doc.store().cell(0, 1, FTag) = "Two"; });
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.canRedo());
    // A Kept change with no source that leaves the store as it was does not become a step, so the
    // Redo step left by the undo above survives.
    doc.applyChange(
        "Nothing", [] {}, ChangeMark::Kept, nullptr);
    EXPECT_TRUE(doc.canRedo()); // a change that changed nothing is no step
    doc.applyChange(
        "Elsewhere", [&] { doc.store().cell(0, 2, FTag) = "Else"; }, ChangeMark::Kept, nullptr);
    EXPECT_FALSE(doc.canRedo()); // a new step drops the Redo steps
    ASSERT_TRUE(doc.undo());
    // kNoUndoPoint takes no snapshot, and with ChangeMark::Kept and nothing changed there is no
    // step, so Redo is still offered.
    doc.beginChange("Own snapshot", kNoUndoPoint);
    doc.endChange(ChangeMark::Kept);
    EXPECT_TRUE(doc.canRedo());
}

TEST_F(MemDocumentTest, UndoShowsTheBankOfItsStepAndTheChangedStateFollows) {
    const auto file = home.file("saved.mem");
    ASSERT_TRUE(doc.saveAs(file).ok);
    EXPECT_FALSE(doc.changed());
    doc.applyChange("One", [&] { setChannel(doc.store(), 0, 1, "0145.5000", "One"); });
    // Each step remembers the bank shown when it was made: 0 for "One", 3 for "Three". Undo brings
    // that bank back even though bank 5 is shown now.
    doc.showBank(3);
    doc.applyChange("Three", [&] { setChannel(doc.store(), 3, 7, "0460.1250", "Three"); });
    doc.showBank(5);
    EXPECT_EQ(doc.undoLabel(), "Three");

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.currentBank(), 3);
    EXPECT_EQ(doc.store().cell(3, 7, FTag), "");
    EXPECT_TRUE(doc.changed());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.currentBank(), 0);
    EXPECT_EQ(doc.store().cell(0, 1, FTag), "");
    EXPECT_FALSE(doc.changed()); // back where it was saved
    EXPECT_FALSE(doc.canUndo());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.changed());
    EXPECT_EQ(doc.redoLabel(), "Three");

    // Save keeps the steps and is the new saved state.
    ASSERT_TRUE(doc.save().ok);
    EXPECT_TRUE(doc.canUndo());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.changed());
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.changed());

    // A change that makes no step but marks the file: the saved state is out of reach.
    doc.beginChange("Unrecorded", kNoUndoPoint);
    doc.store().cell(0, 50, FTag) = "x";
    doc.endChange();
    // Redo and undo still move between steps, but the unrecorded edit lies outside them, so going
    // back to the saved step no longer clears the changed state.
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.changed());

    // Open and New forget every step.
    ASSERT_TRUE(doc.open(file).ok);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());
    doc.applyChange("Two", [&] { doc.store().cell(0, 2, FTag) = "Two"; });
    doc.newFile();
    EXPECT_FALSE(doc.canUndo());
}

TEST_F(MemDocumentTest, ChangeMarks) {
    struct Case {
        ChangeMark mark;
        int bank;
        bool changed;
    } cases[] = {
        {ChangeMark::File, 0, true},      {ChangeMark::File, kDummyBank, true},
        {ChangeMark::ShownBank, 3, true}, {ChangeMark::ShownBank, kDummyBank, false},
        {ChangeMark::Kept, 0, false},
    };
    // Each case clears the dirty flag, shows a bank and applies an empty change with the given
    // mark. File marks the document on any bank, ShownBank only when the shown bank is not
    // kDummyBank, and Kept never does.
    for (const Case& c : cases) {
        doc.store().dirty = false;
        doc.showBank(c.bank);
        doc.applyChange(
            "x", [] {}, c.mark);
        EXPECT_EQ(doc.changed(), c.changed) << int(c.mark) << " bank " << c.bank;
    }
    // In-place edits follow the shown-bank rule.
    doc.store().dirty = false;
    doc.showBank(kDummyBank);
    // noteEdit with no source follows the ShownBank rule: no mark while kDummyBank is shown, a
    // mark on bank 2.
    doc.noteEdit(nullptr);
    EXPECT_FALSE(doc.changed());
    doc.showBank(2);
    doc.noteEdit(nullptr);
    EXPECT_TRUE(doc.changed());
    // The test pins seven Bank events for the seven showBank calls it makes.
    EXPECT_EQ(rec.count(DocumentEvent::Kind::Bank), 7);
}

TEST_F(MemDocumentTest, FileLifeCycle) {
    EXPECT_FALSE(doc.path());
    EXPECT_EQ(doc.title(), "ZYR250 for Uniden BC250D - [ Untitled ]");
    // The frequency is stored short so that saveAs can show the data check turning "145.5" into
    // "0145.5000" before writing.
    setChannel(doc.store(), 0, 1, "145.5", "Fire");
    doc.markChanged();

    const auto file = home.file("one.mem");
    MemIoResult r = doc.saveAs(file);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_TRUE(doc.path());
    EXPECT_EQ(*doc.path(), file);
    EXPECT_FALSE(doc.changed());
    EXPECT_EQ(doc.store().cell(0, 1, FFrequency), "0145.5000"); // the data check ran first
    EXPECT_GE(rec.count(DocumentEvent::Kind::File), 1);

    doc.newFile();
    EXPECT_FALSE(doc.path());
    EXPECT_EQ(doc.store().cell(0, 1, FFrequency), "0");

    // A file that is not there: message, nothing lost, the name stays.
    setChannel(doc.store(), 1, 1, "0150.0000", "Kept");
    // A failed open leaves the store and the path untouched: the row set after newFile is still
    // there and the document stays untitled.
    r = doc.open(home.file("missing.mem"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(doc.store().cell(1, 1, FTag), "Kept");
    EXPECT_FALSE(doc.path());

    r = doc.open(file);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(*doc.path(), file);
    EXPECT_EQ(doc.store().cell(0, 1, FTag), "Fire");
    EXPECT_EQ(doc.title(), "ZYR250 for Uniden BC250D - [ " + file.string() + " ]");

    doc.store().cell(0, 1, FTag) = "Changed";
    ASSERT_TRUE(doc.save().ok);
    // A second document reads the file back from disk, so the check shows that save wrote the edit
    // and did more than clear the flag.
    MemDocument again{std::make_unique<MemoryUserSettings>()};
    ASSERT_TRUE(again.open(file).ok);
    EXPECT_EQ(again.store().cell(0, 1, FTag), "Changed");

    doc.setUntitled();
    EXPECT_FALSE(doc.path());
    // With no path, save has nowhere to write and reports not ok.
    EXPECT_FALSE(doc.save().ok);
}

TEST_F(MemDocumentTest, PrepareForSendIsTheOneCheckOfWindowAndCommandLine) {
    // An air band frequency stored with the wrong mode: the bandplan check ("option3") puts
    // the plan's mode in; without it the row keeps its mode.
    setChannel(doc.store(), 0, 1, "118.1", "Tower");
    doc.store().cell(0, 1, FMode) = "3";
    // Copies of the store are prepared with and without option3, to show what the send preparation
    // does on its own. The document's prepareForSend must then give the same fields as the copy
    // prepared with the plan, and send one Store event.
    BankStore plain = doc.store();
    prepareStoreForSend(plain, doc.model(), doc.setup());
    EXPECT_EQ(plain.cell(0, 1, FFrequency), "0118.1000");
    EXPECT_EQ(plain.cell(0, 1, FMode), "3");

    doc.setup().option3 = 1;
    BankStore withPlan = doc.store();
    prepareStoreForSend(withPlan, doc.model(), doc.setup());
    EXPECT_NE(withPlan.cell(0, 1, FMode), "3");

    doc.prepareForSend();
    for (int f = 0; f < kFieldCount; ++f)
        EXPECT_EQ(doc.store().cell(0, 1, f), withPlan.cell(0, 1, f)) << "field " << f;
    EXPECT_EQ(rec.count(DocumentEvent::Kind::Store), 1);
}

TEST_F(MemDocumentTest, TagListsCollectTheShownBankWhenOn) {
    setChannel(doc.store(), 0, 1, "0145.5000", "  Fire");
    setChannel(doc.store(), 0, 2, "0146.5000", "Fire");
    setChannel(doc.store(), 1, 1, "0147.5000", "Other bank");
    // An empty change still runs tag collection when it ends; with option9 off the list stays
    // empty.
    doc.beginChange("off");
    doc.endChange();
    EXPECT_TRUE(doc.tagList().empty()); // "option9" off

    doc.setup().option9 = 1;
    doc.beginChange("on");
    doc.endChange();
    // Leading blanks are trimmed, so "  Fire" and "Fire" give one entry. Bank 1's tag is left out
    // because only the shown bank is collected.
    EXPECT_EQ(doc.tagList(), std::vector<std::string>{"Fire"}); // trimmed, once
    EXPECT_EQ(doc.bankTagList(0), std::vector<std::string>{"Fire"});
    EXPECT_TRUE(doc.bankTagList(1).empty());
    EXPECT_GE(rec.count(DocumentEvent::Kind::Tags), 1);

    // 120 distinct tags go into bank 2. That bank's list stops at 100, while the whole list takes
    // all 120 plus "Fire", which makes 121.
    for (int i = 0; i < 120; ++i)
        doc.collectTag("T" + std::to_string(i), 2);
    EXPECT_EQ(doc.bankTagList(2).size(), 100u);
    EXPECT_EQ(doc.tagList().size(), 121u);
    doc.newFile();
    EXPECT_TRUE(doc.tagList().empty());
}

TEST_F(MemDocumentTest, BackupEveryDelayMinutesKeepsTheChangedState) {
    // With backupdelay 3 the test expects the first two calls to return false and the third to
    // write a backup. The first call already creates the backup folder under the home.
    doc.setup().backupdelay = 3;
    doc.markChanged();
    const auto folder = home.path() / "backup";
    auto backups = [&] {
        int n = 0;
        if (std::filesystem::exists(folder))
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
                ++n;
        return n;
    };
    EXPECT_FALSE(doc.backupMinute());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(doc.backupMinute());
    EXPECT_TRUE(doc.backupMinute());
    EXPECT_EQ(backups(), 1);
    EXPECT_TRUE(doc.changed());

    // With backena 0 no further backup is written however many minutes pass, so the count stays at
    // one.
    doc.setup().backena = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(doc.backupMinute());
    EXPECT_EQ(backups(), 1);
}
