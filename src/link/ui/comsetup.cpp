/*
 * Builds the modal RS232 setup dialog that edits the ComSettings, Setup and ModelFlags passed in
 * by reference. buildUi creates the controls, loadControls fills them from the current settings,
 * and okClicked writes them back and saves com250.ini through writeComSettings. AutoDetect hands
 * the candidate device list to an AutoDetect object, polls it with a timer to show the device
 * being tried, and applies a found result in detectFinished, which changes m_com and m_flags at
 * once. Both done and the destructor cancel a running detection and restore the wait cursor.
 */
#include "link/ui/comsetup.h"
#include "platform/qt/storetext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/centre.h"
#include "link/linksession.h"
#include "link/transport.h"
#include "link/ui/linkports.h"
#include "platform/qt/portfactory.h"
#include "store/receiverlimits.h"

namespace zyr {

namespace {

const char* kTitle = "ZYR250";
// Baud choices in list order; index 2 is the selection used when no stored value matches.
const std::span<const int> kBauds = allBauds();
// Model buttons appear in this order, two per row, and their group ids are the ReceiverModel
// values.
constexpr ReceiverModel kModels[] = {ReceiverModel::BC250D, ReceiverModel::BC785D,
                                     ReceiverModel::BC296D, ReceiverModel::BC796D,
                                     ReceiverModel::UBC3300};

// The COM number a device name stands for on this system (0 when none of 1..19).
int portOfDevice(const std::string& device) {
    // Returns the first matching number; a device equal to portDeviceName(12) gives 12.
    for (int p = 1; p <= 19; ++p)
        if (portDeviceName(p) == device) return p;
    return 0;
}

} // namespace

ComSetup::ComSetup(LinkSession& link, ComSettings& com, Setup& setup, ModelFlags& flags,
                   bool ubc3300Support, QWidget* parent)
    : QDialog(parent), m_com(com), m_setup(setup), m_flags(flags), m_ubc3300(ubc3300Support) {
    setObjectName("comsetup");
    setWindowTitle("Rs232 setup:");
    setModal(true);
    // The port factory captures link by reference; the detector belongs to the dialog, and
    // openComSetup keeps link alive for the dialog's whole life.
    m_detect = std::make_unique<AutoDetect>(
        link.clock(), [&link](const std::string& dev) { return link.makePort(dev); });
    m_detect->setUbc3300Support(m_ubc3300);
    // The simulated receivers first, so that a real receiver found later wins.
    m_devices = simDeviceNames(m_ubc3300);
    // The list shows the computer's own ports first, with what the system says about them.
    for (const SerialPortEntry& p : listPorts()) {
        // m_devices is the search order (simulated first, then real), while m_portItems is the
        // display order (real first, then simulated), so the two are built separately.
        m_devices.push_back(p.device);
        m_portItems.emplace_back(p.device, portLabel(p));
    }
    for (const auto& d : simDeviceNames(m_ubc3300))
        m_portItems.emplace_back(d, simPortLabel(d));
    // buildUi has to come first, because loadControls works on the widgets it creates and on
    // m_portItems.
    buildUi();
    loadControls();
}

ComSetup::~ComSetup() {
    if (m_detect->running()) {
        m_detect->cancel();
        QApplication::restoreOverrideCursor();
    }
}

bool ComSetup::detecting() const {
    return m_detect->running();
}

void ComSetup::buildUi() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    // port
    auto* portBox = new QGroupBox("Comport:", this);
    portBox->setObjectName("portFrame");
    auto* pg = new QGridLayout(portBox);
    m_ports = new QButtonGroup(this);
    // Button ids equal the COM numbers 1..8, and "other" gets id 0, so checkedId maps straight to
    // a port, with -1 meaning none checked.
    for (int p = 1; p <= 8; ++p) {
        auto* r = new QRadioButton(QString("com%1").arg(p), portBox);
        r->setObjectName(QString("com%1").arg(p));
        m_ports->addButton(r, p);
        pg->addWidget(r, (p - 1) % 4, (p - 1) / 4);
    }
    auto* other = new QRadioButton("other:", portBox);
    other->setObjectName("other");
    m_ports->addButton(other, 0);
    pg->addWidget(other, 4, 0);
    m_other = new QLineEdit(portBox);
    m_other->setObjectName("otherPort");
    m_other->setMaxLength(3);
    m_other->setMaximumWidth(50);
    // The typed number is passed through clampPortForStore in okClicked before it is stored.
    m_other->setValidator(new QIntValidator(0, 999, m_other));
    m_other->setToolTip("enter comport number 9 - 19");
    // The dialog filters this field's key presses; see eventFilter.
    m_other->installEventFilter(this);
    pg->addWidget(m_other, 4, 1);
    pg->addWidget(new QLabel("Device:", portBox), 5, 0, 1, 2);
    m_device = new QComboBox(portBox);
    m_device->setObjectName("device");
    m_device->setEditable(true);
    m_device->setMinimumWidth(170);
    m_device->addItem(QString()); // empty: the COM port number above
    // Item text is the label and item data the device; chosenDevice maps a label back to its
    // device.
    for (const auto& [device, label] : m_portItems)
        m_device->addItem(label, QString::fromStdString(device));
    m_device->setToolTip("Device path or sim:MODEL; when set it is used instead of the port");
    // Port numbers mean something only where the system names its ports COM1, COM2, ...
    for (QAbstractButton* b : m_ports->buttons())
        b->setVisible(kComPortButtons);
    m_other->setVisible(kComPortButtons);
    pg->addWidget(m_device, 6, 0, 1, 2);
    // A port click and a change of the device text both re-evaluate whether Ok is enabled.
    connect(m_ports, &QButtonGroup::idClicked, this, [this](int) { portChosen(); });
    connect(m_device, &QComboBox::currentTextChanged, this, [this] { portChosen(); });
    left->addWidget(portBox);

