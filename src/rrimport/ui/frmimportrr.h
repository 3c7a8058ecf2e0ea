#pragma once
// "RadioReference WebService - build 36" (form `FrmImportRR`): log in to the RadioReference
// web service, walk country, state, county, agency or trunk system, tick sites, talkgroups
// or frequencies, preview and import them into one bank. It does not block the Memory
// Manager: every service call runs on the event loop (busy cursor, a Cancel that ends the
// request), and the bank is written in one step through the two callbacks the Memory
// Manager hands over (undo snapshot before, redisplay after).

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/task.h"
#include "rrimport/bankbuilder.h"
#include "rrimport/rrservice.h"
#include "rrimport/rrsettings.h"
#include "rrimport/soapclient.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zyr {

class BankStore;
class QtHttpClient;
class SecretStore;
class UserSettings;

class FrmImportRR : public QWidget {
    Q_OBJECT
public:
    /// What the window uses of the outside world; unset members take the program's own.
    struct Options {
        UserSettings* settings = nullptr;            // default: the native per-user store
        SecretStore* secrets = nullptr;              // default: appSecretStore()
        std::function<void(const QString&)> openUrl; // default: the desktop's browser
        QByteArray trustedCertificates;              // extra trusted certificates (PEM)
        std::optional<std::string> endpoint;         // default: the "endpoint" setting
        std::filesystem::path dataFolder;            // default: rrDataFolder()
        std::filesystem::path documentsFolder;       // default: rrDocumentsFolder()
        bool autoLogin = true;
        int timeoutMs = 30000;
    };

    FrmImportRR(BankStore& store, std::function<void(const std::string& label)> beforeChange,
                std::function<void()> afterChange, Options options, QWidget* parent = nullptr);
    FrmImportRR(BankStore& store, std::function<void(const std::string& label)> beforeChange,
                std::function<void()> afterChange, QWidget* parent = nullptr);
    ~FrmImportRR() override;

    /// True while a service call sequence runs.
    bool busy() const { return m_busy > 0; }
    bool loggedIn() const { return m_loggedIn; }
    /// The bank "Import In Bank:" names (0..9).
    int targetBank() const;
    /// Every message shown so far (tests read them; the boxes do not block).
    const QStringList& shownMessages() const { return m_messages; }
    /// The rows the import would write now (channel and ID rows), as the preview shows them.
    rr::ImportOutcome previewOutcome();

signals:
    /// A call sequence has ended (also when cancelled).
    void idle();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Mode { Trunk = 0, Conventional = 1, Agencies = 2 };

    void buildUi();
    void loadSettings();
    void saveSettings();
    void fillBankList();
    void showMessage(const QString& text, bool error = true, const QString& title = {});
    void setStatus(const QString& s);
    void setBusy(bool on);
    void startFlow(Task<void> flow);

    // Flows (one at a time).
    Task<void> connectFlow(bool retryLater);
    Task<void> countryFlow();
    Task<void> stateFlow();
    Task<void> countyFlow();
    Task<void> systemFlow();
    Task<void> frequencyTreeFlow(const std::vector<rr::CategoryEntry>* cats, const QString& done);

    void onConnect();
    void onCountryChosen();
    void onStateChosen();
    void onCountyChosen();
    void onSystemChosen();
    void onTypeChosen(Mode m);
    void onCancel();
    void onImport();
    void onCopyToClipboard();
    void onView(bool county);
    void onDebugToggled(bool on);

    void clearLowerLevels(bool keepCounty);
    void buildTrunkTrees();
    void setTree(QTreeWidget* tree, bool ticked);
    void itemChanged(QTreeWidgetItem* item, int column);
    void refreshCounter();
    void applySearch();
    void refreshPreview();
    /// The ticked leaves as builder inputs (sites: one site is taken whole).
    std::vector<rr::SiteFrequencyInput> tickedSiteFrequencies(int* sitesTicked) const;
    std::vector<rr::TalkgroupInput> tickedTalkgroups() const;
    std::vector<rr::ConventionalInput> tickedFrequencies() const;
    rr::ImportOptions importOptions() const;
    QString modeName(const std::string& code) const;
    const std::vector<rr::SystemEntry>& shownSystems() const;
    const std::vector<rr::AgencyEntry>& shownAgencies() const;

    BankStore& m_store;
    std::function<void(const std::string&)> m_beforeChange;
    std::function<void()> m_afterChange;
    Options m_opt;
    std::unique_ptr<UserSettings> m_ownSettings;
    UserSettings* m_settings = nullptr;
    SecretStore* m_secrets = nullptr;
    rr::RrWindowSettings m_ws;

    std::unique_ptr<QtHttpClient> m_http;
    std::unique_ptr<rr::SoapLog> m_log;
    std::unique_ptr<rr::SoapClient> m_client;
    std::unique_ptr<rr::RrService> m_service;

    bool m_loading = true;
    bool m_filling = false;
    bool m_ticking = false;
    bool m_loggedIn = false;
    bool m_freqsLoaded = false;
    int m_busy = 0;
    Mode m_mode = Mode::Trunk;
    int m_frequencySource = 0;
    rr::SystemSummary m_summary;
    // Frequencies per subcategory of the frequency tree: [category][subcategory].
    std::vector<std::vector<std::vector<rr::FrequencyEntry>>> m_freqs;
    const std::vector<rr::CategoryEntry>* m_freqCats = nullptr;
    QStringList m_messages;

    // login row
    QLineEdit* m_user = nullptr;
    QLineEdit* m_pass = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_cancel = nullptr;
    QComboBox* m_country = nullptr;
    // selection
    QComboBox* m_stateBox = nullptr;
    QComboBox* m_countyBox = nullptr;
    QComboBox* m_systemBox = nullptr;
    QLabel* m_systemLabel = nullptr;
    QPushButton* m_viewCounty = nullptr;
    QPushButton* m_viewSystem = nullptr;
    QRadioButton* m_type[3] = {};
    QLineEdit* m_search = nullptr;
    // tabs
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tv1 = nullptr;
    QTreeWidget* m_tv2 = nullptr;
    QPushButton* m_selectAll[4] = {};
    QLabel* m_counter = nullptr;
    QTableWidget* m_preview = nullptr;
    QLabel* m_previewNote = nullptr;
    QCheckBox* m_check3 = nullptr;
    QCheckBox* m_check5 = nullptr;
    QCheckBox* m_check7 = nullptr;
    QCheckBox* m_cc[2] = {};
    QCheckBox* m_debug = nullptr;
    // import frame
    QComboBox* m_bankBox = nullptr;
    QLineEdit* m_start = nullptr;
    QRadioButton* m_nameOpt[3] = {};
    QLineEdit* m_nameText = nullptr;
    QLineEdit* m_customText = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_copy = nullptr;
    // status
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    std::vector<QLabel*> m_labels; // the Label1 array

    QTimer* m_autoLogin = nullptr;
    QTimer* m_retry = nullptr;
    QTimer* m_counterTimer = nullptr;
};

} // namespace zyr
