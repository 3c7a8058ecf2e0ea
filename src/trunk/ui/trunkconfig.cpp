/*
 * Shows and edits the trunk settings of one channel bank at a time, with one tab per bank.
 * `loadBank` reads the bank's `TrunkFrame` from the store into `m_frame` and fills the widgets.
 * Edits stay in the widgets until `collectFrame` reads them back, and `storeShownBank` writes them
 * to the store before each tab change, before the bank copy dialog, and in `done`. The trunk type
 * and the "All" buttons are different: they write to the store at once. `m_loading` mutes the
 * change handlers while code fills the widgets, so filling them never counts as a user edit.
 */
#include "trunk/ui/trunkconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/settings.h"
#include "store/bankstore.h"

namespace zyr {

using trunkui::fromStore;
using trunkui::toStore;

namespace {

// Adding the first item selects it, so the index is reset to -1 afterwards: no choice shows until
// `setChoice` picks one.
QComboBox* makeCombo(const char* name, const std::vector<std::string>& items) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (const std::string& s : items)
        c->addItem(fromStore(s));
    c->setCurrentIndex(-1);
    return c;
}

// With auto-default off, focusing one of these buttons never makes it the default, so Enter keeps
// going to "Close".
QPushButton* makeButton(const char* name, std::string_view text) {
    auto* b = new QPushButton(fromStore(std::string(text)));
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* makeCheck(const char* name, std::string_view text) {
    auto* c = new QCheckBox(fromStore(std::string(text)));
    c->setObjectName(name);
    return c;
}

QLabel* makeLabel(std::string_view text) {
    return new QLabel(fromStore(std::string(text)));
}

// The validator is parented to `owner`, which frees it. It refuses any text holding a character
// that `trunkConfigFieldAccepts` rejects for `kind`, so pasted text is checked as well as typed
// text. `maxLength` caps the length separately.
QLineEdit* makeField(const QString& name, TrunkConfigField kind, int maxLength, QObject* owner) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setValidator(new trunkui::CharFilter(
        [kind](char c) { return trunkConfigFieldAccepts(kind, c); }, owner));
    return e;
}

// An index the combo does not have, such as 4 with three items or a stored -1, clears the choice
// instead of leaving the previous bank's choice on show.
void setChoice(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

} // namespace

// The dialog lives on the stack and `exec` blocks. `done` has already stored the shown bank when
// `exec` returns.
void openTrunkConfig(QWidget* parent, BankStore& store, ReceiverModel model, Setup& setup) {
    TrunkConfigWindow w(store, model, setup, parent);
    w.exec();
}

TrunkConfigWindow::TrunkConfigWindow(BankStore& store, ReceiverModel model, Setup& setup,
                                     QWidget* parent)
    : QDialog(parent), m_store(store), m_model(model), m_setup(setup) {
    using namespace trunkconfigtext;
    setObjectName("trunkconfig");
    setWindowTitle(fromStore(std::string(Caption)));
    setModal(true);

    m_tabs = new QTabBar;
    m_tabs->setObjectName("TabStrip1");
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    // The tabs are created without text; `refreshTabCaptions` names them from the bank tags, which
    // the copy dialog can change later.
    for (int b = 0; b < kChannelBanks; ++b)
        m_tabs->addTab(QString());
    refreshTabCaptions();

    // The names are copied into a vector only because `makeCombo` takes one.
    std::vector<std::string> types(trunkTypeNames().begin(), trunkTypeNames().end());
    m_type = makeCombo("cboTrunkType", types);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(makeLabel(TrunkTypeLabel));
    typeRow->addWidget(m_type, 1);

    buildSettingsFrame();

    auto* clearBank = makeButton("cmdClearBank", ClearThisBank);
    auto* copyBanksButton = makeButton("cmdCopyBanks", CopyMoveSwapBanks);
    auto* close = makeButton("cmdClose", Close);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearBank);
    buttons->addWidget(copyBanksButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    top->addLayout(typeRow);
    top->addWidget(m_settings);
    top->addStretch();
    top->addLayout(buttons);
    // The frame changes height with the type; the window grows with it.
    top->setSizeConstraint(QLayout::SetMinimumSize);

    // These are connected before `loadBank(0)`, so filling the type combo would reach
    // `typeChanged` if `m_loading` did not guard it.
    connect(m_tabs, &QTabBar::currentChanged, this, &TrunkConfigWindow::tabChanged);
    connect(m_type, &QComboBox::currentIndexChanged, this, &TrunkConfigWindow::typeChanged);
    connect(m_fleetMap, &QComboBox::currentIndexChanged, this, &TrunkConfigWindow::fleetMapChanged);
    connect(clearBank, &QPushButton::clicked, this, &TrunkConfigWindow::clearThisBank);
    connect(copyBanksButton, &QPushButton::clicked, this, &TrunkConfigWindow::copyBanks);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The tab bar already stands on index 0, matching `m_bank`, so `tabChanged` does not fire
    // again for bank 1.
    loadBank(0);
    centreOnScreen(this);
}

void TrunkConfigWindow::buildSettingsFrame() {
    using namespace trunkconfigtext;
    m_settings = new QGroupBox;
    m_settings->setObjectName("fraSettings");

    m_delay = makeCombo("cboDelay", trunkDelayChoices(m_model));
    auto* delayAll = makeButton("cmdAllDelay", All);
    m_record = makeCheck("chkRecord", Record);
    m_icallLabel = makeLabel(Icall);
    m_icall = makeCombo("cboIcall", icallChoices());
    m_icallAll = makeButton("cmdAllIcall", All);
    m_activityId = makeCheck("chkActivityId", ActivityId);
    m_endCodeLabel = makeLabel(EndCode);
    m_endCode = makeCombo("cboEndCode", endCodeChoices());
    m_endCodeAll = makeButton("cmdAllEndCode", All);
    m_statusBit = makeCheck("chkStatusBit", StatusBit);
    m_controlChannelLabel = makeLabel(ControlChannel);
    m_controlChannel = makeCombo("cboControlChannel", controlChannelChoices());
    m_controlChannelOnly = makeCheck("chkControlChannelOnly", ControlChannelOnly);
    m_idFormatLabel = makeLabel(IdFormat);
    m_idFormat = makeCombo("cboIdFormat", idFormatChoices());
    m_idFormatAll = makeButton("cmdAllIdFormat", All);
    m_emergencyAlt = makeCheck("chkEmergencyAlt", EmergencyAlt);

    auto* g = new QGridLayout;
    g->addWidget(makeLabel(Delay), 0, 0);
    g->addWidget(m_delay, 0, 1);
    g->addWidget(delayAll, 0, 2);
    g->addWidget(m_record, 0, 3);
    g->addWidget(m_icallLabel, 1, 0);
    g->addWidget(m_icall, 1, 1);
    g->addWidget(m_icallAll, 1, 2);
    g->addWidget(m_activityId, 1, 3);
    g->addWidget(m_endCodeLabel, 2, 0);
    g->addWidget(m_endCode, 2, 1);
    g->addWidget(m_endCodeAll, 2, 2);
    g->addWidget(m_statusBit, 2, 3);
    g->addWidget(m_controlChannelLabel, 3, 0);
    g->addWidget(m_controlChannel, 3, 1);
    g->addWidget(m_controlChannelOnly, 3, 3);
    g->addWidget(m_idFormatLabel, 4, 0);
    g->addWidget(m_idFormat, 4, 1);
    g->addWidget(m_idFormatAll, 4, 2);
    g->addWidget(m_emergencyAlt, 4, 3);
    g->setColumnStretch(1, 1);

    // Motorola Type 1 fleet map: a preset list and the eight block size codes.
    m_fleetMapBox = new QWidget;
    auto* fm = new QGridLayout(m_fleetMapBox);
    fm->setContentsMargins(0, 0, 0, 0);
    m_fleetMap = makeCombo("cboFleetmap", fleetMapChoices());
    fm->addWidget(makeLabel(Fleetmap), 0, 0);
    fm->addWidget(m_fleetMap, 0, 1, 1, 8);
    fm->addWidget(makeLabel(Custom), 2, 0);
    // Each block gets a digit caption 0..7 in row 1 and a two-character field under it in row 2.
    // The field is wide enough for about three digits plus padding. The event filter lets a double
    // click empty the field.
    for (int k = 0; k < 8; ++k) {
        auto* caption = new QLabel(QString::number(k));
        caption->setAlignment(Qt::AlignCenter);
        fm->addWidget(caption, 1, k + 1);
        m_blocks[k] =
            makeField(QString("txtBlock_%1").arg(k), TrunkConfigField::FleetBlock, 2, this);
        m_blocks[k]->setAlignment(Qt::AlignCenter);
        m_blocks[k]->setFixedWidth(m_blocks[k]->fontMetrics().horizontalAdvance("000") + 14);
        m_blocks[k]->installEventFilter(this);
        fm->addWidget(m_blocks[k], 2, k + 1);
    }
    auto* clr = makeButton("cmdClr", ClearBlocks);
    clr->setFixedWidth(clr->fontMetrics().horizontalAdvance("clr") + 24);
    fm->addWidget(clr, 2, 9);
    fm->setColumnStretch(10, 1);
    // The frame is collected first so that `m_frame.fleetMap` matches the combo, which decides in
    // `showBlocks` whether the cleared fields become editable.
    connect(clr, &QPushButton::clicked, this, [this] {
        collectFrame();
        clearFleetBlocks(m_frame);
        showBlocks();
    });

    // Motorola VHF/UHF base configurations 1..3: base frequency, step, offset channel.
    m_baseBox = new QWidget;
    auto* bl = new QGridLayout(m_baseBox);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel("Base (MHz)"), 0, 1);
    bl->addWidget(new QLabel("Step (kHz)"), 0, 2);
    bl->addWidget(new QLabel("Offset"), 0, 3);
    for (int k = 0; k < 3; ++k) {
        bl->addWidget(new QLabel(QString("%1:").arg(k + 1)), k + 1, 0);
        m_baseFrequency[k] =
            makeField(QString("txtBase_%1").arg(k), TrunkConfigField::BaseFrequency, 9, this);
        m_baseStep[k] =
            makeField(QString("txtStep_%1").arg(k), TrunkConfigField::BaseStep, 6, this);
        m_baseOffset[k] =
            makeField(QString("txtOffset_%1").arg(k), TrunkConfigField::Offset, 4, this);
        bl->addWidget(m_baseFrequency[k], k + 1, 1);
        bl->addWidget(m_baseStep[k], k + 1, 2);
        bl->addWidget(m_baseOffset[k], k + 1, 3);
    }
    bl->setColumnStretch(4, 1);

