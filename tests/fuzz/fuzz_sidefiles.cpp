// libFuzzer target for the side files of the program folder: names.dat, ttype.dat,
// window.dat, tabw250.ini/tabw785.ini, lastfile.ini, defdata.ini and bandplan.dat. The first
// byte picks the file, the rest is its content. What is read must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/sidefiles.h"
#include "fuzzsupport.h"
#include "store/bankstore.h"

using zyr::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto dir = zyr::fuzz::workDir();
    const auto in = dir / "in.dat";
    const auto out = dir / "out.dat";
    zyr::fuzz::writeBytes(in, raw);

    switch (data[0] % 7) {
    case 0: {
        auto tags = zyr::BankStore::startBankTags();
        if (zyr::readBankTags(in, tags)) {
            require(zyr::writeBankTags(out, tags));
            auto again = zyr::BankStore::startBankTags();
            require(zyr::readBankTags(out, again));
            for (int i = 0; i < 11; ++i)
                require(again[i] == tags[i]);
        }
        break;
    }
    case 1: {
        std::array<std::string, 10> types{};
        if (zyr::readTrunkTypes(in, types)) {
            require(zyr::writeTrunkTypes(out, types));
            std::array<std::string, 10> again{};
            require(zyr::readTrunkTypes(out, again));
            // Exact, but for a value holding a double quote after its start (which no line
            // of the file can carry both ways): that one settles after one more round.
            for (int i = 0; i < 10; ++i)
                if (types[i].find('"', 1) == std::string::npos) require(again[i] == types[i]);
            require(zyr::writeTrunkTypes(out, again));
            std::array<std::string, 10> third{};
            require(zyr::readTrunkTypes(out, third));
            require(third == again);
        }
        break;
    }
    case 2: {
        const auto w = zyr::readWindowPlacement(in);
        if (w.found) {
            require(zyr::writeWindowPlacement(out, w));
            require(zyr::readWindowPlacement(out) == w);
        }
        break;
    }
    case 3:
    case 4: {
        const auto widths = zyr::readColumnWidths(in, data[0] % 7 == 4);
        require(widths.size() < 64);
        break;
    }
    case 5: {
        (void)zyr::readLastFile(in);
        zyr::DefaultChannelData d;
        if (zyr::readDefaultData(in, d)) {
            require(zyr::writeDefaultData(out, d));
            zyr::DefaultChannelData again;
            require(zyr::readDefaultData(out, again));
            require(again == d);
        }
        break;
    }
    case 6: {
        zyr::BankStore store;
        if (const auto plan = zyr::readBandplanFile(in)) zyr::applyCustomBandplan(store, *plan);
        break;
    }
    }
    return 0;
}
