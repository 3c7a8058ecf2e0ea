#pragma once
// The program folder: where setup.ini, com250.ini, the side files, the transfer logs and
// lastused.sav live. It is $ZYR250_HOME when set, else the per-user application-data folder.

#include <filesystem>

namespace zyr {

/// The program folder (created when missing).
std::filesystem::path programFolder();

} // namespace zyr
