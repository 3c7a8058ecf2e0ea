#pragma once
// "Export CSV data" (form `expcsvd`): channel banks, search ranges or trunk ID tables to a
// CSV file, as the editor shows them; channel banks also as CHIRP generic CSV.

#include <QDialog>
#include <array>

#include "fileio/ui/fileioui.h"

class QCheckBox;
class QRadioButton;

namespace zyr {

class ExpCsvD : public QDialog {
    Q_OBJECT
public:
    ExpCsvD(fileioui::StoreAccess access, QWidget* parent = nullptr);

    void setTeller(fileioui::Teller t) { m_tell = std::move(t); }
    /// Writes the chosen export to `path` (".CSV" appended to a name without ".csv").
    /// False when writing failed (the message has been shown).
    bool exportTo(const QString& path);

private:
    void accept() override;
    int chosen() const;

    fileioui::StoreAccess m_access;
    fileioui::Teller m_tell = fileioui::defaultTeller();
    std::array<QRadioButton*, 6> m_options{};
    QCheckBox* m_chirp = nullptr;
};

} // namespace zyr
