#include "link/ui/linkports.h"

#include <QMessageBox>

#include "link/transport.h"

namespace zyr {

std::vector<std::string> simDeviceNames(bool withUbc3300) {
    // The BC296D last: AutoDetect keeps the last receiver that answered, and it is the
    // receiver a fresh installation uses.
    std::vector<std::string> out{"sim:BC250D", "sim:BC785D", "sim:BC796D"};
    if (withUbc3300) out.push_back("sim:UBC3300");
    out.push_back("sim:BC296D");
    return out;
}

void showLinkMessageBox(QWidget* parent, const LinkMessage& m, const QString& defaultTitle) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (m.icon == LinkMessage::Icon::Error) icon = QMessageBox::Critical;
    if (m.icon == LinkMessage::Icon::Exclamation) icon = QMessageBox::Warning;
    auto* box = new QMessageBox(icon, m.title.empty() ? defaultTitle : QString::fromLatin1(m.title),
                                QString::fromLatin1(m.text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

} // namespace zyr
