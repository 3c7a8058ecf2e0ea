#pragma once
// The search range editor (form `sevent`, caption "Search Events:"): ten search banks with
// their limits, mode, step and tag, filled by hand, from the preset ranges of SEARCH.TXT or
// from the receiver, and stored into `SearchBankData` / `SearchRanges` or sent to the
// receiver. Its port and clock come from the link session; Read and Send run as sequences on
// a TransferJob, so the window never blocks.

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/transfer.h"
#include "search/searchpresets.h"
#include "store/receivermodel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zyr {

class LinkSession;
class SerialPort;

/// What the Memory Manager needs to know when the editor has closed.
struct SearchEditorResult {
    bool stored = false;       // "Apply" or "Ok" stored the working copy at least once
    QString rangeNote;         // the last reversed ranges turned round, in words
    bool modelChanged = false; // a model check found another model (flags updated)
    ReceiverModel model = ReceiverModel::BC250D;
};

class SEvent : public QDialog {
    Q_OBJECT
public:
    SEvent(LinkSession& link, BankStore& store, const Setup& setup, const ComSettings& com,
           ModelFlags& flags, QWidget* parent = nullptr);
    ~SEvent() override;

    const SearchBankRows& workingCopy() const { return m_rows; }
    const std::vector<SearchPreset>& presets() const { return m_presets; }
    const SearchEditorResult& outcome() const { return m_outcome; }
    ReceiverModel model() const { return m_model; }
    /// True while the opening sequence, Read or Send runs.
    bool running() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    struct RowControls {
        QLineEdit* start = nullptr;
        QLineEdit* end = nullptr;
        QComboBox* mode = nullptr;
        QComboBox* step = nullptr;
        QLineEdit* tag = nullptr;
        QComboBox* preset = nullptr;
    };

    void buildUi();
    void hookObserver();
    void fillStepList(int row);
    void fillPresetLists();
    void display();
    void displayRow(int row);
    void edited();
    void setApplyEnabled(bool on);
    void presetChosen(int row, int index);
    void validate();
    void store();

    void activate();
    void clearClicked();
    void readClicked();
    void sendClicked();
    void applyClicked();
    void okClicked();
    Task<void> openRun(TransferContext& c);
    Task<void> readRun(TransferContext& c);
    Task<void> sendRun(TransferContext& c);
    void startRun(std::function<Task<void>(TransferContext&)> make);
    void runFinished();
    void setRunning(bool on);
    void modelFound(ReceiverModel m);
    void showLinkMessage(const LinkMessage& m);
    void finish();

    BankStore& m_store;
    ModelFlags& m_flags;
    bool m_ubc3300Support = false;
    ReceiverModel m_model;
    SearchBankRows m_rows{};
    SearchBankRows m_sendRows{};
    std::vector<SearchPreset> m_presets;
    std::vector<int> m_listed; // preset list entry (after the blank one) -> preset index
    SearchEditorResult m_outcome;
    bool m_activated = false;
    bool m_finished = false;
    bool m_applyWanted = false; // "Apply" is enabled when no sequence runs

    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<TransferJob> m_job;

    std::array<RowControls, 10> m_row{};
    QProgressBar* m_progress = nullptr;
    QLabel* m_rangeNote = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

/// Opens the search range editor modally (centred) and returns when it has closed. The
/// flags are updated when a model check found another model.
SearchEditorResult openSearchEditor(QWidget* parent, LinkSession& link, BankStore& store,
                                    const Setup& setup, const ComSettings& com, ModelFlags& flags);

} // namespace zyr
