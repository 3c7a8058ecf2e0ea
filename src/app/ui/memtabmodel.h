#pragma once
// The table model behind the Memory Manager grid `memtabel`: the display texts of the shown
// bank, 100 channel rows by the data columns of the model's layout. Model row r is channel
// row r + 1; model column c is grid column c + 1 (the number column is the vertical header).
// The texts are the store's 8-bit (ISO-8859-1) strings; conversion to QString happens here.

#include "platform/qt/storetext.h"
#include <QAbstractTableModel>
#include <array>
#include <string>
#include <vector>

#include "app/grideditor.h"

namespace zyr {

class MemTabModel : public QAbstractTableModel, private GridEditorListener {
    Q_OBJECT
public:
    /// A view of `editor`'s cells; the editor owns them and its rules change them.
    explicit MemTabModel(GridEditor& editor, QObject* parent = nullptr);
    ~MemTabModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Lays the columns out for a model (header texts and count); clears every cell.
    void setLayout(bool layout785);
    bool layout785() const { return m_editor.layout785(); }
    /// Number of data columns (10 or 11).
    int dataColumns() const { return m_editor.dataColumns(); }
    /// Header text of grid column 1..N.
    const std::string& header(int col) const { return m_editor.header(col); }
    /// Field of grid column 1..N (0 when none).
    int fieldOfColumn(int col) const { return m_editor.fieldOfColumn(col); }
    /// Grid column (1..N) showing `field`, or 0.
    int columnOfField(int field) const { return m_editor.columnOfField(field); }

    /// First channel number shown (bank × 100); the vertical header shows it + row.
    void setBankBase(int base);
    /// Alignment setting "align": 0 left, 1 centre, 2 right (others left).
    void setAlignment(int align);

    /// Grid cell, rows 1..100, columns 1..N.
    const std::string& cell(int row, int col) const { return m_editor.cell(row, col); }
    const std::vector<std::string>& rowCells(int row) const { return m_editor.rowCells(row); }
    const GridText& gridText() const { return m_editor.grid(); }

private:
    void gridRowsChanged(int top, int bottom) override;

    GridEditor& m_editor;
    int m_bankBase = 0;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace zyr
