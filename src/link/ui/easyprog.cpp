/*
 * Builds and runs the Easy Program dialog, which writes the ticked channel parameters into a range
 * of channels through an RxLink that owns the serial line. Six rows each pair a tick box with a
 * value combo, and a radio pair chooses all banks or one bank. On first show the link opens and
 * runs the BC2xx opening sequence. Start reads the values through choice() and the range through
 * range(), then hands runEasyProgram to the link with a closing check and a channel display
 * callback. done() raises m_closing and shuts the link down before the dialog closes, so a running
 * program can see both.
 */
#include "link/ui/easyprog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "link/ui/rxlink.h"

namespace zyr {

namespace {

// Row indices into params, m_ticks and m_values; the order must match the rows of the params table
// in the constructor.
enum Param { PTrunk, PDelay, PRecord, PBeep, PLockout, PAttenuator };

// Auto-default is off so that a focused button does not become the button Enter presses.
QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

EasyProg::EasyProg(LinkSession& link, const Setup& setup, const ComSettings& com, QWidget* parent)
    : QDialog(parent) {
    setObjectName("easyprog");
    setWindowTitle("Easy Program:");
    setModal(true);
    // The link is a child of this dialog, so Qt deletes it with the dialog; its status label is
    // placed at the bottom of the layout further down.
    m_link = new RxLink(link, com, setup, this);

    const QStringList onOff{"Off", "On"};
    // The combo index is the value: in the on/off rows index 1 is "On", and for Delay the index
    // itself is passed on, so "2 sec" is 2 and "-5 sec" is 6.
    const std::pair<const char*, QStringList> params[6] = {
        {"Trunk:", onOff},
        {"Delay:", {"None", "1 sec", "2 sec", "4 sec", "Inf.", "-2 sec", "-5 sec", "-10 sec"}},
        {"Record/Line out:", onOff},
        {"Beep AL:", onOff},
        {"Lock Out:", onOff},
        {"Attenuator:", onOff},
    };
    auto* paramFrame = new QGroupBox("Parameters:");
    paramFrame->setObjectName("fraParameters");
    auto* pg = new QGridLayout(paramFrame);
    for (int i = 0; i < 6; ++i) {
        auto* tick = new QCheckBox(params[i].first);
        tick->setObjectName(QString("Check1_%1").arg(i));
        auto* value = new QComboBox;
        value->setObjectName(QString("Combo1_%1").arg(i));
        value->addItems(params[i].second);
        value->setCurrentIndex(0);
        value->setEnabled(false);
        // A value can be changed only while its row is ticked; unticked rows start disabled at
        // index 0.
        connect(tick, &QCheckBox::toggled, value, &QWidget::setEnabled);
        pg->addWidget(tick, i, 0);
        pg->addWidget(value, i, 1);
        m_ticks[i] = tick;
        m_values[i] = value;
    }

    auto* rangeFrame = new QGroupBox("Into Channel Range:");
    rangeFrame->setObjectName("fraRange");
    auto* rg = new QGridLayout(rangeFrame);
    m_allBanks = new QRadioButton("All Banks");
    m_allBanks->setObjectName("Option1_0");
    m_singleBank = new QRadioButton("Single Bank:");
    m_singleBank->setObjectName("Option1_1");
    m_bank = new QComboBox;
    m_bank->setObjectName("Combo2");
    // Items 0..9 show banks 1..10; range() passes the index, not the text.
    for (int b = 1; b <= 10; ++b)
        m_bank->addItem(QString::number(b));
    // One bank, the first, unless the user asks for all thousand channels.
    m_singleBank->setChecked(true);
    m_bank->setCurrentIndex(0);
    // The bank combo follows the Single Bank radio, so choosing All Banks greys it out.
    connect(m_singleBank, &QRadioButton::toggled, m_bank, &QWidget::setEnabled);
    rg->addWidget(m_allBanks, 0, 0, 1, 2);
    rg->addWidget(m_singleBank, 1, 0);
    rg->addWidget(m_bank, 1, 1);

    m_channel = new QLabel;
    m_channel->setObjectName("lblChannel");
    // Leaves room for a four-digit channel number so the layout does not shift as the running
    // program shows channels.
    m_channel->setMinimumWidth(m_channel->fontMetrics().horizontalAdvance("Channel: 0000"));
    m_start = button("cmdStart", "Start");
    m_cancel = button("cmdCancel", "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_channel);
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(paramFrame);
    top->addWidget(rangeFrame, 0, Qt::AlignTop);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(buttons);
    root->addWidget(m_link->statusLine());

    connect(m_start, &QPushButton::clicked, this, &EasyProg::startClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

EasyProg::~EasyProg() = default;

bool EasyProg::busy() const {
    return m_link->running();
}

EasyProgramChoice EasyProg::choice() const {
    EasyProgramChoice c;
    // An unticked row gives nullopt; a ticked one gives true only when its combo shows index 1.
    auto on = [this](int i) -> std::optional<bool> {
        if (!m_ticks[i]->isChecked()) return std::nullopt;
        return m_values[i]->currentIndex() == 1;
    };
    c.trunk = on(PTrunk);
    // Delay keeps the combo index 0..7 rather than a flag; the >= 0 check skips a combo with no
    // current item (-1).
    if (m_ticks[PDelay]->isChecked() && m_values[PDelay]->currentIndex() >= 0)
        c.delay = m_values[PDelay]->currentIndex();
    c.record = on(PRecord);
    c.beep = on(PBeep);
    c.lockout = on(PLockout);
    c.attenuator = on(PAttenuator);
    return c;
}

std::pair<int, int> EasyProg::range() const {
    if (m_allBanks->isChecked()) return easyProgramRange(true, 0);
    if (m_singleBank->isChecked() && m_bank->currentIndex() >= 0)
        return easyProgramRange(false, m_bank->currentIndex());
    // Neither radio checked, or no bank item current, gives start 1 above end 0.
    return {1, 0};
}

void EasyProg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show opens the port and runs the opening sequence; a later show leaves the
    // link as it is.
    if (m_opened) return;
    m_opened = true;
    m_link->open(RxWindow::EasyProgram, Family::BC2xx);
}

void EasyProg::done(int r) {
    // The flag is set before the shutdown so the closing callback of a running program sees it
    // once the stop resumes it.
    m_closing = true;
    m_link->shutdown();
    QDialog::done(r);
}

void EasyProg::startClicked() {
    // A second Start during a run is ignored, and a range that easyProgramRangeValid rejects
    // returns without any message.
    if (m_link->running()) return;
    const auto [first, last] = range();
    if (!easyProgramRangeValid(first, last)) return;
    // Both buttons stay disabled until the completion callback, which RxLink::run calls however
    // the sequence ended; closing the window still goes through done().
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    // runEasyProgram calls closing to learn whether the window is going away, and show with each
    // channel number, which replaces the label's text.
    auto closing = [this] { return m_closing; };
    auto show = [this](int n) { m_channel->setText(QString::number(n)); };
    m_link->run(
        runEasyProgram(m_link->transport(), choice(), first, last, closing, show),
        [this] {
            m_start->setEnabled(true);
            m_cancel->setEnabled(true);
        },
        RxRunSummary{TransferKind::Send, "Easy Program"});
}

void openEasyProgram(QWidget* parent, LinkSession& link, const Setup& setup,
                     const ComSettings& com) {
    // The dialog lives on the stack, so it and its link are destroyed as soon as exec() returns.
    EasyProg w(link, setup, com, parent);
    w.exec();
}

} // namespace zyr
