/*
 * Implements the document that owns the BankStore, the settings it is edited under, the undo stack
 * and the tag lists, and tells its registered listeners about every change. Almost every operation
 * calls sync first, so the grid's uncommitted texts reach the store through the commit hook before
 * the store is read or changed. Changes run between openChange and endChange, tracked by a depth
 * counter. The outermost begin captures the store in the undo stack, and the outermost end records
 * a step, adjusts the clean state and notifies Store. File operations clear the stack or set its
 * clean point, and Undo and Redo take `dirty` from isClean.
 */
#include "app/memdocument.h"

#include <algorithm>
#include <system_error>

#include "platform/usersettings.h"
#include "store/bandplan.h"
#include "store/textutil.h"

namespace zyr {

namespace {

// Local time for backup stamps, using each platform's reentrant form of localtime.
std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}

} // namespace

DataCheckOptions dataCheckOptions(ReceiverModel model, const Setup& setup) {
    DataCheckOptions opt;
    opt.model = model;
    opt.bandplan = setup.bandplan;
    // Any setting value other than 1 counts as off.
    opt.option5 = setup.option5 == 1;
    opt.option12 = setup.option12 == 1;
    return opt;
}

void prepareStoreForSend(BankStore& store, ReceiverModel model, const Setup& setup) {
    dataCheck(store, dataCheckOptions(model, setup));
    // The bandplan check runs only when option3 is 1, and always after the data check.
    if (setup.option3 == 1) bandplanCheckAllBanks(store, setup.bandplan);
}

bool isUntitledName(const std::string& fileName) {
    // rfind with position 0 tests for a prefix, so "Untitled2" counts as untitled and "MyUntitled"
    // does not.
    return fileName.empty() || fileName.rfind("Untitled", 0) == 0;
}

MemDocument::MemDocument(std::unique_ptr<UserSettings> userSettings)
    : m_userSettings(std::move(userSettings)) {
    m_store.clearForStart();
}

MemDocument::~MemDocument() = default;

void MemDocument::addListener(MemDocumentListener* l) {
    // A listener already in the list is not added again, so it hears each event once.
    if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
        m_listeners.push_back(l);
}

void MemDocument::removeListener(MemDocumentListener* l) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

