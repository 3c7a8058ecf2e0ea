/*
 * The search range editor dialog keeps a working copy of ten bank rows (`m_rows`) that the
 * controls write into through their signals, and `display` redraws every control from that copy.
 * The opening sequence, Read and Send run as coroutines on one TransferJob through `startRun`,
 * which disables the controls until `runFinished` redraws the rows. Apply and Ok first turn
 * reversed ranges round in `validate`, then write the copy into the BankStore. Every close reaches
 * `done`, and so `finish`, which stops a running job, updates the model flags when a model check
 * found another model, and closes the port.
 */
#include "search/ui/sevent.h"
#include "platform/qt/storetext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/centre.h"
#include "app/ui/icons.h"
#include "link/linksession.h"
#include "link/ui/linkports.h"
#include "link/ui/zyrcomm8.h"
#include "search/searchstages.h"
#include "store/searchsteps.h"
#include "store/textutil.h"

namespace zyr {

namespace {

const char* kTitle = "ZYR250";
const char* kPresetNote =
    "Preset Search ranges are stored in search.txt file.    You can edit search.txt and add "
    "your personal preset ranges.";

} // namespace

// The model starts from the caller's flags; a model check in Read or Send can replace it, and
// `finish` writes that back.
SEvent::SEvent(LinkSession& link, BankStore& store, const Setup& setup, const ComSettings& com,
               ModelFlags& flags, QWidget* parent)
    : QDialog(parent), m_store(store), m_flags(flags), m_model(modelFromFlags(flags)) {
    setObjectName("sevent");
    setWindowTitle("Search Events:");
    setModal(true);
    // modal without a close box: the buttons end the window
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_outcome.model = m_model;

    const TransferSettings settings = transferSettingsFrom(setup);
    m_ubc3300Support = settings.ubc3300Support;
    const LinkSettings line = linkSettingsFrom(com, setup);
    m_port = link.makePort(line.deviceName());
    // The job runs on `*m_port`, so the port must exist first and must outlive the job, which is
    // why the destructor resets the job explicitly.
    m_job = std::make_unique<TransferJob>(*m_port, link.clock(), store, line, settings,
                                          link.state(), m_model);

    m_presets = loadSearchPresets();
    m_rows = searchRowsOf(store);
    buildUi();
    // The observer's progress callback writes to `m_progress`, so this must come after `buildUi`.
    hookObserver();
    fillPresetLists();
    display();
    // Apply starts disabled; typing, a mode or step choice, a preset, Clear or Read turn it on.
    setApplyEnabled(false);
}

SEvent::~SEvent() {
    // The job goes before the port it runs on.
    m_job.reset();
}

bool SEvent::running() const {
    return m_job && m_job->running();
}

// ---- controls ------------------------------------------------------------------------------

void SEvent::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* captions[] = {
        "Start:", "End:", "Mode:", "Step:", "Alpha Tag (max. 16)", "Preset Search Ranges:"};
    // Captions fill columns 1..6; column 0 holds the bank numbers 1..10.
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(captions[c], this), 0, c + 1);

    // One validator is shared by all twenty limit fields. It admits only digits, dots and minus
    // signs and does not check the number's form.
    auto* limitKeys =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), this);
    // printable ASCII without the double quote
    auto* tagKeys = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x20\\x21\\x23-\\x7E]*")), this);

    for (int r = 0; r < 10; ++r) {
        RowControls& rc = m_row[r];
        const QString n = QString::number(r);
        grid->addWidget(new QLabel(QString::number(r + 1), this), r + 1, 0);

        rc.start = new QLineEdit(this);
        rc.start->setObjectName("start" + n);
        rc.end = new QLineEdit(this);
        rc.end->setObjectName("end" + n);
        for (QLineEdit* e : {rc.start, rc.end}) {
            e->setMaxLength(9);
            e->setValidator(limitKeys);
            e->setMinimumWidth(fontMetrics().horizontalAdvance("0000.00000") + 12);
            // `textEdited` fires only on user typing, not on `setText` from `displayRow`, so
            // redrawing never re-enables Apply or rewrites a row.
            connect(e, &QLineEdit::textEdited, this, [this] { edited(); });
        }
        rc.mode = new QComboBox(this);
        rc.mode->setObjectName("mode" + n);
        for (const char* m : kSearchModes)
            rc.mode->addItem(m);
        // The mode's list index is stored as text in field 2, and `displayRow` maps it back to an
        // index.
        connect(rc.mode, &QComboBox::activated, this, [this, r](int index) {
            m_rows[r][2] = std::to_string(index);
            edited();
        });
        rc.step = new QComboBox(this);
        rc.step->setObjectName("step" + n);
        // The step list is "-", the model's steps, then a blank entry, so index 0 stores "0", the
        // blank entry an empty field, and any other entry its step code.
        connect(rc.step, &QComboBox::activated, this, [this, r](int index) {
            const std::string text = toStore(m_row[r].step->itemText(index));
            // "-" is the code 0, the blank entry no step at all
            m_rows[r][3] = index == 0     ? "0"
                           : text.empty() ? std::string()
                                          : std::to_string(searchStepCode(text));
            edited();
        });
        rc.tag = new QLineEdit(this);
        rc.tag->setObjectName("tag" + n);
        rc.tag->setMaxLength(16);
        rc.tag->setValidator(tagKeys);
        rc.tag->setMinimumWidth(fontMetrics().horizontalAdvance("MMMMMMMMMMMMMMMM") * 3 / 4);
        rc.preset = new QComboBox(this);
        rc.preset->setObjectName("preset" + n);
        rc.preset->setMinimumWidth(260);
        connect(rc.preset, &QComboBox::activated, this,
                [this, r](int index) { presetChosen(r, index); });
        // Limit edits only update fields 0 and 1 here; the connection in the loop above already
        // enables Apply.
        connect(rc.start, &QLineEdit::textEdited, this,
                [this, r](const QString& t) { m_rows[r][0] = toStore(t); });
        connect(rc.end, &QLineEdit::textEdited, this,
                [this, r](const QString& t) { m_rows[r][1] = toStore(t); });
        connect(rc.tag, &QLineEdit::textEdited, this, [this, r](const QString& t) {
            m_rows[r][4] = toStore(t);
            edited();
        });

        grid->addWidget(rc.start, r + 1, 1);
        grid->addWidget(rc.end, r + 1, 2);
        grid->addWidget(rc.mode, r + 1, 3);
        grid->addWidget(rc.step, r + 1, 4);
        grid->addWidget(rc.tag, r + 1, 5);
        grid->addWidget(rc.preset, r + 1, 6);
    }
    root->addLayout(grid);

    auto* note = new QLabel(kPresetNote, this);
    note->setObjectName("presetNote");
    note->setWordWrap(true);
    root->addWidget(note);

    m_rangeNote = new QLabel(this);
    m_rangeNote->setObjectName("rangeNote");
    m_rangeNote->setWordWrap(true);
    root->addWidget(m_rangeNote);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    root->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    // Auto-default is off so that Enter in a line edit presses no button.
    auto button = [&](const char* text, const char* name, void (SEvent::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    m_clear = button("Clear", "clear", &SEvent::clearClicked);
    m_read = button("Read", "read", &SEvent::readClicked);
    m_send = button("Send", "send", &SEvent::sendClicked);
    m_read->setIcon(appIcon("scanner-read"));
    m_send->setIcon(appIcon("scanner-send"));
    buttons->addStretch();
    m_apply = button("Apply", "apply", &SEvent::applyClicked);
    m_ok = button("Ok", "ok", &SEvent::okClicked);
    // Cancel goes through `reject`, which reaches `done` and so `finish`.
    m_cancel = button("Cancel", "cancel", &SEvent::reject);
    root->addLayout(buttons);
}

void SEvent::hookObserver() {
    LinkObserver& o = m_job->transport().observer();
    // Progress is clamped to the bar's 0..100 range.
    o.progress = [this](int p) { m_progress->setValue(std::clamp(p, 0, 100)); };
    o.message = [this](const LinkMessage& m) { showLinkMessage(m); };
}

void SEvent::fillStepList(int r) {
    QComboBox* c = m_row[r].step;
    c->clear();
    // The list always has two entries beyond the model's steps; `displayRow` checks that count to
    // tell whether the list is current.
    c->addItem("-");
    for (const auto& s : searchStepList(m_model))
        c->addItem(fromStore(s));
    c->addItem(QString());
}

void SEvent::fillPresetLists() {
    // `m_listed` maps a combo entry to a preset, since index 0 is blank and unlisted presets are
    // skipped. With presets 0..3 and preset 1 unlisted it is {0, 2, 3}, so entry 2 selects preset
    // 2.
    m_listed.clear();
    for (int i = 0; i < static_cast<int>(m_presets.size()); ++i)
        if (presetListed(m_presets[i])) m_listed.push_back(i);
    for (auto& rc : m_row) {
        rc.preset->clear();
        rc.preset->addItem(QString());
        for (int i : m_listed)
            rc.preset->addItem(fromStore(presetListText(m_presets[i])));
    }
}

void SEvent::display() {
    for (int r = 0; r < 10; ++r)
        displayRow(r);
}

void SEvent::displayRow(int r) {
    RowControls& rc = m_row[r];
    const SearchBankRow& row = m_rows[r];
    rc.start->setText(fromStore(row[0]));
    rc.end->setText(fromStore(row[1]));
    rc.tag->setText(fromStore(row[4]));
    const std::int64_t mode = valInteger(row[2]);
    // A mode value outside 0..5, or text that is not a number as `valInteger` reads it, shows
    // index 0.
    rc.mode->setCurrentIndex(mode >= 0 && mode <= 5 ? static_cast<int>(mode) : 0);

    // The step list follows the model, which a model check may have changed.
    if (rc.step->count() != static_cast<int>(searchStepList(m_model).size()) + 2 ||
        rc.step->property("model").toInt() != static_cast<int>(m_model)) {
        fillStepList(r);
        rc.step->setProperty("model", static_cast<int>(m_model));
    }
    // With "0" the row shows "-"; a step the model's menu lists shows that line; anything else,
    // including an empty field, stays on the blank entry.
    int index = rc.step->count() - 1; // blank: no step, or one this model lacks
    if (trim(row[3]) == "0") {
        index = 0;
    } else if (const std::string shown = searchStepShown(row[3], m_model); !shown.empty()) {
        index = rc.step->findText(fromStore(shown));
    }
    rc.step->setCurrentIndex(index);
}

void SEvent::edited() {
    setApplyEnabled(true);
}

void SEvent::setApplyEnabled(bool on) {
    // The wish is remembered so that `setRunning(false)` can restore Apply after a sequence.
    m_applyWanted = on;
    m_apply->setEnabled(on && !running());
}

void SEvent::presetChosen(int r, int index) {
    // Index 0 is the blank entry and changes nothing.
    if (index < 1 || index > static_cast<int>(m_listed.size())) return;
    applyPresetToRow(m_rows[r], m_presets[m_listed[index - 1]], m_model);
    displayRow(r);
    edited();
}

void SEvent::validate() {
    // Ranges typed the wrong way round are turned round, and the window says which.
    QStringList turned;
    for (std::size_t b = 0; b < m_rows.size(); ++b) {
        // The typed texts are taken before `validateSearchRow` may swap the row's limits, so the
        // note can show both the old and the new order.
        const QString from = m_row[b].start->text(), to = m_row[b].end->text();
        if (validateSearchRow(m_rows[b]))
            turned << QString("Range %1\u2013%2 read as %3\u2013%4.")
                          .arg(from, to, fromStore(m_rows[b][0]), fromStore(m_rows[b][1]));
    }
    display();
    m_rangeNote->setText(turned.join(' '));
    // The label is cleared when nothing was turned, but the outcome keeps the last non-empty note.
    if (!turned.isEmpty()) m_outcome.rangeNote = m_rangeNote->text();
}

void SEvent::store() {
    storeSearchRows(m_store, m_rows);
    m_outcome.stored = true;
    // Once stored, Apply stays off until the next edit.
    setApplyEnabled(false);
}

// ---- buttons -------------------------------------------------------------------------------

void SEvent::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The opening sequence runs only on the first show; the zero timer starts it after the window
    // is on screen.
    if (m_activated) return;
    m_activated = true;
    centreOnScreen(this);
    QTimer::singleShot(0, this, &SEvent::activate);
}

