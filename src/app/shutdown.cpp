/*
 * Performs the file-writing part of program exit. writeExitModelFlags stores the model flags in
 * the per-user settings and syncs them at once. writeExitFiles first runs the data check on the
 * store, so "lastused.sav" and the later files hold checked data, then writes the side files in a
 * fixed order. Only the result of saving "lastused.sav" is returned; the return values of the
 * other writers are dropped.
 */
#include "app/shutdown.h"

#include "platform/folders.h"
#include "store/datacheck.h"

namespace zyr {

void writeExitModelFlags(UserSettings& userSettings, const ModelFlags& flags) {
    saveModelFlags(userSettings, flags);
    userSettings.sync();
}

MemIoResult writeExitFiles(BankStore& store, const ExitData& data, UserSettings& userSettings) {
    const auto folder = programFolder();
    // The model taken from the flags drives both the data check and the choice of column-width
    // file.
    const ReceiverModel model = modelFromFlags(data.flags);

    DataCheckOptions check;
    check.model = model;
    check.bandplan = data.setup.bandplan;
    check.option5 = data.setup.option5 == 1;
    check.option12 = data.setup.option12 == 1;
    // The check runs on the store itself, so the data it changes remains in memory as well as in
    // the files.
    dataCheck(store, check);

    MemSaveOptions memOpt;
    memOpt.saveNames = data.setup.savenames != 0;
    MemIoResult res = saveMem(store, folder / "lastused.sav", memOpt);
    if (shouldWriteLastFile(data.setup.loadlast, store.fileName))
        writeLastFile(folder / "lastfile.ini", store.fileName);

    saveFolders(userSettings, data.folders);
    // The folders are synced right after saveFolders, independently of the earlier sync of the
    // model flags.
    userSettings.sync();
    writeBankTags(folder / "names.dat", store.bankTags);
    writeTrunkTypes(folder / "ttype.dat", store.trunkType);
    writeSetup(folder / "setup.ini", data.setup);
    writeDefaultData(folder / "defdata.ini", data.defaults);
    if (data.setup.window == 1) writeWindowPlacement(folder / "window.dat", data.window);
    // An empty width list writes nothing, so the existing width file is kept.
    if (!data.columnWidths.empty())
        writeColumnWidths(columnWidthPath(isLayout785(model)), data.columnWidths);
    return res;
}

} // namespace zyr
