#pragma once
// The Memory Manager (form `memtab`): the program's main window. It owns the run's
// `MemDocument` (the store, the settings, the file life cycle) and the `GridEditor` of the
// shown bank, translates keys into editor calls, runs the menus, asks the questions and
// paints; start-up, the automatic backup timer and the exit sequence start here.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/grideditor.h"
#include "app/memdocument.h"
#include "link/linksession.h"
#include "store/bankstore.h"
#include "store/receivermodel.h"

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;

namespace zyr {

class MemTabModel;
class MemTabel;
class UserSettings;

class MemTab : public QMainWindow, private MemDocumentListener {
    Q_OBJECT
public:
    /// Builds the window; `userSettings` is the per-user settings store (QSettings in the
    /// program, an in-memory store in tests). Call startUp() before showing it.
    explicit MemTab(std::unique_ptr<UserSettings> userSettings, QWidget* parent = nullptr);
    ~MemTab() override;

    /// Start-up after the splash read the settings: lays the window out for the model, reads
    /// the side files and arms the "loadlast" / "vstart" timers. False when the program must
    /// end (a wrong port number in com250.ini; the message has been shown).
    bool startUp(bool withSplash = false);
    /// A first start (no model stored) asks for the receiver before anything else; the
    /// program's hidden picture-taking modes turn the question off.
    void setAskForModel(bool on) { m_askForModel = on; }
    /// Shows the window as start-up left it (maximised, or at the "window.dat" place).
    void showStarted();

    MemDocument& document() { return m_doc; }
    GridEditor& editor() { return m_editor; }
    BankStore& store() { return m_doc.store(); }
    Setup& setup() { return m_doc.setup(); }
    DefaultChannelData& defaults() { return m_doc.defaults(); }
    ReceiverModel model() const { return m_doc.model(); }
    MemTabModel* gridModel() const { return m_model_; }
    MemTabel* grid() const { return m_grid; }

    /// Re-lays the window out for another receiver model (grid columns, lists, title).
    void setReceiverModel(ReceiverModel m);

    // ---- the shown bank ----------------------------------------------------------------
    /// Store -> grid for the current bank.
    void showBank();
    /// Switch to `bank` (0..10) and show it; the bank left keeps an undo point.
    void beginImport(const std::string& label, int bank);
    void switchBank(int bank);
    int currentBank() const { return m_doc.currentBank(); }
    GridSelection selection() const;
    void setSelection(const GridSelection& s);

    // ---- files -------------------------------------------------------------------------
    void fileNew();
    void fileOpen();
    void fileOpen780();
    bool fileSave();
    bool fileSaveAs();
    /// Loads a MEM file (no question); false on failure (message shown).
    bool loadFile(const QString& path);
    /// Writes an automatic backup now (the 60 s timer calls this when the count is due).
    bool writeBackupNow();
    /// Exit sequence without closing: true when the program may end.
    bool runExitSequence();

    /// Help line text currently shown.
    QString helpText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    // construction
    void buildMenus();
    void buildToolbars();
    void buildEditFrames();
    void buildStatusBar();
    void buildPopup();
    QAction* addCmd(QMenu* menu, const QString& text, void (MemTab::*slot)(),
                    const QKeySequence& key = {});
    QAction* addDisabled(QMenu* menu, const QString& text, const QKeySequence& key = {});

    // layout
    void applyLayout();
    void applyColumnWidths();
    void refreshBankCaptions();
    void updateTitle();
    void bankShown();
    void documentChanged(const DocumentEvent& e) override;

    // editing surface
    int currentField() const;
    int checkedOption() const;
    int listIndex(int field) const;
    void applyKeyResult(const GridKeyResult& r);
    void updateEditor();
    void updateHelpAndStatus();
    void onCurrentChanged();
    bool gridKey(QKeyEvent* e);
    void gridDoubleClick(int row, int col);
    QComboBox* pickListForField(int field) const;
    void optionClicked(int index);
    void pickListActivated(QComboBox* box);
    bool text1Key(QKeyEvent* e);
    void text1Enter();
    void rebuildTagCombos();

