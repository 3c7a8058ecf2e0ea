/*
 * Builds the Easy Fill dialog: a From/To range plus tick-box rows, each enabling its own input,
 * that together describe an EasyFillSettings. Every edit or toggle calls `markChanged`, which only
 * enables Apply. `apply` reads the widgets back by object name through `findChild`, passes the
 * settings to `applyEasyFill` on the store, and rewrites the range boxes with the range it
 * returns. Ok runs `apply` first when changes are pending. The object names tie the constructor to
 * `apply`: renaming a widget in one place silently drops its field.
 */
#include "app/ui/easy2.h"
#include "platform/qt/storetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "store/bankstore.h"
#include "store/findreplace.h"
#include "store/textutil.h"
#include "store/valuetables.h"

namespace zyr {

namespace {

// Empty strings are skipped, so the list can be shorter than the vector and its positions can
// differ from the vector's indices.
QStringList toList(const std::vector<std::string>& v) {
    QStringList l;
    for (const std::string& s : v)
        if (!s.empty()) l << fromStore(s);
    return l;
}

// One "Fill Range With:" row: the tick box and its input. The input is enabled only while
// ticked, so it is plain which fields Apply will write.
struct FillRow {
    QCheckBox* check;
    QComboBox* list;
};

} // namespace

// The store is held by reference and must outlive the dialog. `m_model` is kept for `apply`'s
// delay and step conversions.
Easy2::Easy2(BankStore& store, ReceiverModel model, int fromChannel, int toChannel, QWidget* parent)
    : QDialog(parent), m_store(store), m_model(model) {
    setObjectName("easy2");
    setWindowTitle(QString("Easy Fill %1").arg(QString::fromStdString(modelName(model))));
    setModal(true);

    // ---- range ----
    auto* rangeFrame = new QGroupBox("Range:");
    rangeFrame->setObjectName("Frame1");
    auto* rangeLayout = new QGridLayout(rangeFrame);
    m_from = new QLineEdit(QString::number(fromChannel));
    m_from->setObjectName("txtFrom");
    m_to = new QLineEdit(QString::number(toChannel));
    m_to->setObjectName("txtTo");
    for (QLineEdit* e : {m_from, m_to}) {
        // The validator admits only 0..99999. An empty box still reaches `apply` and reads as 0
        // through `toInt`.
        e->setValidator(new QIntValidator(0, 99999, e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance("000000") + 12);
        connect(e, &QLineEdit::textEdited, this, &Easy2::markChanged);
    }
    auto* all = new QPushButton("All Channels");
    all->setObjectName("cmdAllChannels");
    auto* deflt = new QPushButton("Default");
    deflt->setObjectName("cmdDefault");
    for (QPushButton* b : {all, deflt})
        b->setAutoDefault(false);
    // Both range buttons call `markChanged` themselves because `setText` does not emit
    // `textEdited`. "All Channels" uses the fixed `kEasyFillAllChannels`; "Default" asks
    // `easyFillDefaultRange` for the current bank's range.
    connect(all, &QPushButton::clicked, this, [this] {
        m_from->setText(QString::number(kEasyFillAllChannels.from));
        m_to->setText(QString::number(kEasyFillAllChannels.to));
        markChanged();
    });
    connect(deflt, &QPushButton::clicked, this, [this] {
        const ChannelRange r = easyFillDefaultRange(m_store.currentBank);
        m_from->setText(QString::number(r.from));
        m_to->setText(QString::number(r.to));
        markChanged();
    });
    rangeLayout->addWidget(new QLabel("From channel:"), 0, 0);
    rangeLayout->addWidget(m_from, 0, 1);
    rangeLayout->addWidget(new QLabel("To channel:"), 0, 2);
    rangeLayout->addWidget(m_to, 0, 3);
    rangeLayout->addWidget(all, 0, 4);
    rangeLayout->addWidget(deflt, 0, 5);
    rangeLayout->setColumnStretch(6, 1);
    m_rangeLabel = new QLabel;
    m_rangeLabel->setObjectName("rangeNote");
    rangeLayout->addWidget(m_rangeLabel, 1, 0, 1, 7);

    // ---- fields ----
    auto* fill = new QGroupBox("Fill Range With:");
    fill->setObjectName("Frame2");
    auto* grid = new QGridLayout(fill);
    int row = 0;
    // `tick` and `combo` capture `grid` and `row` by reference, so each tick box lands on the
    // current row. The row's input layout is then added at `row++`, so the tick must be created
    // before that increment.
    auto tick = [&](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption);
        c->setObjectName(name);
        grid->addWidget(c, row, 0);
        connect(c, &QCheckBox::toggled, this, &Easy2::markChanged);
        return c;
    };
    // Each list starts disabled and follows its tick box's `toggled` signal. Text changes are
    // connected as well as index changes, so typing in the editable step list also enables Apply.
    auto combo = [&](const char* name, const QStringList& items, QCheckBox* enabler) {
        auto* cb = new QComboBox;
        cb->setObjectName(name);
        cb->addItems(items);
        cb->setEnabled(false);
        connect(enabler, &QCheckBox::toggled, cb, &QComboBox::setEnabled);
        connect(cb, &QComboBox::currentIndexChanged, this, &Easy2::markChanged);
        connect(cb, &QComboBox::currentTextChanged, this, &Easy2::markChanged);
        return cb;
    };

    // Frequency: start and step.
    auto* freqCheck = tick("chkFrequency", "Frequency:");
    auto* start = new QLineEdit("0400.0000");
    start->setObjectName("txtStart");
    start->setMaxLength(10);
    start->setEnabled(false);
    auto* stepList = combo("cboFreqStep", toList(easyFillFrequencySteps(model)), freqCheck);
    stepList->setEditable(true);
    // This emits the list's change signals before `m_apply` exists, which is why `markChanged`
    // tests for null.
    stepList->setCurrentText("12.5");
    connect(freqCheck, &QCheckBox::toggled, start, &QLineEdit::setEnabled);
    connect(start, &QLineEdit::textEdited, this, &Easy2::markChanged);
    auto* freqRow = new QHBoxLayout;
    freqRow->addWidget(new QLabel("Start:"));
    freqRow->addWidget(start);
    freqRow->addWidget(new QLabel("MHz"));
    freqRow->addSpacing(12);
    freqRow->addWidget(new QLabel("Step:"));
    freqRow->addWidget(stepList);
    freqRow->addWidget(new QLabel("kHz"));
    freqRow->addStretch();
    grid->addLayout(freqRow, row++, 1);

    // Tag, optionally as a numbered series.
    auto* tagCheck = tick("chkTag", "Tag:");
    auto* tag = new QLineEdit;
    tag->setObjectName("txtTag");
    tag->setMaxLength(17);
    tag->setEnabled(false);
    // The box is sized for 18 wide letters while input is capped at 17 characters.
    tag->setMinimumWidth(tag->fontMetrics().horizontalAdvance(QString(18, u'W')));
    auto* series = new QCheckBox("Fill Series");
    series->setObjectName("chkFillSeries");
    series->setEnabled(false);
    connect(tagCheck, &QCheckBox::toggled, tag, &QLineEdit::setEnabled);
    connect(tagCheck, &QCheckBox::toggled, series, &QCheckBox::setEnabled);
    connect(tag, &QLineEdit::textEdited, this, &Easy2::markChanged);
    connect(series, &QCheckBox::toggled, this, &Easy2::markChanged);
    auto* tagRow = new QHBoxLayout;
    tagRow->addWidget(tag);
    tagRow->addWidget(series);
    tagRow->addStretch();
    grid->addLayout(tagRow, row++, 1);

    const QStringList offOn{"Off", "On"};
    auto simpleRow = [&](const char* checkName, const QString& caption, const char* listName,
                         const QStringList& items) {
        QCheckBox* c = tick(checkName, caption);
        QComboBox* cb = combo(listName, items, c);
        auto* r = new QHBoxLayout;
        r->addWidget(cb);
        r->addStretch();
        grid->addLayout(r, row++, 1);
        return FillRow{c, cb};
    };
    // The returned rows are discarded; `apply` finds these widgets by their object names.
    simpleRow("chkTrunk", "Trunk:", "cboTrunk", {"OFF", "ON"});
    // The delays the model takes: "None" and "2" outside the BC785D layout.
    simpleRow("chkDelay", "Delay Time:", "cboDelay", toList(delayPickList(isLayout785(model))));
    // The record row stays in the layout but is hidden for other models. `apply`'s `checked`
    // ignores hidden boxes, so this row then never contributes.
    FillRow record = simpleRow("chkRecord", "Record:", "cboRecord", offOn);
    if (!isLayout785(model)) {
        record.check->hide();
        record.list->hide();
    }
    simpleRow("chkBeep", "Beep Alert:", "cboBeep", offOn);
    simpleRow("chkLockout", "Lockout:", "cboLockout", offOn);
    simpleRow("chkAtt", "Att:", "cboAtt", offOn);

    // The PL/DPL row is built by hand because it carries the extra "Auto Increase Tone Setting"
    // box, which is enabled together with the list.
    auto* plCheck = tick("chkPlDpl", "PL/DPL:");
    auto* plList = combo("cboPlDpl", toList(easyFillPlDplList()), plCheck);
    auto* autoTone = new QCheckBox("Auto Increase Tone Setting");
    autoTone->setObjectName("chkAutoTone");
    autoTone->setEnabled(false);
    connect(plCheck, &QCheckBox::toggled, autoTone, &QCheckBox::setEnabled);
    connect(autoTone, &QCheckBox::toggled, this, &Easy2::markChanged);
    auto* plRow = new QHBoxLayout;
    plRow->addWidget(plList);
    plRow->addWidget(autoTone);
    plRow->addStretch();
    grid->addLayout(plRow, row++, 1);

    simpleRow("chkMode", "Mode:", "cboMode", {"FM", "WFM", "AM", "NFM"});
    simpleRow("chkStep", "Step:", "cboStep", toList(stepPickList(model)));

    // ---- buttons ----
    m_apply = new QPushButton("Apply");
    m_apply->setObjectName("cmdApply");
    m_apply->setAutoDefault(false);
    // Apply starts disabled; it becomes available after the first change.
    m_apply->setEnabled(false);
    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, &Easy2::apply);
    connect(ok, &QPushButton::clicked, this, &Easy2::accept);
    connect(cancel, &QPushButton::clicked, this, &Easy2::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* top = new QVBoxLayout(this);
    top->addWidget(rangeFrame);
    top->addWidget(fill);
    top->addLayout(buttons);

    centreOnScreen(this);
}

// This can run during construction, before the Apply button is created, hence the null test.
void Easy2::markChanged() {
    if (m_apply) m_apply->setEnabled(true);
}

void Easy2::apply() {
    // A field counts only when its box exists, is ticked and is not hidden.
    auto checked = [this](const char* name) {
        auto* c = findChild<QCheckBox*>(name);
        return c && c->isChecked() && !c->isHidden();
    };
    // Returns nullopt when the list has no selection, so the matching setting stays unset.
    auto position = [this](const char* name) -> std::optional<int> {
        auto* cb = findChild<QComboBox*>(name);
        if (!cb || cb->currentIndex() < 0) return std::nullopt;
        return cb->currentIndex();
    };
    // Tries a line edit first, then a list's current text, and returns an empty string if neither
    // name is found.
    auto text = [this](const char* name) {
        if (auto* e = findChild<QLineEdit*>(name)) return toStore(e->text());
        if (auto* cb = findChild<QComboBox*>(name)) return toStore(cb->currentText());
        return std::string();
    };

    EasyFillSettings s;
    // `toInt` yields 0 for empty or non-numeric text.
    s.range = {m_from->text().toInt(), m_to->text().toInt()};
    s.frequency = checked("chkFrequency");
    // Start and step are read whether or not Frequency is ticked; `s.frequency` carries the tick
    // separately.
    s.start = text("txtStart");
    s.step = text("cboFreqStep");
    if (checked("chkTag")) {
        s.tag = text("txtTag");
        s.fillSeries = checked("chkFillSeries");
    }
    if (checked("chkTrunk")) s.trunk = position("cboTrunk");
    // Delay and step are converted from the displayed text rather than the list position, using
    // the model's flags. A ticked row with no selection leaves them unset.
    if (checked("chkDelay") && position("cboDelay"))
        s.delay = static_cast<int>(valInteger(delayCommit(text("cboDelay"), isLayout785(m_model))));
    if (checked("chkRecord")) s.record = position("cboRecord");
    if (checked("chkBeep")) s.beep = position("cboBeep");
    if (checked("chkLockout")) s.lockout = position("cboLockout");
    if (checked("chkAtt")) s.attenuator = position("cboAtt");
    if (checked("chkPlDpl")) {
        s.plDpl = position("cboPlDpl");
        s.autoIncreaseTone = checked("chkAutoTone");
    }
    if (checked("chkMode")) s.mode = position("cboMode");
    if (checked("chkStep") && position("cboStep"))
        s.stepCode = stepCommit(text("cboStep"), hasStep625(m_model));

    // When From is greater than To, for example 120 and 101, the label reports the typed pair and
    // the returned pair. The boxes then take the returned range; `setText` emits no `textEdited`,
    // so Apply stays off. For a range in order the previous note is left on the label.
    const ChannelRange done = applyEasyFill(m_store, s);
    if (s.range.from > s.range.to) {
        m_rangeNote = QString("Range %1\u2013%2 read as %3\u2013%4.")
                          .arg(s.range.from)
                          .arg(s.range.to)
                          .arg(done.from)
                          .arg(done.to);
        m_rangeLabel->setText(m_rangeNote);
    }
    m_from->setText(QString::number(done.from));
    m_to->setText(QString::number(done.to));
    m_apply->setEnabled(false);
}

// Pending edits are applied before closing so Ok never drops them.
void Easy2::accept() {
    if (m_apply->isEnabled()) apply();
    QDialog::accept();
}

} // namespace zyr
