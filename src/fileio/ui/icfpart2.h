#pragma once
// "Import data from ICF files" (form `icfpart2`): banks A..H of an IC-R2 clone file into
// chosen banks (frequency, name, mode, step).

#include "fileio/icffile.h"
#include "fileio/ui/partimport.h"

namespace zyr {

class IcfPart2Window : public PartImportWindow {
    Q_OBJECT
public:
    IcfPart2Window(fileioui::StoreAccess access, QWidget* parent = nullptr);

private:
    bool readSource(const QString& path, QString& message) override;
    void fillViewer(QTableWidget* viewer) override;
    fileio::ImportPlan planFor(int src, int dst) const override;
    fileio::ImportPlan planAll() const override;
    QString overrideText(int dst) const override;

    fileio::IcfFile m_icf;
};

} // namespace zyr