    // speed and USB
    auto* speed = new QHBoxLayout;
    speed->addWidget(new QLabel("Baudrate:", this));
    m_baud = new QComboBox(this);
    m_baud->setObjectName("baudrate");
    for (int b : kBauds)
        m_baud->addItem(QString::number(b));
    // Index 2 is the default until loadControls picks the stored baud.
    m_baud->setCurrentIndex(2);
    speed->addWidget(m_baud);
    speed->addStretch();
    left->addLayout(speed);
    m_usb = new QCheckBox("Enable extra delay (option for USB)", this);
    m_usb->setObjectName("usbc");
    connect(m_usb, &QCheckBox::toggled, this, &ComSetup::usbToggled);
    left->addWidget(m_usb);
    m_pace = new QCheckBox("Fast transfer: send as soon as the scanner has answered", this);
    m_pace->setObjectName("pace");
    m_pace->setToolTip("The next command goes out as soon as the reply to the last one is "
                       "complete instead of after the fixed delay; after a retry the fixed "
                       "delay is used for the rest of the transfer.");
    left->addWidget(m_pace);

    // model
    auto* modelBox = new QGroupBox("Model:", this);
    modelBox->setObjectName("modelFrame");
    auto* mg = new QGridLayout(modelBox);
    m_models = new QButtonGroup(this);
    int i = 0;
    for (ReceiverModel m : kModels) {
        auto* r = new QRadioButton(fromStore(modelName(m)), modelBox);
        r->setObjectName(fromStore(modelName(m)));
        m_models->addButton(r, static_cast<int>(m));
        mg->addWidget(r, i / 2, i % 2);
        // Without UBC3300 support its button is hidden but still in the group, so lookups by its
        // id keep working.
        r->setVisible(m != ReceiverModel::UBC3300 || m_ubc3300);
        ++i;
    }
    connect(m_models, &QButtonGroup::idClicked, this, &ComSetup::modelChosen);
    left->addWidget(modelBox);
    left->addStretch(1); // a taller window leaves the room below, not inside the frames
    root->addLayout(left);

