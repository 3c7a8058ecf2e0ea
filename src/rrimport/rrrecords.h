/*
 * Plain value records for what the import gets back from the service, and the readers that build
 * them from a response's first part, given as a pugixml node. Small entries (systems, agencies,
 * counties, categories) are nested inside the summary records StateInfo, CountyInfo and
 * AgencyInfo. TrsDetails, SiteEntry and TalkgroupCategory together describe one trunk system.
 * Every member has a default, so a value-initialised record is the empty state that the service
 * resets to before each call.
 */
#pragma once
// The records the import fills from the service's answers, and the functions that read
// them out of a response's first part. Every text is ISO-8859-1 (the store's encoding);
// a missing or nil element leaves its field empty or 0, without a message.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace zyr::rr {

// Both fields are kept as delivered text; no date is parsed into a number here.
struct UserData {
    std::string username;
    std::string subExpireDate;
};

// sType is the code that SystemEntry::sType and TrsDetails::sType refer to; systemSummary picks
// sTypeDescr by matching it.
struct TrsTypeEntry {
    std::int16_t sType = 0;
    std::string sTypeDescr;
};
// A flavour is identified by the pair (sType, sFlavor), not by sFlavor alone; systemSummary
// matches both codes, and TrsVoiceEntry works the same way with sVoice.
struct TrsFlavorEntry {
    std::int16_t sType = 0, sFlavor = 0;
    std::string sFlavorDescr;
};
struct TrsVoiceEntry {
    std::int16_t sType = 0, sVoice = 0;
    std::string sVoiceDescr;
};
struct ModeEntry {
    std::int16_t mode = 0;
    std::string modeName;
};
struct TagEntry {
    std::int32_t tagId = 0;
    std::string tagDescr;
};

// stateName() in the service scans these by stid and returns the first match.
struct StateEntry {
    std::int32_t stid = 0;
    std::string stateName, stateCode;
};

// sType, sFlavor and sVoice carry the same codes as the TRS lookup tables; systemTypeName turns
// sType into a fixed name.
struct SystemEntry {
    std::int32_t sid = 0;
    std::string sName;
    std::int16_t sType = 0, sFlavor = 0, sVoice = 0;
    std::string sCity, lastUpdated;
};
struct AgencyEntry {
    std::int32_t aid = 0;
    std::string aName;
    std::int16_t aType = 0;
};
struct CountyEntry {
    std::int32_t ctid = 0;
    std::string countyName, countyHeader;
};

struct SubcategoryEntry {
    std::int32_t scid = 0;
    std::string scName;
};
// Each subcategory's scid is the key getSubcatFreqs takes to fetch that subcategory's frequencies.
struct CategoryEntry {
    std::int32_t cid = 0;
    std::string cName;
    std::vector<SubcategoryEntry> subcats;
};

struct StateInfo {
    std::string stateName, stateEntityType;
    std::vector<SystemEntry> systems;
    std::vector<AgencyEntry> agencies;
    std::vector<CountyEntry> counties;
};

struct CountyInfo {
    std::int32_t ctid = 0, stid = 0;
    std::string countyName, countyHeader, lastUpdated;
    double lat = 0, lon = 0, range = 0;
    std::vector<CategoryEntry> categories;
    std::vector<SystemEntry> systems;
    std::vector<AgencyEntry> agencies;
};

struct AgencyInfo {
    std::string agencyName, agencyType, lastUpdated;
    std::int32_t ctid = 0, stid = 0;
    double lat = 0, lon = 0, range = 0;
    std::vector<CategoryEntry> categories;
};

// out and in hold parsed numbers; outText keeps the delivered spelling beside them.
struct FrequencyEntry {
    std::int32_t fid = 0;
    double out = 0, in = 0;
    std::string outText; // the frequency as delivered (MHz)
    std::string callsign, descr, alpha, tone, mode, stationClass;
    std::vector<std::int32_t> tags;
    std::int16_t sort = 0;
    std::string lastUpdated;
};

