/*
 * Builds a modal dialog of seven rows that edits a caller-owned DefaultChannelData in place. Each
 * row is a tick box and a list (Off/On, or delays for row 1). The constructor copies `enabled` and
 * `values` into the widgets and keeps each row's pair in `m_checks` and `m_lists`. `accept` copies
 * them back before closing, so Cancel leaves the data untouched.
 */
#include "app/ui/defdata.h"
#include "app/ui/centre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zyr {

// Only a reference to `defaults` is kept, so the caller's object must outlive the dialog.
DefData::DefData(DefaultChannelData& defaults, ReceiverModel model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_data(defaults) {
    setObjectName("defdata");
    setWindowTitle("Default data per channel:");
    setModal(true);

    const bool layout785 = isLayout785(model);
    static const char* const captions[7] = {"Trunk:",   "Delay Time:", "Beep Alert:", "PL/DPL",
                                            "Lockout:", "Attenuator:", "Record Out:"};
    const QStringList onOff{"Off", "On"};
    // The delay list depends on the model. For example, a stored value of 4 selects "Inf." in the
    // eight-item list, but it is out of range in the two-item list, so that list shows no
    // selection.
    const QStringList delays = layout785
                                   ? QStringList{"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"}
                                   : QStringList{"None", "2"};

    auto* grid = new QGridLayout;
    int row = 0;
    for (int i = 0; i < 7; ++i) {
        auto* check = new QCheckBox(captions[i]);
        check->setObjectName(QString("Check1_%1").arg(i));
        auto* list = new QComboBox;
        list->setObjectName(QString("Combo1_%1").arg(i));
        list->addItems(i == 1 ? delays : onOff);
        // The list is cleared first so that a value outside the list shows empty rather than the
        // first item.
        list->setCurrentIndex(-1);
        // A stored value outside the list leaves the list without a selection.
        if (m_data.values[i] >= 0 && m_data.values[i] < list->count())
            list->setCurrentIndex(m_data.values[i]);
        // Only exactly 1 ticks the box. Any other stored value shows unticked and is written back
        // as 0 on OK.
        check->setChecked(m_data.enabled[i] == 1);
        grid->addWidget(check, row, 0);
        grid->addWidget(list, row, 1);
        ++row;
        // The PL/DPL default is never applied, so its row is not offered; "Record Out:"
        // exists only where the model has a record output.
        if (i == 3 || (i == 6 && !layout785)) {
            check->hide();
            list->hide();
        }
        m_checks[i] = check;
        m_lists[i] = list;
    }

    auto* ok = new QPushButton("OK");
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &DefData::accept);
    connect(cancel, &QPushButton::clicked, this, &DefData::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);

    centreOnScreen(this);
}

// Every row is written back, hidden ones included. Each tick becomes 1 or 0. A list with no
// selection keeps the old stored value instead of writing -1.
void DefData::accept() {
    for (int i = 0; i < 7; ++i) {
        m_data.enabled[i] = m_checks[i]->isChecked() ? 1 : 0;
        if (m_lists[i]->currentIndex() >= 0) m_data.values[i] = m_lists[i]->currentIndex();
    }
    QDialog::accept();
}

} // namespace zyr