void SEvent::activate() {
    startRun([this](TransferContext& c) { return openRun(c); });
}

Task<void> SEvent::openRun(TransferContext& c) {
    c.link.open(true);
    // The editor's opening sequence is chosen by the family of the model known when the window
    // opens.
    co_await searchEditorOpening(c.link, familyOf(m_model));
}

void SEvent::clearClicked() {
    for (auto& row : m_rows)
        for (int f = 0; f < 5; ++f)
            row[f].clear();
    display();
    edited();
}

void SEvent::readClicked() {
    startRun([this](TransferContext& c) { return readRun(c); });
}

Task<void> SEvent::readRun(TransferContext& c) {
    const auto found = co_await searchModelCheck(c.link, m_ubc3300Support);
    if (!found) {
        c.link.showMessage({kEditorNoScannerRead, {}, LinkMessage::Icon::Error});
        // After the error box the sequence ends by throwing; no bank is read.
        throw TransferRefused(kEditorNoScannerRead);
    }
    // The model is updated before reading, so the banks are decoded with the found model's step
    // menu, and `runFinished` redraws step lists for it.
    modelFound(*found);
    c.model = *found;
    // Only the wish is set: Apply stays disabled during the run and `setRunning(false)` enables
    // it.
    m_applyWanted = true; // the working copy is being replaced
    co_await readSearchBanks(c.link, m_model, m_rows);
}

