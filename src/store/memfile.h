#pragma once
// MEM files: the whole BankStore in the program's own text layout (V1.02 written; V1.00,
// V1.01, V1.02 and the older seven-version "ZYR780" layout read).

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/bankstore.h"

namespace zyr {

/// The header line this program writes: the V1.02 magic, " - " and our notice text (which
/// must hold neither a comma nor a double quote: the reader's first field ends at a comma).
inline constexpr const char* kMemHeader = "ZYR250 MEM V1.02 - ZYR250 memory file";
/// Lines of a V1.02 file.
inline constexpr int kMemLineCount = 2107;

struct MemSaveOptions {
    bool saveNames = true;  // setting "savenames": 0 writes "None" for every bank tag
    bool clearDirty = true; // clear the store's dirty flag on success (backups keep it)
};

struct MemIoResult {
    bool ok = true;
    std::string message;        // the program's own message text on failure
    int version = 0;            // loaded: 1 for V1.00, 2 for V1.01/V1.02; 780 files: 1..7
    std::string versionText;    // loaded: the version found in the header ("V1.02", ...)
    bool fileNotFound = false;  // load: the file did not exist (callers switch "loadlast" off)
    bool partial = false;       // load: stopped early; what was read stays in the store
    int line = 0;               // load failure: the file's line (1-based) where it stopped
    std::filesystem::path path; // save: the file actually written (after the ".ext" rule)
};

/// The whole V1.02 file (CR LF line ends, 2107 lines) as bytes. No data check is run: the
/// caller commits and checks first, as File > Save does.
std::string memFileText(const BankStore& store, const MemSaveOptions& opt = {});

/// The path Save writes: a path of exactly four characters starting with "." (a bare
/// extension such as ".mem") becomes "bc250" + that extension; others are kept.
std::filesystem::path memSavePath(const std::filesystem::path& path);

/// Writes the store to `path` (a bare ".ext" of four characters becomes "bc250.ext"). The
/// file is written through writeFileAtomic (beside the target, synced, renamed over it; a
/// symbolic link is written through, a read-only file refused), so a failure never destroys
/// the user's file. Clears the store's dirty flag on success (unless `opt.clearDirty` is off).
/// A write failure is reported (ok = false, message "Could not save ...: reason").
MemIoResult saveMem(BankStore& store, const std::filesystem::path& path,
                    const MemSaveOptions& opt = {});

/// Reads a MEM file into the store. On success the store's file name becomes the path and
/// the dirty flag is cleared.
/// The file is read line by line: every record line must begin with its own channel number or
/// prefix ("TD17", "#$TBS3", ...) and carry exactly its fields, so that an extra or missing
/// field, an inserted line or foreign line ends can never move data to another record.
/// Blank lines are passed over; CR LF, LF CR, CR and LF all end a line. Inside a quoted
/// field `""` is one double quote (the writer doubles a quote in a value).
/// Failures (each message's first line is the classic text, a second line says in plain
/// words what is wrong with which file): a missing header magic gives "File is not
/// compatible with this version." and leaves the store untouched; a missing or unreadable
/// file gives "File not found: PATH" / "Cannot open file: PATH" (`fileNotFound` set for the
/// first), a file of more than 8 MB
/// "File is too large to be a MEM file ...", each leaving the store untouched; a read past
/// the end of the file (error 62), an out-of-range integer (error 6) or a line that is not
/// the record expected there (error 13) gives "Not a valid file! Line: B / R / F Error: N"
/// and, on a second line, the file's path, the line number and the reason in plain words;
/// it keeps what was read (`partial`) and sets the file name to "Untitled". B, R and F are
/// the loop positions where reading stopped: bank (or line counter of a one-loop section),
/// row, and the field's position in its line counted from 0 (the channel number or line
/// prefix is field 0). Like the classic For loops, a finished loop leaves its counter one
/// past its end.
MemIoResult loadMem(BankStore& store, const std::filesystem::path& path);
/// loadMem of a file's bytes already read; `path` names the file in messages and becomes the
/// store's file name.
MemIoResult loadMemText(BankStore& store, std::string_view data, const std::filesystem::path& path);

/// Reads an older "ZYR780" MEM file (50 channels per bank). Messages: "This is not an
/// ZYR780 file! For ZYR250 mem files select FILE _ OPEN", "File is not compatible.", and
/// the "Not a valid file! ..." of loadMem. The store's file name becomes "Untitled" (the
/// file is not in this program's layout, so Save must not write over it).
MemIoResult loadMem780(BankStore& store, const std::filesystem::path& path);
/// loadMem780 of a file's bytes already read.
MemIoResult loadMem780Text(BankStore& store, std::string_view data,
                           const std::filesystem::path& path);

/// Name of an automatic backup: date "_" time " membackup.mem" with ":", "/" and "\"
/// replaced by "_"; the date is written YYYY-MM-DD so the names sort by time, e.g.
/// "2026-12-12_23_06_15 membackup.mem".
std::string backupFileName(const std::tm& when);

/// Writes an automatic backup of the store into "<backupFolder>/backup/" (created when
/// missing) under backupFileName(when). Unlike File > Save it leaves the dirty flag alone:
/// a backup is not the user's file, and clearing the flag would drop the "Save data?"
/// question for edits that were never saved.
MemIoResult writeBackup(const BankStore& store, const std::filesystem::path& backupFolder,
                        const std::tm& when, const MemSaveOptions& opt = {});

} // namespace zyr
