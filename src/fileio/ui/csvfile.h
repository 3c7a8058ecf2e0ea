#pragma once
// "Advanced Data Import" (form `csvfile`): every frequency in a file, a saved web page or the
// clipboard, the two lists, and the export into consecutive channels of a bank or to the
// clipboard. And the small "Pagescoop Info:" window (form `info2`) that starts it.

#include <QDialog>

#include "fileio/textfreq.h"
#include "fileio/ui/fileioui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zyr {

class CsvFileWindow : public QDialog {
    Q_OBJECT
public:
    CsvFileWindow(fileioui::StoreAccess access, QWidget* parent = nullptr);

    void setAsker(fileioui::Asker a) { m_ask = std::move(a); }
    void setTeller(fileioui::Teller t) { m_tell = std::move(t); }

    /// "Import From File" with a chosen path (the button asks with the open dialog).
    bool importFile(const QString& path);
    /// "&Import From Clipboard".
    void importClipboard();
    /// "Export To Table:"; false when it stopped at the question.
    bool exportToTable();
    void exportToClipboard();

private:
    void moveItems(QListWidget* from, QListWidget* to, int count);
    void moveCurrent(QListWidget* from, QListWidget* to, const QString& none);
    void showFound();
    void updateCounts();
    std::vector<std::string> selectedItems() const;
    bool confirmNothingSelected(const QString& text);

    fileioui::StoreAccess m_access;
    fileioui::Asker m_ask = fileioui::defaultAsker();
    fileioui::Teller m_tell = fileioui::defaultTeller();
    fileio::FrequencyFinder m_finder;
    QListWidget* m_found = nullptr;
    QListWidget* m_selected = nullptr;
    QLabel* m_foundCount = nullptr;
    QLabel* m_selectedCount = nullptr;
    QComboBox* m_bank = nullptr;
    QLineEdit* m_start = nullptr;
};

class Info2Window : public QDialog {
    Q_OBJECT
public:
    /// `open` opens Advanced Data Import and starts the clipboard import.
    Info2Window(std::function<void()> open, QWidget* parent = nullptr);
};

} // namespace zyr
