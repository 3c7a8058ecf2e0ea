#pragma once
// The Memory Manager's document: the one BankStore of a run with the settings it is edited
// under, the file life cycle (New, Open, Save, Save As, backups, exit data), the undo stack,
// the tag recall lists and the checks run before a send. No widgets: the
// Memory Manager window, the grid editor and any other window that changes the store talk
// to it and hear about changes through `MemDocumentListener`.
//
// Changing the store from outside the grid (a dialog, an import):
//
//     doc.beginChange("Replace");        // the change begins: one step of the undo stack
//     ... change doc.store() ...
//     doc.endChange();                   // marks the file changed, tells every listener
//
// or `doc.applyChange("Replace", [&] { ... })`. Changes nest; only the outermost pair makes
// a step ("Undo Replace") and notifies. A change that changed nothing makes no step.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "app/undostack.h"
#include "app/userprefs.h"
#include "store/bankstore.h"
#include "store/conversions.h"
#include "store/datacheck.h"
#include "store/defaultdata.h"
#include "store/memfile.h"
#include "store/receivermodel.h"

namespace zyr {

class UserSettings;

/// `beginChange` bank for a change that makes no undo step (what it changes cannot be taken
/// back; the steps before it stay).
inline constexpr int kNoUndoPoint = -2;

/// What a change does to the file's changed state (`BankStore::dirty`).
enum class ChangeMark {
    File,      // the file is changed
    ShownBank, // changed unless the shown bank is the Dummy bank, which is never saved
    Kept,      // the operation set (or cleared) the changed state itself
};

/// What a listener hears.
struct DocumentEvent {
    enum class Kind {
        Store, // channel data changed (a change, Undo/Redo, New, Open, a data check)
        Bank,  // another bank is shown
        File,  // the file name changed (New, Open, Save As, a read from the receiver)
        Model, // the receiver model changed
        Tags,  // the tag recall lists changed
    };
    Kind kind = Kind::Store;
    /// Who made the change (as given to `beginChange`/`noteEdit`); a listener skips its own.
    const void* source = nullptr;
};

class MemDocumentListener {
public:
    virtual ~MemDocumentListener() = default;
    virtual void documentChanged(const DocumentEvent& event) = 0;
};

/// The data check's options from the settings the user chose.
DataCheckOptions dataCheckOptions(ReceiverModel model, const Setup& setup);

/// Every check run on the store before channels go to the receiver: the data check with the
/// user's options and, with "option3", the bandplan check of all banks. The Memory Manager's
/// Send Data and `zyr250-cli send` both run exactly this.
void prepareStoreForSend(BankStore& store, ReceiverModel model, const Setup& setup);

/// True for the name the store carries while no file is open ("Untitled...").
bool isUntitledName(const std::string& fileName);

class MemDocument {
public:
    /// `userSettings` is the per-user settings store (QSettings in the program, an in-memory
    /// store in tests).
    explicit MemDocument(std::unique_ptr<UserSettings> userSettings);
    ~MemDocument();
    MemDocument(const MemDocument&) = delete;
    MemDocument& operator=(const MemDocument&) = delete;

    void addListener(MemDocumentListener* l);
    void removeListener(MemDocumentListener* l);

    // ---- data and settings -------------------------------------------------------------
    BankStore& store() { return m_store; }
    const BankStore& store() const { return m_store; }
    Setup& setup() { return m_setup; }
    const Setup& setup() const { return m_setup; }
    ComSettings& com() { return m_com; }
    ModelFlags& flags() { return m_flags; }
    Folders& folders() { return m_folders; }
    DefaultChannelData& defaults() { return m_defaults; }
    const DefaultChannelData& defaults() const { return m_defaults; }
    UserSettings& userSettings() { return *m_userSettings; }
    /// The editing preferences (read at start-up from the per-user store).
    EditPrefs& editPrefs() { return m_editPrefs; }
    const EditPrefs& editPrefs() const { return m_editPrefs; }
    /// Writes the editing preferences to the per-user store.
    void saveEditPrefs();
    ReceiverModel model() const { return m_model; }
    /// Another receiver model (flags follow); the shown bank is brought up to date under the
    /// old one first. Listeners hear `Model`.
    void setModel(ReceiverModel m);
    /// How the grid shows and commits texts: the model and "zero".
    DisplayContext displayContext() const;

