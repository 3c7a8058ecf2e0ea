/*
 * Edits the store's active scan and search bank flags. The constructor shows each of the ten
 * values of a row as a check box, checked only when the value is 1. Only accept() writes the boxes
 * back as 1 or 0, so Cancel leaves the store unchanged.
 */
#include "app/ui/actbank.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "store/bankstore.h"

namespace zyr {

ActBank::ActBank(BankStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
    setObjectName("ACTBANK");
    setWindowTitle("Active Banks:");
    setModal(true);

    auto* grid = new QGridLayout;
    // Builds one grid row: caption in column 0, boxes for banks 1..10 in columns 1..10, All and
    // Clr in 11 and 12; boxes are named prefix_index, e.g. Check1_0 for scan bank 1.
    auto addRow = [&](int row, const QString& caption, const char* prefix,
                      std::array<QCheckBox*, 10>& boxes, const std::array<int, 10>& values,
                      const char* allName, const char* clrName) {
        auto* label = new QLabel(caption);
        grid->addWidget(label, row, 0);
        for (int i = 0; i < 10; ++i) {
            auto* c = new QCheckBox(QString::number(i + 1));
            c->setObjectName(QString("%1_%2").arg(prefix).arg(i));
            // Any value other than 1 shows unchecked and is written back as 0 on Ok.
            c->setChecked(values[i] == 1);
            grid->addWidget(c, row, i + 1);
            boxes[i] = c;
        }
        auto* all = new QPushButton("All");
        all->setObjectName(allName);
        auto* clr = new QPushButton("Clr");
        clr->setObjectName(clrName);
        for (QPushButton* b : {all, clr})
            b->setAutoDefault(false);
        grid->addWidget(all, row, 11);
        grid->addWidget(clr, row, 12);
        // boxes refers to the member array m_scan or m_search, so the capture stays valid after
        // addRow returns.
        connect(all, &QPushButton::clicked, this, [&boxes] {
            for (QCheckBox* c : boxes)
                c->setChecked(true);
        });
        connect(clr, &QPushButton::clicked, this, [&boxes] {
            for (QCheckBox* c : boxes)
                c->setChecked(false);
        });
    };
    addRow(0, "Scanbank:", "Check1", m_scan, store.activeScanBanks, "cmdScanAll", "cmdScanClr");
    addRow(1, "Searchbank:", "Check2", m_search, store.activeSearchBanks, "cmdSearchAll",
           "cmdSearchClr");

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ActBank::accept);
    connect(cancel, &QPushButton::clicked, this, &ActBank::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);

    centreOnScreen(this);
}

void ActBank::accept() {
    for (int i = 0; i < 10; ++i) {
        m_store.activeScanBanks[i] = m_scan[i]->isChecked() ? 1 : 0;
        m_store.activeSearchBanks[i] = m_search[i]->isChecked() ? 1 : 0;
    }
    QDialog::accept();
}

} // namespace zyr
