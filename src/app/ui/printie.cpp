/*
 * Offers five listings in a modal dialog and prints the chosen one. Print finds the checked option
 * and, for PDF output without a file name, first asks for a file. It then hands the option to
 * printChoice, which builds the pages with printListing and paints them on the dialog's own
 * QPrinter, measuring in twips. Setup Printer runs the system print dialog on that same printer
 * object, so its settings carry over to Print. Failures are reported through printErrorMessage
 * with a listing text and number 482.
 */
#include "app/ui/printie.h"
#include "platform/qt/storetext.h"

#include <QDate>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ui/centre.h"
#include "store/bankstore.h"
#include "store/printlisting.h"

namespace zyr {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kPrinterError = 482; // the classic "Printer error" number

// Index i of kChoices, kCaptions and the dialog's radio buttons all name the same listing.
const PrintChoice kChoices[5] = {PrintChoice::AllTrunkIds, PrintChoice::ActiveBankTrunkIds,
                                 PrintChoice::AllMemoryBanks, PrintChoice::ActiveBank,
                                 PrintChoice::SearchData};
const char* const kCaptions[5] = {"All trunk ID's / Tag's", "Trunk ID's from active bank",
                                  "All Memory Banks", "Active Bank", "Search / Edge Data"};

// The description is converted to 8-bit store text before printErrorMessage builds the message,
// and the result is converted back for the box.
void showProblem(QWidget* parent, const std::string& listing, const QString& description) {
    const std::string msg = printErrorMessage(listing, kPrinterError, toStore(description));
    QMessageBox::critical(parent, "ZYR250", fromStore(msg));
}

// The listing a page belongs to, for the failure message.
std::string listingOfPage(PrintChoice choice, int currentBank, int pageIndex) {
    // All Memory Banks reports page / 2 as the bank, so page 5 names bank 2. All trunk IDs reports
    // the page index itself, and both active-bank listings report the current bank.
    switch (choice) {
    case PrintChoice::AllTrunkIds:
        return "Problem in printerroutine trunk: " + std::to_string(pageIndex);
    case PrintChoice::ActiveBankTrunkIds:
        return "Problem in printerroutine trunk: " + std::to_string(currentBank);
    case PrintChoice::AllMemoryBanks:
        return "Problem in printerroutine bank: " + std::to_string(pageIndex / 2);
    case PrintChoice::ActiveBank:
        return "Problem in printerroutine bank: " + std::to_string(currentBank);
    case PrintChoice::SearchData:
        return "Problem in search printerroutine";
    }
    // Reached only for a value outside the enum's five choices.
    return "Problem in printerroutine #1";
}

// The classic average character width: lowercase letters and the blank weighted by their
// frequency in English text. The tab columns were laid out for it; newer fonts report an
// average over all their glyphs instead, which is much wider and pushes the last columns off
// the page.
double classicAverageCharWidth(const QFontMetricsF& fm) {
    // Entries 0..25 weight 'a'..'z' and entry 26 weights the blank. The weights add up to exactly
    // 1000.
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0;
    for (int i = 0; i < 26; ++i)
        sum += weights[i] * fm.horizontalAdvance(QChar(u'a' + i));
    sum += weights[26] * fm.horizontalAdvance(QChar(u' '));
    // Because the weights total 1000, this is a weighted mean: if every glyph advanced 5 pixels,
    // the result would be 5.
    return sum / 1000.0;
}

} // namespace

Printie::Printie(const BankStore& store, ReceiverModel model, QWidget* parent)
    : QDialog(parent), m_store(store), m_model(model),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName("printie");
    setWindowTitle("Let's Print...");
    setModal(true);

    auto* frame = new QGroupBox("Select an item to print:");
    frame->setObjectName("Frame1");
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 0; i < 5; ++i) {
        m_options[i] = new QRadioButton(kCaptions[i]);
        m_options[i]->setObjectName(QString("Option1_%1").arg(i));
        frameLayout->addWidget(m_options[i]);
    }
    m_options[3]->setVisible(true);
    // Active Bank is the preselected listing.
    m_options[3]->setChecked(true);

    auto* setup = new QPushButton("Setup Printer");
    setup->setObjectName("cmdSetup");
    // With auto-default off for Setup and Cancel, Enter always triggers Print, the default button.
    setup->setAutoDefault(false);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    cancel->setAutoDefault(false);
    auto* print = new QPushButton("Print");
    print->setObjectName("cmdPrint");
    print->setDefault(true);
    connect(setup, &QPushButton::clicked, this, &Printie::setupPrinter);
    connect(cancel, &QPushButton::clicked, this, &Printie::reject);
    connect(print, &QPushButton::clicked, this, &Printie::print);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(setup);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(frame);
    top->addLayout(buttons);

    centreOnScreen(this);
}