    auto* v = new QVBoxLayout(m_settings);
    v->addLayout(g);
    v->addWidget(m_fleetMapBox);
    v->addWidget(m_baseBox);
    v->addStretch(); // the rows of a smaller frame stay at the top

    // Each "All" button passes the combo's current index, which can be -1 when nothing is chosen,
    // straight to the store-wide call. `m_frame` is not involved.
    connect(delayAll, &QPushButton::clicked, this,
            [this] { applyDelayToAll(m_store, m_delay->currentIndex()); });
    connect(m_icallAll, &QPushButton::clicked, this,
            [this] { applyIcallToAll(m_store, m_icall->currentIndex()); });
    connect(m_endCodeAll, &QPushButton::clicked, this,
            [this] { applyEndCodeToAll(m_store, m_endCode->currentIndex()); });
    connect(m_idFormatAll, &QPushButton::clicked, this,
            [this] { applyIdFormatToAll(m_store, m_idFormat->currentIndex()); });
}

// Captions read "number: tag" with a 1-based number; bank index 2 tagged "Fire" shows "3: Fire".
void TrunkConfigWindow::refreshTabCaptions() {
    for (int b = 0; b < kChannelBanks; ++b)
        m_tabs->setTabText(b, QString("%1: ").arg(b + 1) + fromStore(m_store.bankTags[b]));
}

