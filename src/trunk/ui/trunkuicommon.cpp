#include "trunk/ui/trunkuicommon.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/ui/editmenu.h"
#include "store/tableops.h"
#include "trunk/ui/trunkconfig.h"

namespace zyr {

namespace {
int g_openTrunkWindows = 0;
}

bool trunkWindowOpen() {
    return g_openTrunkWindows > 0;
}

namespace trunkui {
OpenWindowGuard::OpenWindowGuard() {
    ++g_openTrunkWindows;
}
OpenWindowGuard::~OpenWindowGuard() {
    --g_openTrunkWindows;
}

bool openBankCopyDialog(QWidget* parent, BankStore& store, Setup& setup,
                        const BankDataKinds& kinds) {
    EditMenu dlg(store, setup, EditMenuMode::Banks, parent);
    // The dialog starts with "Frequencies" alone; the trunk windows want their own data.
    const auto tick = [&](const char* name, bool on) {
        if (auto* box = dlg.findChild<QCheckBox*>(name)) box->setChecked(on);
    };
    tick("chkFrequencies", kinds.frequencies);
    tick("chkTrunkIds", kinds.trunkIds);
    tick("chkTrunkSett", kinds.trunkSettings);
    // Presetting the boxes is no pending change of the user's.
    if (auto* apply = dlg.findChild<QPushButton*>("cmdApply")) apply->setEnabled(false);
    dlg.exec();
    return dlg.changed();
}

} // namespace trunkui

} // namespace zyr
