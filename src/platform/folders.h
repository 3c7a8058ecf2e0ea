#pragma once
// The program folder: where setup.ini, com250.ini, the side files, the transfer logs and
// lastused.sav live. It is $ZYR250_HOME when set, else the per-user application-data folder.

#include <filesystem>
#include <optional>

namespace zyr {

/// The program folder (created when missing).
std::filesystem::path programFolder();

/// $ZYR250_HOME when it is set (not empty): the folder that then holds the whole state,
/// the per-user settings store included, so that a new folder is a fresh start.
std::optional<std::filesystem::path> homeOverride();

} // namespace zyr
