/*
 * Imports trunk ID lists from MEM files. It reads a whole MEM source into m_src, shows one column
 * per bank in the viewer, and builds import plans from that source for one bank or for all banks.
 * Its Texts hide the Dummy destination and leave Apply to the destination choice. They also turn
 * on the MEM window behaviour: the Names button, the red note, and an Ok that insists on a
 * destination.
 */
#include "fileio/ui/trcpart.h"

#include <QHeaderView>
#include <QTableWidget>

#include "store/frequency.h"
#include "store/textutil.h"

namespace zyr {

using namespace fileioui;

TrcPartWindow::TrcPartWindow(StoreAccess access, QWidget* parent)
    : PartImportWindow(std::move(access),
                       {"Import trunk data from MEM files", "Import trunk id's:", "Bank ",
                        "MEM Files (*.mem *.MEM)", "mem",
                        "ZYR250/785780 memory banks in red are not empty.",
                        "If you want to import more then one bank, use the APPLY button and then "
                        "select the next bank.",
                        kChannelBanks, false, false, true},
                       parent) {
    setObjectName("trcpart");
    // build() runs here, after the base is fully constructed, so its virtual calls reach this
    // class's overrides.
    build();
}

bool TrcPartWindow::readSource(const QString& path, QString& message) {
    // The previous source is replaced whole on every read. The message is set only when the read
    // fails.
    m_src = fileio::readMemSource(path.toStdString());
    if (!m_src.ok) message = fromStore(m_src.message);
    return m_src.ok;
}

void TrcPartWindow::fillViewer(QTableWidget* v) {
    v->setColumnCount(kChannelBanks);
    v->setRowCount(kRowsPerBank);
    QStringList headers;
    for (int b = 0; b < kChannelBanks; ++b)
        headers << QString("Bank %1:").arg(b + 1);
    v->setHorizontalHeaderLabels(headers);
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 0; r < kRowsPerBank; ++r) {
            const std::string& id = m_src.store->trunkIdTable[b][r][0];
            // A cell is filled only where frequencyValue reads the row's first entry as more than
            // zero. Other cells stay blank.
            if (frequencyValue(id) > 0) v->setItem(r, b, new QTableWidgetItem(fromStore(id)));
        }
    // Clicking any cell or column header picks that column's bank as the source.
    connect(v, &QTableWidget::cellClicked, this, [this](int, int col) { chooseSource(col); });
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { chooseSource(col); });
}

fileio::ImportPlan TrcPartWindow::planFor(int src, int dst) const {
    return fileio::planMemTrunkIds(*m_src.store, src, dst);
}

fileio::ImportPlan TrcPartWindow::planAll() const {
    return fileio::planMemTrunkIdsAll(*m_src.store);
}

QString TrcPartWindow::overrideText(int) const {
    return "Bank is not empty!\nDo you want to override the data in this bank?";
}

QString TrcPartWindow::sourceTag(int bank) const {
    // Returns empty text before any file has been loaded.
    return m_src.store ? fromStore(m_src.store->bankTags[bank]) : QString();
}

} // namespace zyr

namespace zyr {

// The question guards the ID lists this window overwrites, not the bank's channels.
bool TrcPartWindow::destinationInUse(int dst) const {
    // Indexes outside the channel banks count as empty, so they never raise the override question.
    if (dst < 0 || dst >= kChannelBanks) return false;
    for (int r = 0; r < kRowsPerBank; ++r)
        if (!trim(m_access.store.trunkIdTable[dst][r][0]).empty()) return true;
    return false;
}

} // namespace zyr