void SEvent::sendClicked() {
    validate();
    // Reversed ranges are turned round first, and the sequence sends this snapshot of the rows
    // taken at the click.
    m_sendRows = m_rows;
    startRun([this](TransferContext& c) { return sendRun(c); });
}

Task<void> SEvent::sendRun(TransferContext& c) {
    const auto found = co_await searchModelCheck(c.link, m_ubc3300Support);
    if (!found) {
        c.link.showMessage({kEditorNoScannerSend, {}, LinkMessage::Icon::Error});
        throw TransferRefused(kEditorNoScannerSend);
    }
    modelFound(*found);
    c.model = *found;
    co_await sendSearchBanks(c.link, m_model, m_sendRows);
}

void SEvent::applyClicked() {
    validate();
    store();
}

void SEvent::okClicked() {
    validate();
    store();
    accept();
}

void SEvent::startRun(std::function<Task<void>(TransferContext&)> make) {
    // A click while a sequence runs is ignored.
    if (running()) return;
    setRunning(true);
    m_job->start(std::move(make), [this](const TransferResult&) { runFinished(); });
}

void SEvent::runFinished() {
    setRunning(false);
    // The bar is reset and the rows redrawn, so banks read from the receiver appear when the
    // sequence ends.
    m_progress->setValue(0);
    display();
}

