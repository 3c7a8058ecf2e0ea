/*
 * Gathers the start-up reads into one StartupState without touching the store. loadStartup reads
 * the program folder's files and the per-user model flags in order, and stops after the com250.ini
 * port check when that port is wrong. applyChosenModel completes the state on a first start.
 * applyStartupToStore empties the store and copies the state's tags, trunk types and bandplan rows
 * into it, so it comes last.
 */
#include "app/startup.h"

#include "platform/folders.h"

namespace zyr {

StartupState loadStartup(const UserSettings& userSettings) {
    StartupState st;
    const auto folder = programFolder();

    // Splash window: folders, setup.ini, com250.ini, model flags.
    st.folders = loadFolders(userSettings);
    st.setup = readSetup(folder / "setup.ini");
    st.com = readComSettings(folder / "com250.ini");
    std::error_code ec;
    st.comFileFound = std::filesystem::exists(folder / "com250.ini", ec);
    // A port error ends the reads here: flags, defaults and side files keep their defaults and
    // ok() is false.
    if (auto err = comPortError(st.com.port)) {
        st.fatalMessage = *err;
        return st;
    }
    st.flags = loadModelFlags(userSettings);
    st.modelStored = modelFlagsStored(userSettings);
    applyComStartupEffects(st.com, st.setup, st.flags);

    // Main window: default data, window position, bank tags, trunk types.
    readDefaultData(folder / "defdata.ini", st.defaults);
    if (st.setup.window == 1) st.window = readWindowPlacement(folder / "window.dat");
    if (st.setup.remtags == 1) readBankTags(folder / "names.dat", st.bankTags);
    if (st.setup.remtrunk == 1) {
        std::array<std::string, 10> types;
        // Pre-filled with "0" so banks the file does not cover stay 0; trunkTypes stays nullopt
        // when the file is missing.
        types.fill("0");
        if (readTrunkTypes(folder / "ttype.dat", types)) st.trunkTypes = types;
    }

    // After the store is emptied: column widths, then the custom bandplan.
    if (st.setup.tabwidth == 1) {
        // The layout follows the stored model, so widths are read only after the model flags;
        // applyChosenModel reads them again for a model picked later.
        const bool l785 = isLayout785(st.model());
        st.columnWidths = readColumnWidths(columnWidthPath(l785), l785);
    }
    if (auto plan = readBandplanFile(folder / "bandplan.dat")) {
        st.customBandplan = *plan;
        st.customBandplanFound = true;
    } else if (st.setup.bandplan == 2) {
        st.setup.bandplan = 0;
        st.messages.push_back(kCustomBandplanMissing);
    }
    return st;
}

void applyChosenModel(StartupState& st, ReceiverModel model, UserSettings& userSettings) {
    st.flags = flagsForModel(model);
    st.modelStored = true;
    if (model == ReceiverModel::UBC3300) st.setup.bandplan = 3;
    applyComStartupEffects(st.com, st.setup, st.flags);
    if (st.setup.tabwidth == 1) {
        const bool l785 = isLayout785(model);
        st.columnWidths = readColumnWidths(columnWidthPath(l785), l785);
    }
    saveModelFlags(userSettings, st.flags);
    userSettings.sync();
}

void applyStartupToStore(const StartupState& state, BankStore& store) {
    store.clearForStart();
    store.bankTags = state.bankTags;
    if (state.trunkTypes) store.trunkType = *state.trunkTypes;
    applyCustomBandplan(store, state.customBandplan);
}

} // namespace zyr
