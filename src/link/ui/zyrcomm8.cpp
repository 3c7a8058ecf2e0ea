/*
 * Implements the channel read/send window: it turns the stored set-up into link and transfer
 * settings, builds the Communication, Options and Data controls, and runs a TransferJob on a port
 * from the link session. Showing the window queues activate(), which runs the activation sequence
 * and enables the options and the Read or Send button only after that sequence ends. Every click
 * goes through startRun, which turns round a reversed range, copies the selection into the job's
 * context and starts the job. runFinished closes the window after a completed read or send.
 * finish(), reached through done(), stops the job, applies names and model changes and closes the
 * port.
 */
#include "link/ui/zyrcomm8.h"
#include "platform/qt/storetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "app/ui/icons.h"
#include "link/autodetect.h"
#include "link/linksession.h"
#include "link/linktexts.h"
#include "link/readpipeline.h"
#include "link/sendpipeline.h"
#include "link/ui/linkports.h"

namespace zyr {

namespace {

const char* kTitle = "ZYR250";

// A bank is empty when rows 1..kRowsPerBank are all empty; the loop stops at the first row that is
// not.
bool bankIsEmpty(const BankStore& s, int bank) {
    for (int r = 1; r <= kRowsPerBank; ++r)
        if (!s.isEmptyRow(bank, r)) return false;
    return true;
}

} // namespace

// Each non-zero set-up field becomes true; option8 and option10 pass through unchanged. Advanced
// upload comes from khz9 and its automatic form from option2, and UBC3300 support comes from the
// kUbc3300Support constant rather than from the set-up.
TransferSettings transferSettingsFrom(const Setup& s) {
    TransferSettings t;
    t.synctagsr = s.synctagsr != 0;
    t.synctagst = s.synctagst != 0;
    t.linkbank = s.linkbank != 0;
    t.expert = s.expert != 0;
    t.delid = s.delid != 0;
    t.textra = s.textra != 0;
    t.option8 = s.option8;
    t.option10 = s.option10;
    t.advancedUpload = s.khz9 != 0;
    t.autoAdvancedUpload = s.option2 != 0;
    t.ubc3300Support = kUbc3300Support;
    return t;
}

// Copies the port, device, speed, USB flag, pacing and the three delays, then returns the
// normalised() copy, so every window gets the same adjusted values.
LinkSettings linkSettingsFrom(const ComSettings& com, const Setup& setup) {
    LinkSettings l;
    l.port = com.port;
    l.device = com.device;
    l.baud = com.baud;
    l.usbc = com.usbc != 0;
    l.paceByReply = com.paceByReply;
    l.delay1 = setup.delay1;
    l.delay2 = setup.delay2;
    l.delay3 = setup.delay3;
    return l.normalised();
}

// ---- window ------------------------------------------------------------------------------

ZyrComm8::ZyrComm8(LinkSession& link, TransferDirection dir, BankStore& store, Setup& setup,
                   const ComSettings& com, ModelFlags& flags, QWidget* parent)
    : QDialog(parent), m_dir(dir), m_store(store), m_setup(setup), m_flags(flags) {
    setObjectName("zyrcomm8");
    setWindowTitle(dir == TransferDirection::Read ? linktext::kCaptionRead
                                                  : linktext::kCaptionSend);
    setModal(true);
    // The outcome's model starts from the current flags; finish() replaces it with the model the
    // context ended with.
    m_outcome.model = modelFromFlags(flags);

    const LinkSettings settings = linkSettingsFrom(com, setup);
    // The job runs on this port, so the port is made first; the destructor releases the job before
    // it.
    m_port = link.makePort(settings.deviceName());
    m_job = std::make_unique<TransferJob>(*m_port, link.clock(), store, settings,
                                          transferSettingsFrom(setup), link.state(),
                                          modelFromFlags(flags));
    // The widgets must exist before hookObserver, whose callbacks write into them.
    buildUi();
    hookObserver();
}

ZyrComm8::~ZyrComm8() {
    // The job goes before the port it runs on.
    m_job.reset();
    // Restores the cursor if a run was still showing the hourglass when the window went away.
    setBusy(false);
}

void ZyrComm8::buildUi() {
    auto* root = new QVBoxLayout(this);

    // communication: progress, status, channel and "Data:" boxes, STOP, delay
    m_comm = new QGroupBox("Communication:", this);
    m_comm->setObjectName("commFrame");
    auto* cg = new QGridLayout(m_comm);
    m_progress = new QProgressBar(m_comm);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    cg->addWidget(m_progress, 0, 0, 1, 4);
    m_status = new QLabel(linktext::kNoData, m_comm);
    m_status->setObjectName("status");
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumWidth(360);
    // Four extra pixels leave room for the sunken panel frame.
    m_status->setMinimumHeight(m_status->sizeHint().height() + 4);
    cg->addWidget(m_status, 1, 0, 1, 4);
    m_channelBox = new QLineEdit(m_comm);
    m_channelBox->setObjectName("channelBox");
    m_channelBox->setReadOnly(true);
    m_channelBox->setMaximumWidth(70);
    m_channelBox->setAlignment(Qt::AlignCenter);
    cg->addWidget(m_channelBox, 2, 0);
    cg->addWidget(new QLabel("Data:", m_comm), 2, 1, Qt::AlignRight);
    m_dataBox = new QLineEdit(m_comm);
    m_dataBox->setObjectName("dataBox");
    m_dataBox->setReadOnly(true);
    m_dataBox->setMaximumWidth(70);
    m_dataBox->setAlignment(Qt::AlignCenter);
    cg->addWidget(m_dataBox, 2, 2);
    m_stop = new QPushButton("STOP", m_comm);
    m_stop->setObjectName("stop");
    m_stop->setStyleSheet("QPushButton { background-color: #d01010; color: white; "
                          "font-weight: bold; padding: 4px 16px; }");
    connect(m_stop, &QPushButton::clicked, this, &ZyrComm8::stopClicked);
    cg->addWidget(m_stop, 2, 3, Qt::AlignRight);

    // "Delay:" at 19200 baud and above
    m_delayRow = new QWidget(m_comm);
    auto* dl = new QHBoxLayout(m_delayRow);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel("Delay:", m_delayRow));
    m_delaySlider = new QSlider(Qt::Horizontal, m_delayRow);
    m_delaySlider->setObjectName("delaySlider");
    m_delaySlider->setRange(25, 250);
    m_delaySlider->setMinimumWidth(160);
    dl->addWidget(m_delaySlider, 1);
    m_delayText = new QLabel(m_delayRow);
    m_delayText->setObjectName("delayText");
    m_delayText->setMinimumWidth(m_delayText->fontMetrics().horizontalAdvance("1000 mS.") + 6);
    dl->addWidget(m_delayText);
    auto* def = new QPushButton("Default", m_delayRow);
    def->setObjectName("delayDefault");
    dl->addWidget(def);
    cg->addWidget(m_delayRow, 3, 0, 1, 4);
    // The slider only covers 25..250, but the stored delay may lie outside it. The slider is
    // clamped with its signal blocked, and setDelay gets the unclamped value: a stored 300 puts
    // the slider at 250 while the transport keeps 300.
    const int d1 = m_job->transport().delay1();
    {
        const QSignalBlocker block(m_delaySlider);
        m_delaySlider->setValue(std::clamp(d1, 25, 250));
    }
    setDelay(d1);
    connect(m_delaySlider, &QSlider::valueChanged, this, &ZyrComm8::setDelay);
    // setValue calls setDelay through the signal only when the value changes; the explicit call
    // covers a slider that already shows 100.
    connect(def, &QPushButton::clicked, this, [this] {
        m_delaySlider->setValue(100);
        setDelay(100);
    });
    // The delay row appears only at 19200 baud and above, so at 9600 it is hidden.
    m_delayRow->setVisible(m_job->transport().settings().baud >= 19200);
    root->addWidget(m_comm);

