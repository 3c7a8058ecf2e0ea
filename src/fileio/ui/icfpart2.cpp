/*
 * Imports banks from an ICF file through the shared part-import window: it reads the file, shows
 * each bank's channel frequencies in its own column, and builds the plans that copy one bank or
 * all banks into the store.
 */
#include "fileio/ui/icfpart2.h"

#include <QHeaderView>
#include <QTableWidget>

namespace zyr {

using namespace fileioui;

IcfPart2Window::IcfPart2Window(StoreAccess access, QWidget* parent)
    : PartImportWindow(std::move(access),
                       {"Import data from ICF files", "Import ICF File:", "Bank ",
                        "ICF Files (*.icf *.ICF)", "icf", "",
                        "If you want to import more then one bank, use the apply button and then "
                        "select the next bank.",
                        fileio::kIcfBanks, true, true, false},
                       parent) {
    setObjectName("icfpart2");
    build();
}

bool IcfPart2Window::readSource(const QString& path, QString& message) {
    m_icf = fileio::readIcfFile(path.toStdString());
    if (!m_icf.ok) {
        message = fromStore(m_icf.message);
        // On failure, the file's problem notes follow the main message.
        if (!m_icf.problems.empty()) message += "\n" + skipText(m_icf.problems);
        return false;
    }
    // Problems found in a file that was still read are returned as a message, yet the read counts
    // as successful.
    if (!m_icf.problems.empty()) message = skipText(m_icf.problems);
    return true;
}

void IcfPart2Window::fillViewer(QTableWidget* v) {
    // The headers are the bank columns followed by the two edge columns; this method fills only
    // the bank columns.
    v->setColumnCount(10);
    v->setRowCount(fileio::kIcfChannelsPerBank);
    QStringList headers;
    for (int k = 0; k < fileio::kIcfBanks; ++k)
        headers << QString("Bank %1").arg(QChar('A' + k));
    headers << "Edge Start"
            << "Edge End";
    v->setHorizontalHeaderLabels(headers);
    for (int k = 0; k < fileio::kIcfBanks; ++k)
        for (int c = 0; c < fileio::kIcfChannelsPerBank; ++c) {
            const auto& ch = m_icf.channels[k][c];
            // A channel that is not valid shows "?" in place of its frequency.
            v->setItem(c, k,
                       new QTableWidgetItem(ch.valid ? fromStore(ch.frequency) : QString("?")));
        }
    // A click on a bank's column chooses it as the source.
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // Clicks on the edge columns, at or beyond kIcfBanks, do not choose a source.
        if (col < fileio::kIcfBanks) chooseSource(col);
    });
    connect(v, &QTableWidget::cellClicked, this, [this](int, int col) {
        if (col < fileio::kIcfBanks) chooseSource(col);
    });
}

fileio::ImportPlan IcfPart2Window::planFor(int src, int dst) const {
    return fileio::planIcfImport(m_icf, src, dst);
}

fileio::ImportPlan IcfPart2Window::planAll() const {
    return fileio::planIcfImportAll(m_icf);
}

QString IcfPart2Window::overrideText(int dst) const {
    // Names the destination bank by letter, as in the viewer headers: dst 0 gives "Bank A".
    return QString("Bank %1 is not empty!\nDo you want to override the data in this bank?")
        .arg(QChar(65 + dst));
}

} // namespace zyr
