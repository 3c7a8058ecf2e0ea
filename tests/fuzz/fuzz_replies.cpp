// libFuzzer target for every reply, display and menu parser of the command set
// (link/commands.h). The first byte picks the parser, the next two give the channel, bank,
// list or slot it expects, the rest is the receiver's reply. Parsers must never read past
// the reply, and what they return must be in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "link/commands.h"

using zyr::fuzz::require;

namespace {

// An empty result passes; a returned frequency must fit in nine characters.
void checkFrequency(const std::optional<std::string>& f) {
    if (f) require(f->size() <= 9);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three header bytes are needed before any reply, so shorter inputs are ignored.
    if (size < 3) return 0;
    const int which = data[0];
    const int a = data[1];
    const int b = data[2];
    const std::string_view r(reinterpret_cast<const char*>(data) + 3, size - 3);
    // Bank and list fall in 0 to 9 and slot in 0 to 99. For a = 255 and b = 255, slot is (1785 +
    // 255) % 100 = 40.
    const int bank = a % 10;
    const int list = b % 10;
    const int slot = (a * 7 + b) % 100;

    // The first byte's 256 values are spread over 36 cases. Since 256 = 7 * 36 + 4, cases 0 to 3
    // are picked by eight byte values and the rest by seven.
    switch (which % 36) {
    case 0:
        (void)zyr::parseModelInfo(r);
        break;
    case 1:
        (void)zyr::detectModel(r, b % 2 ? 57600 : 9600);
        break;
    case 2:
        // The expected channel is 1 to 1000. For example, a = 3 and b = 232 give 1000 % 1000 + 1 =
        // 1.
        if (auto s = zyr::parseChannelStatus(r, 1 + (a * 256 + b) % 1000)) {
            require(s->channel >= 1 && s->channel <= 1000);
            require(s->frequency.size() == 9);
            (void)s->trunkValue();
        }
        break;
    case 3:
        if (auto m = zyr::parseMode(r)) require(*m >= 0 && *m <= 9);
        break;
    case 4:
        if (auto d = zyr::parseDelay(r)) require(*d >= -99 && *d <= 99);
        break;
    case 5:
        (void)zyr::parseBeep(r);
        break;
    case 6:
        (void)zyr::parseStep(r);
        break;
    case 7:
        (void)zyr::parseChannelTag(r);
        break;
    case 8:
        (void)zyr::parseTone(r);
        break;
    case 9:
        (void)zyr::parseAttenuator(r);
        break;
    case 10:
        (void)zyr::parseBankTag(r, bank);
        break;
    case 11:
        (void)zyr::parsePriority(r, bank);
        break;
    case 12:
        // Both the text the parser pulls out and the raw reply go through trunkTypeFromText, so
        // the converter also sees text no parser has checked.
        if (auto t = zyr::parseTrunkTypeText(r, bank)) (void)zyr::trunkTypeFromText(*t);
        (void)zyr::trunkTypeFromText(r);
        break;
    case 13:
        (void)zyr::parseFleetBlock(r);
        break;
    case 14:
        (void)zyr::parseControlChannel(r);
        break;
    case 15:
        (void)zyr::parseBankLetters(r, b % 2 ? "SB" : "BS");
        break;
    case 16:
        (void)zyr::parseListTag(r, bank, list);
        break;
    case 17:
        (void)zyr::parseTrunkId(r, bank, list, slot);
        break;
    case 18:
        (void)zyr::parseIdTag(r, bank, list, slot);
        break;
    case 19:
        (void)zyr::parseIdBeep(r);
        break;
    case 20:
        (void)zyr::parseAck(r);
        break;
    case 21:
        (void)zyr::isRefusal(r);
        break;
    case 22:
        checkFrequency(zyr::parseSearchLimit(r, b % 2 ? "LL" : "UL"));
        break;
    case 23:
        (void)zyr::parseFips(r);
        break;
    case 24:
        (void)zyr::parseSignal(r);
        break;
    case 25:
        (void)zyr::parseSquelchOpen(r);
        break;
    case 26:
        (void)zyr::parseOperatingMode(r);
        break;
    case 27: {
        // Each LCD line is optional, and every line present must stay within sixteen characters of
        // text and sixteen of attributes.
        const auto lines = zyr::parseLcd(r);
        for (const auto& l : lines)
            if (l) require(l->text.size() <= 16 && l->attributes.size() <= 16);
        break;
    }
    case 28: {
        // The option is the first a % 8 bytes, or fewer when the reply is shorter because substr
        // clamps. The remaining bytes are the reply it is looked for in.
        const std::string_view option = r.substr(0, a % 8);
        (void)zyr::menuOptionSelected(r.substr(option.size()), option);
        (void)zyr::menuPrefixSelected(r.substr(option.size()), option);
        (void)zyr::menuOptionMarker(option);
        break;
    }
    case 29: {
        // A menu read's kept text: never longer than the buffer, or than asked.
        const zyr::Family fam = b % 2 ? zyr::Family::BC7xx : zyr::Family::BC2xx;
        // The parity of b picks the family and a % 3 the menu line, and each Read action of the
        // probe is checked against the reply.
        const auto probe =
            zyr::menuProbe(fam, {a % 10, b % 10, 1, 2}, static_cast<zyr::MenuLine>(a % 3));
        for (const auto& act : probe)
            if (act.kind == zyr::MenuAction::Kind::Read) {
                const std::string kept = zyr::menuKeep(r, act);
                require(kept.size() <= r.size());
                // A keepLength of 0 sets no limit beyond the reply's own length.
                if (act.keepLength) require(kept.size() <= std::size_t(act.keepLength));
            }
        break;
    }
    case 30:
        checkFrequency(zyr::frequencyFromWire(r));
        break;
    case 31:
        if (auto c = zyr::channelFromWire(r)) require(*c >= 1 && *c <= 1000);
        break;
    case 32:
        // An empty reply is replaced by 'A', so that r[0] is never read past the end.
        if (auto bk = zyr::bankFromWire(r.empty() ? 'A' : r[0])) require(*bk >= 0 && *bk <= 9);
        break;
    case 33:
        (void)zyr::tryWireFrequency(r);
        break;
    // Case 33 only exercises tryWireFrequency; here any accepted result must also be exactly eight
    // characters.
    case 34: {
        // Frequencies typed or stored as text go to the wire as eight digits.
        if (auto f = zyr::tryWireFrequency(r)) require(f->size() == 8);
        break;
    }
    // The result of wireFrequency is not checked, so only a crash or a read past the reply fails
    // this case.
    case 35:
        (void)zyr::wireFrequency(r);
        break;
    }
    return 0;
}
