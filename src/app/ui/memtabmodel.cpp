#include "app/ui/memtabmodel.h"

#include <QBrush>
#include <QColor>

namespace zyr {

MemTabModel::MemTabModel(QObject* parent) : QAbstractTableModel(parent) {
    m_cells.resize(kRowsPerBank + 1);
    setLayout(false);
}

int MemTabModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRowsPerBank;
}

int MemTabModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataColumns();
}

QVariant MemTabModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (row > kRowsPerBank || col > dataColumns()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return fromStore(m_cells[row][col]);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_align);
    default:
        return {};
    }
}

QVariant MemTabModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section + 1 <= dataColumns())
            return fromStore(m_headers[section + 1]);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_align);
    } else {
        if (role == Qt::DisplayRole) return m_bankBase + section + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    }
    if (role == Qt::BackgroundRole) return QBrush(QColor(206, 228, 255));
    return {};
}

Qt::ItemFlags MemTabModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editing happens through the window's own key handling and edit frame, not editors.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void MemTabModel::setLayout(bool layout785) {
    beginResetModel();
    m_layout785 = layout785;
    m_headers = gridHeaders(layout785);
    for (auto& r : m_cells)
        r.assign(m_headers.size(), std::string());
    m_cells[0] = m_headers;
    endResetModel();
}

int MemTabModel::fieldOfColumn(int col) const {
    if (col < 1 || col > dataColumns()) return 0;
    return fieldOfHeader(m_headers[col]);
}

int MemTabModel::columnOfField(int field) const {
    for (int c = 1; c <= dataColumns(); ++c)
        if (fieldOfColumn(c) == field) return c;
    return 0;
}

void MemTabModel::setBankBase(int base) {
    if (base == m_bankBase) return;
    m_bankBase = base;
    emit headerDataChanged(Qt::Vertical, 0, kRowsPerBank - 1);
}

void MemTabModel::setAlignment(int align) {
    Qt::Alignment a = Qt::AlignLeft;
    if (align == 1) a = Qt::AlignHCenter;
    if (align == 2) a = Qt::AlignRight;
    m_align = a | Qt::AlignVCenter;
    emit dataChanged(index(0, 0), index(kRowsPerBank - 1, dataColumns() - 1),
                     {Qt::TextAlignmentRole});
    emit headerDataChanged(Qt::Horizontal, 0, dataColumns() - 1);
}

void MemTabModel::setCell(int row, int col, const std::string& text) {
    if (row < 1 || row > kRowsPerBank || col < 1 || col > dataColumns()) return;
    if (m_cells[row][col] == text) return;
    m_cells[row][col] = text;
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void MemTabModel::setRowCells(int row, const std::vector<std::string>& cells) {
    if (row < 1 || row > kRowsPerBank) return;
    m_cells[row] = cells;
    m_cells[row].resize(m_headers.size());
    emit dataChanged(index(row - 1, 0), index(row - 1, dataColumns() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void MemTabModel::announceAll() {
    for (auto& r : m_cells)
        r.resize(m_headers.size());
    emit dataChanged(index(0, 0), index(kRowsPerBank - 1, dataColumns() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void MemTabModel::showBank(const BankStore& store, int bank, const DisplayContext& ctx) {
    for (int r = 1; r <= kRowsPerBank; ++r) {
        m_cells[r] = showRow(store.row(bank, r), ctx);
        m_cells[r].resize(m_headers.size());
    }
    emit dataChanged(index(0, 0), index(kRowsPerBank - 1, dataColumns() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void MemTabModel::commitBank(BankStore& store, int bank, const DisplayContext& ctx) const {
    for (int r = 1; r <= kRowsPerBank; ++r)
        commitRow(m_cells[r], store.row(bank, r), ctx);
}

} // namespace zyr
