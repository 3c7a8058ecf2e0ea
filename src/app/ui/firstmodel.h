#pragma once
// First start: which receiver is used, asked before anything else when no model is stored.
// The five models to choose from (the UBC3300 with the build option), a port list with the
// simulated receivers, and "Detect", which asks the chosen port for the receiver's model
// through the link session (without a receiver a user picks "sim:MODEL").

#include <QDialog>
#include <memory>
#include <optional>

#include "app/comsettings.h"
#include "link/autodetect.h"
#include "store/receivermodel.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace zyr {

class LinkSession;

/// What the first start chose.
struct FirstModelChoice {
    ReceiverModel model = ReceiverModel::BC296D;
    /// Set when "Detect" found the receiver: the port and speed it answered at.
    std::optional<AutoDetectResult> detected;
};

class FirstModel : public QDialog {
    Q_OBJECT
public:
    /// `link` may be null (no detection then); `com` preselects the port.
    FirstModel(LinkSession* link, const ComSettings& com, QWidget* parent = nullptr);
    ~FirstModel() override;

    FirstModelChoice choice() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void detectClicked();
    void detectFinished(const AutoDetectResult& r);

    std::unique_ptr<AutoDetect> m_detect;
    std::optional<AutoDetectResult> m_found;
    bool m_centred = false;
    QButtonGroup* m_models = nullptr;
    QComboBox* m_device = nullptr;
    QPushButton* m_detectButton = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_detectLine = nullptr;
};

/// Shows the dialog modally and returns the choice. Closing the window keeps the model that
/// is selected, so the program never runs as a model nobody chose.
FirstModelChoice askFirstModel(QWidget* parent, LinkSession* link, const ComSettings& com);

/// The com250.ini settings for a receiver found by "Detect": its COM number where the
/// device has one, else the device name, and the speed it answered at.
void takeDetectedPort(ComSettings& com, const AutoDetectResult& found);

} // namespace zyr
