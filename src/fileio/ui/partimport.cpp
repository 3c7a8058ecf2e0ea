/*
 * Runs the bank import dialog shared by the import windows. build() lays out the viewer, the
 * source and destination option groups and the button row, and wires the buttons to the choose,
 * apply and import methods. A subclass reads the file, fills the viewer, makes the import plans
 * and words the override question through the virtual hooks, and must call build() from its own
 * constructor. Loading a file sets m_loaded, which apply() and importAll() need before they change
 * the store through applyPlan. m_dstBank is -1 until a destination is chosen, and apply() and
 * accept() both check for that.
 */
#include "fileio/ui/partimport.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "store/textutil.h"

namespace zyr {

using namespace fileioui;

// Only the title and modality are set here. The widgets come later from build(), because build()
// calls the virtual destinationInUse; called from this constructor, that would reach the base
// version.
PartImportWindow::PartImportWindow(StoreAccess access, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_access(std::move(access)), m_texts(texts) {
    setWindowTitle(texts.caption);
    setModal(true);
}

void PartImportWindow::build() {
    auto* top = new QHBoxLayout;
    m_viewer = new QTableWidget(0, 0);
    m_viewer->setObjectName("grdView");
    m_viewer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_viewer->setMinimumSize(560, 360);
    top->addWidget(m_viewer, 1);

    auto* side = new QVBoxLayout;
    auto* srcBox = new QGroupBox(m_texts.sourceTitle);
    auto* srcLay = new QGridLayout(srcBox);
    // Source options fill a grid five to a column, so option 7 goes to row 2, column 1.
    for (int i = 0; i < m_texts.sources; ++i) {
        auto* b = new QRadioButton;
        b->setObjectName(QString("optSource_%1").arg(i));
        srcLay->addWidget(b, i % 5, i / 5);
        connect(b, &QRadioButton::clicked, this, [this, i] { chooseSource(i); });
        m_src.append(b);
    }
    side->addWidget(srcBox);
    auto* dstBox = new QGroupBox("Into bank:");
    auto* dstLay = new QGridLayout(dstBox);
    // There is one option per bank plus Dummy at kDummyBank, six to a column. Dummy is created
    // even when hidden, so m_dst can always be indexed by any bank number up to kDummyBank.
    for (int i = 0; i <= kDummyBank; ++i) {
        auto* b = new QRadioButton;
        b->setObjectName(QString("optDest_%1").arg(i));
        dstLay->addWidget(b, i % 6, i / 6);
        connect(b, &QRadioButton::clicked, this, [this, i] { chooseDestination(i); });
        if (i == kDummyBank && !m_texts.dummy) b->hide();
        m_dst.append(b);
    }
    side->addWidget(dstBox);
    m_note = new QLabel(m_texts.note);
    m_note->setObjectName("lblNote");
    m_note->setStyleSheet("color: red");
    m_note->setWordWrap(true);
    m_note->setVisible(false);
    side->addWidget(m_note);
    auto* help = new QLabel(m_texts.help);
    help->setWordWrap(true);
    side->addWidget(help);
    side->addStretch();
    top->addLayout(side);

    auto* buttons = new QHBoxLayout;
    // The Names button exists only in the MEM windows. Otherwise m_names stays null and
    // toggleNames is never connected.
    if (m_texts.memWindow) {
        m_names = makeButton("cmdNames", "Names");
        buttons->addWidget(m_names);
        connect(m_names, &QPushButton::clicked, this, &PartImportWindow::toggleNames);
    }
    buttons->addStretch();
    m_apply = makeButton("cmdApply", "Apply");
    // Apply starts disabled. Choosing a destination enables it, and so does choosing a source when
    // sourceEnablesApply is set.
    m_apply->setEnabled(false);
    auto* all = makeButton("cmdAll", "Import All banks");
    auto* ok = makeButton("cmdOk", "Ok");
    auto* cancel = makeButton("cmdCancel", "Cancel");
    for (QPushButton* b : {m_apply, all, ok, cancel})
        buttons->addWidget(b);
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(all, &QPushButton::clicked, this, &PartImportWindow::importAll);
    connect(ok, &QPushButton::clicked, this, &PartImportWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &PartImportWindow::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    // With prefix "Bank " and exactly eight sources the options are lettered, so option 2 reads
    // "Bank C". Any other setup numbers them from 1, as in "Bank 3".
    for (int i = 0; i < m_texts.sources; ++i)
        m_src[i]->setText(QString("%1%2")
                              .arg(m_texts.sourcePrefix)
                              .arg(m_texts.sourcePrefix == "Bank " && m_texts.sources == 8
                                       ? QString(QChar('A' + i))
                                       : QString::number(i + 1)));
    // setChecked does not emit clicked. This marks the first source (m_srcBank is already 0)
    // without calling chooseSource, so Apply stays disabled.
    if (m_texts.sourceEnablesApply && !m_src.isEmpty()) m_src[0]->setChecked(true);
    // Destination captions and red marks depend on the store. They are set here and set again
    // after each Apply.
    refreshDestinations();
    centreOnScreen(this);
}

bool PartImportWindow::destinationInUse(int dst) const {
    return fileio::bankHasChannels(m_access.store, dst);
}

void PartImportWindow::refreshDestinations() {
    bool anyRed = false;
    for (int i = 0; i <= kDummyBank; ++i) {
        QString caption =
            i == kDummyBank
                ? QString("Dummy")
                : QString("%1: %2").arg(i + 1).arg(fromStore(trimLeft(m_access.store.bankTags[i])));
        m_dst[i]->setText(caption);
        // A bank holding data is red. The Dummy entry is red only when it is offered.
        const bool red = destinationInUse(i) && (m_texts.dummy || i < kDummyBank);
        m_dst[i]->setStyleSheet(red ? "color: red" : "");
        // chooseDestination reads this property back to decide whether the note applies to the
        // chosen bank.
        m_dst[i]->setProperty("notEmpty", red);
        anyRed = anyRed || red;
    }
    // The note shows while any bank is red. Choosing a destination then narrows it to that bank
    // alone.
    if (m_texts.memWindow) m_note->setVisible(anyRed);
}

bool PartImportWindow::chooseFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, windowTitle(), QString(), m_texts.filter);
    if (path.isEmpty()) return false;
    // A name without the file type's extension loads nothing; the window stays open empty.
    if (!path.contains("." + m_texts.extension.toUpper()) &&
        !path.contains("." + m_texts.extension.toLower()))
        return true;
    loadFile(path);
    return true;
}

bool PartImportWindow::loadFile(const QString& path) {
    QString message;
    // The viewer and m_loaded are reset first. A failed read then leaves an empty viewer, and
    // Apply and Import All change nothing.
    m_loaded = false;
    m_viewer->clear();
    m_viewer->setRowCount(0);
    m_viewer->setColumnCount(0);
    if (!readSource(path, message)) {
        m_tell(this, windowTitle(), message);
        return false;
    }
    // A file that can be read may still bring a message; it is shown before the viewer is filled.
    if (!message.isEmpty()) m_tell(this, windowTitle(), message);
    m_loaded = true;
    fillViewer(m_viewer);
    return true;
}

void PartImportWindow::chooseSource(int index) {
    // Indexes outside the source options are ignored, and m_srcBank keeps its old value.
    if (index < 0 || index >= m_src.size()) return;
    m_srcBank = index;
    m_src[index]->setChecked(true);
    if (m_texts.sourceEnablesApply) m_apply->setEnabled(true);
}

void PartImportWindow::chooseDestination(int index) {
    if (index < 0 || index > kDummyBank) return;
    m_dstBank = index;
    m_dst[index]->setChecked(true);
    m_apply->setEnabled(true);
    if (m_texts.memWindow) m_note->setVisible(m_dst[index]->property("notEmpty").toBool());
}

void PartImportWindow::showSkips(const fileio::SkipList& skips) {
    const QString t = skipText(skips);
    if (!t.isEmpty()) m_tell(this, windowTitle(), "Not imported:\n" + t);
}

bool PartImportWindow::apply() {
    // With no destination it beeps, says so, and sets m_noDestination so that accept() in a MEM
    // window keeps the dialog open.
    if (m_dstBank < 0) {
        QApplication::beep();
        m_tell(this, windowTitle(), "Select destination bank.");
        m_noDestination = true;
        return false;
    }
    m_noDestination = false;
    // The destination is checked before the load state. Without a loaded file it returns false and
    // shows nothing.
    if (!m_loaded) return false;
    // Answering No leaves the store, the Apply button and the marks as they were.
    if (destinationInUse(m_dstBank) && !m_ask(this, "Override?", overrideText(m_dstBank)))
        return false;
    const fileio::ImportPlan plan = planFor(m_srcBank, m_dstBank);
    applyPlan(m_access, plan, toStore(windowTitle()));
    showSkips(plan.skipped);
    // Apply stays disabled until the next choice. The marks are refreshed because the destination
    // now holds the imported data.
    m_apply->setEnabled(false);
    refreshDestinations();
    return true;
}

void PartImportWindow::importAll() {
    // The dialog closes as accepted even when no file was loaded and nothing was imported.
    if (m_loaded) {
        const fileio::ImportPlan plan = planAll();
        applyPlan(m_access, plan, toStore(windowTitle()));
        showSkips(plan.skipped);
    }
    done(QDialog::Accepted);
}

void PartImportWindow::accept() {
    // The MEM windows' Ok without a destination says so and stays open.
    if (m_apply->isEnabled() || (m_texts.memWindow && m_dstBank < 0)) apply();
    if (m_texts.memWindow && m_noDestination) return;
    QDialog::accept();
}

void PartImportWindow::toggleNames() {
    m_showNames = !m_showNames;
    m_names->setText(m_showNames ? "Default" : "Names");
    // The names view shows each source as "1: tag" using sourceTag. The default view shows "Bank
    // 1", always numbered.
    for (int i = 0; i < m_src.size(); ++i)
        m_src[i]->setText(m_showNames ? QString("%1: %2").arg(i + 1).arg(sourceTag(i))
                                      : QString("Bank %1").arg(i + 1));
}

} // namespace zyr
