/*
 * Asks on first run which receiver model is used, optionally detecting it on a port. Model radio
 * buttons use the ReceiverModel values as group ids. The port box lists system ports, then
 * simulated devices. `detectClicked` starts an AutoDetect search whose callback is posted back to
 * the event loop before `detectFinished` updates the window and checks the found model. `choice`
 * reports the checked model and any detect result; `takeDetectedPort` copies a detected port into
 * ComSettings. Every way of closing the dialog ends as accepted.
 */
#include "app/ui/firstmodel.h"
#include "platform/qt/storetext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "link/linksession.h"
#include "link/transport.h"
#include "link/ui/linkports.h"
#include "platform/qt/portfactory.h"

namespace zyr {

namespace {

// Radio button order; the UBC3300 entry is shown only when `kUbc3300Support` is set.
constexpr ReceiverModel kModels[] = {ReceiverModel::BC250D, ReceiverModel::BC785D,
                                     ReceiverModel::BC296D, ReceiverModel::BC796D,
                                     ReceiverModel::UBC3300};

// The port the dialog starts on: the one com250.ini names, else the first port of this
// computer, else the simulated BC296D (a first run without any serial port uses it).
QString startDevice(const ComSettings& com, const std::vector<std::string>& ports) {
    // A port that `com.port` names is preferred over simply the first port found.
    if (!com.device.empty()) return fromStore(com.device);
    const std::string named = portDeviceName(com.port);
    for (const auto& p : ports)
        if (p == named) return fromStore(p);
    if (!ports.empty()) return fromStore(ports.front());
    return QStringLiteral("sim:BC296D");
}

} // namespace

FirstModel::FirstModel(LinkSession* link, const ComSettings& com, QWidget* parent)
    : QDialog(parent) {
    setObjectName("firstmodel");
    setWindowTitle("ZYR250 - Your receiver");
    setModal(true);
    // Without a link no detector is made and Detect stays disabled. The factory lambda keeps the
    // raw `link` pointer, so the session must outlive the dialog.
    if (link) {
        m_detect = std::make_unique<AutoDetect>(
            link->clock(), [link](const std::string& dev) { return link->makePort(dev); });
        m_detect->setUbc3300Support(kUbc3300Support);
    }

    auto* root = new QVBoxLayout(this);
    auto* intro = new QLabel(
        "Which receiver do you use with ZYR250? The grid, the value lists and the transfers "
        "follow it.\nChoose it below, or connect it, switch remote mode on and press "
        "\"Detect\". Without a receiver, choose a simulated one (sim:MODEL) and press "
        "\"Detect\".",
        this);
    intro->setWordWrap(true);
    root->addWidget(intro);

    auto* modelBox = new QGroupBox("Receiver:", this);
    auto* ml = new QVBoxLayout(modelBox);
    m_models = new QButtonGroup(this);
    for (ReceiverModel m : kModels) {
        auto* r = new QRadioButton(fromStore(modelName(m)), modelBox);
        r->setObjectName(fromStore("model_" + modelName(m)));
        r->setVisible(m != ReceiverModel::UBC3300 || kUbc3300Support);
        // The id equals the enum value, so `checkedId` and `button` convert in both directions
        // with a cast.
        m_models->addButton(r, static_cast<int>(m));
        ml->addWidget(r);
    }
    root->addWidget(modelBox);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel("Port:", this));
    m_device = new QComboBox(this);
    m_device->setObjectName("device");
    m_device->setEditable(true);
    m_device->setMinimumWidth(170);
    const std::vector<std::string> ports = systemPortNames();
    for (const auto& p : ports)
        m_device->addItem(fromStore(p));
    for (const auto& d : simDeviceNames(kUbc3300Support))
        m_device->addItem(fromStore(d));
    // The list is editable, so the start device is shown even when it is not among the items.
    m_device->setCurrentText(startDevice(com, ports));
    portRow->addWidget(m_device, 1);
    m_detectButton = new QPushButton("Detect", this);
    m_detectButton->setObjectName("cmdDetect");
    m_detectButton->setAutoDefault(false);
    m_detectButton->setEnabled(m_detect != nullptr);
    portRow->addWidget(m_detectButton);
    root->addLayout(portRow);

