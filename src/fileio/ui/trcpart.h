#pragma once
// "Import trunk data from MEM files" (form `trcpart`): the trunk ID lists of a bank of another MEM
// file into a chosen bank.

#include "fileio/memimport.h"
#include "fileio/ui/partimport.h"

namespace zyr {

class TrcPartWindow : public PartImportWindow {
    Q_OBJECT
public:
    TrcPartWindow(fileioui::StoreAccess access, QWidget* parent = nullptr);

private:
    bool readSource(const QString& path, QString& message) override;
    void fillViewer(QTableWidget* viewer) override;
    fileio::ImportPlan planFor(int src, int dst) const override;
    fileio::ImportPlan planAll() const override;
    QString overrideText(int dst) const override;
    QString sourceTag(int bank) const override;
    bool destinationInUse(int dst) const override;

    fileio::MemSource m_src;
};

} // namespace zyr
