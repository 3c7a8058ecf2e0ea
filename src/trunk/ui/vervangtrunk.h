#pragma once
// "Replace Text Tag:" (form `vervangtrunk`): replaces text in the tags of the bank the
// "Trunk Id's:" window shows; the change stays in its working copy until "Ok" there.

#include <QDialog>
#include <functional>

class QLineEdit;

namespace zyr {

class TrunkIdWorkspace;

class VervangTrunkWindow : public QDialog {
    Q_OBJECT
public:
    /// `applied` lets the ID window show its grid again after each Apply.
    VervangTrunkWindow(TrunkIdWorkspace& workspace, std::function<void()> applied,
                       QWidget* parent = nullptr);

private:
    TrunkIdWorkspace& m_ws;
    std::function<void()> m_applied;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
};

} // namespace zyr