    // ---- start-up ----------------------------------------------------------------------
    /// Reads the start-up files and per-user values (the splash runs this).
    StartupState readStartup() const;
    /// Takes the settings of a good start-up and fills the store from it; bank 1 shown.
    void applyStartup(const StartupState& state);

    // ---- the shown bank ----------------------------------------------------------------
    int currentBank() const { return m_store.currentBank; }
    /// Set by the grid editor: commits the shown bank's display texts into the store.
    void setCommitHook(std::function<void()> commit) { m_commitHook = std::move(commit); }
    /// Brings the store up to date with the grid: the shown bank committed (which also
    /// normalises rows nobody typed into) and its tags collected. Every operation of the
    /// document does this first; a window that only reads the store calls it before.
    void sync();
    /// Shows another bank (0..10); listeners hear `Bank`.
    void showBank(int bank);

    // ---- changes -----------------------------------------------------------------------
    /// A change begins: what it changes becomes one undo step labelled `label`, which Undo
    /// takes back with `bank` shown (the shown bank by default; `kNoUndoPoint`: no step).
    /// `source` is passed on to the listeners with the `Store` event.
    void beginChange(std::string_view label, int bank = -1, const void* source = nullptr);
    /// Typing into the grid begins: like `beginChange` (the shown bank), but a step with the
    /// same non-empty `mergeKey` as the last one, made while it is still open, continues it
    /// (one step per cell); the tags are not collected.
    void beginTyping(std::string_view label, std::string_view mergeKey, const void* source);
    /// The typing of the last step is over (the cell was left or its text taken).
    void closeTyping();
    /// Ends the change begun last; the outermost end marks and notifies (`Store`).
    void endChange(ChangeMark mark = ChangeMark::File);
    template <typename F>
    decltype(auto) applyChange(std::string_view label, F&& fn, ChangeMark mark = ChangeMark::File,
                               const void* source = nullptr) {
        struct End {
            MemDocument* d;
            ChangeMark m;
            ~End() { d->endChange(m); }
        };
        beginChange(label, -1, source);
        End end{this, mark};
        return fn();
    }
    /// An edit of the shown bank in place (typing in the grid, inside `beginTyping`): marks
    /// it (`ShownBank`); outside a change it also notifies `Store` from `source`.
    void noteEdit(const void* source);
    /// Sets the changed state by the mark's rule without notifying. Outside a change the
    /// store was changed without a step, so Undo can no longer lead back to the saved state.
    void markChanged(ChangeMark mark = ChangeMark::File);
    /// A key typed into the edit box marks the file changed (`ShownBank`) before its text
    /// reaches the store; nothing changed yet, so the saved state stays within reach.
    void markKeyTyped();
    bool changed() const { return m_store.dirty; }
    /// Listeners hear `Store` (a window changed the store on its own, e.g. a transfer).
    void notifyStoreChanged(const void* source = nullptr);

    // ---- Undo / Redo ---------------------------------------------------------------------
    // Steps of every bank; Undo and Redo show the bank of their step first. New and Open
    // forget the steps, Save keeps them; the changed state follows Undo and Redo back to and
    // away from the saved state.
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();
    /// Label of the step Undo (Redo) would take back (bring again); empty when none.
    const std::string& undoLabel() const { return m_undo.undoLabel(); }
    const std::string& redoLabel() const { return m_undo.redoLabel(); }
    const UndoStack& undoStack() const { return m_undo; }

