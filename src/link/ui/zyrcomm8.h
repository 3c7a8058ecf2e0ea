#pragma once
// The transfer window (form `zyrcomm8`), captioned "Read Data" or "Send Data": options, data
// sets, progress, status, channel and "Data:" boxes, STOP and the "Delay:" slider. The
// window only shows and steers a TransferJob; the sequences are the link core's. Its port
// and clock come from the link session, and it never blocks: questions and messages are
// shown without a nested loop.

#include <QDialog>
#include <functional>
#include <memory>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/transfer.h"
#include "store/receivermodel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

namespace zyr {

class LinkSession;
class SerialPort;

enum class TransferDirection { Read, Send };

/// What the Memory Manager needs to know when the window has closed.
struct TransferWindowResult {
    bool completed = false;    // a Read Data / Send Data ran to its end
    bool modelChanged = false; // the model check found another model (flags updated)
    ReceiverModel model = ReceiverModel::BC250D;
    QString rangeNote; // a reversed channel range that was turned round, in words
};

/// The settings of setup.ini that steer a transfer.
TransferSettings transferSettingsFrom(const Setup& setup);
/// Port, speed and delays of a transfer from com250.ini and setup.ini.
LinkSettings linkSettingsFrom(const ComSettings& com, const Setup& setup);

class ZyrComm8 : public QDialog {
    Q_OBJECT
public:
    ZyrComm8(LinkSession& link, TransferDirection dir, BankStore& store, Setup& setup,
             const ComSettings& com, ModelFlags& flags, QWidget* parent = nullptr);
    ~ZyrComm8() override;

    TransferDirection direction() const { return m_dir; }
    TransferJob& job() { return *m_job; }
    const TransferWindowResult& outcome() const { return m_outcome; }
    /// The selection the controls describe.
    TransferSelection selection() const;
    /// Asked when "Read Data" is clicked, before anything is read: false keeps the window
    /// as it is (the Memory Manager's question about unsaved changes).
    void setBeforeRead(std::function<bool(const TransferSelection&)> ask) {
        m_beforeRead = std::move(ask);
    }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void hookObserver();
    void activate();
    void fillBankList();
    void optionChosen();
    void allClicked();
    void setOptionsEnabled(bool on);
    void setDelay(int ms);
    void startRun(std::function<Task<void>(TransferContext&)> make, bool closeWhenDone);
    void runFinished(const TransferResult& r, bool closeWhenDone);
    void readClicked();
    void orderRange();
    void sendClicked();
    void deleteClicked();
    void stopClicked();
    void showLinkMessage(const LinkMessage& m);
    void ask(const LinkQuestion& q, std::function<void(bool)> answer);
    void setBusy(bool on);
    void finish();

    TransferDirection m_dir;
    BankStore& m_store;
    Setup& m_setup;
    ModelFlags& m_flags;
    TransferWindowResult m_outcome;
    bool m_activated = false;
    bool m_finished = false;
    bool m_busy = false;
    bool m_closeAfterRun = false;
    std::function<bool(const TransferSelection&)> m_beforeRead;

    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<TransferJob> m_job;

    QGroupBox* m_comm = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_channelBox = nullptr;
    QLineEdit* m_dataBox = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_delayRow = nullptr;
    QSlider* m_delaySlider = nullptr;
    QLabel* m_delayText = nullptr;
    QGroupBox* m_options = nullptr;
    QRadioButton* m_allBanks = nullptr;
    QRadioButton* m_singleBank = nullptr;
    QRadioButton* m_channelRange = nullptr;
    QListWidget* m_bankList = nullptr;
    QLineEdit* m_rangeStart = nullptr;
    QLineEdit* m_rangeEnd = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_frequencies = nullptr;
    QCheckBox* m_trunkIds = nullptr;
    QCheckBox* m_trunkBankSettings = nullptr;
    QCheckBox* m_searchEvents = nullptr;
    QCheckBox* m_merge = nullptr;
    QCheckBox* m_changedOnly = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_delete = nullptr;
};

/// Opens the transfer window modally (centred) and returns when it has closed. The flags are
/// updated when the model check found another model; after a read the bank names read replace
/// the bank tags when the setting asks for it.
TransferWindowResult
openTransferWindow(QWidget* parent, LinkSession& link, TransferDirection dir, BankStore& store,
                   Setup& setup, const ComSettings& com, ModelFlags& flags,
                   std::function<bool(const TransferSelection&)> beforeRead = {});

} // namespace zyr
