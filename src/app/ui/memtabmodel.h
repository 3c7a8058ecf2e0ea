#pragma once
// The table model behind the Memory Manager grid `memtabel`: the display texts of the shown
// bank, 100 channel rows by the data columns of the model's layout. Model row r is channel
// row r + 1; model column c is grid column c + 1 (the number column is the vertical header).
// The texts are the store's 8-bit (ISO-8859-1) strings; conversion to QString happens here.

#include <QAbstractTableModel>
#include "platform/qt/storetext.h"
#include <array>
#include <string>
#include <vector>

#include "store/bankstore.h"
#include "store/conversions.h"
#include "store/gridops.h"

namespace zyr {

class MemTabModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemTabModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Lays the columns out for a model (header texts and count); clears every cell.
    void setLayout(bool layout785);
    bool layout785() const { return m_layout785; }
    /// Number of data columns (10 or 11).
    int dataColumns() const { return static_cast<int>(m_headers.size()) - 1; }
    /// Header text of grid column 1..N.
    const std::string& header(int col) const { return m_headers[col]; }
    /// Field vocabulary index of grid column 1..N (0 when none).
    int fieldOfColumn(int col) const;
    /// Grid column (1..N) showing `field`, or 0.
    int columnOfField(int field) const;

    /// First channel number shown (bank × 100); the vertical header shows it + row.
    void setBankBase(int base);
    /// Alignment setting "align": 0 left, 1 centre, 2 right (others left).
    void setAlignment(int align);

    /// Grid cell, rows 1..100, columns 1..N.
    const std::string& cell(int row, int col) const { return m_cells[row][col]; }
    /// Sets a cell and announces the change (no-op when equal).
    void setCell(int row, int col, const std::string& text);
    /// Whole row of display texts (index 0 unused).
    const std::vector<std::string>& rowCells(int row) const { return m_cells[row]; }
    /// Replaces a whole row (index 0 unused) and announces it.
    void setRowCells(int row, const std::vector<std::string>& cells);
    /// The cells as the grid operations take them ([row 0..100][column 0..N]).
    const GridText& gridText() const { return m_cells; }
    /// Runs a grid operation on the cells and announces the change.
    template <typename F> auto editGrid(F&& f) {
        struct Announce {
            MemTabModel* m;
            ~Announce() { m->announceAll(); }
        } announce{this};
        return f(m_cells);
    }
    void announceAll();

    /// Store -> grid for one bank.
    void showBank(const BankStore& store, int bank, const DisplayContext& ctx);
    /// Grid -> store for one bank (with the commit normalisation).
    void commitBank(BankStore& store, int bank, const DisplayContext& ctx) const;

private:
    bool m_layout785 = false;
    int m_bankBase = 0;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<std::string> m_headers;
    GridText m_cells;
};

} // namespace zyr
