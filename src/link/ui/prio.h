#pragma once
// The priority channel window (form `prio`, "Priority Channels:"): one field per bank with
// the bank's priority channel, read from and sent to the receiver; "Close" keeps the
// validated fields in `PriorityChannels`.

#include <QDialog>
#include <array>

#include "app/comsettings.h"
#include "app/settings.h"
#include "link/rxparams.h"
#include "store/receivermodel.h"

class QLineEdit;

namespace zyr {

class BankStore;
class LinkSession;
class RxLink;

class Prio : public QDialog {
    Q_OBJECT
public:
    Prio(LinkSession& link, BankStore& store, ReceiverModel model, const Setup& setup,
         const ComSettings& com, QWidget* parent = nullptr);
    ~Prio() override;

    bool busy() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void collect();
    void display();
    void validateFields();
    void readClicked();
    void sendClicked();
    void closeClicked();

    BankStore& m_store;
    Family m_family;
    PriorityFields m_fields;
    RxLink* m_link = nullptr;
    bool m_opened = false;
    std::array<QLineEdit*, 10> m_boxes{};
};

/// Opens the priority channel window modally.
void openPriorityChannels(QWidget* parent, LinkSession& link, BankStore& store, ReceiverModel model,
                          const Setup& setup, const ComSettings& com);

} // namespace zyr