    // options
    m_options = new QGroupBox("Options:", this);
    m_options->setObjectName("optionsFrame");
    auto* og = new QGridLayout(m_options);
    m_allBanks = new QRadioButton("All Banks", m_options);
    m_allBanks->setObjectName("allBanks");
    m_singleBank = new QRadioButton("Single Bank:", m_options);
    m_singleBank->setObjectName("singleBank");
    m_channelRange = new QRadioButton("Channel Range:", m_options);
    m_channelRange->setObjectName("channelRange");
    og->addWidget(m_allBanks, 0, 0);
    og->addWidget(m_singleBank, 1, 0, Qt::AlignTop);
    m_bankList = new QListWidget(m_options);
    m_bankList->setObjectName("bankList");
    m_bankList->setMinimumWidth(260);
    // Tall enough to show all ten bank rows without scrolling.
    m_bankList->setFixedHeight(m_bankList->fontMetrics().height() * 10 + 12); // all ten banks
    og->addWidget(m_bankList, 1, 1, 1, 4);
    og->addWidget(m_channelRange, 2, 0);
    // Digits, dots and minus signs of any length, cut to four characters by setMaxLength; the
    // range text is passed on raw in selection().
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9.\\-]*"), this);
    m_rangeStart = new QLineEdit("1", m_options);
    m_rangeStart->setObjectName("rangeStart");
    m_rangeEnd = new QLineEdit("1000", m_options);
    m_rangeEnd->setObjectName("rangeEnd");
    for (QLineEdit* e : {m_rangeStart, m_rangeEnd}) {
        e->setMaxLength(4);
        e->setValidator(digits);
        e->setMaximumWidth(60);
    }
    og->addWidget(new QLabel("Start:", m_options), 2, 1, Qt::AlignRight);
    og->addWidget(m_rangeStart, 2, 2);
    og->addWidget(new QLabel("End:", m_options), 2, 3, Qt::AlignRight);
    og->addWidget(m_rangeEnd, 2, 4);
    // Only the radio being checked calls optionChosen, so each change of choice runs it once, not
    // twice.
    for (QRadioButton* r : {m_allBanks, m_singleBank, m_channelRange})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) optionChosen();
        });

    // data sets
    auto* dataSets = new QGroupBox("Data:", m_options);
    dataSets->setObjectName("dataFrame");
    auto* dg = new QGridLayout(dataSets);
    m_all = new QCheckBox("All", dataSets);
    m_all->setObjectName("allData");
    m_frequencies = new QCheckBox("Frequencies", dataSets);
    m_frequencies->setObjectName("frequencies");
    m_frequencies->setChecked(true);
    m_trunkIds = new QCheckBox("Trunk Id's", dataSets);
    m_trunkIds->setObjectName("trunkIds");
    m_trunkBankSettings = new QCheckBox("Trunk Bank Settings", dataSets);
    m_trunkBankSettings->setObjectName("trunkBankSettings");
    m_searchEvents = new QCheckBox("Search Events", dataSets);
    m_searchEvents->setObjectName("searchEvents");
    dg->addWidget(m_frequencies, 0, 0);
    dg->addWidget(m_trunkIds, 0, 1);
    dg->addWidget(m_all, 0, 2);
    dg->addWidget(m_trunkBankSettings, 1, 0);
    dg->addWidget(m_searchEvents, 1, 1);
    connect(m_all, &QCheckBox::clicked, this, &ZyrComm8::allClicked);
    og->addWidget(dataSets, 3, 0, 1, 5);

    // Stages another part of the program has not provided are not offered.
    const TransferStages& st = transferStages();
    const bool read = m_dir == TransferDirection::Read;
    m_trunkIds->setEnabled(read ? bool(st.readTrunkIds) : bool(st.sendTrunkIds));
    m_trunkBankSettings->setEnabled(read ? bool(st.readTrunkBankSettings)
                                         : bool(st.sendTrunkBankSettings));
    m_searchEvents->setEnabled(read ? bool(st.readSearchEvents) : bool(st.sendSearchEvents));

    m_merge = new QCheckBox("Merge Data", m_options);
    m_merge->setObjectName("mergeData");
    // Merge applies only to reads and changed-only only to sends; they share row 4 and just one of
    // them is visible.
    m_merge->setVisible(read);
    og->addWidget(m_merge, 4, 0, 1, 2);
    m_changedOnly = new QCheckBox("Send changed channels only", m_options);
    m_changedOnly->setObjectName("changedOnly");
    m_changedOnly->setVisible(!read);
    og->addWidget(m_changedOnly, 4, 0, 1, 5);
    root->addWidget(m_options);

    // buttons
    auto* buttons = new QHBoxLayout;
    m_read = new QPushButton("Read Data", this);
    m_read->setObjectName("readData");
    m_send = new QPushButton("&Send Data", this);
    m_read->setIcon(appIcon("scanner-read"));
    m_send->setIcon(appIcon("scanner-send"));
    m_send->setObjectName("sendData");
    m_delete = new QPushButton("&Delete Bank", this);
    m_delete->setObjectName("deleteBank");
    for (QPushButton* b : {m_read, m_send, m_delete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_stop->setAutoDefault(false);
    // The action buttons stay disabled until activation has finished.
    m_read->setEnabled(false);
    m_send->setEnabled(false);
    m_delete->setEnabled(false);
    m_read->setVisible(read);
    m_send->setVisible(!read);
    connect(m_read, &QPushButton::clicked, this, &ZyrComm8::readClicked);
    connect(m_send, &QPushButton::clicked, this, &ZyrComm8::sendClicked);
    connect(m_delete, &QPushButton::clicked, this, &ZyrComm8::deleteClicked);
    root->addLayout(buttons);

    fillBankList();
    setOptionsEnabled(false);
}

void ZyrComm8::hookObserver() {
    LinkObserver& o = m_job->transport().observer();
    // The transport reports status, box texts, progress, messages and the busy state through these
    // callbacks; stored text goes through fromStore, and progress is clamped to the bar's 0..100.
    o.status = [this](const std::string& s) { m_status->setText(fromStore(s)); };
    o.dataBox = [this](const std::string& s) { m_dataBox->setText(fromStore(s)); };
    o.channelBox = [this](const std::string& s) { m_channelBox->setText(fromStore(s)); };
    o.progress = [this](int p) { m_progress->setValue(std::clamp(p, 0, 100)); };
    o.message = [this](const LinkMessage& m) { showLinkMessage(m); };
    o.busy = [this](bool b) { setBusy(b); };
    TransferContext& c = m_job->context();
    // The job's questions and beeps reach the user through the window.
    c.ask = [this](const LinkQuestion& q, std::function<void(bool)> answer) {
        ask(q, std::move(answer));
    };
    c.beep = [] { QApplication::beep(); };
}

void ZyrComm8::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // m_activated guards against activating twice, and it is also what setOptionsEnabled checks
    // before it enables Read or Send.
    if (m_activated) return;
    m_activated = true;
    centreOnScreen(this);
    // A zero timer lets the window paint before the activation sequence starts.
    QTimer::singleShot(0, this, &ZyrComm8::activate);
}

