#pragma once
// The "Rs232 setup:" dialog (form `comsetup`): COM port or device, speed, the USB extra delay
// and the receiver model, with AutoDetect. "Ok" writes com250.ini; the model flags and the
// link delays change in the running program at once.

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/autodetect.h"
#include "store/receivermodel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zyr {

class LinkSession;

/// The com1..com8 and "other:" port numbers are shown where ports are named by number.
#ifdef _WIN32
inline constexpr bool kComPortButtons = true;
#else
inline constexpr bool kComPortButtons = false;
#endif

class ComSetup : public QDialog {
    Q_OBJECT
public:
    ComSetup(LinkSession& link, ComSettings& com, Setup& setup, ModelFlags& flags,
             bool ubc3300Support = kUbc3300Support, QWidget* parent = nullptr);
    ~ComSetup() override;

    /// The devices AutoDetect asks (the simulated receivers, then the system's ports).
    void setDetectDevices(std::vector<std::string> devices) { m_devices = std::move(devices); }
    const std::vector<std::string>& detectDevices() const { return m_devices; }
    bool detecting() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void buildUi();
    void loadControls();
    void portChosen();
    void modelChosen(int index);
    void usbToggled(bool on);
    void okClicked();
    void autoDetectClicked();
    void detectFinished(const AutoDetectResult& r);
    void selectPort(int port, const std::string& device);
    int chosenBaud() const;
    std::string chosenDevice() const;

    ComSettings& m_com;
    Setup& m_setup;
    ModelFlags& m_flags;
    bool m_ubc3300;
    bool m_centred = false;
    std::vector<std::string> m_devices;
    std::vector<std::pair<std::string, QString>> m_portItems; // device, list text
    std::unique_ptr<AutoDetect> m_detect;

    QButtonGroup* m_ports = nullptr; // ids 1..8 = com1..com8, 0 = "other:"
    QLineEdit* m_other = nullptr;
    QComboBox* m_device = nullptr;
    QComboBox* m_baud = nullptr;
    QCheckBox* m_usb = nullptr;
    QCheckBox* m_pace = nullptr;      // "pace=reply"
    QButtonGroup* m_models = nullptr; // ids = ReceiverModel
    QLabel* m_detectLine = nullptr;
    QPushButton* m_autoDetect = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Opens the set-up dialog modally (centred). True when it was closed with "Ok". AutoDetect
/// may have changed `com` and `flags` even when it was cancelled.
bool openComSetup(QWidget* parent, LinkSession& link, ComSettings& com, Setup& setup,
                  ModelFlags& flags);

} // namespace zyr
