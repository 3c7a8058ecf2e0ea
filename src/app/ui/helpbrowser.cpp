/*
 * Finds the folder of HTML help pages and shows them in one shared top-level window with Contents,
 * Back and Forward buttons, beside a side list. The side list is either an index of every page and
 * its h2/h3 sections or the results of a word search. helpFolder is asked again on each
 * showContext and each search, so the window follows whichever candidate folder holds index.html
 * at that moment. Pages are parsed into HelpPage records and kept in function statics, reloaded
 * only when the folder changes or nothing was loaded. showHelpContents and showHelpSearch reach
 * the window through ensureBrowser, and openUserManual hands the first existing manual or help
 * file to the desktop.
 */
#include "app/ui/helpbrowser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ui/icons.h"
#include "platform/folders.h"

namespace zyr {

namespace {

// A folder counts as the help folder as soon as it holds index.html; no other page is required.
bool hasHelp(const QString& dir) {
    return QFileInfo::exists(dir + "/index.html");
}

// Help contexts the program opens; everything else lands on the contents page.
QString pageOfContext(int context) {
    // Context 1000 and every other number share one case, so each of them opens index.html.
    switch (context) {
    case 1000:
    default:
        return "index.html";
    }
}

struct HelpPage {
    QString file;
    QString title;
    QString text;                            // plain text, for the search
    QList<QPair<QString, QString>> headings; // (anchor, heading text)
};

// Missing or unreadable files are skipped, so a name in the fixed order list that is not on disk
// costs nothing.
QList<HelpPage> loadPages(const QString& dir) {
    QList<HelpPage> pages;
    // The guide's own reading order first, then any other page by name.
    QStringList files{"index.html",       "gettingstarted.html", "grid.html",
                      "keys.html",        "files.html",          "commands.html",
                      "findreplace.html", "printing.html",       "settings.html"};
    // Pages not in the fixed list follow it in name order; names already in the list are not added
    // twice.
    for (const QString& f : QDir(dir).entryList({"*.html"}, QDir::Files, QDir::Name))
        if (!files.contains(f)) files << f;
    static const QRegularExpression headingRe(R"re(<h([23])[^>]*id="([^"]+)"[^>]*>(.*?)</h\1>)re",
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    for (const QString& f : files) {
        QFile file(dir + "/" + f);
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(file.readAll());
        // The document supplies the <title> through metaInformation and the plain text that the
        // search matches against.
        QTextDocument doc;
        doc.setHtml(html);
        HelpPage p;
        // An absolute file URL, so setSource later gets the full path whatever the browser's
        // current page is.
        p.file = QUrl::fromLocalFile(dir + "/" + f).toString();
        p.title = doc.metaInformation(QTextDocument::DocumentTitle);
        if (p.title.isEmpty()) p.title = f;
        p.text = doc.toPlainText();
        for (auto it = headingRe.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            QTextDocument h;
            // Heading markup such as entities and inline tags is rendered through its own
            // document, and simplified() folds line breaks so the list shows a single line.
            h.setHtml(m.captured(3));
            p.headings.append({m.captured(2), h.toPlainText().simplified()});
        }
        pages.append(p);
    }
    return pages;
}

// The QPointer becomes null when the window is deleted on close, so ensureBrowser builds a new
// window instead of using a dangling one.
QPointer<HelpBrowser>& theBrowser() {
    static QPointer<HelpBrowser> browser;
    return browser;
}

// `parent` is ignored; the window always has no parent.
HelpBrowser* ensureBrowser(QWidget* parent) {
    auto& b = theBrowser();
    if (!b) {
        // A top-level window of its own, so the help stays open beside the grid.
        b = new HelpBrowser;
        b->setAttribute(Qt::WA_DeleteOnClose);
        Q_UNUSED(parent);
    }
    return b;
}

} // namespace

// Candidates in order: beside the executable, the share folders, docs/help in up to four parent
// folders, the compile-time source folder, then the path relative to this source file. The first
// one holding index.html wins, and canonicalPath resolves ".." and links so runSearch's folder
// comparison stays stable.
QString helpFolder() {
    QStringList candidates;
    const QString app = QCoreApplication::applicationDirPath();
    candidates << app + "/docs/help" << app + "/help" << app + "/../share/zyr250/help"
               << app + "/../share/doc/zyr250/help";
    // A build folder inside the source tree: walk up to the checkout.
    QDir up(app);
    // Stops after four levels or when cdUp fails at the root. Example: an executable in
    // /src/build/bin adds /src/build/docs/help, /src/docs/help and /docs/help, then cdUp fails at
    // "/".
    for (int i = 0; i < 4 && up.cdUp(); ++i)
        candidates << up.absolutePath() + "/docs/help";
#ifdef ZYR_SOURCE_DIR
    candidates << QString(ZYR_SOURCE_DIR) + "/docs/help";
#endif
    // This file lives in src/app/ui of the source tree.
    QDir src = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    // cd succeeds only when the folder exists, so the candidate is added only then.
    if (src.cd("../../../docs/help")) candidates << src.absolutePath();
    for (const QString& c : candidates)
        if (hasHelp(c)) return QDir(c).canonicalPath();
    return {};
}

HelpBrowser::HelpBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName("helpbrowser");
    setWindowTitle("ZYR250 Help");

    auto* back = new QPushButton("Back");
    back->setObjectName("cmdBack");
    back->setIcon(appIcon("go-previous"));
    auto* forward = new QPushButton("Forward");
    forward->setObjectName("cmdForward");
    forward->setIcon(appIcon("go-next"));
    auto* contents = new QPushButton("Contents");
    contents->setObjectName("cmdContents");
    contents->setIcon(appIcon("help-contents"));
    m_search = new QLineEdit;
    m_search->setObjectName("txtSearch");
    m_search->setPlaceholderText("Search the help…");
    m_search->setClearButtonEnabled(true);
    m_results = new QListWidget;
    m_results->setObjectName("lstIndex");
    m_browser = new QTextBrowser;
    m_browser->setObjectName("browser");
    m_browser->setOpenExternalLinks(true);

    const QString dir = helpFolder();
    // Lets relative links and pictures inside the pages resolve against the help folder.
    if (!dir.isEmpty()) m_browser->setSearchPaths({dir});

    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { showContext(1000); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(m_search, &QLineEdit::textChanged, this, &HelpBrowser::runSearch);
    // Enter makes the first result current, and the currentItemChanged handler below then opens
    // it.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_results->count() > 0) m_results->setCurrentRow(0);
    });
    // Choosing a row loads its page or section, then selects the next occurrence of the first
    // search word only.
    connect(m_results, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item) return;
        m_browser->setSource(QUrl(item->data(Qt::UserRole).toString()));
        const QString words = m_search->text().trimmed();
        if (!words.isEmpty()) m_browser->find(words.split(' ', Qt::SkipEmptyParts).first());
    });
    back->setEnabled(false);
    forward->setEnabled(false);

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel("Index and search:"));
    sideLayout->addWidget(m_search);
    sideLayout->addWidget(m_results);

    auto* split = new QSplitter;
    split->addWidget(side);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 3);
    split->setSizes({250, 850});

    auto* nav = new QHBoxLayout;
    nav->addWidget(contents);
    nav->addWidget(back);
    nav->addWidget(forward);
    nav->addStretch();
    auto* top = new QVBoxLayout(this);
    top->addLayout(nav);
    top->addWidget(split);

    resize(1100, 760);
    // Centres the window on the primary screen's usable area.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // Without a help folder the browser shows an explanation instead of staying blank.
    if (dir.isEmpty())
        m_browser->setHtml("<h2>Help</h2><p>The help pages were not found. They are installed "
                           "in the folder <tt>docs/help</tt> beside the program.</p>");
    // The field is empty here, so this fills the list with the index.
    runSearch();
}

