/*
 * Builds the modal Software Setup dialog. A list on the left switches a stack of six group boxes,
 * which are filled mostly from tables that tie each tick box to an int member of Setup. The
 * constructor creates and names every control, then loadFromSetup copies Setup and the folder
 * settings into them. Only Ok runs storeToSetup, which writes the values back, so Cancel leaves
 * Setup unchanged. Tick boxes are found again by their chk_<key> object names, and the folder
 * fields keep their setting text apart from the folder they show. The trunk reset is the
 * exception: it changes the store immediately.
 */
#include "app/ui/softset.h"

#include <algorithm>
#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/settings.h"
#include "app/ui/centre.h"
#include "app/userprefs.h"
#include "store/bankstore.h"

namespace zyr {

namespace {

// The Page order is also the order of the stack and of the list, so a Page value is its index in
// both.
enum Page { General, Bandplan, Tags, Trunk, VirtualControl, Backup, PageCount };

const char* const kPageTitles[PageCount] = {
    "General:", "Bandplan:", "Tags:", "Trunk:", "Virtual Control:", "Create Backup of MEM files:"};

// One tick box of a setting. Hidden boxes are kept (and copied back) but never shown.
struct CheckDef {
    // key gives the object name chk_<key>, through which load and store find the box again.
    const char* key;
    // The int member of Setup that the box stands for; a ticked box is stored as 1 and an unticked
    // one as 0.
    int Setup::*member;
    const char* caption;
    Page page;
    bool hidden;
};

// Within one page, the boxes appear in the order they are listed here.
const CheckDef kChecks[] = {
    {"9khz", &Setup::khz9, "Advanced Frequency Upload", General, true},
    {"option2", &Setup::option2, "Automatic Advanced Frequency Upload", General, true},
    {"smart", &Setup::smart, "Smart Info", General, true},
    {"infob", &Setup::infob, "Show Info Box", General, true},
    {"zero", &Setup::zero, "Hide leading zero's of frequencies", General, false},
    {"window", &Setup::window, "Save Main Window Position and Size", General, false},
    {"tabwidth", &Setup::tabwidth, "Save Width of Tabs", General, false},
    {"loadlast", &Setup::loadlast, "Load last used file at startup", General, false},
    {"shiftdir", &Setup::shiftdir, "Reverse Channel Shift Option Buttons", General, false},
    {"linkbank", &Setup::linkbank, "Upload Active Bank settings", General, false},
    {"round", &Setup::round, "Round Frequencies according to bandplan.", Bandplan, false},
    {"option3", &Setup::option3, "Do bandplan check before every upload", Bandplan, false},
    {"option11", &Setup::option11, "Special 7.5 kHz support in VHF range", Bandplan, false},
    {"option12", &Setup::option12, "Enable Step Logic", Bandplan, false},
    {"savenames", &Setup::savenames, "Save memory bank tags in MEM file", Tags, false},
    {"cleartag", &Setup::cleartag, "Automatically clear bank tags when selecting File _ New", Tags,
     false},
    {"synctagsr", &Setup::synctagsr, "Read memory bank tags from scanner when reading data.", Tags,
     false},
    {"synctagst", &Setup::synctagst, "Send memory bank tags to scanner when sending data.", Tags,
     false},
    {"remtags", &Setup::remtags, "Software remembers last used bank tags", Tags, false},
    {"option9", &Setup::option9, "Show Easy Tag Dropdown List", Tags, false},
    {"ffont", &Setup::ffont, "Display Tags in Fixed Width Font", Tags, false},
    {"delid", &Setup::delid, "Delete Empty Trunk Id's during upload", Trunk, false},
    {"textra", &Setup::textra, "Read/Send Record from trunk id's ", Trunk, false},
    {"vcstat", &Setup::vcstat, "When minimized show STATUS window", VirtualControl, false},
    {"qview", &Setup::qview, "Virtual Control Always On Top", VirtualControl, false},
    {"vstart", &Setup::vstart, "Always start with Virtual Control", VirtualControl, false},
    {"vpos", &Setup::vpos, "Store Virtual Control Window position", VirtualControl, false},
    {"vcm", &Setup::vcm, "Do not close editor when running Virtual Control", VirtualControl, false},
    {"backena", &Setup::backena, "Enable Automatic Backup every:", Backup, false},
};

// These boxes go into their own group box on the Virtual Control page; their page and hidden
// fields are not used by the loop that builds them.
const CheckDef kEncChecks[] = {
    {"enc1", &Setup::enc1, "in trunk id search mode", VirtualControl, false},
    {"enc2", &Setup::enc2, "in trunk scan mode", VirtualControl, false},
    {"enc3", &Setup::enc3, "in search mode", VirtualControl, false},
    {"enc4", &Setup::enc4, "in scan mode", VirtualControl, false},
};

// Shows the folder the setting resolves to, not the setting's own text.
QString folderText(const std::string& setting) {
    return QString::fromStdString(resolveFolder(setting).string());
}

} // namespace

SoftSet::SoftSet(Setup& setup, Folders& folders, BankStore& store, ReceiverModel model,
                 QWidget* parent)
    : QDialog(parent), m_setup(setup), m_folders(folders), m_store(store), m_model(model),
      m_openDirSetting(folders.opendir), m_backDirSetting(folders.backdir) {
    setObjectName("softset");
    setWindowTitle("Software Setup");
    setModal(true);

    auto* pageList = new QListWidget;
    pageList->setObjectName("lstPages");
    m_pages = new QStackedWidget(this); // parented now: the controls are looked up by name below
    m_pages->setObjectName("pages");

    // pageNames label the list entries and kPageTitles the frames; both are indexed by Page.
    static const char* const pageNames[PageCount] = {"General", "Bandplan",        "Tags",
                                                     "Trunk",   "Virtual Control", "Backup"};
    static const char* const frameNames[PageCount] = {"Frame1_0", "Frame1_1", "Frame1_2",
                                                      "Frame1_3", "Frame1_4", "Frame1_5"};
    std::array<QVBoxLayout*, PageCount> pageLayouts{};
    for (int p = 0; p < PageCount; ++p) {
        auto* frame = new QGroupBox(kPageTitles[p]);
        frame->setObjectName(frameNames[p]);
        pageLayouts[p] = new QVBoxLayout(frame);
        m_pages->addWidget(frame);
        pageList->addItem(pageNames[p]);
    }

    // General: the hidden model list comes first, as in the settings file.
    m_modelList = new QComboBox;
    m_modelList->setObjectName("cboModel");
    m_modelList->addItem("Unknown");
    m_modelList->hide();
    pageLayouts[General]->addWidget(m_modelList);

    for (const CheckDef& d : kChecks) {
        auto* c = new QCheckBox(d.caption);
        c->setObjectName(QString("chk_%1").arg(d.key));
        pageLayouts[d.page]->addWidget(c);
        if (d.hidden) c->hide();
        // The trunk record box is hidden for models without the 785 layout, but its setting is
        // still loaded and stored.
        if (d.member == &Setup::textra && !isLayout785(model)) c->hide();
    }

    // Ticking one of the two frequency upload options clears the other.
    auto* khz9 = findChild<QCheckBox*>("chk_9khz");
    auto* option2 = findChild<QCheckBox*>("chk_option2");
    connect(khz9, &QCheckBox::toggled, this, [option2](bool on) {
        if (on) option2->setChecked(false);
    });
    connect(option2, &QCheckBox::toggled, this, [khz9](bool on) {
        if (on) khz9->setChecked(false);
    });

    // Not a setup.ini setting: kept with the user's own preferences.
    m_typingReplaces = new QCheckBox("Typing replaces the cell");
    m_typingReplaces->setObjectName("chk_typingreplaces");
    m_typingReplaces->setToolTip("The first key typed into a tag cell replaces its text, as in a "
                                 "spreadsheet. Off: typing adds to the tag.");
    // Disabled until bindEditPrefs supplies preferences to write to.
    m_typingReplaces->setEnabled(false);
    pageLayouts[General]->addWidget(m_typingReplaces);

    auto* alignRow = new QHBoxLayout;
    auto* alignLabel = new QLabel("Grid Text Alignment:");
    m_align = new QComboBox;
    m_align->setObjectName("cboAlign");
    m_align->addItems({"Left", "Center", "Right"});
    alignRow->addWidget(alignLabel);
    alignRow->addWidget(m_align);
    alignRow->addStretch();
    pageLayouts[General]->addLayout(alignRow);

    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel("Default Directory:"));
    m_openDir = new QLineEdit;
    m_openDir->setObjectName("txtOpenDir");
    m_openDir->setReadOnly(true);
    m_openDir->setMinimumWidth(260);
    auto* openDirButton = new QPushButton("...");
    openDirButton->setObjectName("cmdOpenDir");
    openDirButton->setAutoDefault(false);
    // The button is the width of the three dots plus 24 pixels of padding.
    openDirButton->setFixedWidth(openDirButton->fontMetrics().horizontalAdvance("...") + 24);
    dirRow->addWidget(m_openDir, 1);
    dirRow->addWidget(openDirButton);
    pageLayouts[General]->addLayout(dirRow);
    connect(openDirButton, &QPushButton::clicked, this, [this] { chooseFolder(m_openDir); });

