/*
 * Runs the "Export CSV data" dialog: radio buttons choose what to export, an optional CHIRP
 * checkbox changes the format of channel exports, and OK asks for a file, then writes the export
 * through fileio. The dialog closes only when the file was written.
 */
#include "fileio/ui/expcsvd.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "fileio/csvexport.h"

namespace zyr {

using namespace fileioui;

ExpCsvD::ExpCsvD(StoreAccess access, QWidget* parent)
    : QDialog(parent), m_access(std::move(access)) {
    setObjectName("expcsvd");
    setWindowTitle("Export CSV data");
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    // Slot 3 has no caption and gets no button, so the array indexes still match the export cases
    // 0, 1, 2, 4 and 5 in exportTo.
    const std::array<const char*, 6> captions = {"Export Current Bank",
                                                 "Export All Memory Banks",
                                                 "Export Search/Edge Data",
                                                 nullptr,
                                                 "Export Trunk Id's (current bank)",
                                                 "Export Trunk Id's (all banks)"};
    for (int i = 0; i < 6; ++i) {
        if (!captions[i]) continue;
        m_options[i] = new QRadioButton(captions[i]);
        m_options[i]->setObjectName(QString("Option3D1_%1").arg(i));
        lay->addWidget(m_options[i]);
    }
    m_chirp = new QCheckBox("Channels in CHIRP's generic CSV format (for other radios)");
    m_chirp->setObjectName("chkChirp");
    lay->addWidget(m_chirp);
    // The CHIRP box is enabled only for the two channel-bank options, indexes 0 and 1.
    const auto update = [this] { m_chirp->setEnabled(chosen() <= 1); };
    for (QRadioButton* b : m_options)
        if (b) connect(b, &QRadioButton::toggled, this, update);
    // The toggled signals are connected before a default is checked, so the initial check already
    // sets the CHIRP box state; an invalid current bank selects "all banks".
    if (m_access.store.currentBank >= 0 && m_access.store.currentBank <= kDummyBank)
        m_options[0]->setChecked(true);
    else
        m_options[1]->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = makeButton("cmdOk", "Ok");
    auto* cancel = makeButton("cmdCancel", "Cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ExpCsvD::accept);
    connect(cancel, &QPushButton::clicked, this, &ExpCsvD::reject);
    centreOnScreen(this);
}

// Returns the index of the checked button, skipping the empty slot 3, or 0 when none is checked.
int ExpCsvD::chosen() const {
    for (int i = 0; i < 6; ++i)
        if (m_options[i] && m_options[i]->isChecked()) return i;
    return 0;
}

bool ExpCsvD::exportTo(const QString& path) {
    const BankStore& s = m_access.store;
    const int current = s.currentBank;
    std::vector<int> all;
    for (int b = 0; b < kChannelBanks; ++b)
        all.push_back(b);
    // A CHIRP box left checked is ignored when a non-channel option is chosen.
    const bool chirp = m_chirp->isChecked() && chosen() <= 1;
    std::string text;
    switch (chosen()) {
    case 0:
        text =
            chirp ? fileio::exportChirpCsv(s, {current}) : fileio::exportChannelsCsv(s, {current});
        break;
    case 1:
        text = chirp ? fileio::exportChirpCsv(s, all) : fileio::exportChannelsCsv(s, all);
        break;
    case 2:
        text = fileio::exportSearchCsv(s);
        break;
    case 4:
        text = fileio::exportTrunkIdsCsv(s, {current});
        break;
    // Handles index 5, trunk IDs of all banks.
    default:
        text = fileio::exportTrunkIdsCsv(s, all);
        break;
    }
    std::string message;
    // The chosen path is passed through csvExportPath before writing, so the file actually written
    // may differ from the name the user chose.
    const auto target = fileio::csvExportPath(path.toStdString());
    if (!fileio::writeExportFile(target, text, message)) {
        m_tell(this, windowTitle(), fromStore(message));
        return false;
    }
    return true;
}

// Cancelling the file dialog or a failed write leaves this dialog open.
void ExpCsvD::accept() {
    const QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), "*.csv", "Comma Separated Files (*.csv)");
    if (path.isEmpty()) return;
    if (exportTo(path)) QDialog::accept();
}

} // namespace zyr