void ZyrComm8::activate() {
    // Opening sequence, then the bank names (read) and the receivers' trunk types.
    const bool read = m_dir == TransferDirection::Read;
    setBusy(true);
    // The completion ignores the result, so the options and the direction's button become usable
    // even when activation did not succeed.
    m_job->start(read ? activateReadWindow : activateSendWindow,
                 [this, read](const TransferResult&) {
                     setBusy(false);
                     const TransferContext& c = m_job->context();
                     // The frame title names the family the activation found in the context.
                     m_comm->setTitle(c.family() == Family::BC7xx ? "Communication BC7xxD"
                                                                  : "Communication BC2xxD");
                     // Refilled so that the bank names a read window has just fetched appear in
                     // the list.
                     fillBankList();
                     setOptionsEnabled(true);
                     m_read->setEnabled(read);
                     m_send->setEnabled(!read);
                 });
}

void ZyrComm8::fillBankList() {
    // The row is restored after the list is refilled only if something was selected, because All
    // Banks leaves no row current. For example, a send list shows "3  -  EMPTY / 201 - 300 / tag"
    // for an empty bank 3.
    const int selected = m_bankList->currentRow();
    const bool anySelected = !m_bankList->selectedItems().isEmpty();
    const TransferContext& c = m_job->context();
    m_bankList->clear();
    for (int b = 0; b < kChannelBanks; ++b) {
        QString item = QString::number(b + 1);
        if (m_dir == TransferDirection::Send && bankIsEmpty(m_store, b)) item += "  -  EMPTY";
        item += QString(" / %1 - %2").arg(b * 100 + 1).arg(b * 100 + 100);
        if (m_dir == TransferDirection::Read) {
            // A read window shows the receiver's bank names only once the context says they were
            // read; a send window shows the store's bank tags.
            if (c.namesRead) item += " / " + fromStore(c.receiverBankNames[b]);
        } else {
            item += " / " + fromStore(m_store.bankTags[b]);
        }
        m_bankList->addItem(item);
    }
    if (anySelected && selected >= 0) m_bankList->setCurrentRow(selected);
}

