/*
 * Builds a modal dialog with find and replace fields and Apply and Close buttons. Apply hands both
 * texts, converted with toStore, to the workspace's replaceTagText and then runs the `applied`
 * callback if one was given. The dialog stays open, so Apply can be pressed any number of times.
 * Close only accepts the dialog. The workspace is held by reference, so it must outlive the
 * dialog.
 */
#include "trunk/ui/vervangtrunk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "trunk/trunkids.h"
#include "trunk/ui/trunkuicommon.h"

namespace zyr {

using trunkui::fromStore;
using trunkui::toStore;

VervangTrunkWindow::VervangTrunkWindow(TrunkIdWorkspace& workspace, std::function<void()> applied,
                                       QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_applied(std::move(applied)) {
    using namespace trunkidtext;
    setObjectName("vervangtrunk");
    setWindowTitle(fromStore(std::string(ReplaceCaption)));
    setModal(true);

    m_find = new QLineEdit;
    m_find->setObjectName("txtFind");
    m_replace = new QLineEdit;
    m_replace->setObjectName("txtReplace");
    for (QLineEdit* e : {m_find, m_replace}) {
        e->setMaxLength(17);
        // Tags never hold these, so neither side of a replacement may.
        e->setValidator(new trunkui::CharFilter(tagFieldAccepts, this));
        // The width is 18 'W' advances, one more than the 17-character limit above.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(18, u'W')));
    }
    auto* apply = new QPushButton(fromStore(std::string(Apply)));
    apply->setObjectName("cmdApply");
    // Apply is the default button and Close is kept from becoming one, so Enter in either field
    // applies rather than closes.
    apply->setDefault(true);
    auto* close = new QPushButton(fromStore(std::string(Close)));
    close->setObjectName("cmdClose");
    close->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(fromStore(std::string(FindWhat))), 0, 0);
    g->addWidget(m_find, 0, 1);
    g->addWidget(apply, 0, 2);
    g->addWidget(new QLabel(fromStore(std::string(ReplaceWith))), 1, 0);
    g->addWidget(m_replace, 1, 1);
    g->addWidget(close, 1, 2);

    connect(apply, &QPushButton::clicked, this, [this] {
        // The replacement runs on every click, even when the find text is empty; what that does is
        // up to replaceTagText.
        m_ws.replaceTagText(toStore(m_find->text()), toStore(m_replace->text()));
        if (m_applied) m_applied();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    centreOnScreen(this);
}

} // namespace zyr