// The type is set while `m_loading` is on, so `typeChanged` does not write it back to the store.
// The previous flag is restored rather than cleared, so a caller that is already loading stays
// guarded. `showFrame` then sets visibility from the new type.
void TrunkConfigWindow::loadBank(int bank) {
    m_bank = bank;
    m_frame = loadTrunkFrame(m_store, bank, m_model);
    const bool was = m_loading;
    m_loading = true;
    setChoice(m_type, trunkTypeOf(m_store, bank));
    m_loading = was;
    showFrame();
}

// This must run while `m_bank` still names the shown bank; otherwise the edits would land in the
// next bank.
void TrunkConfigWindow::storeShownBank() {
    collectFrame();
    storeTrunkFrame(m_store, m_bank, m_frame);
}

// Setting the fleet map combo here would otherwise run `fleetMapChanged` and let `chooseFleetMap`
// overwrite the block texts loaded from the store.
void TrunkConfigWindow::showFrame() {
    const bool was = m_loading;
    m_loading = true;
    setChoice(m_delay, m_frame.delay);
    m_record->setChecked(m_frame.record);
    setChoice(m_icall, m_frame.icall);
    m_statusBit->setChecked(m_frame.statusBit);
    setChoice(m_endCode, m_frame.endCode);
    setChoice(m_controlChannel, m_frame.controlChannel);
    m_controlChannelOnly->setChecked(m_frame.controlChannelOnly);
    m_activityId->setChecked(m_frame.activityId);
    setChoice(m_idFormat, m_frame.idFormat);
    m_emergencyAlt->setChecked(m_frame.emergencyAlt);
    setChoice(m_fleetMap, m_frame.fleetMap);
    showBlocks();
    for (int k = 0; k < 3; ++k) {
        m_baseFrequency[k]->setText(fromStore(m_frame.bases[k].frequency));
        m_baseStep[k]->setText(fromStore(m_frame.bases[k].step));
        m_baseOffset[k]->setText(fromStore(m_frame.bases[k].offset));
    }
    m_loading = was;
    showTypeControls();
}

