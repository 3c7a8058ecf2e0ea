// libFuzzer target for the CSV reader and the CSV Mapper: any bytes are read, labelled and
// turned into an import plan; the plan must stay inside the store, and the saved text must
// read back with the same number of lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fileio/csvimport.h"
#include "fileio/csvmapper.h"
#include "fileio/csvreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zyr::fileio::CsvLimits limits;
    limits.maxRecords = 500;
    limits.maxRecordChars = 4096;
    const auto r = zyr::fileio::readCsv(bytes, limits);
    if (r.records.size() > limits.maxRecords) std::abort();

    zyr::fileio::CsvMapper m;
    zyr::fileio::LineRules rules;
    rules.comma = size % 2 == 0;
    rules.frequency = size % 3 == 0;
    m.openBytes(bytes, rules, limits);
    const auto plan = zyr::fileio::planCsvImport(m, {static_cast<int>(size % 11), 1, true});
    for (const auto& w : plan.rows)
        if (w.bank < 0 || w.bank > 10 || w.row < 1 || w.row > 100) std::abort();
    for (const auto& w : plan.trunkIds)
        if (w.bank < 0 || w.bank > 9 || w.row < 0 || w.row > 99) std::abort();
    zyr::BankStore store;
    zyr::fileio::applyImport(store, plan);

    const std::string saved = m.csvText();
    const auto back = zyr::fileio::readCsv(saved, {});
    // Marker line + rows 1..last; rows whose cells are all empty still have their number.
    if (back.records.size() != static_cast<std::size_t>(m.rowCount())) std::abort();
    return 0;
}