void SEvent::setRunning(bool on) {
    for (auto& rc : m_row)
        for (QWidget* w :
             std::initializer_list<QWidget*>{rc.start, rc.end, rc.mode, rc.step, rc.tag, rc.preset})
            w->setEnabled(!on);
    // Cancel is left enabled, so a running sequence can be ended by closing the window, which
    // stops the job in `finish`.
    for (QPushButton* b : {m_clear, m_read, m_send, m_ok})
        b->setEnabled(!on);
    m_apply->setEnabled(m_applyWanted && !on);
}

void SEvent::modelFound(ReceiverModel m) {
    // Only a different model marks the outcome, and so updates the caller's flags in `finish`.
    if (m == m_model) return;
    m_model = m;
    m_outcome.modelChanged = true;
}

void SEvent::showLinkMessage(const LinkMessage& m) {
    showLinkMessageBox(this, m, kTitle);
}

void SEvent::finish() {
    // The guard makes the shutdown run once, however often `done` is reached.
    if (m_finished) return;
    m_finished = true;
    if (m_job->running()) m_job->stop();
    if (m_outcome.modelChanged) m_flags = flagsForModel(m_model);
    m_outcome.model = m_model;
    // Receive events are switched off before the port is closed.
    m_job->transport().setReceiveEvents(false);
    m_job->transport().close();
}

void SEvent::done(int r) {
    finish();
    QDialog::done(r);
}

SearchEditorResult openSearchEditor(QWidget* parent, LinkSession& link, BankStore& store,
                                    const Setup& setup, const ComSettings& com, ModelFlags& flags) {
    // The dialog lives on the stack; its outcome is copied out before it is destroyed.
    SEvent w(link, store, setup, com, flags, parent);
    w.exec();
    return w.outcome();
}

} // namespace zyr
