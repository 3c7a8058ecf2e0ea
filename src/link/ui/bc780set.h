#pragma once
// The general parameters window (form `bc780set`): the receiver's system menu settings as
// lists, the FIPS codes of the weather alert and the full reset. The sequences are the link
// core's (link/rxparams.h); the window shows and collects the values.

#include <QDialog>
#include <array>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/rxparams.h"
#include "store/receivermodel.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zyr {

class BankStore;
class LinkSession;
class RxLink;

/// Window caption and reset button caption of a model.
QString generalParametersCaption(ReceiverModel m);
QString resetButtonCaption(ReceiverModel m);

class Bc780Set : public QDialog {
    Q_OBJECT
public:
    Bc780Set(LinkSession& link, BankStore& store, ReceiverModel model, const Setup& setup,
             const ComSettings& com, QWidget* parent = nullptr);
    ~Bc780Set() override;

    /// True while a sequence (opening, read, send, reset) is running.
    bool busy() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void collect();
    void display();
    void readClicked();
    void sendClicked();
    void storeClicked();
    void clearClicked();
    void resetClicked();
    Task<void> resetSequence(std::string field);

    BankStore& m_store;
    ReceiverModel m_model;
    Family m_family;
    GeneralParameters m_params;
    RxLink* m_link = nullptr;
    bool m_opened = false;

    std::array<QComboBox*, kGeneralListCount> m_lists{};
    std::array<QLineEdit*, 16> m_fips{}; // 1..15
    QGroupBox* m_fipsFrame = nullptr;
    QLineEdit* m_resetText = nullptr;
    QPushButton* m_reset = nullptr;
};

/// Opens the general parameters window modally; "Store" keeps the FIPS codes in the store.
void openGeneralParameters(QWidget* parent, LinkSession& link, BankStore& store,
                           ReceiverModel model, const Setup& setup, const ComSettings& com);

} // namespace zyr
