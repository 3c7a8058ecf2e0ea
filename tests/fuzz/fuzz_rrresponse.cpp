// libFuzzer target for the RadioReference answers: the bytes go through the response check
// (size, encoding, DOCTYPE, SOAP 1.1 envelope, fault) and, when they pass, through every
// record reader; the same bytes are also read as a WSDL. Nothing may crash, hang or leak,
// and a checked answer is either good, a fault or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rrimport/rrrecords.h"
#include "rrimport/soapmessage.h"
#include "rrimport/wsdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zyr::rr;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ParsedResponse r = parseResponse(bytes, 1u << 20);
    if (r.kind == ParsedResponse::Kind::Bad && r.error.empty()) std::abort();
    if (r.kind == ParsedResponse::Kind::Ok && r.result) {
        const pugi::xml_node n = r.result;
        (void)readUserData(n);
        (void)readTrsTypes(n);
        (void)readTrsFlavors(n);
        (void)readTrsVoices(n);
        (void)readModes(n);
        (void)readTags(n);
        (void)readStates(n);
        (void)readStateInfo(n);
        (void)readCountyInfo(n);
        (void)readAgencyInfo(n);
        (void)readFrequencies(n);
        (void)readTrsDetails(n);
        (void)readSites(n);
        (void)readTalkgroupCategories(n);
        (void)readTalkgroups(n);
    }
    const ServiceDescription d = parseWsdl(bytes);
    for (int i = 0; i < kOperationCount; ++i)
        (void)selectOperation(d, i);
    (void)utf8ToLatin1(bytes);
    (void)leadingNumber(bytes);
    return 0;
}
