#pragma once
// The Easy Program window (form `easyprog`, "Easy Program:"): chosen channel settings
// (trunk, delay, record/line out, beep alert, lockout, attenuator) written into every
// channel of all banks or of one bank. Closing the window ends the run.

#include <QDialog>
#include <array>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/rxparams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zyr {

class LinkSession;
class RxLink;

class EasyProg : public QDialog {
    Q_OBJECT
public:
    EasyProg(LinkSession& link, const Setup& setup, const ComSettings& com,
             QWidget* parent = nullptr);
    ~EasyProg() override;

    bool busy() const;
    /// The ticked parameters with their values as the controls show them.
    EasyProgramChoice choice() const;
    /// The channel range of the "Into Channel Range:" choice (start above end when no bank
    /// is chosen).
    std::pair<int, int> range() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void startClicked();

    RxLink* m_link = nullptr;
    bool m_opened = false;
    bool m_closing = false;
    std::array<QCheckBox*, 6> m_ticks{};
    std::array<QComboBox*, 6> m_values{};
    QRadioButton* m_allBanks = nullptr;
    QRadioButton* m_singleBank = nullptr;
    QComboBox* m_bank = nullptr;
    QLabel* m_channel = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
};

/// Opens the Easy Program window modally.
void openEasyProgram(QWidget* parent, LinkSession& link, const Setup& setup,
                     const ComSettings& com);

} // namespace zyr
