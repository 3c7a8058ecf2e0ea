/*
 * The search range extender dialog shows the presets in a read-only grid and runs its opening,
 * preset programming and key sequences as detached coroutines on its own Transport. `m_running`
 * lets one sequence run at a time: double clicks and key presses are refused while it is set. The
 * shared `m_alive` flag makes a completion callback that arrives after the dialog is gone do
 * nothing. Closing stops a running sequence, switches events off and closes the port.
 */
#include "search/ui/sextend.h"
#include "platform/qt/storetext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/centre.h"
#include "link/linksession.h"
#include "link/ui/linkports.h"
#include "link/ui/zyrcomm8.h"
#include "search/searchstages.h"

namespace zyr {

namespace {

const char* kTitle = "ZYR250";
const char* kNote =
    "Use double click to select search range. Bank 10 is used for extended search. Extended "
    "Search ranges are stored in search.txt file.";
// The grid always has the maximum preset count in rows; rows past the loaded presets show only
// their number.
constexpr int kRows = kMaxSearchPresets;

// Column widths are given in twips; 15 twips make a pixel at 96 dpi.
int twips(int t) {
    // Integer division: 2500 twips give 166 pixels.
    return t / 15;
}

} // namespace

SExtend::SExtend(LinkSession& link, const Setup& setup, const ComSettings& com, QWidget* parent)
    : QDialog(parent), m_alive(std::make_shared<bool>(true)) {
    setObjectName("sextend");
    setWindowTitle("Search Range Extender");
    setModal(true);
    const LinkSettings line = linkSettingsFrom(com, setup);
    m_port = link.makePort(line.deviceName());
    m_link = std::make_unique<Transport>(*m_port, link.clock(), line);
    m_link->observer().message = [this](const LinkMessage& m) { showLinkMessage(m); };
    m_presets = loadSearchPresets();
    buildUi();
    fillGrid();
}

SExtend::~SExtend() {
    *m_alive = false;
    if (m_running) m_link->stop();
    m_link->close();
    m_link.reset();
}

void SExtend::buildUi() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_grid = new QTableWidget(kRows, 6, this);
    m_grid->setObjectName("grid");
    m_grid->setHorizontalHeaderLabels({"", "Start", "End", "Mode", "Step", "Tag"});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Cells are read-only and one whole row is selected; a double click on any cell programs that
    // row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { programRow(row); });
    left->addWidget(m_grid);
    auto* note = new QLabel(kNote, this);
    note->setObjectName("note");
    note->setWordWrap(true);
    left->addWidget(note);
    root->addLayout(left);

    auto* controls = new QGroupBox("Scanner Controls:", this);
    controls->setObjectName("scannerControls");
    auto* cv = new QVBoxLayout(controls);
    // Each entry gives a button its caption, object name and key command; UP and DOWN are created
    // hidden.
    const struct {
        const char* text;
        const char* name;
        const char* command;
        bool visible;
    } keys[] = {
        {"SRCH", "srch", "KEY09", true},
        {"HOLD", "hold", "KEY07", true},
        {"LockOut", "lockOut", "KEY06", true},
        {"Clear All Lockout", "clearLockout", "KEY06H", true},
        {"UP", "up", "KEY07H", false},
        {"DOWN", "down", "KEY08H", false},
    };
    for (const auto& k : keys) {
        auto* b = new QPushButton(k.text, controls);
        b->setObjectName(k.name);
        b->setAutoDefault(false);
        b->setVisible(k.visible);
        // The command is captured as a pointer to its string literal, which lives for the whole
        // program.
        const char* command = k.command;
        connect(b, &QPushButton::clicked, this, [this, command] { key(command); });
        cv->addWidget(b);
    }
    cv->addStretch();
    root->addWidget(controls);
}

void SExtend::fillGrid() {
    for (int r = 0; r < kRows; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        m_grid->setItem(r, 0, number);
        if (r >= static_cast<int>(m_presets.size())) continue;
        const SearchPreset& p = m_presets[r];
        const std::string cells[] = {p.start, p.end, p.mode, p.step, p.tag};
        for (int c = 0; c < 5; ++c)
            m_grid->setItem(r, c + 1, new QTableWidgetItem(fromStore(cells[c])));
    }
    // The columns' widths in twips, widened where the font needs more room.
    const int widths[] = {500, 1000, 1000, 500, 500, 2500};
    // Columns are first sized to their contents, then each takes the larger of its twips width and
    // its content width plus 4; a tag column needing 180 pixels gets 184 instead of 166.
    m_grid->resizeColumnsToContents();
    int total = 0;
    for (int c = 0; c < 6; ++c) {
        m_grid->setColumnWidth(c, std::max(twips(widths[c]), m_grid->columnWidth(c) + 4));
        total += m_grid->columnWidth(c);
    }
    m_grid->setMinimumSize(total + 40, 360);
}

void SExtend::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_activated) return;
    m_activated = true;
    centreOnScreen(this);
    QTimer::singleShot(0, this, [this] {
        // The port is opened and the opening sequence started after the window is shown; while it
        // runs, double clicks and keys are refused.
        m_link->open(true);
        run(searchExtenderOpening(*m_link));
    });
}

void SExtend::run(Task<void> task) {
    m_running = true;
    m_link->arm();
    std::weak_ptr<bool> alive = m_alive;
    startDetached(std::move(task), [this, alive](std::exception_ptr) {
        // STOP on closing ends a sequence early; nothing else is left to do then.
        if (alive.expired() || !*alive.lock()) return;
        m_running = false;
    });
}

bool SExtend::programRow(int row) {
    // Refused while a sequence runs, or for a row past the loaded presets.
    if (m_running || row < 0 || row >= static_cast<int>(m_presets.size())) return false;
    run(programExtendedSearch(*m_link, m_presets[row]));
    return true;
}

void SExtend::key(const char* command) {
    // While a range is being programmed a key would answer "OK" among the programming's own
    // replies (and press itself into its menu walk): the press is not taken then.
    if (m_running) return;
    run(extenderKey(*m_link, command));
}

void SExtend::showLinkMessage(const LinkMessage& m) {
    showLinkMessageBox(this, m, kTitle);
}

void SExtend::done(int r) {
    // A running sequence is stopped before the port is closed.
    if (m_running) m_link->stop();
    m_link->setReceiveEvents(false);
    m_link->close();
    QDialog::done(r);
}

void openSearchExtender(QWidget* parent, LinkSession& link, const Setup& setup,
                        const ComSettings& com) {
    // `exec` returns when the dialog closes; the destructor then releases the link.
    SExtend w(link, setup, com, parent);
    w.exec();
}

} // namespace zyr
