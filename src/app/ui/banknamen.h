#pragma once
// Bank tag editor (form `banknamen`, "Setup Bank Tags"): the twelve `BankTags` texts.
// The caller refreshes the tab captions and the View menu after exec(), either way.
// "Update scanner now" writes the ten bank tags over the transport on a line borrowed from
// the link session.

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

#include <optional>

namespace zyr {

class BankStore;
class LinkSession;
class RxLink;
struct LinkSettings;
struct Setup;

class BankNamen : public QDialog {
    Q_OBJECT
public:
    /// Uses the setting "ffont" for the fixed-width font of boxes 0..10.
    BankNamen(BankStore& store, const Setup& setup, QWidget* parent = nullptr);
    ~BankNamen() override;

    /// Center / Left justification of one box text (exposed for the table tag tools too).
    static QString centeredTag(const QString& text);
    static QString leftTag(const QString& text);

    /// Opens the receiver's port through the session (the caller holds the line's lease) and
    /// runs the opening sequence; enables "Update scanner now". A port that does not open
    /// leaves the dialog usable without it.
    void setLink(LinkSession& session, const LinkSettings& link);
    /// True while commands are still going out to the receiver.
    bool linkBusy() const;

private:
    void clearAll();
    void setDefaults();
    void centerAll();
    void leftAll();
    void accept() override;
    void done(int r) override;
    void storeTags();
    void updateScanner();
    void sendTagsWhenIdle();
    void linkIdle();

    BankStore& m_store;
    std::array<QLineEdit*, 12> m_boxes{};
    std::array<QLabel*, 12> m_lengths{};
    QPushButton* m_update = nullptr;
    RxLink* m_link = nullptr;
    bool m_tagsWanted = false; // "Update scanner now" waits for the opening to end
    bool m_sendingTags = false;
    std::optional<int> m_closeResult; // closing waits for the tags still to go out
};

} // namespace zyr