void ZyrComm8::optionChosen() {
    // Delete is disabled first and enabled again only for Single Bank.
    m_delete->setEnabled(false);
    const bool range = m_channelRange->isChecked();
    const TransferStages& st = transferStages();
    const bool read = m_dir == TransferDirection::Read;
    // A channel range clears and disables the two trunk boxes; any other choice enables them again
    // as far as the stages for this direction allow.
    if (range) {
        m_trunkIds->setChecked(false);
        m_trunkBankSettings->setChecked(false);
        m_trunkIds->setEnabled(false);
        m_trunkBankSettings->setEnabled(false);
    } else {
        m_trunkIds->setEnabled(read ? bool(st.readTrunkIds) : bool(st.sendTrunkIds));
        m_trunkBankSettings->setEnabled(read ? bool(st.readTrunkBankSettings)
                                             : bool(st.sendTrunkBankSettings));
    }
    if (m_allBanks->isChecked()) {
        // All Banks clears and disables the bank list, so selection() then reports bank -1.
        m_bankList->clearSelection();
        m_bankList->setCurrentRow(-1);
        m_bankList->setEnabled(false);
    } else if (m_singleBank->isChecked()) {
        m_bankList->setEnabled(true);
        m_delete->setEnabled(true);
    }
}

void ZyrComm8::allClicked() {
    const bool on = m_all->isChecked();
    // Only enabled boxes follow All, so the trunk boxes stay unchecked under a channel range.
    for (QCheckBox* b : {m_frequencies, m_searchEvents, m_trunkIds, m_trunkBankSettings})
        if (b->isEnabled()) b->setChecked(on);
}

