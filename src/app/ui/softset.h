#pragma once
// Software Setup (form `softset`): the program-wide options of setup.ini on six pages.
// Ok copies every control back into the settings; Cancel leaves them untouched.

#include <QDialog>
#include <string>

#include "store/receivermodel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QStackedWidget;

namespace zyr {

class BankStore;
struct EditPrefs;
struct Folders;
struct Setup;

class SoftSet : public QDialog {
    Q_OBJECT
public:
    /// `folders`: "Default Directory:" (opendir) and the backup folder (backdir), changed only
    /// when the user picks a folder and presses Ok. `store` is needed for "Reset Trunk
    /// systems" (all ten trunk types become "0" at once); `model` decides whether the
    /// BC785D-only trunk record option is shown.
    SoftSet(Setup& setup, Folders& folders, BankStore& store, ReceiverModel model,
            QWidget* parent = nullptr);

    /// The editing preferences the "Typing replaces the cell" box shows; Ok writes it back.
    void bindEditPrefs(EditPrefs* prefs);

private:
    void loadFromSetup();
    void storeToSetup();
    void updateBackupLabel();
    void chooseFolder(QLineEdit* target);

    Setup& m_setup;
    Folders& m_folders;
    BankStore& m_store;
    ReceiverModel m_model;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_bandplan = nullptr;
    QComboBox* m_align = nullptr;
    QComboBox* m_modelList = nullptr;
    QScrollBar* m_backupDelay = nullptr;
    QLabel* m_backupLabel = nullptr;
    QLineEdit* m_openDir = nullptr;
    QLineEdit* m_backDir = nullptr;
    QCheckBox* m_typingReplaces = nullptr;
    EditPrefs* m_editPrefs = nullptr;
    std::string m_openDirSetting;
    std::string m_backDirSetting;
};

} // namespace zyr
