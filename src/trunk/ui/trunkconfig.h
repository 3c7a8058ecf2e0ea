#pragma once
// "Trunk Configuration" window (form `trunkconfig`): the trunk system type and its settings,
// bank by bank. It shows a `TrunkFrame` of the shown bank and stores it back on a tab
// change, "Copy/Move/Swap Banks", "Close" and the close box.

#include <QDialog>
#include <array>

#include "store/receivermodel.h"
#include "trunk/trunkconfig.h"
#include "trunk/ui/trunkuicommon.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace zyr {

class BankStore;
struct Setup;

/// True while a trunk window (configuration or ID table) is open; the automatic backup
/// waits meanwhile.
bool trunkWindowOpen();

/// Opens the "Trunk Configuration" window modally on bank 1. `setup` is passed on to the bank
/// Copy/Move/Swap dialog, which writes "copytags" back. The caller shows the bank again and
/// refreshes the tab captions afterwards.
void openTrunkConfig(QWidget* parent, BankStore& store, ReceiverModel model, Setup& setup);

class TrunkConfigWindow : public QDialog {
    Q_OBJECT
public:
    TrunkConfigWindow(BankStore& store, ReceiverModel model, Setup& setup,
                      QWidget* parent = nullptr);

    int shownBank() const { return m_bank; }

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSettingsFrame();
    void refreshTabCaptions();
    void loadBank(int bank);
    void storeShownBank();
    void showFrame();
    void showTypeControls();
    void collectFrame();
    void showBlocks();
    void tabChanged(int index);
    void typeChanged(int index);
    void fleetMapChanged(int index);
    void clearThisBank();
    void copyBanks();

    BankStore& m_store;
    ReceiverModel m_model;
    Setup& m_setup;
    trunkui::OpenWindowGuard m_openGuard;
    int m_bank = 0;
    bool m_loading = false;
    TrunkFrame m_frame;

    QTabBar* m_tabs = nullptr;
    QComboBox* m_type = nullptr;
    QGroupBox* m_settings = nullptr;
    QComboBox* m_delay = nullptr;
    QCheckBox* m_record = nullptr;
    QLabel* m_icallLabel = nullptr;
    QComboBox* m_icall = nullptr;
    QPushButton* m_icallAll = nullptr;
    QCheckBox* m_statusBit = nullptr;
    QLabel* m_endCodeLabel = nullptr;
    QComboBox* m_endCode = nullptr;
    QPushButton* m_endCodeAll = nullptr;
    QLabel* m_controlChannelLabel = nullptr;
    QComboBox* m_controlChannel = nullptr;
    QCheckBox* m_controlChannelOnly = nullptr;
    QCheckBox* m_activityId = nullptr;
    QLabel* m_idFormatLabel = nullptr;
    QComboBox* m_idFormat = nullptr;
    QPushButton* m_idFormatAll = nullptr;
    QCheckBox* m_emergencyAlt = nullptr;
    QWidget* m_fleetMapBox = nullptr;
    QComboBox* m_fleetMap = nullptr;
    std::array<QLineEdit*, 8> m_blocks{};
    QWidget* m_baseBox = nullptr;
    std::array<QLineEdit*, 3> m_baseFrequency{};
    std::array<QLineEdit*, 3> m_baseStep{};
    std::array<QLineEdit*, 3> m_baseOffset{};
};

} // namespace zyr
