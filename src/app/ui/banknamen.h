#pragma once
// Bank tag editor (form `banknamen`, "Setup Bank Tags"): the twelve `BankTags` texts.
// The caller refreshes the tab captions and the View menu after exec(), either way.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/serialport.h"

class QPushButton;

namespace zyr {

class BankStore;
struct Setup;

class BankNamen : public QDialog {
    Q_OBJECT
public:
    /// Uses the setting "ffont" for the fixed-width font of boxes 0..10.
    BankNamen(BankStore& store, const Setup& setup, QWidget* parent = nullptr);

    /// Center / Left justification of one box text (exposed for the table tag tools too).
    static QString centeredTag(const QString& text);
    static QString leftTag(const QString& text);

    /// Opens the receiver's port (`device` at `baud`, waits of `delay1` ms) and runs the
    /// opening sequence; enables "Update scanner now". A port that does not open leaves the
    /// dialog usable without it.
    void setLink(const std::string& device, int baud, int delay1);
    /// True while commands are still going out to the receiver.
    bool linkBusy() const { return !m_queue.empty(); }

private:
    void clearAll();
    void setDefaults();
    void centerAll();
    void leftAll();
    void accept() override;
    void done(int r) override;
    void storeTags();
    void updateScanner();
    void sendNext();
    bool hasTagsQueued() const;

    BankStore& m_store;
    std::array<QLineEdit*, 12> m_boxes{};
    std::array<QLabel*, 12> m_lengths{};
    QPushButton* m_update = nullptr;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<SerialPort> m_port;
    int m_delay1 = 100;
    std::deque<std::pair<std::string, int>> m_queue;  // command (empty = flush), wait after
    bool m_sending = false;
    bool m_lastWasTag = false;            // the command on its way is a bank tag
    std::optional<int> m_closeResult;     // closing waits for the tags still to go out
};

} // namespace zyr