// When no folder is found the current page is kept; the window is still shown and brought to the
// front.
void HelpBrowser::showContext(int context) {
    // Absolute file addresses, so the pages' style sheet, pictures and links resolve.
    const QString dir = helpFolder();
    if (!dir.isEmpty())
        m_browser->setSource(QUrl::fromLocalFile(dir + "/" + pageOfContext(context)));
    show();
    raise();
    activateWindow();
}

void HelpBrowser::showSearch() {
    showContext(1000);
    m_search->setFocus();
    m_search->selectAll();
}

// The statics are shared by every HelpBrowser; a folder that yields no pages is reloaded on every
// call because `pages` stays empty.
void HelpBrowser::runSearch() {
    static QList<HelpPage> pages;
    static QString loadedFrom;
    const QString dir = helpFolder();
    if (loadedFrom != dir || pages.isEmpty()) {
        pages = loadPages(dir);
        loadedFrom = dir;
    }
    // Blocked so that clearing and refilling the list does not fire currentItemChanged and
    // navigate the browser.
    m_results->blockSignals(true);
    m_results->clear();
    // Every word must appear somewhere, case-insensitively and as a substring, in any order.
    // Example: "sort column" matches a page whose text holds both "Sort" and "column".
    const QStringList words = m_search->text().simplified().split(' ', Qt::SkipEmptyParts);
    for (const HelpPage& p : pages) {
        auto matches = [&words](const QString& text) {
            for (const QString& w : words)
                if (!text.contains(w, Qt::CaseInsensitive)) return false;
            return true;
        };
        if (words.isEmpty()) {
            // The index: every page and its sections.
            auto* item = new QListWidgetItem(p.title, m_results);
            item->setData(Qt::UserRole, p.file);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            for (const auto& [anchor, heading] : p.headings) {
                auto* sub = new QListWidgetItem("    " + heading, m_results);
                sub->setData(Qt::UserRole, p.file + "#" + anchor);
            }
            continue;
        }
        // A page qualifies only if its whole text holds every word; its headings that hold every
        // word are listed first, then the page title.
        if (!matches(p.text)) continue;
        // Sections whose heading matches come first, then the page itself.
        for (const auto& [anchor, heading] : p.headings) {
            if (!matches(heading)) continue;
            auto* sub = new QListWidgetItem(heading + " — " + p.title, m_results);
            sub->setData(Qt::UserRole, p.file + "#" + anchor);
        }
        auto* item = new QListWidgetItem(p.title, m_results);
        item->setData(Qt::UserRole, p.file);
    }
    if (!words.isEmpty() && m_results->count() == 0) {
        auto* none = new QListWidgetItem("(nothing found)", m_results);
        // NoItemFlags makes the placeholder unselectable and inert.
        none->setFlags(Qt::NoItemFlags);
    }
    m_results->blockSignals(false);
}

void showHelpContents(QWidget* parent) {
    ensureBrowser(parent)->showContext(1000);
}

void showHelpSearch(QWidget* parent) {
    ensureBrowser(parent)->showSearch();
}

// Tries the program folder's Manual, then paths beside the executable, then the help folder's
// manual and finally its index.html. When nothing exists it returns silently, and openUrl's result
// is not checked.
void openUserManual() {
    QStringList candidates;
    // programFolder may throw; the catch drops only that candidate.
    try {
        const auto folder = programFolder() / "Manual" / "zyr250.pdf";
        candidates << QString::fromStdString(folder.string());
    } catch (...) {
        // No program folder: look for the manual next to the program only.
    }
    const QString app = QCoreApplication::applicationDirPath();
    candidates << app + "/Manual/zyr250.pdf" << app + "/docs/manual/zyr250.pdf";
    const QString help = helpFolder();
    if (!help.isEmpty()) candidates << help + "/../manual/zyr250.pdf" << help + "/index.html";
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(c).absoluteFilePath()));
            return;
        }
    }
}

} // namespace zyr