struct SysidEntry {
    std::string sysid, ct, wacn;
};
struct BandplanEntry {
    std::string base, spacing, offset;
};

// counties and states hold ids only; their names come from other records, through countyName() and
// stateName().
struct TrsDetails {
    std::string sName;
    std::int16_t sType = 0, sFlavor = 0, sVoice = 0;
    std::string sCity;
    std::vector<std::int32_t> counties;
    std::vector<std::int32_t> states;
    std::string sCountry;
    double lat = 0, lon = 0, range = 0;
    std::string lastUpdated;
    std::vector<SysidEntry> sysids;
    std::vector<BandplanEntry> bandplan;
    // systemSummary converts the eight fleetmap entries only while this is true; otherwise their
    // size codes stay empty.
    bool fleetmapPresent = false;
    // Eight block letters; fleetmapCode maps each one to a size code.
    std::array<std::string, 8> fleetmap{};
};

struct SiteFrequency {
    std::int16_t lcn = 0;
    double freq = 0;
    std::string freqText; // as delivered (MHz)
    std::string use;
};

// licenses and freqs belong to this one site; sid ties the site back to its system.
struct SiteEntry {
    std::int16_t siteId = 0;
    std::int32_t sid = 0, siteNumber = 0;
    std::string siteDescr, siteNeighbors, siteLocation, siteCtid, siteCt, siteModulation, siteNotes;
    double lat = 0, lon = 0, range = 0;
    std::vector<std::string> licenses;
    std::vector<SiteFrequency> freqs;
};

// tgCid is the key getTrsTalkgroups uses to file the talkgroup under the TalkgroupCategory that
// has the same tgCid.
struct Talkgroup {
    std::int32_t tgId = 0, tgDec = 0;
    std::string tgSubfleet;
    bool tgLtr = false;
    std::string tgDescr, tgAlpha, tgMode;
    std::vector<std::int32_t> tags;
    std::int32_t tgCid = 0;
    std::int16_t tgSort = 0;
    std::string tgDate;
};

// getTrsTalkgroupCats fills this record; getTrsTalkgroups then clears and refills its talkgroups.
struct TalkgroupCategory {
    std::int32_t tgCid = 0, sid = 0;
    std::string tgCname;
    std::int16_t tgSort = 0, tgSortBy = 0;
    double lat = 0, lon = 0, range = 0;
    std::string lastUpdated;
    std::vector<Talkgroup> talkgroups;
};

// ---- readers of a response's first part ---------------------------------------------

UserData readUserData(const pugi::xml_node& result);
std::vector<TrsTypeEntry> readTrsTypes(const pugi::xml_node& result);
std::vector<TrsFlavorEntry> readTrsFlavors(const pugi::xml_node& result);
std::vector<TrsVoiceEntry> readTrsVoices(const pugi::xml_node& result);
std::vector<ModeEntry> readModes(const pugi::xml_node& result);
std::vector<TagEntry> readTags(const pugi::xml_node& result);
/// getCountryInfo: an array of states, or (newer services) a record with "stateList".
std::vector<StateEntry> readStates(const pugi::xml_node& result);
StateInfo readStateInfo(const pugi::xml_node& result);
CountyInfo readCountyInfo(const pugi::xml_node& result);
AgencyInfo readAgencyInfo(const pugi::xml_node& result);
std::vector<FrequencyEntry> readFrequencies(const pugi::xml_node& result);
TrsDetails readTrsDetails(const pugi::xml_node& result);
std::vector<SiteEntry> readSites(const pugi::xml_node& result);
std::vector<TalkgroupCategory> readTalkgroupCategories(const pugi::xml_node& result);
// A flat list across all categories; the service groups the talkgroups afterwards.
std::vector<Talkgroup> readTalkgroups(const pugi::xml_node& result);

/// Every "," replaced by ";".
std::string commasToSemicolons(std::string s);

} // namespace zyr::rr
