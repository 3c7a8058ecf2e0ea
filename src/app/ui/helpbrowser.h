#pragma once
// The program's help: a browser over the HTML user guide in docs/help, and the user manual.

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace zyr {

class HelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    /// Shows the page of a help context (1000 = the contents page).
    void showContext(int context);
    /// Shows the contents page with the search field focused.
    void showSearch();
    QTextBrowser* browser() const { return m_browser; }

private:
    void runSearch();

    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_results = nullptr;
};

/// Folder holding the help pages (index.html): next to the executable, in its share folder,
/// or in the source tree; empty when none is found.
QString helpFolder();
/// Help > "Contents": opens (or raises) the one help window on context 1000.
void showHelpContents(QWidget* parent);
/// Help > "Search For Help On..": opens the help window with the search field focused.
void showHelpSearch(QWidget* parent);
/// Help > "Read User Manual": opens the manual with the desktop's viewer; failures ignored.
void openUserManual();

} // namespace zyr