    // instructions and buttons
    auto* right = new QVBoxLayout;
    auto* text = new QLabel(" Make sure your scanner is in remote mode:\n"
                            " Press MENU - Press 3\n"
                            " Press 5 \n"
                            " Select either 4800 - 9600 - 19200\n"
                            "- 38400 - 57600\n"
                            " Confirm and store your selection by pressing 'E'\n"
                            " 38400/57600 baudrate for x96 models only!\n"
                            " Use USB converters at your own risk!",
                            this);
    text->setObjectName("instructions");
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setMargin(6);
    right->addWidget(text);
    m_detectLine = new QLabel(this);
    m_detectLine->setObjectName("detectLine");
    right->addWidget(m_detectLine);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    m_autoDetect = new QPushButton("AutoDetect", this);
    m_autoDetect->setObjectName("autoDetect");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cancel");
    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("ok");
    // Ok stays disabled until portChosen finds a checked port or some device text.
    m_ok->setEnabled(false);
    for (QPushButton* b : {m_autoDetect, m_cancel, m_ok}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(m_autoDetect, &QPushButton::clicked, this, &ComSetup::autoDetectClicked);
    connect(m_cancel, &QPushButton::clicked, this, &ComSetup::reject);
    connect(m_ok, &QPushButton::clicked, this, &ComSetup::okClicked);
    right->addLayout(buttons);
    root->addLayout(right);
}

void ComSetup::selectPort(int port, const std::string& device) {
    // The blocker stops currentTextChanged from calling portChosen in the middle of the update; it
    // is called once at the end.
    const QSignalBlocker block(m_device);
    // Ports 1..8 check their own button; any other number, 0 included, checks "other" and shows
    // the number, so port 12 gives "other" with "12".
    if (port >= 1 && port <= 8) {
        m_ports->button(port)->setChecked(true);
    } else {
        m_ports->button(0)->setChecked(true);
        m_other->setText(QString::number(port));
    }
    // A device equal to an item's data selects that item; otherwise the raw text is typed in, and
    // an empty device clears the text.
    const int item = device.empty() ? -1 : m_device->findData(QString::fromStdString(device));
    if (item >= 0)
        m_device->setCurrentIndex(item);
    else
        m_device->setCurrentText(fromStore(device));
    portChosen();
}

void ComSetup::loadControls() {
    selectPort(m_com.port, m_com.device);
    const ReceiverModel model = modelFromFlags(m_flags);
    if (model != ReceiverModel::UBC3300 || m_ubc3300)
        m_models->button(static_cast<int>(model))->setChecked(true);
    int baud = m_com.baud;
    // The stored baud is capped at maxBaudForFlags; a value not in kBauds falls back to index 2.
    baud = std::min(baud, maxBaudForFlags(m_flags));
    const auto it = std::find(kBauds.begin(), kBauds.end(), baud);
    m_baud->setCurrentIndex(it == kBauds.end() ? 2 : int(it - kBauds.begin()));
    // The blocker keeps usbToggled from resetting the Setup delays while loading.
    const QSignalBlocker block(m_usb);
    m_usb->setChecked(m_com.usbc == 1);
    m_pace->setChecked(m_com.paceByReply);
}

void ComSetup::portChosen() {
    m_ok->setEnabled(m_ports->checkedId() >= 0 || !m_device->currentText().trimmed().isEmpty());
}

void ComSetup::modelChosen(int index) {
    // Picking UBC3300 sets bandplan 3 in Setup at once, before Ok; Cancel does not restore it.
    if (static_cast<ReceiverModel>(index) == ReceiverModel::UBC3300) m_setup.bandplan = 3;
}

void ComSetup::usbToggled(bool on) {
    // Unchecking sets the three delays to 100, 200 and 400 at once; checking changes nothing until
    // okClicked copies the model's USB delays.
    if (on) return;
    m_setup.delay1 = 100;
    m_setup.delay2 = 200;
    m_setup.delay3 = 400;
}

std::string ComSetup::chosenDevice() const {
    // A listed port stands for its device; anything else is a device typed by hand.
    const QString text = m_device->currentText().trimmed();
    // findText matches the label: a listed item carries its device as data, while the empty first
    // item has none, so typed text is returned as it is.
    const int item = m_device->findText(text);
    if (item >= 0 && m_device->itemData(item).isValid())
        return m_device->itemData(item).toString().toStdString();
    return text.toStdString();
}

int ComSetup::chosenBaud() const {
    const int i = m_baud->currentIndex();
    // An index outside kBauds, such as -1, yields 19200.
    return i >= 0 && i < int(kBauds.size()) ? kBauds[std::size_t(i)] : 19200;
}

void ComSetup::okClicked() {
    int baud = chosenBaud();
    ModelFlags flags = m_flags;
    // With no model checked, the current flags are kept.
    if (m_models->checkedId() >= 0)
        flags = flagsForModel(static_cast<ReceiverModel>(m_models->checkedId()));
    const ReceiverLimits& limits = limitsOf(modelFromFlags(flags));
    // For example, 38400 with a model maxBaud of 19200 shows the notice and lowers the baud to
    // 19200.
    if (baud > limits.maxBaud) {
        QMessageBox::information(
            this, kTitle,
            limits.model == ReceiverModel::UBC3300
                ? "UBC3300 only supports 4800/9600/19200 baud, setting changed to 19200"
                : "BC250/785 only supports 4800/9600/19200 baud, setting changed to 19200");
        baud = limits.maxBaud;
    }
    if (m_usb->isChecked()) {
        m_setup.delay1 = limits.usbDelays.delay1;
        m_setup.delay2 = limits.usbDelays.delay2;
        m_setup.delay3 = limits.usbDelays.delay3;
    }
    ComSettings c;
    const int id = m_ports->checkedId();
    // A numbered button gives the port directly; "other" (id 0) and no choice (-1) both use the
    // typed number through clampPortForStore.
    c.port = id >= 1 ? id : clampPortForStore(m_other->text().toInt());
    c.baud = baud;
    c.usbc = m_usb->isChecked() ? 1 : 0;
    c.device = chosenDevice();
    c.paceByReply = m_pace->isChecked();
    // The running settings are assigned before the file is written, so a failed write still leaves
    // them in force for this session.
    m_com = c;
    m_flags = flags;
    if (!writeComSettings(comSettingsPath(), c))
        QMessageBox::warning(this, kTitle,
                             "com250.ini could not be written; the settings hold until the "
                             "program ends.");
    accept();
}

void ComSetup::autoDetectClicked() {
    if (m_detect->running()) return;
    QMessageBox::information(this, kTitle, detecttext::kIntro);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cancel stays enabled during the search, and done cancels the detector.
    for (QPushButton* b : {m_autoDetect, m_ok})
        b->setEnabled(false);
    m_detectLine->setText("Autodetect...");
    auto* poll = new QTimer(this);
    // The timer deletes itself on the first tick after the search has stopped.
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!m_detect->running()) {
            poll->deleteLater();
            return;
        }
        m_detectLine->setText("Autodetect: " + fromStore(m_detect->currentDevice()));
    });
    poll->start(200);
    // m_devices sets the order in which candidates are tried.
    m_detect->start(m_devices, [this](const AutoDetectResult& r) {
        // Leave the search's own frame before showing anything.
        QTimer::singleShot(0, this, [this, r] { detectFinished(r); });
    });
}