void ZyrComm8::setOptionsEnabled(bool on) {
    m_options->setEnabled(on);
    if (on) {
        m_delete->setEnabled(m_singleBank->isChecked());
        // Read or Send comes back only for the window's own direction and only once the window has
        // been activated.
        m_read->setEnabled(m_dir == TransferDirection::Read && m_activated);
        m_send->setEnabled(m_dir == TransferDirection::Send && m_activated);
    } else {
        m_delete->setEnabled(false);
        m_read->setEnabled(false);
        m_send->setEnabled(false);
    }
}

void ZyrComm8::setDelay(int ms) {
    // The transport may adjust the delay, so the value read back is the one shown and saved in the
    // caller's Setup; below 100 ms the text is red, otherwise green.
    if (m_job) m_job->transport().setDelay1(ms);
    const int d = m_job ? m_job->transport().delay1() : ms;
    m_setup.delay1 = d;
    m_delayText->setText(QString::number(d) + " mS.");
    m_delayText->setStyleSheet(d < 100 ? "color: #d00000;" : "color: #008000;");
}

TransferSelection ZyrComm8::selection() const {
    TransferSelection s;
    // If no radio is checked, the option keeps TransferSelection's default value.
    if (m_allBanks->isChecked())
        s.option = TransferOption::AllBanks;
    else if (m_singleBank->isChecked())
        s.option = TransferOption::SingleBank;
    else if (m_channelRange->isChecked())
        s.option = TransferOption::ChannelRange;
    // The bank is -1 when nothing is selected, and the range is passed as the raw field text.
    s.bank = m_bankList->selectedItems().isEmpty() ? -1 : m_bankList->currentRow();
    s.rangeStart = m_rangeStart->text().toStdString();
    s.rangeEnd = m_rangeEnd->text().toStdString();
    s.frequencies = m_frequencies->isChecked();
    s.trunkIds = m_trunkIds->isChecked();
    s.trunkBankSettings = m_trunkBankSettings->isChecked();
    s.searchEvents = m_searchEvents->isChecked();
    // Merge counts only for reads and changed-only only for sends, even if the hidden box is
    // ticked.
    s.merge = m_dir == TransferDirection::Read && m_merge->isChecked();
    s.changedOnly = m_dir == TransferDirection::Send && m_changedOnly->isChecked();
    return s;
}

// A range typed the wrong way round is turned round in the fields, and the status line says
// so, rather than being taken silently.
void ZyrComm8::orderRange() {
    const auto reversed = reversedChannelRange(selection());
    if (!reversed) return;
    // If the pair (500, 100) comes back, the fields become 100 and 500 and the note reads "Range
    // 500–100 read as 100–500.".
    const auto [from, to] = *reversed;
    m_rangeStart->setText(QString::number(to));
    m_rangeEnd->setText(QString::number(from));
    // The note is also kept in the outcome returned to the caller.
    m_outcome.rangeNote = QString("Range %1\u2013%2 read as %2\u2013%1.").arg(from).arg(to);
    m_status->setText(m_outcome.rangeNote);
}

