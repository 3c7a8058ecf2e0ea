#pragma once
// The CSV Mapper (form `csvimport`): a CSV file read through the line rules into the grid
// `trunkgrid`, cleaned and rearranged, its columns labelled (by hand, from keywords, or from
// the header of a known layout), copied as blocks for the Memory Manager, saved as CSV, and
// imported into a chosen bank in one step.

#include <QDialog>
#include <array>

#include "fileio/csvmapper.h"
#include "fileio/ui/fileioui.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QTableWidget;

namespace zyr {

class UserSettings;

class CsvImportWindow : public QDialog {
    Q_OBJECT
public:
    CsvImportWindow(fileioui::StoreAccess access, QWidget* parent = nullptr);

    void setAsker(fileioui::Asker a) { m_ask = std::move(a); }
    void setTeller(fileioui::Teller t) { m_tell = std::move(t); }

    /// "Open" with a chosen file; false when it could not be read.
    bool openFile(const QString& path);
    /// "Save As CSV" to a chosen file.
    bool saveFile(const QString& path);
    /// "Import Into Bank": the labelled grid into the bank of `cboBank`; false when stopped.
    bool importIntoBank();

    const fileio::CsvMapper& document() const { return m_doc; }

    /// Places the window where it was last closed ("csvleft", "csvtop", "csvwidth",
    /// "csvheight", in twips) and remembers the place when it closes.
    void useSettings(UserSettings* settings);
    fileio::LineRules lineRules() const;

private:
    void done(int result) override;
    void buildMenus(QMenuBar* bar);
    void showModel();
    void updateStatus();
    fileio::CellRect selection() const;
    void select(const fileio::CellRect& r);
    void copy();
    void cut();
    void paste();
    void deleteCells();
    void fillDown();
    void removeLines();
    void removeEmptyLines();
    void sortColumn();
    void applyFilter();
    void addColumn();

    fileioui::StoreAccess m_access;
    fileioui::Asker m_ask = fileioui::defaultAsker();
    fileioui::Teller m_tell = fileioui::defaultTeller();
    fileio::CsvMapper m_doc;
    QTableWidget* m_grid = nullptr;
    std::array<QCheckBox*, 5> m_rules{};
    QComboBox* m_digits = nullptr;
    QLineEdit* m_ruleText = nullptr;
    std::array<QRadioButton*, 3> m_filter{};
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QComboBox* m_bank = nullptr;
    QLabel* m_layout = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_filling = false;
    UserSettings* m_settings = nullptr;
};

} // namespace zyr
