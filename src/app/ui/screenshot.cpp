/*
 * Runs a scripted tour of the program that takes pictures for the documentation.
 * runScreenshotTourIfRequested queues steps on a Tour object that is parented to the main window.
 * A single-shot timer runs the steps one at a time: the first after the initial delay, each later
 * one 350 ms after the previous step returns. Dialog steps create a window, show it without a
 * modal loop, optionally fill it in, wait some empty steps, then save a PNG into the screenshot
 * folder and close the window. Every step runs after the function has returned, so state passes
 * between steps through pointers and shared_ptrs, and the application exits with code 0 once the
 * list is used up.
 */
#include "app/ui/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/comsettings.h"
#include "app/settings.h"
#include "app/ui/about.h"
#include "app/ui/actbank.h"
#include "app/ui/banknamen.h"
#include "app/ui/defdata.h"
#include "app/ui/easy2.h"
#include "app/ui/editmenu.h"
#include "app/ui/find.h"
#include "app/ui/helpbrowser.h"
#include "app/ui/printie.h"
#include "app/ui/softset.h"
#include "app/ui/vervang.h"
#include "app/userprefs.h"
#include "fileio/ui/csvfile.h"
#include "fileio/ui/csvimport.h"
#include "link/linksession.h"
#include "link/ui/bc780set.h"
#include "link/ui/easyprog.h"
#include "link/ui/prio.h"
#include "link/ui/zyrcomm8.h"
#include "platform/memoryusersettings.h"
#include "platform/secretstore.h"
#include "rrimport/ui/frmimportrr.h"
#include "search/ui/sevent.h"
#include "search/ui/sextend.h"
#include "store/bankstore.h"
#include "store/defaultdata.h"
#include "store/receivermodel.h"
#include "trunk/ui/trtags.h"
#include "trunk/ui/trunkconfig.h"
#include "vc/ui/lcd2.h"
#include "vc/ui/vcwindow.h"

namespace zyr {

QString screenshotDir() {
    // Both saveScreenshot and the tour treat an empty value as "not in screenshot mode".
    return qEnvironmentVariable("ZYR250_SCREENSHOT_DIR");
}

bool saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = screenshotDir();
    if (dir.isEmpty() || !widget) return false;
    // mkpath creates the folder and any missing parents. Its result is not checked, so a folder
    // that cannot be made shows up as a failed save.
    QDir().mkpath(dir);
    return widget->grab().save(dir + "/" + name + ".png");
}

namespace {

// The tour: a list of steps, each run after the previous one had time to paint.
class Tour : public QObject {
public:
    // Parented to the main window, so the tour is deleted with it. m_ctx is a copy of the context,
    // not a reference to the caller's object.
    explicit Tour(const ScreenshotContext& ctx) : QObject(ctx.mainWindow), m_ctx(ctx) {}

    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }

    /// Shows a dialog without blocking, photographs it and closes it.
    template <typename Dialog, typename Make>
    /// `settleSteps` extra steps give a window that talks to the receiver on opening time to
    /// finish before the picture.
    void dialog(const QString& name, Make make, std::function<void(Dialog*)> prepare = {},
                int settleSteps = 0) {
        // The make step and the photo step share this pointer. Because WA_DeleteOnClose deletes
        // the dialog when it closes, the QPointer turns null if the window is closed in between.
        auto holder = std::make_shared<QPointer<Dialog>>();
        add([this, holder, make, prepare] {
            *holder = make();
            (*holder)->setAttribute(Qt::WA_DeleteOnClose);
            (*holder)->show();
            // prepare runs after show(), so it can pick pages and click buttons on a live window.
            if (prepare) prepare(*holder);
        });
        // Each empty step only delays the picture by one 350 ms tick; for example, settleSteps 4
        // gives the window about 1.4 s more.
        for (int i = 0; i < settleSteps; ++i)
            add([] {});
        add([holder, name] {
            // The picture is skipped when the dialog is already gone or make() returned null.
            if (!*holder) return;
            saveScreenshot(*holder, name);
            (*holder)->close();
        });
    }

    void start(int delayMs) {
        QTimer::singleShot(delayMs, this, [this] { next(); });
    }

private:
    void next() {
        // Past the last step the application exits, which ends the run started by
        // runScreenshotTourIfRequested.
        if (m_index >= m_steps.size()) {
            QApplication::exit(0);
            return;
        }
        m_steps[m_index++]();
        // The next step is scheduled only after this one has returned, so a slow step delays the
        // rest instead of overlapping with them.
        QTimer::singleShot(350, this, [this] { next(); });
    }