void MemDocument::notify(DocumentEvent::Kind kind, const void* source) {
    const DocumentEvent e{kind, source};
    // A listener may remove itself while it hears the event.
    const auto listeners = m_listeners;
    // A listener removed by an earlier listener during the same round is skipped too. One added
    // during the round first hears the next event.
    for (MemDocumentListener* l : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->documentChanged(e);
}

// ---- data and settings ---------------------------------------------------------------------

void MemDocument::setModel(ReceiverModel m) {
    // The grid commits its texts while the old model is still set.
    sync();
    m_model = m;
    m_flags = flagsForModel(m);
    notify(DocumentEvent::Kind::Model);
}

DisplayContext MemDocument::displayContext() const {
    DisplayContext ctx;
    ctx.model = m_model;
    ctx.zero = m_setup.zero != 0;
    return ctx;
}

// ---- start-up ------------------------------------------------------------------------------

StartupState MemDocument::readStartup() const {
    return loadStartup(*m_userSettings);
}

void MemDocument::applyStartup(const StartupState& st) {
    m_setup = st.setup;
    m_com = st.com;
    m_flags = st.flags;
    m_folders = st.folders;
    m_defaults = st.defaults;
    m_model = st.model();
    m_editPrefs = loadEditPrefs(*m_userSettings);
    applyStartupToStore(st, m_store);
    m_store.currentBank = 0;
    // The undo steps belonged to the earlier store contents, so they are dropped.
    m_undo.clear();
    notify(DocumentEvent::Kind::Model);
    notify(DocumentEvent::Kind::Store);
}

// ---- the shown bank ------------------------------------------------------------------------

void MemDocument::sync() {
    // The commit comes first, so the tags are collected from committed texts.
    if (m_commitHook) m_commitHook();
    collectShownBankTags();
}

void MemDocument::saveEditPrefs() {
    zyr::saveEditPrefs(*m_userSettings, m_editPrefs);
}

void MemDocument::showBank(int bank) {
    sync();
    // Closing the merge keeps typing in the new bank from continuing the last step.
    m_undo.closeMerge();
    // Out-of-range banks are clamped, so 12 shows kDummyBank and -1 shows bank 0.
    m_store.currentBank = std::clamp(bank, 0, kDummyBank);
    notify(DocumentEvent::Kind::Bank);
}

// ---- changes -------------------------------------------------------------------------------

void MemDocument::beginChange(std::string_view label, int bank, const void* source) {
    openChange(label, bank, {}, false, source);
}

void MemDocument::beginTyping(std::string_view label, std::string_view mergeKey,
                              const void* source) {
    openChange(label, -1, mergeKey, true, source);
}

void MemDocument::openChange(std::string_view label, int bank, std::string_view mergeKey,
                             bool typing, const void* source) {
    // Only the outermost begin does anything; the label, bank, merge key and source of nested
    // begins are ignored.
    if (m_changeDepth++ > 0) return;
    m_changeSource = source;
    // Typing writes through to the store itself and collects its tag on Enter, not per key.
    if (!typing)
        sync();
    else if (m_commitHook)
        m_commitHook();
    // kNoUndoPoint turns the step off, and any negative bank (both -1 and kNoUndoPoint) takes the
    // shown bank.
    m_changeRecorded = bank != kNoUndoPoint;
    m_changeBank = bank < 0 ? m_store.currentBank : bank;
    m_changeLabel = std::string(label);
    m_changeKey = std::string(mergeKey);
    // The snapshot taken here is what the outermost end compares against and records.
    m_undo.capture(m_store);
}

void MemDocument::closeTyping() {
    m_undo.closeMerge();
}

void MemDocument::endChange(ChangeMark mark) {
    // Every end, nested or not, applies its mark. Inside a change this only sets `dirty` by the
    // mark's rule.
    markChanged(mark);
    // An end without a begin does nothing more, and a nested end only lowers the depth.
    if (m_changeDepth == 0 || --m_changeDepth > 0) return;
    if (m_changeRecorded) {
        m_undo.record(m_store, m_changeLabel, m_changeBank, m_changeKey);
        // An operation that cleared the changed state itself (Clear Current Bank) leaves a
        // state that counts as saved.
        if (!m_store.dirty && !m_undo.isClean()) m_undo.markClean();
    } else if (m_store.dirty && m_undo.differs(m_store)) {
        m_undo.loseClean();
    }
    // The source is cleared before notifying, so a listener that begins a change of its own starts
    // fresh.
    const void* source = m_changeSource;
    m_changeSource = nullptr;
    notify(DocumentEvent::Kind::Store, source);
}

void MemDocument::noteEdit(const void* source) {
    markChanged(ChangeMark::ShownBank);
    // Inside a change, the outermost endChange does the notifying.
    if (m_changeDepth == 0) notify(DocumentEvent::Kind::Store, source);
}

void MemDocument::markKeyTyped() {
    // Only channel banks make the file changed; the Dummy bank (kChannelBanks and above) never
    // does.
    if (m_store.currentBank >= 0 && m_store.currentBank < kChannelBanks) m_store.dirty = true;
}

void MemDocument::markChanged(ChangeMark mark) {
    // Outside a change, Kept falls through to the switch and does nothing. With the Dummy bank
    // shown and the store not dirty, ShownBank leaves both `dirty` and the clean point as they
    // were.
    if (m_changeDepth == 0 && mark != ChangeMark::Kept) {
        markKeyTyped();
        if (mark == ChangeMark::File) m_store.dirty = true;
        if (m_store.dirty) m_undo.loseClean();
        return;
    }
    switch (mark) {
    case ChangeMark::File:
        m_store.dirty = true;
        break;
    case ChangeMark::ShownBank:
        if (m_store.currentBank >= 0 && m_store.currentBank < kChannelBanks) m_store.dirty = true;
        break;
    case ChangeMark::Kept:
        break;
    }
}

void MemDocument::notifyStoreChanged(const void* source) {
    notify(DocumentEvent::Kind::Store, source);
}

// ---- Undo / Redo ---------------------------------------------------------------------------

bool MemDocument::canUndo() const {
    return m_undo.canUndo();
}

bool MemDocument::canRedo() const {
    return m_undo.canRedo();
}

namespace {

bool isShownBank(int bank) {
    return bank >= 0 && bank <= kDummyBank;
}

} // namespace

bool MemDocument::undo() {
    // Undo is refused while a change is open, because that change's captured snapshot would no
    // longer match the store.
    if (m_changeDepth > 0 || !m_undo.canUndo()) return false;
    const int bank = m_undo.undoBank();
    // showBank itself runs sync and closes the merge.
    if (isShownBank(bank) && bank != m_store.currentBank)
        showBank(bank);
    else
        sync();
    m_undo.undo(m_store);
    // Undoing back to the state of the last save clears `dirty`.
    m_store.dirty = !m_undo.isClean();
    notify(DocumentEvent::Kind::Store);
    return true;
}

bool MemDocument::redo() {
    if (m_changeDepth > 0 || !m_undo.canRedo()) return false;
    const int bank = m_undo.redoBank();
    if (isShownBank(bank) && bank != m_store.currentBank)
        showBank(bank);
    else
        sync();
    // Only the showBank path has already closed the merge, so it is closed again here.
    m_undo.closeMerge();
    m_undo.redo(m_store);
    m_store.dirty = !m_undo.isClean();
    notify(DocumentEvent::Kind::Store);
    return true;
}

// ---- files ---------------------------------------------------------------------------------

std::optional<std::filesystem::path> MemDocument::path() const {
    // Untitled gives no path, which is how save refuses to write.
    if (isUntitledName(m_store.fileName)) return std::nullopt;
    return std::filesystem::path(m_store.fileName);
}

void MemDocument::setPath(const std::filesystem::path& path) {
    m_store.fileName = path.string();
    notify(DocumentEvent::Kind::File);
}

void MemDocument::setUntitled() {
    m_store.fileName = "Untitled";
    notify(DocumentEvent::Kind::File);
}

std::string MemDocument::title() const {
    return windowTitle(m_model, m_store.fileName);
}

void MemDocument::newFile() {
    sync();
    m_store.resetForNew(m_setup.cleartag == 1);
    m_undo.clear();
    // A new table number tells the grid that its unstored texts belong to an earlier table.
    ++m_tableNumber;
    clearTagLists();
    notify(DocumentEvent::Kind::File);
    notify(DocumentEvent::Kind::Store);
}

MemIoResult MemDocument::open(const std::filesystem::path& path) {
    sync(); // a failed load keeps the table as the grid showed it
    clearTagLists();
    MemIoResult res = loadMem(m_store, path);
    // A complete failure returns before the undo stack, table number or listeners are touched.
    if (!res.ok && !res.partial) return res;
    m_undo.clear();
    ++m_tableNumber;
    if (!res.ok) m_undo.loseClean(); // part of the file is missing: not the saved state
    // The tags are collected from every channel bank once a load succeeds in full or in part.
    collectAllTags();
    notify(DocumentEvent::Kind::File);
    notify(DocumentEvent::Kind::Store);
    return res;
}

MemIoResult MemDocument::open780(const std::filesystem::path& path) {
    sync();
    clearTagLists();
    MemIoResult res = loadMem780(m_store, path);
    // The undo stack is cleared and listeners are told whatever the result, and no tags are
    // collected.
    m_undo.clear();
    ++m_tableNumber;
    if (!res.ok) m_undo.loseClean();
    notify(DocumentEvent::Kind::File);
    notify(DocumentEvent::Kind::Store);
    return res;
}

void MemDocument::checkData() {
    sync();
    dataCheck(m_store, dataCheckOptions(m_model, m_setup));
    notify(DocumentEvent::Kind::Store);
}

MemIoResult MemDocument::save() {
    // The check runs and notifies even when the save is then refused for want of a name.
    checkData();
    const auto p = path();
    if (!p) {
        MemIoResult r;
        r.ok = false;
        r.message = "No file name.";
        return r;
    }
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    MemIoResult res = saveMem(m_store, *p, opt);
    if (res.ok) m_undo.markClean();
    notify(DocumentEvent::Kind::File);
    return res;
}

MemIoResult MemDocument::saveAs(const std::filesystem::path& path) {
    checkData();
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    MemIoResult res = saveMem(m_store, path, opt);
    if (res.ok) m_undo.markClean();
    // A path reported by saveMem becomes the name; otherwise the requested one does.
    if (res.ok) setPath(res.path.empty() ? path : res.path);
    return res;
}

MemIoResult MemDocument::writeBackup(std::optional<std::tm> when) {
    sync();
    MemSaveOptions opt;
    opt.saveNames = m_setup.savenames == 1;
    // With no time given, the current local time stamps the backup, and `dirty` is left as it is.
    return zyr::writeBackup(m_store, resolveFolder(m_folders.backdir), when ? *when : localNow(),
                            opt);
}

bool MemDocument::backupMinute() {
    if (m_setup.backena != 1) return false;
    std::error_code ec;
    // The folder is created on every call while backups are on, before the delay is counted, and
    // errors are ignored.
    std::filesystem::create_directories(resolveFolder(m_folders.backdir) / "backup", ec);
    // With backupdelay 5, calls 1 to 4 return false and the fifth resets the count and writes.
    // With a delay of 1 or less, every call writes.
    if (++m_backupCount < m_setup.backupdelay) return false;
    m_backupCount = 0;
    return writeBackup().ok;
}

void MemDocument::prepareForSend() {
    sync();
    prepareStoreForSend(m_store, m_model, m_setup);
    notify(DocumentEvent::Kind::Store);
}

void MemDocument::writeExitModelFlags() {
    zyr::writeExitModelFlags(*m_userSettings, m_flags);
}

ExitData MemDocument::exitData() const {
    ExitData d;
    d.setup = m_setup;
    d.folders = m_folders;
    d.flags = m_flags;
    d.defaults = m_defaults;
    return d;
}

MemIoResult MemDocument::writeExitFiles(const ExitData& data) {
    sync();
    return zyr::writeExitFiles(m_store, data, *m_userSettings);
}

// ---- tag recall lists ----------------------------------------------------------------------

namespace {

void addTag(std::vector<std::string>& all, std::array<std::vector<std::string>, 10>& banks,
            const std::string& tag, int bank) {
    // Only leading blanks are trimmed, and empty tags are skipped. Once the caps are reached (1000
    // overall, 100 per bank), new tags are dropped rather than replacing older ones.
    const std::string t = trimLeft(tag);
    if (t.empty()) return;
    if (all.size() < 1000 && std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
    // Tags of the Dummy bank go only into the overall list.
    if (bank >= 0 && bank < kChannelBanks) {
        auto& l = banks[bank];
        if (l.size() < 100 && std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
    }
}

} // namespace

void MemDocument::collectTag(const std::string& tag, int bank) {
    addTag(m_tagList, m_bankTagLists, tag, bank);
    notify(DocumentEvent::Kind::Tags);
}

void MemDocument::collectShownBankTags() {
    const int bank = m_store.currentBank;
    // Nothing is collected unless option9 is 1 or while the shown bank is outside 0..kDummyBank.
    if (m_setup.option9 != 1 || bank < 0 || bank > kDummyBank) return;
    // Rows are numbered from 1 to kRowsPerBank.
    for (int r = 1; r <= kRowsPerBank; ++r)
        addTag(m_tagList, m_bankTagLists, m_store.cell(bank, r, FTag), bank);
    notify(DocumentEvent::Kind::Tags);
}

void MemDocument::collectAllTags() {
    if (m_setup.option9 != 1) return;
    // Only the channel banks are scanned, never the Dummy bank.
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r)
            addTag(m_tagList, m_bankTagLists, m_store.cell(b, r, FTag), b);
    notify(DocumentEvent::Kind::Tags);
}

void MemDocument::clearTagLists() {
    m_tagList.clear();
    for (auto& l : m_bankTagLists)
        l.clear();
    // Listeners hear Tags even when the lists were already empty.
    notify(DocumentEvent::Kind::Tags);
}

} // namespace zyr
