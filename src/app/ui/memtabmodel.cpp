/*
 * Serves the grid editor's cells to the Qt grid as a read-only table. The constructor registers
 * the model as the editor's listener, so edits made through the editor's rules come back through
 * gridRowsChanged and leave as dataChanged signals. data() shifts Qt's 0-based indexes to the
 * editor's 1-based rows and columns and converts the 8-bit store text to QString. A layout switch
 * resets the whole model, while bank base and alignment changes only re-announce headers or one
 * role.
 */
#include "app/ui/memtabmodel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace zyr {

MemTabModel::MemTabModel(GridEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), m_editor(editor) {
    // Without this registration the editor's changes would never reach the view, which would keep
    // painting old texts.
    m_editor.setListener(this);
}

MemTabModel::~MemTabModel() = default;

int MemTabModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRowsPerBank;
}

int MemTabModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataColumns();
}

QVariant MemTabModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The row and column bounds checked below are 1-based, so the Qt indexes are shifted before
    // the check.
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (row > kRowsPerBank || col > dataColumns()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return fromStore(m_editor.cell(row, col));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_align);
    default:
        return {};
    }
}

QVariant MemTabModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section + 1 <= dataColumns())
            return fromStore(m_editor.header(section + 1));
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_align);
    } else {
        // The vertical header adds the bank base to the 1-based row, so with a base of 300 section
        // 0 shows 301 and section 99 shows 400.
        if (role == Qt::DisplayRole) return m_bankBase + section + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    }
    // Both header orientations share this background colour.
    if (role == Qt::BackgroundRole) return QBrush(QColor(206, 228, 255));
    return {};
}

Qt::ItemFlags MemTabModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editing happens through the window's own key handling and edit frame, not editors.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void MemTabModel::setLayout(bool layout785) {
    // The editor's column count can change between 10 and 11, so the reset brackets the editor
    // call and views never ask for a column count that is stale.
    beginResetModel();
    m_editor.setLayout(layout785);
    endResetModel();
}

void MemTabModel::setBankBase(int base) {
    if (base == m_bankBase) return;
    m_bankBase = base;
    emit headerDataChanged(Qt::Vertical, 0, kRowsPerBank - 1);
}

void MemTabModel::setAlignment(int align) {
    // Only 1 and 2 pick centre and right; any other value falls back to left. Every choice is also
    // centred vertically.
    Qt::Alignment a = Qt::AlignLeft;
    if (align == 1) a = Qt::AlignHCenter;
    if (align == 2) a = Qt::AlignRight;
    m_align = a | Qt::AlignVCenter;
    emit dataChanged(index(0, 0), index(kRowsPerBank - 1, dataColumns() - 1),
                     {Qt::TextAlignmentRole});
    emit headerDataChanged(Qt::Horizontal, 0, dataColumns() - 1);
}

void MemTabModel::gridRowsChanged(int top, int bottom) {
    // Out-of-range editor ranges are pinned to the bank, so top 0 and bottom 150 become rows
    // 1..100, and a bottom below top collapses to that single row.
    top = std::clamp(top, 1, kRowsPerBank);
    bottom = std::clamp(bottom, top, kRowsPerBank);
    emit dataChanged(index(top - 1, 0), index(bottom - 1, dataColumns() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

} // namespace zyr