    // commands
    void cmdUndo();
    void cmdRedo();
    void cmdCut();
    void cmdCopy();
    void cmdPaste();
    void cmdPasteFrequencies();
    void cmdDelete();
    void cmdCutLines();
    void cmdCopyLines();
    void cmdPasteLines();
    void cmdCopyMoveSwapChannels();
    void cmdCopyMoveSwapBanks();
    void cmdShiftUp();
    void cmdShiftDown();
    void cmdSelectAll();
    void cmdClearBank();
    void cmdClearSelectedLines();
    void cmdInsertLine();
    void cmdRemoveEmptyLines();
    void cmdRemoveSelectedLines();
    void cmdClearLockouts();
    void cmdFillDown();
    void cmdFillSeries();
    void cmdDuplicatesCurrent();
    void cmdDuplicatesAll();
    void cmdDuplicatesSubtone();
    void cmdRemoveDuplicates();
    void cmdSortAscending();
    void cmdSortDescending();
    void cmdCheckData();
    void cmdBandplanCurrent();
    void cmdBandplanAll();
    void cmdCenterTags();
    void cmdLeftTags();
    void cmdBankEmptyStatus();
    void cmdEasyFill();
    void cmdFind();
    void cmdReplace();
    void cmdPrint();
    void cmdSoftwareSetup();
    void cmdBankTags();
    void cmdReadData();
    void cmdSendData();
    void cmdComSetup();
    void cmdTrunkConfig();
    void cmdTrunkIds();
    LinkLease borrowLink(LinkUser who);
    void cmdVirtualControl();
    bool linkInUse() const;
    bool runPortWindow(LinkUser who, const std::function<void(LinkSession&)>& open);
    void cmdGeneralParameters();
    void cmdPriorityChannels();
    void cmdEasyProgram();
    void cmdSearchEditor();
    void cmdSearchExtender();
    void directTune();
    void cmdActiveBanks();
    void cmdDefaultData();
    void cmdToggleToolbar();
    void cmdHelpContents();
    void cmdHelpSearch();
    void cmdManual();
    void cmdShortcuts();
    void cmdAbout();
    void cmdPopupHint();
    void cmdExit();

    /// A store-level command: the store changes inside `fn`, the grid follows.
    template <typename F> void storeCommand(const char* label, F&& fn);
    bool confirmLineCommand();
    void duplicates(int scope);
    void sortBank(bool ascending);
    void showProblem(const QString& text);
    void backupTick();
    void loadLastTick();
    void updateUndoActions();

    // state
    MemDocument m_doc;
    GridEditor m_editor;
    bool m_updatingEditor = false;
    bool m_startedUp = false;
    bool m_askForModel = true;
    bool m_exitDone = false;
    bool m_startMaximised = true;
    bool m_courierInstalled = false;

    // widgets
    MemTabModel* m_model_ = nullptr;
    MemTabel* m_grid = nullptr;
    QTabBar* m_tabs = nullptr;
    QToolBar* m_toolbar1 = nullptr;
    QToolBar* m_toolbar2 = nullptr;
    QToolBar* m_editBand = nullptr;
    QStackedWidget* m_editStack = nullptr;
    QFrame* m_frame3d2 = nullptr;
    QFrame* m_frame3d3 = nullptr;
    QLabel* m_bankLabel = nullptr;
    QLineEdit* m_text1 = nullptr;
    QComboBox* m_combostep = nullptr;
    QComboBox* m_ctc = nullptr;
    QComboBox* m_offsetcombo = nullptr;
    QComboBox* m_dcsc = nullptr;
    QComboBox* m_textcombo = nullptr;
    std::array<QComboBox*, 10> m_bankcombo{};
    std::array<QRadioButton*, 5> m_options{};
    QLabel* m_label4 = nullptr;
    std::array<QLabel*, 6> m_panels{};
    QProgressBar* m_progress = nullptr;
    QMenu* m_tabpop = nullptr;
    QMenu* m_receiverMenu = nullptr;
    std::array<QAction*, 11> m_viewBanks{};
    QActionGroup* m_viewBankGroup = nullptr;
    QAction* m_actToolbar = nullptr;
    QAction* m_actUndo = nullptr;
    QAction* m_actRedo = nullptr;
    QAction* m_actFillSeries = nullptr;
    QAction* m_actVirtualControl = nullptr;
    QPointer<QWidget> m_vcWindow; // Virtual Control while it runs
    QAction* m_actDirectTune = nullptr;
    QTimer* m_loadLastTimer = nullptr;
    QTimer* m_vstartTimer = nullptr;
    QTimer* m_backupTimer = nullptr;
    QTimer* m_redisplayTimer = nullptr;
    QTimer* m_busyTimer = nullptr;
};

} // namespace zyr
