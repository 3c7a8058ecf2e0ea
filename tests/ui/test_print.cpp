// Print listings rendered through QPrinter into PDF files and read back with pdftotext.

#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ui/printie.h"
#include "store/bankstore.h"
#include "store/printlisting.h"

using namespace zyr;

namespace {

// Text of a PDF in its physical layout; pages are separated by form feeds.
QString pdfText(const QString& pdf) {
    // pdftotext writes to stdout because "-" is given as the output file. A run longer than 30 s
    // or a nonzero exit yields an empty string, so the caller's checks fail on missing text.
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Trims each line and collapses its runs of whitespace, so checks can match words without the
// column padding that -layout adds; "301:   0121.5000   Guard" becomes "301: 0121.5000 Guard".
QStringList simplifiedLines(const QString& text) {
    QStringList out;
    for (const QString& l : text.split('\n'))
        out << l.simplified();
    return out;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Every test reads its PDF back through pdftotext, so the whole case is skipped when the tool
    // is not on the search path.
    void initTestCase() {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void activeBankToPdf() {
        BankStore store;
        // Bank and row indexes are zero-based here: bank 3, row 1 is printed as "Bank: 4" and
        // channel "301", and row 2, whose frequency is "0", as "302: Empty".
        store.currentBank = 3;
        store.bankTags[3] = "Airband";
        store.fileName = "/tmp/sample.mem";
        auto& r = store.row(3, 1);
        r[FFrequency] = "0121.5000";
        r[FTag] = "Guard";
        r[FTrunk] = "0";
        r[FDelayTime] = "3"; // prints "4" whatever the model
        r[FRecordOutput] = "0";
        r[FBeepAlert] = "1";
        r[FPlDpl] = "0";
        r[FLockOut] = "0";
        r[FAttenuator] = "0";
        r[FMode] = "2";
        r[FStep] = "6"; // prints "100"
        store.row(3, 2)[FFrequency] = "0";

        // With bank index 3 current, the dialog starts with "Option1_3" selected. Clicking Print
        // writes the PDF to the file name set below and hides the dialog.
        Printie d(store, ReceiverModel::BC250D);
        d.show();
        QVERIFY(d.findChild<QRadioButton*>("Option1_3")->isChecked());
        const QString pdf = m_dir.filePath("active.pdf");
        d.setOutputFileName(pdf);
        QTest::mouseClick(d.findChild<QPushButton*>("cmdPrint"), Qt::LeftButton);
        QVERIFY(!d.isVisible());

        const QString text = pdfText(pdf);
        // pdftotext ends every page with a form feed, so two of them means a two-page listing,
        // matching the "Page 1 / 2" and "Page 2 / 2" footers.
        QCOMPARE(text.count('\f'), 2);
        const QStringList lines = simplifiedLines(text);
        QVERIFY2(lines.contains("Bank: 4"), qPrintable(text));
        QVERIFY(lines.contains("Bankname: Airband"));
        QVERIFY(lines.contains("Filename: /tmp/sample.mem"));
        QVERIFY(lines.contains("Frequency Tag Trunk Delay Record Beep PL/DPL L.out ATT Mode Step"));
        QVERIFY(lines.contains("301: 0121.5000 Guard Off 4 Off On None Off Off AM 100"));
        QVERIFY(lines.contains("302: Empty"));
        const QString footer = QString(kPrintNotice) + " --- Page %1 / 2";
        QVERIFY(lines.contains(footer.arg(1)));
        QVERIFY(lines.contains(footer.arg(2)));
        // Tab columns line up: the tag starts at the same place on every channel line.
        const QStringList raw = text.split('\n');
        // Searches the raw lines, because the column position is what is compared. Dereferencing
        // find_if relies on the heading and row checks above having found both lines.
        const QString heading = *std::find_if(raw.begin(), raw.end(), [](const QString& l) {
            return l.contains("Frequency") && l.contains("Step");
        });
        const QString row = *std::find_if(raw.begin(), raw.end(),
                                          [](const QString& l) { return l.contains("301:"); });
        QCOMPARE(row.indexOf("Guard"), heading.indexOf("Tag"));
    }

    void allMemoryBanksGives22Pages() {
        BankStore store;
        Printie d(store, ReceiverModel::BC785D);
        const QString pdf = m_dir.filePath("all.pdf");
        d.setOutputFileName(pdf);
        // Choice 2 prints every memory bank without showing the dialog; its return value reports
        // success.
        QVERIFY(d.printChoice(2));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count('\f'), 22);
        // Splitting on '\f' gives 23 parts for 22 pages, the last part being the empty text after
        // the final feed. Index 20 is page 21 and index 21 is the last page.
        const QStringList pages = text.split('\f');
        QVERIFY(pages[20].contains("Bank: Dummy"));
        QVERIFY(simplifiedLines(pages[21]).contains(QString(kPrintNotice) + " --- Page 22 / 22"));
        // A fresh store prints its first channel as "1: Empty" on the first page.
        QVERIFY(simplifiedLines(pages[0]).contains("1: Empty"));
    }

    // Without a system printer the listing goes to a PDF file; a name typed without ".pdf"
    // gets the extension.
    void pdfNameWithoutExtensionGetsOne() {
        BankStore store;
        store.row(0, 1)[FFrequency] = "0145.5000";
        store.row(0, 1)[FPlDpl] = "None"; // as an edited, unsaved row holds it
        Printie d(store, ReceiverModel::BC296D);
        // The PDF output format with no file name yet means no system printer was found. Any other
        // state skips the test, because Print would not open a file dialog.
        if (d.printer().outputFormat() != QPrinter::PdfFormat ||
            !d.printer().outputFileName().isEmpty())
            QSKIP("a system printer is set up here");
        d.show();
        const QString typed = m_dir.filePath("typed-name");
        // Print opens a modal file dialog inside mouseClick. A 20 ms timer polls, from within that
        // nested event loop, until the dialog is the active modal widget, then fills in the name
        // and accepts it.
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!fd) return;
            driver.stop();
            // Typed into the name field, as a person does (selectFile may lag behind the
            // dialog's folder model).
            if (auto* name = fd->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(typed);
            else
                fd->selectFile(typed);
            // accept is invoked as a slot, so the dialog closes as if the name had been confirmed.
            QMetaObject::invokeMethod(fd, "accept");
        });
        driver.start(20);
        QTest::mouseClick(d.findChild<QPushButton*>("cmdPrint"), Qt::LeftButton);
        // Only typed + ".pdf" may exist. If it is missing, the message lists the files that were
        // written instead.
        QVERIFY(!QFile::exists(typed));
        QVERIFY2(QFile::exists(typed + ".pdf"),
                 qPrintable(QDir(m_dir.path()).entryList(QDir::Files).join(", ")));
        const QStringList lines = simplifiedLines(pdfText(typed + ".pdf"));
        const auto row = std::find_if(lines.begin(), lines.end(),
                                      [](const QString& l) { return l.startsWith("1: 0145"); });
        QVERIFY(row != lines.end());
        // The row's PL/DPL text "None" must still print as " None".
        QVERIFY2(row->contains(" None"), qPrintable(*row));
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