    // ---- files -------------------------------------------------------------------------
    /// The open file; nothing while the table is untitled.
    std::optional<std::filesystem::path> path() const;
    void setPath(const std::filesystem::path& path);
    void setUntitled();
    /// The main window's title for the model and file.
    std::string title() const;

    /// New: the store emptied ("cleartag" decides about the bank tags), tag lists cleared.
    void newFile();
    /// Counts New and Open: the grid's own unstored texts belong to one table.
    std::uint64_t tableNumber() const { return m_tableNumber; }
    /// Loads a MEM file. A partial load (`!ok && partial`) keeps what was read.
    MemIoResult open(const std::filesystem::path& path);
    /// Loads an older ZYR780 MEM file.
    MemIoResult open780(const std::filesystem::path& path);
    /// The data check with the user's options (Save, Save As and exit run it).
    void checkData();
    /// Data check, then written to `path()`; the changed state is cleared on success.
    MemIoResult save();
    /// Data check, then written to `path`, which becomes the file's name on success.
    MemIoResult saveAs(const std::filesystem::path& path);
    /// Writes an automatic backup stamped `when` (now by default) into the backup folder;
    /// the changed state is kept.
    MemIoResult writeBackup(std::optional<std::tm> when = std::nullopt);
    /// One minute of the backup timer: creates the backup folder and writes the backup when
    /// "backupdelay" minutes have passed. Nothing when backups are off. True when written.
    bool backupMinute();
    /// Every check run before a send (`prepareStoreForSend`); listeners hear `Store`.
    void prepareForSend();

    /// Exit: the model flags to the per-user store (the first step, before any question).
    void writeExitModelFlags();
    /// What exit writes besides the store, without the window's geometry and column widths.
    ExitData exitData() const;
    /// Exit steps 6 and 7 (data check, "lastused.sav" and the side files).
    MemIoResult writeExitFiles(const ExitData& data);

    // ---- tag recall lists ("option9") ----------------------------------------------------
    const std::vector<std::string>& tagList() const { return m_tagList; }
    const std::vector<std::string>& bankTagList(int bank) const { return m_bankTagLists[bank]; }
    /// A tag typed into `bank` goes into the recall lists (up to 1000 overall, 100 a bank).
    void collectTag(const std::string& tag, int bank);
    void clearTagLists();

private:
    void collectShownBankTags();
    void notify(DocumentEvent::Kind kind, const void* source = nullptr);
    void collectAllTags();
    void openChange(std::string_view label, int bank, std::string_view mergeKey, bool typing,
                    const void* source);

    std::unique_ptr<UserSettings> m_userSettings;
    BankStore m_store;
    Setup m_setup;
    ComSettings m_com;
    ModelFlags m_flags;
    Folders m_folders;
    DefaultChannelData m_defaults;
    ReceiverModel m_model = ReceiverModel::BC250D;
    std::vector<MemDocumentListener*> m_listeners;
    std::function<void()> m_commitHook;
    int m_changeDepth = 0;
    const void* m_changeSource = nullptr;
    bool m_changeRecorded = false; // the change in progress makes a step
    int m_changeBank = 0;
    std::string m_changeLabel;
    std::string m_changeKey;
    UndoStack m_undo;
    EditPrefs m_editPrefs;
    int m_backupCount = 0;
    std::uint64_t m_tableNumber = 0;
    std::vector<std::string> m_tagList;
    std::array<std::vector<std::string>, kChannelBanks> m_bankTagLists;
};

/// A change as a scope: begun when made, ended with `mark` when it goes, also when an
/// exception leaves it (a change left open would swallow every later step).
class ChangeScope {
public:
    ChangeScope(MemDocument& doc, std::string_view label, ChangeMark mark = ChangeMark::Kept)
        : m_doc(doc), m_mark(mark) {
        m_doc.beginChange(label);
    }
    ~ChangeScope() { m_doc.endChange(m_mark); }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    void setMark(ChangeMark mark) { m_mark = mark; }

private:
    MemDocument& m_doc;
    ChangeMark m_mark;
};

} // namespace zyr
