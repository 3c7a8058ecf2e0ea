#pragma once
// The service operations the import uses and the records they fill. Each operation is one
// SOAP call; a failed call leaves its record empty (the client has told the user why) and
// the caller carries on with what it has. Records are replaced by the next call of the same
// operation.

#include <string>
#include <vector>

#include "link/task.h"
#include "rrimport/rrrecords.h"
#include "rrimport/soapclient.h"

namespace zyr::rr {

/// All current records of a session.
struct RrData {
    UserData user;
    std::vector<TrsTypeEntry> trsTypes;
    std::vector<TrsFlavorEntry> trsFlavors;
    std::vector<TrsVoiceEntry> trsVoices;
    std::vector<ModeEntry> modes;
    std::vector<TagEntry> tags;
    std::vector<StateEntry> states;
    StateInfo stateInfo;
    CountyInfo countyInfo;
    AgencyInfo agencyInfo;
    TrsDetails trsDetails;
    std::vector<SiteEntry> sites;
    std::vector<TalkgroupCategory> talkgroupCategories;
};

class RrService {
public:
    explicit RrService(SoapClient& client) : m_client(client) {}

    RrData& data() { return m_data; }
    const RrData& data() const { return m_data; }
    SoapClient& client() { return m_client; }

    /// getUserData: true when the call succeeded (the caller checks subExpireDate).
    Task<bool> getUserData();
    /// The lookup tables, in the login order: flavours, types, voices, modes, tags.
    /// False when cancelled.
    Task<bool> getLookupTables();
    Task<bool> getCountryInfo(std::int32_t coid);
    Task<bool> getStateInfo(std::int32_t stid);
    Task<bool> getCountyInfo(std::int32_t ctid);
    Task<bool> getAgencyInfo(std::int32_t aid);
    Task<bool> getTrsDetails(std::int32_t sid);
    Task<bool> getTrsSites(std::int32_t sid);
    Task<bool> getTrsTalkgroupCats(std::int32_t sid);
    /// The talkgroups of the system, into their categories: one call for the whole
    /// system (tgCid 0), each talkgroup stored in the category of its tgCid. Talkgroups of
    /// a category the service did not list go into a category "All" at the end.
    Task<bool> getTrsTalkgroups(std::int32_t sid);
    /// The frequencies of one subcategory (its own record; the caller keeps them).
    Task<CallResult> getSubcatFreqs(std::int32_t scid, std::vector<FrequencyEntry>& out);

    bool cancelled() const { return m_cancelled; }

private:
    Task<CallResult> run(int index, SoapParams params);

    SoapClient& m_client;
    RrData m_data;
    bool m_cancelled = false;
};

// ---- look-ups ---------------------------------------------------------------------------

/// State name by stid among `States`, else "Unknown".
std::string stateName(const RrData& d, std::int32_t stid);
/// County name by ctid among the state's counties, else "Unknown".
std::string countyName(const RrData& d, std::int32_t ctid);
/// Category name by tgCid (its position into `pos`), else empty.
std::string categoryName(const RrData& d, std::int32_t tgCid, int* pos = nullptr);

/// The fixed type names of the system lists: 0/1 "Motorola", 2 "Edacs", ... 91 "Unknown".
std::string systemTypeName(int sType);

/// What the import needs to know of a trunk system.
struct SystemSummary {
    std::string typeText, flavorText, voiceText;
    std::string bandClass;                      // "VHF", "UHF" or empty
    std::vector<BandplanEntry> bandplan;        // at most three
    std::array<std::string, 8> fleetmapCodes{}; // size codes "0".."14" or empty
    int siteCount = 0, talkgroupCount = 0;
};

/// The summary of the current system. Type, flavour and voice texts are looked up by their
/// codes (a code the tables do not hold gives an empty text).
SystemSummary systemSummary(const RrData& d);

/// Fleet-map block letter to its size code ("2" -> 0, "A" -> 1, ... "Q" -> 14), else "".
std::string fleetmapCode(const std::string& block);

} // namespace zyr::rr
