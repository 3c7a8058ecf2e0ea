#pragma once
// Print dialog (form `printie`, "Let's Print..."): picks a listing and prints it through
// QPrinter. With an output file name set (or a printer already in PDF mode) the listing
// goes to a PDF file, so it can be checked without a printer.

#include <QDialog>
#include <memory>

#include "store/receivermodel.h"

class QPrinter;
class QRadioButton;

namespace zyr {

class BankStore;

class Printie : public QDialog {
    Q_OBJECT
public:
    /// The store must already hold the committed grid; `store.currentBank` is the bank of
    /// "Active Bank" and "Trunk ID's from active bank"; `model` gives the search step texts.
    Printie(const BankStore& store, ReceiverModel model, QWidget* parent = nullptr);
    ~Printie() override;

    /// Prints into this PDF file instead of the system printer.
    void setOutputFileName(const QString& pdfPath);
    QPrinter& printer() { return *m_printer; }

    /// Prints a choice without the dialog (0..4 in the dialog's order). False when the job
    /// could not start; the failure has been shown.
    bool printChoice(int choice);
    /// "Preview...": the chosen listing in a print preview window (modal).
    void preview();

private:
    void setupPrinter();
    void print();
    bool paintChoice(int choice, QPrinter& printer);

    const BankStore& m_store;
    ReceiverModel m_model;
    std::unique_ptr<QPrinter> m_printer;
    QRadioButton* m_options[5] = {};
};

} // namespace zyr