void ZyrComm8::startRun(std::function<Task<void>(TransferContext&)> make, bool closeWhenDone) {
    // A click during a run is ignored. The range is turned round before the selection is copied,
    // so the job sees the corrected text.
    if (m_job->running()) return;
    orderRange();
    m_job->context().sel = selection();
    // The options stay disabled until runFinished turns them on again.
    setOptionsEnabled(false);
    m_job->start(std::move(make),
                 [this, closeWhenDone](const TransferResult& r) { runFinished(r, closeWhenDone); });
}

void ZyrComm8::runFinished(const TransferResult& r, bool closeWhenDone) {
    setBusy(false);
    setOptionsEnabled(true);
    fillBankList();
    // The window stays open after finish(), after a stopped or failed run, and after a bank delete
    // (closeWhenDone false).
    if (m_finished || r.outcome != TransferOutcome::Done || !closeWhenDone) return;
    m_outcome.completed = true;
    // Channels listed in notTaken are joined with commas, so {12, 57} adds "12, 57" after the
    // text. The box's parent is the window's parent, so the box stays up after this window closes.
    if (!r.notTaken.empty()) {
        QString list;
        for (int ch : r.notTaken)
            list += (list.isEmpty() ? "" : ", ") + QString::number(ch);
        auto* box =
            new QMessageBox(QMessageBox::Warning, kTitle, QString(linktext::kNotTaken) + list,
                            QMessageBox::Ok, parentWidget());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }
    // Leave the job's completion before the window goes away.
    QTimer::singleShot(0, this, [this] { accept(); });
}

void ZyrComm8::readClicked() {
    // The range is ordered first so beforeRead sees the selection the read will use, and
    // beforeRead can cancel the read by returning false.
    if (m_job->running()) return;
    orderRange();
    if (m_beforeRead && !m_beforeRead(selection())) return;
    startRun(runRead, true);
}
void ZyrComm8::sendClicked() {
    startRun(runSend, true);
}
void ZyrComm8::deleteClicked() {
    // Deleting a bank leaves the window open when the delete finishes.
    startRun(runDeleteBank, false);
}

void ZyrComm8::stopClicked() {
    // The options come back only if the job no longer reports that it is running after the stop.
    m_job->stop();
    setBusy(false);
    setOptionsEnabled(!m_job->running());
}

void ZyrComm8::showLinkMessage(const LinkMessage& m) {
    showLinkMessageBox(this, m, kTitle);
}

void ZyrComm8::ask(const LinkQuestion& q, std::function<void(bool)> answer) {
    // The question uses the critical icon and does not block; answer runs once, when the box
    // finishes, with true only for Yes.
    auto* box = new QMessageBox(QMessageBox::Critical, kTitle, fromStore(q.text),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QMessageBox::finished, this, [box, answer = std::move(answer)](int) {
        answer(box->standardButton(box->clickedButton()) == QMessageBox::Yes);
    });
    box->show();
}

void ZyrComm8::setBusy(bool on) {
    // m_busy keeps each setOverrideCursor matched by one restoreOverrideCursor, since Qt keeps
    // override cursors on a stack.
    if (on == m_busy) return;
    m_busy = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ZyrComm8::finish() {
    // Runs only once. It stops a running job, applies the read bank names in a read window, and
    // writes new model flags when the context says the model changed. It then turns off receive
    // events and closes the port.
    if (m_finished) return;
    m_finished = true;
    if (m_job->running()) m_job->stop();
    TransferContext& c = m_job->context();
    if (m_dir == TransferDirection::Read) applyReadBankNames(c);
    if (c.modelChanged) {
        m_flags = flagsForModel(c.model);
        m_outcome.modelChanged = true;
    }
    m_outcome.model = c.model;
    m_job->transport().setReceiveEvents(false);
    m_job->transport().close();
    setBusy(false);
}

void ZyrComm8::done(int r) {
    // Every route that closes the dialog passes through done(), so finish() runs before the dialog
    // closes.
    finish();
    QDialog::done(r);
}

TransferWindowResult openTransferWindow(QWidget* parent, LinkSession& link, TransferDirection dir,
                                        BankStore& store, Setup& setup, const ComSettings& com,
                                        ModelFlags& flags,
                                        std::function<bool(const TransferSelection&)> beforeRead) {
    ZyrComm8 w(link, dir, store, setup, com, flags, parent);
    w.setBeforeRead(std::move(beforeRead));
    // The outcome is read after exec() returns, once finish() has filled it in.
    w.exec();
    return w.outcome();
}

} // namespace zyr