    ScreenshotContext m_ctx;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_index = 0;
};

// Returns null when no child of that type has the name; most callers check for that.
template <typename T> T* child(QWidget* w, const char* name) {
    return w->findChild<T*>(name);
}

} // namespace

bool runScreenshotTourIfRequested(const ScreenshotContext& ctx, int delayMs) {
    // Nothing is queued without a folder or a main window, so a normal start is left untouched.
    if (screenshotDir().isEmpty() || !ctx.mainWindow) return false;
    auto* tour = new Tour(ctx);
    QWidget* main = ctx.mainWindow;
    // Pointers, not references: the steps run long after this function has returned.
    BankStore* const store = ctx.store;
    Setup* const setup = ctx.setup;
    // Folders and the default data are private copies, so the settings dialogs below change
    // nothing the program keeps.
    auto folders = std::make_shared<Folders>();
    auto defaults = std::make_shared<DefaultChannelData>();
    if (ctx.defaults) *defaults = *ctx.defaults;
    // The tour's own record of the current model, shared by the dialog lambdas; setModel keeps it
    // and the main window in step.
    auto model = std::make_shared<ReceiverModel>(ReceiverModel::BC296D);

    auto setModel = [ctx, model](ReceiverModel m) {
        *model = m;
        // switchModel may be unset in the context; then only the tour's copy changes.
        if (ctx.switchModel) ctx.switchModel(m);
    };
    auto commit = [ctx] {
        if (ctx.commitBank) ctx.commitBank();
    };

    tour->add([main, setModel] {
        // A fixed size, so the pictures look the same on every machine.
        main->showNormal();
        main->resize(1180, 760);
        setModel(ReceiverModel::BC296D);
    });
    // The BC296D grid is photographed first, then the BC785D one, and then the shown bank is
    // committed for the dialogs that read the store.
    tour->add([main] { saveScreenshot(main, "memtab-bc296d"); });
    tour->add([setModel] { setModel(ReceiverModel::BC785D); });
    tour->add([main] { saveScreenshot(main, "memtab-bc785d"); });
    // commit runs as a step, so the bank shown at that moment is written to the store before the
    // first dialog reads it.
    tour->add(commit);

    tour->dialog<SoftSet>("softset-general", [setup, folders, store, model] {
        return new SoftSet(*setup, *folders, *store, *model);
    });
    tour->dialog<SoftSet>(
        "softset-virtualcontrol",
        [setup, folders, store, model] { return new SoftSet(*setup, *folders, *store, *model); },
        [](SoftSet* d) {
            // Row 4 of the page list is SoftSet's Virtual Control page.
            if (auto* l = child<QListWidget>(d, "lstPages")) l->setCurrentRow(4);
        });
    tour->dialog<BankNamen>("banknamen", [store, setup] { return new BankNamen(*store, *setup); });
    tour->dialog<ActBank>("actbank", [store] { return new ActBank(*store); });
    tour->dialog<DefData>("defdata", [defaults, model] { return new DefData(*defaults, *model); });
    tour->dialog<EditMenu>("editmenu-channels", [store, setup] {
        return new EditMenu(*store, *setup, EditMenuMode::Channels);
    });
    tour->dialog<EditMenu>("editmenu-banks", [store, setup] {
        return new EditMenu(*store, *setup, EditMenuMode::Banks);
    });
    // The dialogs below only look: they get a copy of the store, so nothing changes.
    auto scratch = std::make_shared<BankStore>();
    // The copy is taken as a step, after commit has run, not when the tour is built.
    tour->add([scratch, store] { *scratch = *store; });
    tour->dialog<Find>(
        "find", [scratch, setup] { return new Find(*scratch, *setup); },
        [](Find* d) {
            // A search text is typed and Find is clicked, so the picture shows results.
            if (auto* t = child<QLineEdit>(d, "Text1")) t->setText("154.");
            if (auto* b = child<QAbstractButton>(d, "cmdFind")) b->click();
        });
    tour->dialog<Vervang>("vervang", [scratch] { return new Vervang(*scratch); });
    tour->dialog<Easy2>("easy2", [scratch, model] {
        // The channel range of the current bank; with currentBank 2 that is 201 to 300.
        return new Easy2(*scratch, *model, scratch->currentBank * 100 + 1,
                         scratch->currentBank * 100 + 100);
    });
    tour->dialog<Printie>("printie", [store, model] { return new Printie(*store, *model); });
    tour->dialog<About>("about", [] { return new About; });
    tour->dialog<HelpBrowser>("helpbrowser", [] {
        auto* h = new HelpBrowser;
        h->showContext(1000);
        return h;
    });

    // Trunking, search and the receiver-side windows, on a scratch store with a Motorola
    // Type I system in bank 10 and two search ranges, talking to the simulated receiver.
    auto com = std::make_shared<ComSettings>();
    // Every link window below reads this device setting; the user's own com settings are not used.
    com->device = "sim:BC296D";
    auto flags = std::make_shared<ModelFlags>();
    *flags = flagsForModel(ReceiverModel::BC296D);
    tour->add([scratch] {
        BankStore& s = *scratch;
        // Index 9 holds the bank-10 system described above, and it becomes the current bank of the
        // scratch store.
        s.currentBank = 9;
        s.trunkType[9] = "2";
        s.trunkSystemInfo[9] = {"1", "0", "1", "", "1", "0", "", "0", "1", ""};
        s.trunkBankSettings[9][0] = {"04", "04", "04", "04", "04", "04", "04", "04"};
        const char* ids[][3] = {{"00010", "Dispatch 1", "1"},
                                {"00030", "Dispatch 2", "0"},
                                {"00050", "Fireground", "0"},
                                {"00110", "Public Works", "0"},
                                {"00130", "Schools", "0"}};
        // Only columns 0, 1 and 3 of each ID row are written; the other columns keep what the
        // copied store held.
        for (int i = 0; i < 5; ++i) {
            auto& row = s.trunkIdTable[9][i];
            row[0] = ids[i][0];
            row[1] = ids[i][1];
            row[3] = ids[i][2];
        }
        s.idListNames[9][0] = "County";
        s.searchBankData[0] = {"0118.0000", "0136.9750", "1", "4", "Air band"};
        s.searchBankData[1] = {"0156.0000", "0157.4250", "2", "5", "Marine VHF"};
    });
    tour->dialog<TrunkConfigWindow>(
        "trunkconfig",
        [scratch, setup] { return new TrunkConfigWindow(*scratch, ReceiverModel::BC296D, *setup); },
        [](TrunkConfigWindow* d) {
            // The first tab bar found is switched to index 9, the same index as the bank filled
            // above.
            if (auto* tabs = d->findChild<QTabBar*>()) tabs->setCurrentIndex(9);
        });
    tour->dialog<TrTagsWindow>("trtags", [scratch, setup] {
        return new TrTagsWindow(*scratch, ReceiverModel::BC296D, *setup);
    });
    tour->dialog<SEvent>(
        "sevent",
        [scratch, setup, com, flags] {
            return new SEvent(*LinkSession::instance(), *scratch, *setup, *com, *flags);
        },
        {}, 4);
    tour->dialog<SExtend>(
        "sextend", [setup, com] { return new SExtend(*LinkSession::instance(), *setup, *com); }, {},
        3);
    tour->dialog<Bc780Set>(
        "bc780set",
        [scratch, setup, com] {
            return new Bc780Set(*LinkSession::instance(), *scratch, ReceiverModel::BC296D, *setup,
                                *com);
        },
        {}, 2);
    tour->dialog<Prio>("prio", [scratch, setup, com] {
        return new Prio(*LinkSession::instance(), *scratch, ReceiverModel::BC296D, *setup, *com);
    });
    tour->dialog<EasyProg>(
        "easyprog", [setup, com] { return new EasyProg(*LinkSession::instance(), *setup, *com); });
    // The read window gets ten settle steps, about 3.5 s, the most of any dialog here.
    tour->dialog<ZyrComm8>(
        "zyrcomm8-read",
        [scratch, setup, com, flags] {
            return new ZyrComm8(*LinkSession::instance(), TransferDirection::Read, *scratch, *setup,
                                *com, *flags);
        },
        {}, 10);
    // Virtual Control on the simulated receiver's demo traffic: stopped on its first call while
    // scanning, then a hit of the limit search (at 20 s of the demo) and a Motorola talkgroup
    // in trunk mode (at 25 s), last the History with the activity of the three.
    {
        // Held as a plain QWidget pointer, because the Virtual Control window is only grabbed,
        // clicked and closed.
        auto vc = std::make_shared<QPointer<QWidget>>();
        tour->add([vc, setup, com] {
            // Without a lease on the shared link session this step does nothing, and every later
            // Virtual Control step finds a null pointer and returns.
            LinkLease lease = LinkSession::instance()->acquire(LinkUser::VirtualControl);
            if (!lease) return;
            vc::VcOpenSettings s;
            s.link = linkSettingsFrom(*com, *setup);
            s.model = ReceiverModel::BC296D;
            s.stayOnTop = false;
            *vc = vc::openVirtualControl(*LinkSession::instance(), std::move(lease), s);
        });
        // Twelve empty steps, about 4.2 s, give the demo scan time to stop on its first call.
        for (int i = 0; i < 12; ++i)
            tour->add([] {});
        tour->add([vc] {
            if (*vc) saveScreenshot(*vc, "lcd2-scan");
        });
        const auto press = [vc](const char* key) {
            return [vc, key] {
                // Buttons are found by object name, so a missing key does nothing.
                if (auto* b = *vc ? (*vc)->findChild<QAbstractButton*>(key) : nullptr) b->click();
            };
        };
        // a picture once the decoded values show `what`, within `steps` steps
        const auto whenShown = [tour, vc](const char* name, const char* what, int steps) {
            // done is shared by all polling steps of one picture, so once the picture is taken the
            // remaining steps of that wait return at once.
            auto done = std::make_shared<bool>(false);
            for (int i = 0; i < steps; ++i)
                tour->add([vc, name, what, done] {
                    if (*done || !*vc) return;
                    const auto* values = (*vc)->findChild<QLabel*>("decodedValues");
                    const auto* busy = (*vc)->findChild<QLabel*>("busyLamp");
                    // A picture needs both the expected text in the decoded values and that colour
                    // value in the busy lamp's style sheet; otherwise this tick waits for the next
                    // one.
                    if (!values || !values->text().contains(QLatin1String(what)) || !busy ||
                        !busy->styleSheet().contains("#ff2828"))
                        return;
                    *done = true;
                    saveScreenshot(*vc, name);
                });
        };
        tour->add(press("functionKey2")); // SEARCH
        // 60 polls at 350 ms give the search hit up to 21 s to appear.
        whenShown("lcd2-search", "0425.5000", 60);
        tour->add(press("functionKey5")); // TRUNK
        // 40 polls give a talkgroup line with "ID: " up to 14 s to appear.
        whenShown("lcd2-trunk", "ID: ", 40);
        tour->add([vc] {
            if (auto* tabs = *vc ? (*vc)->findChild<QTabWidget*>("tabs") : nullptr)
                tabs->setCurrentIndex(2); // History
        });
        // The last Virtual Control step closes the window after the History picture.
        tour->add([vc] {
            if (!*vc) return;
            saveScreenshot(*vc, "lcd2-history");
            (*vc)->close();
        });
    }
    // File import: the CSV Mapper with a recognised, labelled list and Advanced Data Import
    // with the frequencies of a small web page, both read from files the tour writes.
    {
        // The sample files go to the system temp folder and are overwritten on each run; a failed
        // open leaves the import window with nothing to read.
        const QString dir = QDir::tempPath();
        const auto writeSample = [](const QString& path, const char* text) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(text);
        };
        const QString csv = dir + "/zyr250-tour-list.csv";
        const QString page = dir + "/zyr250-tour-page.htm";
        writeSample(
            csv, "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                 "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment\r\n"
                 "1,NOAA 1,162.400000,,0.0,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,,,Weather\r\n"
                 "2,Fire Dsp,154.430000,,0.0,TSQL,88.5,151.4,023,NN,023,Tone->Tone,NFM,12.50,,,\r\n"
                 "3,Tower,118.100000,,0.0,,88.5,88.5,023,NN,023,Tone->Tone,AM,25.00,,,Airport\r\n"
                 "4,Marine 16,156.800000,,0.0,,88.5,88.5,023,NN,023,Tone->Tone,FM,25.00,S,,\r\n");
        writeSample(
            page,
            "<html><body><table><tr><td>154.4300</td><td>Fire Dispatch</td></tr>"
            "<tr><td>155.1150</td><td>Sheriff</td></tr><tr><td>460.125MHz</td><td>Police"
            "</td></tr><tr><td>453.2500</td><td>Public Works</td></tr></table></body></html>");
        // An empty teller: calls the import windows make through it do nothing.
        const auto quiet = [](QWidget*, const QString&, const QString&) {};
        tour->dialog<CsvImportWindow>(
            "csvimport",
            [scratch] {
                // Built on the scratch store, like the other import window.
                return new CsvImportWindow({*scratch, {}, {}});
            },
            [csv, quiet](CsvImportWindow* d) {
                d->setTeller(quiet);
                d->openFile(csv);
            });
        tour->dialog<CsvFileWindow>(
            "csvfile",
            [scratch] {
                return new CsvFileWindow({*scratch, {}, {}});
            },
            [page, quiet](CsvFileWindow* d) {
                d->setTeller(quiet);
                d->importFile(page);
                // Two of the four found frequencies chosen for import.
                auto* found = d->findChild<QListWidget*>("List1");
                auto* right = d->findChild<QAbstractButton*>("cmdRight");
                // Row 0 is selected before each of the two clicks, and the loop stops at once if
                // either control is missing.
                for (int i = 0; found && right && i < 2; ++i) {
                    found->setCurrentRow(0);
                    right->click();
                }
            });
    }
    // The RadioReference import window, logged in to the stand-in service that
    // scripts/screenshots starts on 127.0.0.1 (ZYR250_RR_ENDPOINT), a trunk system chosen.
    if (const QString rrEndpoint = qEnvironmentVariable("ZYR250_RR_ENDPOINT");
        !rrEndpoint.isEmpty()) {
        auto rr = std::make_shared<QPointer<FrmImportRR>>();
        auto rrSettings = std::make_shared<MemoryUserSettings>();
        auto rrSecrets = std::make_shared<MemorySecretStore>();
        // Counts idle signals: each one moves the scripted walk forward one case, and later
        // signals fall through to default.
        auto stage = std::make_shared<int>(0);
        tour->add([rr, rrSettings, rrSecrets, stage, rrEndpoint, scratch, main] {
            FrmImportRR::Options o;
            o.settings = rrSettings.get();
            o.secrets = rrSecrets.get();
            o.endpoint = rrEndpoint.toStdString();
            o.autoLogin = false;
            auto* w = new FrmImportRR(*scratch, nullptr, nullptr, o, main);
            *rr = w;
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            // Each step of the walk starts when the previous call has ended.
            QObject::connect(w, &FrmImportRR::idle, w, [w, stage] {
                // Pre-increment means the first idle runs case 1, which picks index 1, the second
                // entry of the state list.
                switch (++*stage) {
                case 1:
                    child<QComboBox>(w, "CboState")->setCurrentIndex(1);
                    break;
                case 2:
                    child<QComboBox>(w, "CboCounty")->setCurrentIndex(1);
                    break;
                case 3:
                    child<QAbstractButton>(w, "TypeOpt_0")->click();
                    child<QComboBox>(w, "CboSystem")->setCurrentIndex(1);
                    break;
                case 4:
                    if (auto* tv2 = child<QTreeWidget>(w, "tv2"); tv2 && tv2->topLevelItemCount()) {
                        QTreeWidgetItem* cat = tv2->topLevelItem(0)->child(0);
                        cat->setCheckState(0, Qt::Checked);
                        cat->setExpanded(true);
                    }
                    if (auto* tv1 = child<QTreeWidget>(w, "TV1"); tv1 && tv1->topLevelItemCount())
                        tv1->expandAll();
                    break;
                default:
                    break;
                }
            });
            // The login is done through the form fields and the button rather than by the window
            // itself, since autoLogin is off.
            child<QLineEdit>(w, "UNameTxt")->setText("demo");
            child<QLineEdit>(w, "UPassTxt")->setText("secret");
            child<QAbstractButton>(w, "LogInBtn")->click();
        });
        // Ten empty steps, about 3.5 s, let the idle-driven walk go on before the picture.
        for (int i = 0; i < 10; ++i)
            tour->add([] {});
        tour->add([rr] {
            if (!*rr) return;
            saveScreenshot(*rr, "frmimportrr");
            (*rr)->close();
        });
    }
    // The last step puts the main window back on the BC296D grid; after it, next() finds no more
    // steps and exits.
    tour->add([setModel] { setModel(ReceiverModel::BC296D); });
    // Returns true at once; the pictures are taken later, from the event loop.
    tour->start(delayMs);
    return true;
}

} // namespace zyr