void TrunkConfigWindow::showBlocks() {
    // A preset fixes the blocks; "Custom", "None" and no choice leave them for editing.
    const bool preset = m_frame.fleetMap >= 1 && m_frame.fleetMap <= kFleetPresetCount;
    for (int k = 0; k < 8; ++k) {
        m_blocks[k]->setText(fromStore(m_frame.blocks[k]));
        m_blocks[k]->setReadOnly(preset);
    }
}

// Visibility follows the type combo, not `m_frame`. The whole box hides for the None kind. The
// Icall row shows for Motorola kinds and EDACS, end code and status bit only for Motorola kinds,
// ID format and emergency alternative only for EDACS, and the base rows only for the Motorola base
// kind.
void TrunkConfigWindow::showTypeControls() {
    const int type = m_type->currentIndex();
    const TrunkFrameKind kind = trunkFrameKind(type);
    const bool motorola = kind == TrunkFrameKind::Motorola || kind == TrunkFrameKind::MotorolaBase;
    const bool edacs = kind == TrunkFrameKind::Edacs;
    m_settings->setVisible(kind != TrunkFrameKind::None);
    m_settings->setTitle(fromStore(trunkFrameCaption(type)));
    for (QWidget* w : {static_cast<QWidget*>(m_icallLabel), static_cast<QWidget*>(m_icall),
                       static_cast<QWidget*>(m_icallAll)})
        w->setVisible(motorola || edacs);
    for (QWidget* w : {static_cast<QWidget*>(m_endCodeLabel), static_cast<QWidget*>(m_endCode),
                       static_cast<QWidget*>(m_endCodeAll), static_cast<QWidget*>(m_statusBit)})
        w->setVisible(motorola);
    m_controlChannelLabel->setVisible(showsControlChannelList(type));
    m_controlChannel->setVisible(showsControlChannelList(type));
    m_controlChannelOnly->setVisible(showsControlChannelOnly(type));
    for (QWidget* w : {static_cast<QWidget*>(m_idFormatLabel), static_cast<QWidget*>(m_idFormat),
                       static_cast<QWidget*>(m_idFormatAll), static_cast<QWidget*>(m_emergencyAlt)})
        w->setVisible(edacs);
    m_fleetMapBox->setVisible(showsFleetMap(type));
    m_baseBox->setVisible(kind == TrunkFrameKind::MotorolaBase);
}

