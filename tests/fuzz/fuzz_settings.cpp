// libFuzzer target for the settings files: the input is read as "setup.ini" and as
// "com250.ini" (and through the INI key reader). What is read must survive a write and a
// read unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/comsettings.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "fuzzsupport.h"

using zyr::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const auto dir = zyr::fuzz::workDir();
    const auto in = dir / "in.ini";
    zyr::fuzz::writeBytes(in, raw);

    const zyr::Setup setup = zyr::readSetup(in);
    zyr::fuzz::writeBytes(dir / "setup.ini", zyr::setupText(setup));
    require(zyr::readSetup(dir / "setup.ini") == setup);

    const zyr::ComSettings com = zyr::readComSettings(in);
    zyr::fuzz::writeBytes(dir / "com250.ini", zyr::comSettingsText(com));
    require(zyr::readComSettings(dir / "com250.ini") == com);

    const std::string v = zyr::iniReadString(in, "setup", "delay1", "100");
    require(v.size() <= 255);
    return 0;
}
