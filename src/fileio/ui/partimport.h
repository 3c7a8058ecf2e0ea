#pragma once
// The frame the three bank import windows share (ICF, frequencies from MEM, trunk IDs from
// MEM): a viewer of the source banks, "source" and "Into bank:" options, and Apply / Import
// All banks / Ok / Cancel. The store changes only on Apply, Ok and Import All banks, and
// only in the banks chosen, each time through the Memory Manager's hooks.

#include <QDialog>
#include <QList>
#include <memory>

#include "fileio/ui/fileioui.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zyr {

class PartImportWindow : public QDialog {
    Q_OBJECT
public:
    /// Reads the source file; false (and the window's message shown) when it cannot be used.
    bool loadFile(const QString& path);
    /// Asks for the file with the open dialog; false when cancelled.
    bool chooseFile();

    void setAsker(fileioui::Asker a) { m_ask = std::move(a); }
    void setTeller(fileioui::Teller t) { m_tell = std::move(t); }

    void chooseSource(int index);
    void chooseDestination(int index);
    /// "Apply": false when it stopped (no destination, No to the question).
    bool apply();
    void importAll();

protected:
    struct Texts {
        QString caption, sourceTitle, sourcePrefix, filter, extension, note, help;
        int sources = 8;
        bool dummy = true; // the Dummy destination is offered
        bool sourceEnablesApply = false;
        bool memWindow = false; // the MEM windows' Ok, Names and red note
    };
    PartImportWindow(fileioui::StoreAccess access, const Texts& texts, QWidget* parent);
    void build();

    virtual bool readSource(const QString& path, QString& message) = 0;
    virtual void fillViewer(QTableWidget* viewer) = 0;
    virtual fileio::ImportPlan planFor(int src, int dst) const = 0;
    virtual fileio::ImportPlan planAll() const = 0;
    virtual QString overrideText(int dst) const = 0;
    virtual QString sourceTag(int) const { return {}; }
    /// True when the destination holds data the import would overwrite (its channels).
    virtual bool destinationInUse(int dst) const;

    fileioui::StoreAccess m_access;
    Texts m_texts;

private:
    void accept() override;
    void toggleNames();
    void refreshDestinations();
    void showSkips(const fileio::SkipList& skips);

    fileioui::Asker m_ask = fileioui::defaultAsker();
    fileioui::Teller m_tell = fileioui::defaultTeller();
    QTableWidget* m_viewer = nullptr;
    QList<QRadioButton*> m_src;
    QList<QRadioButton*> m_dst;
    QPushButton* m_apply = nullptr;
    QPushButton* m_names = nullptr;
    QLabel* m_note = nullptr;
    int m_srcBank = 0;
    int m_dstBank = -1;
    bool m_noDestination = false;
    bool m_loaded = false;
    bool m_showNames = false;
};

} // namespace zyr