// Every widget is read, hidden ones included, so settings that the current type does not show keep
// the values loaded for the bank. A combo with no choice gives -1.
void TrunkConfigWindow::collectFrame() {
    m_frame.delay = m_delay->currentIndex();
    m_frame.record = m_record->isChecked();
    m_frame.icall = m_icall->currentIndex();
    m_frame.statusBit = m_statusBit->isChecked();
    m_frame.endCode = m_endCode->currentIndex();
    m_frame.controlChannel = m_controlChannel->currentIndex();
    m_frame.controlChannelOnly = m_controlChannelOnly->isChecked();
    m_frame.activityId = m_activityId->isChecked();
    m_frame.idFormat = m_idFormat->currentIndex();
    m_frame.emergencyAlt = m_emergencyAlt->isChecked();
    m_frame.fleetMap = m_fleetMap->currentIndex();
    for (int k = 0; k < 8; ++k)
        m_frame.blocks[k] = toStore(m_blocks[k]->text());
    for (int k = 0; k < 3; ++k)
        m_frame.bases[k] = {toStore(m_baseFrequency[k]->text()), toStore(m_baseStep[k]->text()),
                            toStore(m_baseOffset[k]->text())};
}

// -1 comes from an empty bar. Storing before loading sends the edits to the bank being left.
void TrunkConfigWindow::tabChanged(int index) {
    if (index < 0 || index == m_bank) return;
    storeShownBank();
    loadBank(index);
}

// The type goes to the store at once instead of waiting in `m_frame`. A cleared choice (-1) and
// changes made while loading are ignored. Only the visibility changes here, and the other fields
// keep their values.
void TrunkConfigWindow::typeChanged(int index) {
    if (m_loading || index < 0) return;
    setTrunkType(m_store, m_bank, index);
    showTypeControls();
}

// Collecting first lets `chooseFleetMap` start from what is on screen. `showBlocks` then refreshes
// the block texts and their read-only state for the new choice.
void TrunkConfigWindow::fleetMapChanged(int index) {
    if (m_loading) return;
    collectFrame();
    chooseFleetMap(m_frame, index);
    showBlocks();
}

// The bank is cleared in the store and reloaded without storing first, so unsaved widget edits for
// this bank are dropped, not written back.
void TrunkConfigWindow::clearThisBank() {
    clearTrunkBank(m_store, m_bank);
    loadBank(m_bank);
}

// Storing first lets the dialog copy what is on screen. The captions and the shown bank are then
// reloaded, since the dialog may have changed tags or this bank's data.
void TrunkConfigWindow::copyBanks() {
    storeShownBank();
    trunkui::openBankCopyDialog(this, m_store, m_setup, trunkSettingsBankKinds());
    refreshTabCaptions();
    loadBank(m_bank);
}

// `accept` from "Close", Escape and the close box all end here, so every way out stores the shown
// bank.
void TrunkConfigWindow::done(int r) {
    storeShownBank();
    QDialog::done(r);
}

// Only the block fields have this filter. A read-only (preset) block keeps its text, and the event
// goes on to the base class.
bool TrunkConfigWindow::eventFilter(QObject* watched, QEvent* event) {
    // A double click on a block field empties it.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLineEdit* e : m_blocks)
            if (watched == e && !e->isReadOnly()) {
                e->clear();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zyr