void ComSetup::detectFinished(const AutoDetectResult& r) {
    QApplication::restoreOverrideCursor();
    m_autoDetect->setEnabled(true);
    m_detectLine->clear();
    if (r.found) {
        // The running settings change at once; com250.ini waits for "Ok".
        m_flags = detectedFlags(r.model);
        m_com.baud = r.baud;
        // A device equal to portDeviceName(3) stores port 3 and clears the device; any other
        // device is stored as it is and the port stays unchanged.
        const int port = portOfDevice(r.device);
        if (port) {
            m_com.port = port;
            m_com.device.clear();
        } else {
            m_com.device = r.device;
        }
        QMessageBox::information(this, kTitle, detecttext::kFound);
        // Refreshes the port controls from the updated m_com.
        selectPort(m_com.port, m_com.device);
        m_models->button(static_cast<int>(r.model))->setChecked(true);
        const auto it = std::find(kBauds.begin(), kBauds.end(), r.baud);
        if (it != kBauds.end()) m_baud->setCurrentIndex(int(it - kBauds.begin()));
        // The speed advice appears only for a baud other than 19200 on a model whose flagX96 is 0.
        if (r.baud != 19200 && m_flags.flagX96 == 0)
            QMessageBox::information(this, kTitle, detecttext::kBestSpeed);
    } else {
        // A non-empty last reply is shown on its own line above the not-found text.
        QString reply = fromStore(r.lastReply).trimmed();
        QMessageBox::information(
            this, kTitle, (reply.isEmpty() ? QString() : reply + "\n") + detecttext::kNotFound);
    }
    portChosen();
}

void ComSetup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred only on the first show, so a later show keeps any position the user chose.
    if (m_centred) return;
    m_centred = true;
    centreOnScreen(this);
}

bool ComSetup::eventFilter(QObject* o, QEvent* e) {
    // Enter in the port number field does nothing (it must not close the dialog).
    if (o == m_other && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(o, e);
}

void ComSetup::done(int r) {
    // Closing during a search cancels it, so no result arrives after the dialog is gone.
    if (m_detect->running()) {
        m_detect->cancel();
        QApplication::restoreOverrideCursor();
    }
    QDialog::done(r);
}

bool openComSetup(QWidget* parent, LinkSession& link, ComSettings& com, Setup& setup,
                  ModelFlags& flags) {
    // Returns true only when Ok accepted the dialog; Cancel leaves the file unwritten, although
    // Setup changes made by the model or USB controls remain.
    ComSetup d(link, com, setup, flags, kUbc3300Support, parent);
    return d.exec() == QDialog::Accepted;
}

} // namespace zyr
