/*
 * Imports channel banks from a MEM file through the shared part-import window: it reads the file
 * into its own store, shows each bank's frequencies in the viewer, and builds the import plans for
 * one bank or for all banks.
 */
#include "fileio/ui/i2cpart.h"

#include <QHeaderView>
#include <QTableWidget>

#include "store/frequency.h"

namespace zyr {

using namespace fileioui;

I2cPartWindow::I2cPartWindow(StoreAccess access, QWidget* parent)
    : PartImportWindow(std::move(access),
                       {"Import frequency data from MEM files", "Import MEM File:", "Bank ",
                        "MEM Files (*.mem *.MEM)", "mem", "Memory banks in red are not empty.",
                        "If you want to import more then one bank, use the APPLY button and then "
                        "select the next bank.",
                        kChannelBanks, true, false, true},
                       parent) {
    setObjectName("i2cpart");
    build();
}

bool I2cPartWindow::readSource(const QString& path, QString& message) {
    // The result is kept even on failure, so m_src.ok tells whether the other methods can use the
    // store.
    m_src = fileio::readMemSource(path.toStdString());
    if (!m_src.ok) message = fromStore(m_src.message);
    return m_src.ok;
}

void I2cPartWindow::fillViewer(QTableWidget* v) {
    v->setColumnCount(kChannelBanks);
    v->setRowCount(kRowsPerBank);
    QStringList headers;
    for (int b = 0; b < kChannelBanks; ++b)
        headers << QString("Bank %1:").arg(b + 1);
    v->setHorizontalHeaderLabels(headers);
    // Store rows are 1-based and viewer rows 0-based, so store row r goes to viewer row r - 1;
    // only cells whose frequency parses as a value above zero get an item.
    for (int b = 0; b < kChannelBanks; ++b)
        for (int r = 1; r <= kRowsPerBank; ++r) {
            const std::string& f = m_src.store->cell(b, r, FFrequency);
            if (frequencyValue(f) > 0) v->setItem(r - 1, b, new QTableWidgetItem(fromStore(f)));
        }
    // Clicking either a cell or a column header chooses that column's bank as the source.
    connect(v, &QTableWidget::cellClicked, this, [this](int, int col) { chooseSource(col); });
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { chooseSource(col); });
}

fileio::ImportPlan I2cPartWindow::planFor(int src, int dst) const {
    return fileio::planMemChannels(*m_src.store, src, dst);
}

fileio::ImportPlan I2cPartWindow::planAll() const {
    return fileio::planMemChannelsAll(*m_src.store);
}

QString I2cPartWindow::overrideText(int) const {
    return "Bank is not empty!\nDo you want to override the data in this bank?";
}

QString I2cPartWindow::sourceTag(int bank) const {
    // Returns an empty tag when no file has been read.
    return m_src.store ? fromStore(m_src.store->bankTags[bank]) : QString();
}

} // namespace zyr
