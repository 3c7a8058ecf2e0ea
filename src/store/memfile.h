#pragma once
// MEM files: the whole BankStore in the program's own text layout (V1.02 written; V1.00,
// V1.01, V1.02 and the older seven-version "ZYR780" layout read).

#include <filesystem>
#include <string>

#include "store/bankstore.h"

namespace zyr {

struct MemSaveOptions {
    bool saveNames = true;  // setting "savenames": 0 writes "None" for every bank tag
};

struct MemIoResult {
    bool ok = true;
    std::string message;        // the program's own message text on failure
    int version = 0;            // loaded: 1 for V1.00, 2 for V1.01/V1.02; 780 files: 1..7
    bool fileNotFound = false;  // load: the file did not exist (callers switch "loadlast" off)
    bool partial = false;       // load: stopped early; what was read stays in the store
};

/// Writes the store to `path` (a bare ".ext" of four characters becomes "bc250.ext"). The
/// file is written beside the target and renamed over it, so a failure never destroys the
/// user's file. Clears the store's dirty flag on success.
MemIoResult saveMem(BankStore& store, const std::filesystem::path& path,
                    const MemSaveOptions& opt = {});

/// Reads a MEM file into the store. On success the store's file name becomes the path.
MemIoResult loadMem(BankStore& store, const std::filesystem::path& path);

/// Reads an older "ZYR780" MEM file (50 channels per bank).
MemIoResult loadMem780(BankStore& store, const std::filesystem::path& path);

}  // namespace zyr