    // Bandplan: the list first.
    auto* planRow = new QHBoxLayout;
    planRow->addWidget(new QLabel("Bandplan Option:"));
    m_bandplan = new QComboBox;
    m_bandplan->setObjectName("cboBandplan");
    m_bandplan->addItems({"None", "BC250/785 Bandplan - US", "Custom Bandplan", "UBC3300 - plan 1",
                          "UBC3300 - plan 2", "UBC3300 - plan 3 - Germany"});
    planRow->addWidget(m_bandplan);
    planRow->addStretch();
    // Inserting at 0 puts the list above the Bandplan tick boxes that were added earlier.
    pageLayouts[Bandplan]->insertLayout(0, planRow);
    auto* round = findChild<QCheckBox*>("chk_round");
    // Without a bandplan there is no step to round to.
    connect(m_bandplan, &QComboBox::currentIndexChanged, this, [round](int index) {
        if (index == 0) round->setChecked(false);
    });

    // Trunk: the reset acts on the store at once.
    auto* reset = new QPushButton("Reset Trunk systems");
    reset->setObjectName("cmdResetTrunk");
    reset->setAutoDefault(false);
    // Sets every trunk type to "0" and marks the store dirty at once; Cancel does not undo this.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_store.trunkType.fill("0");
        m_store.dirty = true;
    });
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(reset);
    resetRow->addStretch();
    pageLayouts[Trunk]->addLayout(resetRow);

    // Virtual Control: the encrypted-traffic frame.
    auto* enc = new QGroupBox("Apco 25 - Encrypted Communication Auto Resume:");
    enc->setObjectName("Frame2");
    auto* encLayout = new QVBoxLayout(enc);
    for (const CheckDef& d : kEncChecks) {
        auto* c = new QCheckBox(d.caption);
        c->setObjectName(QString("chk_%1").arg(d.key));
        encLayout->addWidget(c);
    }
    pageLayouts[VirtualControl]->addWidget(enc);

    // Backup: interval and folder.
    auto* delayRow = new QHBoxLayout;
    m_backupDelay = new QScrollBar(Qt::Horizontal);
    m_backupDelay->setObjectName("HScroll1");
    // The backup interval in minutes, 1 to 99; loadFromSetup clamps the setting into this range.
    m_backupDelay->setRange(1, 99);
    m_backupDelay->setPageStep(10);
    m_backupDelay->setMinimumWidth(180);
    auto* delayValue = new QLabel;
    delayValue->setObjectName("lblBackupValue");
    delayValue->setMinimumWidth(delayValue->fontMetrics().horizontalAdvance("000"));
    delayValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_backupLabel = new QLabel;
    m_backupLabel->setObjectName("lblBackupUnit");
    delayRow->addWidget(m_backupDelay);
    delayRow->addWidget(delayValue);
    delayRow->addWidget(m_backupLabel);
    delayRow->addStretch();
    pageLayouts[Backup]->addLayout(delayRow);
    connect(m_backupDelay, &QScrollBar::valueChanged, this, [this, delayValue](int v) {
        delayValue->setText(QString::number(v));
        updateBackupLabel();
    });
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(new QLabel("Backup folder:"));
    m_backDir = new QLineEdit;
    m_backDir->setObjectName("txtBackDir");
    m_backDir->setReadOnly(true);
    m_backDir->setMinimumWidth(260);
    auto* backDirButton = new QPushButton("...");
    backDirButton->setObjectName("cmdBackDir");
    backDirButton->setAutoDefault(false);
    backDirButton->setFixedWidth(backDirButton->fontMetrics().horizontalAdvance("...") + 24);
    backRow->addWidget(m_backDir, 1);
    backRow->addWidget(backDirButton);
    pageLayouts[Backup]->addLayout(backRow);
    connect(backDirButton, &QPushButton::clicked, this, [this] { chooseFolder(m_backDir); });

    // The stretches go last, so each page's controls stay at the top.
    for (QVBoxLayout* l : pageLayouts)
        l->addStretch();

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmdOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    // Ok writes the values back before accepting; Cancel only rejects, so Setup keeps its values.
    connect(ok, &QPushButton::clicked, this, [this] {
        storeToSetup();
        QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &SoftSet::reject);

    // The list row drives the stack by index, which works because both were filled in Page order.
    connect(pageList, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
    pageList->setCurrentRow(0);
    // The list is as wide as its longest page name, plus its frame and 16 pixels.
    pageList->setFixedWidth(pageList->sizeHintForColumn(0) + 2 * pageList->frameWidth() + 16);

    auto* body = new QHBoxLayout;
    body->addWidget(pageList);
    body->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    // Loading runs after every control and connection exists, so the bandplan and scroll bar
    // handlers react to the loaded values.
    loadFromSetup();

    centreOnScreen(this);
}

void SoftSet::bindEditPrefs(EditPrefs* prefs) {
    m_editPrefs = prefs;
    // A null prefs disables and unticks the box, and storeToSetup then leaves typingReplaces
    // alone.
    m_typingReplaces->setEnabled(prefs != nullptr);
    m_typingReplaces->setChecked(prefs && prefs->typingReplaces);
}

void SoftSet::loadFromSetup() {
    auto load = [this](const CheckDef& d) {
        if (auto* c = findChild<QCheckBox*>(QString("chk_%1").arg(d.key)))
            c->setChecked(m_setup.*d.member == 1);
    };
    for (const CheckDef& d : kChecks)
        load(d);
    for (const CheckDef& d : kEncChecks)
        load(d);
    const int plan = m_setup.bandplan;
    // Setting the list after the round box would clear it for plan 0, which is what Ok does.
    m_bandplan->setCurrentIndex(plan >= 0 && plan <= 5 ? plan : 0);
    // Out-of-range values fall back to index 0; for example, align 3 shows Left, and bandplan 7
    // shows None.
    m_align->setCurrentIndex(m_setup.align >= 0 && m_setup.align <= 2 ? m_setup.align : 0);
    m_backupDelay->setValue(std::clamp(m_setup.backupdelay, 1, 99));
    // setValue emits nothing when the value does not change. For example, a setting of 1 on a bar
    // already at its minimum of 1 sends no signal, so the signal is sent here by hand to fill the
    // number and unit labels.
    emit m_backupDelay->valueChanged(m_backupDelay->value());
    m_openDir->setText(folderText(m_openDirSetting));
    m_backDir->setText(folderText(m_backDirSetting));
}

void SoftSet::storeToSetup() {
    auto store = [this](const CheckDef& d) {
        if (auto* c = findChild<QCheckBox*>(QString("chk_%1").arg(d.key)))
            m_setup.*d.member = c->isChecked() ? 1 : 0;
    };
    for (const CheckDef& d : kChecks)
        store(d);
    for (const CheckDef& d : kEncChecks)
        store(d);
    m_setup.bandplan = m_bandplan->currentIndex();
    // With no bandplan, rounding is forced off even if the box was ticked again after None was
    // chosen.
    if (m_setup.bandplan == 0) m_setup.round = 0;
    m_setup.align = m_align->currentIndex();
    m_setup.backupdelay = m_backupDelay->value();
    // Both folder settings are written back; one that was not re-chosen keeps the value it had at
    // construction.
    m_folders.opendir = m_openDirSetting;
    m_folders.backdir = m_backDirSetting;
    if (m_editPrefs) m_editPrefs->typingReplaces = m_typingReplaces->isChecked();
}

void SoftSet::updateBackupLabel() {
    // One minute takes the singular word; every other value from 2 to 99 takes the plural.
    m_backupLabel->setText(m_backupDelay->value() == 1 ? "Minute." : "Minutes.");
}

void SoftSet::chooseFolder(QLineEdit* target) {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, "Choose a folder:", target->text());
    // A cancelled choice keeps the folder as it was.
    if (chosen.isEmpty()) return;
    // The setting keeps native separators; for example, a chosen C:/Scans is stored as C:\Scans on
    // Windows.
    const std::string setting = QDir::toNativeSeparators(chosen).toStdString();
    // The target field decides which setting changes: any field other than m_openDir is taken as
    // the backup folder.
    if (target == m_openDir)
        m_openDirSetting = setting;
    else
        m_backDirSetting = setting;
    target->setText(QDir::toNativeSeparators(chosen));
}

} // namespace zyr
