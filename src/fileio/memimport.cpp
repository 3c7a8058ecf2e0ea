/*
 * Loads another MEM file into a BankStore of its own and turns chosen banks of it into ImportPlans
 * for the working store. readMemSource keeps the loaded store only when the load succeeded and was
 * not partial; otherwise it turns the loader's result into a message for the user. The plan
 * functions only read the source and build RowWrite or TrunkIdWrite lists, so nothing changes
 * until applyImport is called with the plan.
 */
#include "fileio/memimport.h"

#include "store/memfile.h"

namespace zyr::fileio {

MemSource readMemSource(const std::filesystem::path& path) {
    MemSource src;
    auto store = std::make_unique<BankStore>();
    const MemIoResult r = loadMem(*store, path);
    if (!r.ok || r.partial) {
        // Open failures pass the loader's text through unchanged; a result with version 0 gets the
        // fixed incompatibility text, and any other failure wraps the loader's message.
        if (r.fileNotFound || r.message.rfind("Cannot open", 0) == 0)
            src.message = r.message;
        else if (r.version == 0)
            src.message = "File is not compatible.";
        else
            src.message = "Not a valid file! (" + r.message + ")";
        return src;
    }
    src.ok = true;
    src.store = std::move(store);
    return src;
}

ImportPlan planMemChannels(const BankStore& src, int srcBank, int dstBank) {
    ImportPlan plan;
    if (srcBank < 0 || srcBank >= kChannelBanks || dstBank < 0 || dstBank > kDummyBank) {
        plan.skipped.push_back({0, "no such bank: nothing imported"});
        return plan;
    }
    for (int r = 1; r <= kRowsPerBank; ++r) {
        RowWrite w;
        w.bank = dstBank;
        w.row = r;
        // Every field from FFrequency through FStep is copied, empty ones included, so blank
        // source fields blank the target fields too.
        for (int f = FFrequency; f <= FStep; ++f)
            w.fields.emplace_back(f, src.cell(srcBank, r, f));
        plan.rows.push_back(std::move(w));
    }
    return plan;
}

ImportPlan planMemChannelsAll(const BankStore& src) {
    ImportPlan all;
    for (int b = 0; b < kChannelBanks; ++b) {
        ImportPlan p = planMemChannels(src, b, b);
        // Only rows are gathered; with b always in range, the per-bank plans have nothing in their
        // skip lists.
        all.rows.insert(all.rows.end(), p.rows.begin(), p.rows.end());
    }
    return all;
}

ImportPlan planMemTrunkIds(const BankStore& src, int srcBank, int dstBank) {
    ImportPlan plan;
    if (srcBank < 0 || srcBank >= kChannelBanks || dstBank < 0 || dstBank >= kChannelBanks) {
        // Unlike planMemChannels, the dummy bank is refused as a target here, since it has no
        // trunk ID table.
        plan.skipped.push_back({0, "trunk IDs go into banks 1..10 only: nothing imported"});
        return plan;
    }
    for (int r = 0; r < kRowsPerBank; ++r) {
        TrunkIdWrite w;
        w.bank = dstBank;
        w.row = r;
        // The whole five-text row is copied and fieldCount stays at 5, so every field of the
        // target row is overwritten; kRowsPerBank serves as the trunk row count.
        w.fields = src.trunkIdTable[static_cast<std::size_t>(srcBank)][static_cast<std::size_t>(r)];
        plan.trunkIds.push_back(std::move(w));
    }
    return plan;
}

ImportPlan planMemTrunkIdsAll(const BankStore& src) {
    ImportPlan all;
    for (int b = 0; b < kChannelBanks; ++b) {
        ImportPlan p = planMemTrunkIds(src, b, b);
        all.trunkIds.insert(all.trunkIds.end(), p.trunkIds.begin(), p.trunkIds.end());
    }
    return all;
}

} // namespace zyr::fileio