    m_detectLine = new QLabel(this);
    m_detectLine->setObjectName("detectLine");
    m_detectLine->setWordWrap(true);
    root->addWidget(m_detectLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton("Ok", this);
    m_ok->setObjectName("cmdOk");
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    root->addLayout(buttons);

    // A simulated receiver on the port list names its model: start with that one.
    ReceiverModel first = ReceiverModel::BC296D;
    // A "sim:" entry whose remainder `modelFromName` recognises preselects that model; otherwise
    // BC296D is preselected.
    if (const QString dev = m_device->currentText(); dev.startsWith("sim:"))
        first = modelFromName(toStore(dev.mid(4))).value_or(first);
    // The hidden UBC3300 button is never preselected.
    if (first == ReceiverModel::UBC3300 && !kUbc3300Support) first = ReceiverModel::BC296D;
    m_models->button(static_cast<int>(first))->setChecked(true);

    connect(m_detectButton, &QPushButton::clicked, this, &FirstModel::detectClicked);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

FirstModel::~FirstModel() {
    // Stops a search still running when the dialog is destroyed.
    if (m_detect && m_detect->running()) m_detect->cancel();
}

// With nothing checked (id -1) the model keeps FirstModelChoice's own default. `detected` is set
// only after a successful detect.
FirstModelChoice FirstModel::choice() const {
    FirstModelChoice c;
    const int id = m_models->checkedId();
    if (id >= 0) c.model = static_cast<ReceiverModel>(id);
    c.detected = m_found;
    return c;
}

// Centres once, on the first show, when the layout has its size.
void FirstModel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_centred) return;
    m_centred = true;
    centreOnScreen(this);
}

// Ok, Escape and the window's close button all end here; the requested result is ignored and any
// running search is cancelled.
void FirstModel::done(int) {
    if (m_detect && m_detect->running()) m_detect->cancel();
    // Closing the window is a choice as well: the model selected now.
    QDialog::done(QDialog::Accepted);
}

void FirstModel::detectClicked() {
    // Does nothing without a detector, while a search runs, or with a blank port name.
    if (!m_detect || m_detect->running()) return;
    const std::string device = toStore(m_device->currentText().trimmed());
    if (device.empty()) return;
    // The old result is cleared so a failed detect reports nothing found.
    m_found.reset();
    m_detectButton->setEnabled(false);
    // Ok is disabled during the search; closing the window still cancels it through `done`.
    m_ok->setEnabled(false);
    m_detectLine->setText("Detect: asking " + fromStore(device) + " ...");
    m_detect->start({device}, [this](const AutoDetectResult& r) {
        // Leave the search's own frame before touching the window.
        QTimer::singleShot(0, this, [this, r] { detectFinished(r); });
    });
}

// On failure, the receiver's last reply, if any, is shown above the not-found text and the model
// choice is left alone. On success the result is kept and the found model is checked.
void FirstModel::detectFinished(const AutoDetectResult& r) {
    m_detectButton->setEnabled(true);
    m_ok->setEnabled(true);
    if (!r.found) {
        const QString reply = fromStore(r.lastReply).trimmed();
        m_detectLine->setText((reply.isEmpty() ? QString() : reply + "\n") + detecttext::kNotFound);
        return;
    }
    m_found = r;
    m_models->button(static_cast<int>(r.model))->setChecked(true);
    m_detectLine->setText(QString("Found a %1 on %2 at %3 baud.")
                              .arg(fromStore(modelName(r.model)), fromStore(r.device))
                              .arg(r.baud));
}

// The result is always read because `done` accepts on every close.
FirstModelChoice askFirstModel(QWidget* parent, LinkSession* link, const ComSettings& com) {
    FirstModel d(link, com, parent);
    d.exec();
    return d.choice();
}

// Baud is always copied. Port numbers 1..19 are matched by device name; a match stores the number
// and clears `device`. For example, a device equal to `portDeviceName(3)` gives port 3. Any other
// device is stored by name.
void takeDetectedPort(ComSettings& com, const AutoDetectResult& found) {
    com.baud = found.baud;
    for (int p = 1; p <= 19; ++p) {
        if (portDeviceName(p) == found.device) {
            com.port = p;
            com.device.clear();
            return;
        }
    }
    com.device = found.device;
}

} // namespace zyr