Printie::~Printie() = default;

// Once a name is set here, print() skips its save dialog because the file name is no longer empty.
void Printie::setOutputFileName(const QString& pdfPath) {
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdfPath);
}

void Printie::setupPrinter() {
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle("Setup Printer");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

void Printie::print() {
    // Only the first checked option is printed. Cancelling the save dialog returns before
    // accept(), so the dialog stays open.
    for (int i = 0; i < 5; ++i) {
        if (m_options[i]->isChecked()) {
            // Without a system printer the listing goes to a PDF file of the user's choice.
            if (m_printer->outputFormat() == QPrinter::PdfFormat &&
                m_printer->outputFileName().isEmpty()) {
                const QString file = QFileDialog::getSaveFileName(
                    this, "Print to PDF file", "listing.pdf", "PDF files (*.pdf)");
                if (file.isEmpty()) return;
                m_printer->setOutputFileName(file);
            }
            printChoice(i);
            break;
        }
    }
    accept();
}

bool Printie::printChoice(int index) {
    // Checked before kChoices is indexed.
    if (index < 0 || index > 4) return false;
    const PrintChoice choice = kChoices[index];
    PrintContext ctx;
    ctx.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    ctx.model = m_model;
    // The pages are built before the printer is opened, so a failing open costs only the message.
    const std::vector<PrintPage> pages = printListing(m_store, choice, m_store.currentBank, ctx);

    // A PDF name typed without its extension gets one, so the file opens as what it is.
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        const QString file = m_printer->outputFileName();
        if (!file.isEmpty() && !file.endsWith(".pdf", Qt::CaseInsensitive))
            m_printer->setOutputFileName(file + ".pdf");
    }
    m_printer->setDocName("ZYR250 listing");
    // With full page off, painter coordinates start at the printable area's corner, not at the
    // paper's edge.
    m_printer->setFullPage(false);
    QPainter painter;
    // Nothing has been painted when opening fails; the message uses the generic listing text.
    if (!painter.begin(m_printer.get())) {
        showProblem(this, "Problem in printerroutine #1", "The printer could not be opened.");
        return false;
    }

    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    painter.setFont(font);
    // Measuring against the printer device gives widths and heights in printer pixels, the same
    // units as the twips conversion.
    const QFontMetricsF fm(painter.font(), m_printer.get());
    const double dpi = m_printer->resolution();
    // At 1200 dpi, twips(1000) is about 833.3 pixels and twips(500) about 416.7.
    auto twips = [dpi](double t) { return t * dpi / kTwipsPerInch; };
    const QRectF area = m_printer->pageLayout().paintRectPixels(int(dpi));
    // The origin sits 1000 twips right and 500 twips down of the printable area's corner;
    // the width and height below are those of the printable area, as the listings expect.
    const double width = area.width();
    const double height = area.height();
    painter.translate(twips(1000), twips(500));
    const double tabWidth = classicAverageCharWidth(fm);
    const double lineHeight = fm.height();
    QPen pen(Qt::black);
    // The line stays at least one pixel wide even at low resolutions; at 1200 dpi, 10 twips is
    // about 8.3 pixels.
    pen.setWidthF(std::max(1.0, twips(10)));
    painter.setPen(pen);

    bool ok = true;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // A refused page ends the loop, but the painter is still ended below and false is
        // returned.
        if (p > 0 && !m_printer->newPage()) {
            showProblem(this, listingOfPage(choice, m_store.currentBank, int(p)),
                        "The printer refused a new page.");
            ok = false;
            break;
        }
        // Each page starts at the translated origin, 500 twips below the printable top.
        double y = 0;
        for (const PrintLine& line : pages[p].lines) {
            switch (line.kind) {
            // A rule advances 100 twips, then draws from the left margin to the printable width
            // less the page's inset.
            case PrintLine::Kind::Rule:
                y += twips(100);
                painter.drawLine(QPointF(0, y), QPointF(width - twips(pages[p].ruleInsetTwips), y));
                y += twips(40); // keep the next line's glyphs off the rule
                break;
            case PrintLine::Kind::Footer:
                // Together with the 500-twip translation, the footer's top sits 2500 twips above
                // the printable area's bottom.
                y = height - twips(3000);
                [[fallthrough]];
            case PrintLine::Kind::Text:
                for (const PrintPiece& piece : line.pieces)
                    painter.drawText(QPointF(piece.tab * tabWidth, y + fm.ascent()),
                                     fromStore(piece.text));
                y += lineHeight;
                break;
            }
        }
    }
    // Ending the painter finishes the job or the PDF file, even after a page failure.
    painter.end();
    return ok;
}

} // namespace zyr
