/*
 * Holds helpers the link windows share: the simulated receiver device names, a replaceable source
 * of the serial port list, the list labels for real and simulated ports, and a link message box
 * that does not block. The port lister is a function-local static, so setPortLister changes what
 * every later listPorts call returns.
 */
#include "link/ui/linkports.h"

#include <QMessageBox>

#include "link/transport.h"
#include "platform/qt/portfactory.h"

namespace zyr {

std::vector<std::string> simDeviceNames(bool withUbc3300) {
    // The BC296D last: AutoDetect keeps the last receiver that answered, and it is the
    // receiver a fresh installation uses.
    std::vector<std::string> out{"sim:BC250D", "sim:BC785D", "sim:BC796D"};
    // The UBC3300 is put in before the BC296D so the BC296D stays last.
    if (withUbc3300) out.push_back("sim:UBC3300");
    out.push_back("sim:BC296D");
    return out;
}

namespace {
PortLister& lister() {
    static PortLister l;
    return l;
}
} // namespace

void setPortLister(PortLister l) {
    lister() = std::move(l);
}

std::vector<SerialPortEntry> listPorts() {
    // An empty std::function tests false, which makes listPorts fall back to systemPorts().
    return lister() ? lister()() : systemPorts();
}

QString portLabel(const SerialPortEntry& e) {
    QString text = QString::fromStdString(e.device);
    QStringList about;
    if (!e.manufacturer.empty()) about << QString::fromStdString(e.manufacturer);
    // The USB ids are shown only when both are non-negative, each as four zero-padded hex digits,
    // so vendor 0x403 is written as "0403".
    if (e.vendorId >= 0 && e.productId >= 0)
        about << QString("USB %1:%2")
                     .arg(e.vendorId, 4, 16, QChar('0'))
                     .arg(e.productId, 4, 16, QChar('0'));
    if (!e.description.empty()) text += " - " + QString::fromStdString(e.description);
    if (!about.isEmpty()) text += " (" + about.join(", ") + ")";
    return text;
}

QString simPortLabel(const std::string& device) {
    return QString::fromStdString(device) + " - simulated receiver";
}

void showLinkMessageBox(QWidget* parent, const LinkMessage& m, const QString& defaultTitle) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (m.icon == LinkMessage::Icon::Error) icon = QMessageBox::Critical;
    if (m.icon == LinkMessage::Icon::Exclamation) icon = QMessageBox::Warning;
    // An empty title falls back to defaultTitle; both texts are read as Latin-1. The box deletes
    // itself on close and is shown with show() rather than exec(), so this function returns at
    // once.
    auto* box = new QMessageBox(icon, m.title.empty() ? defaultTitle : QString::fromLatin1(m.title),
                                QString::fromLatin1(m.text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace zyr
