#pragma once
// Channels or trunk IDs of chosen banks of another MEM file. The file is read whole with the
// MEM loader into a store of its own; only a file read to its end can be imported.

#include <filesystem>
#include <memory>
#include <string>

#include "fileio/importplan.h"
#include "store/bankstore.h"

namespace zyr::fileio {

struct MemSource {
    bool ok = false;
    std::string message;              // "File is not compatible." / "Not a valid file! ..."
    std::unique_ptr<BankStore> store; // the file's data when ok
};

MemSource readMemSource(const std::filesystem::path& path);

/// Fields 1..12 of rows 1..100 of `srcBank` (0..9) over `dstBank` (0..10); field 0 and the
/// comments stay, the bank tag is not taken over.
ImportPlan planMemChannels(const BankStore& src, int srcBank, int dstBank);
ImportPlan planMemChannelsAll(const BankStore& src);
/// Trunk ID rows 0..99 (fields 0..4) of `srcBank` over `dstBank` (both 0..9).
ImportPlan planMemTrunkIds(const BankStore& src, int srcBank, int dstBank);
ImportPlan planMemTrunkIdsAll(const BankStore& src);

} // namespace zyr::fileio
