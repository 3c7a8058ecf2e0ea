/*
 * The service operations, written as coroutines. Each one clears m_cancelled, empties its record
 * in m_data, and awaits a single SOAP call through run(). When the call succeeds with a result
 * part, the record is replaced by what the matching reader parsed. getTrsTalkgroups relies on
 * getTrsTalkgroupCats having filled the categories first; talkgroups whose category is not listed
 * are collected into an appended "All" category. The free look-up functions read only the stored
 * records, and systemSummary combines trsDetails with the lookup tables, the sites and the
 * talkgroups.
 */
#include "rrimport/rrservice.h"

#include <map>

namespace zyr::rr {

namespace {

// Built outside the coroutines: GCC mishandles string-literal initializer lists in them.
SoapParams param(const std::string& name, std::int32_t v) {
    // A map holding exactly one parameter, for operations that take a single id.
    SoapParams p;
    p[name] = v;
    return p;
}

SoapParams talkgroupParams(std::int32_t sid) {
    SoapParams p;
    p["sid"] = sid;
    p["tgCid"] = 0; // the whole system; split into categories here
    p["tgTag"] = 0;
    p["tgDec"] = 0;
    return p;
}

} // namespace

// m_cancelled is only ever set here; each public operation resets it on entry, so cancelled()
// describes the latest operation.
Task<CallResult> RrService::run(int index, SoapParams params) {
    CallResult r = co_await m_client.call(index, std::move(params));
    if (r.cancelled) m_cancelled = true;
    co_return r;
}

Task<bool> RrService::getUserData() {
    m_cancelled = false;
    m_data.user = {};
    // A failed call returns false with user left empty; a successful call without a result part
    // still returns true.
    CallResult r = co_await run(op::getUserData, SoapParams());
    if (!r.ok) co_return false;
    if (r.result) m_data.user = readUserData(r.result);
    co_return true;
}

Task<bool> RrService::getLookupTables() {
    m_cancelled = false;
    {
        // Each table is cleared just before its own call, so a plain failure leaves that table
        // empty and moves on to the next one. Only a cancellation stops the sequence, and the
        // tables not yet reached keep their earlier contents.
        m_data.trsFlavors.clear();
        CallResult r = co_await run(op::getTrsFlavor, param("id", 0));
        if (r.cancelled) co_return false;
        if (r.ok && r.result) m_data.trsFlavors = readTrsFlavors(r.result);
    }
    {
        m_data.trsTypes.clear();
        CallResult r = co_await run(op::getTrsType, param("id", 0));
        if (r.cancelled) co_return false;
        if (r.ok && r.result) m_data.trsTypes = readTrsTypes(r.result);
    }
    {
        m_data.trsVoices.clear();
        CallResult r = co_await run(op::getTrsVoice, param("id", 0));
        if (r.cancelled) co_return false;
        if (r.ok && r.result) m_data.trsVoices = readTrsVoices(r.result);
    }
    {
        m_data.modes.clear();
        CallResult r = co_await run(op::getMode, param("mode", 0));
        if (r.cancelled) co_return false;
        if (r.ok && r.result) m_data.modes = readModes(r.result);
    }
    {
        m_data.tags.clear();
        CallResult r = co_await run(op::getTag, param("id", 0));
        if (r.cancelled) co_return false;
        if (r.ok && r.result) m_data.tags = readTags(r.result);
    }
    co_return true;
}

Task<bool> RrService::getCountryInfo(std::int32_t coid) {
    m_cancelled = false;
    m_data.states.clear();
    CallResult r = co_await run(op::getCountryInfo, param("coid", coid));
    // Returns r.ok even when the result part is missing; in that case states stays empty.
    if (r.ok && r.result) m_data.states = readStates(r.result);
    co_return r.ok;
}

Task<bool> RrService::getStateInfo(std::int32_t stid) {
    m_cancelled = false;
    m_data.stateInfo = {};
    CallResult r = co_await run(op::getStateInfo, param("stid", stid));
    if (r.ok && r.result) m_data.stateInfo = readStateInfo(r.result);
    co_return r.ok;
}

Task<bool> RrService::getCountyInfo(std::int32_t ctid) {
    m_cancelled = false;
    m_data.countyInfo = {};
    CallResult r = co_await run(op::getCountyInfo, param("ctid", ctid));
    if (r.ok && r.result) m_data.countyInfo = readCountyInfo(r.result);
    co_return r.ok;
}

Task<bool> RrService::getAgencyInfo(std::int32_t aid) {
    m_cancelled = false;
    m_data.agencyInfo = {};
    CallResult r = co_await run(op::getAgencyInfo, param("aid", aid));
    if (r.ok && r.result) m_data.agencyInfo = readAgencyInfo(r.result);
    co_return r.ok;
}

Task<bool> RrService::getTrsDetails(std::int32_t sid) {
    m_cancelled = false;
    m_data.trsDetails = {};
    CallResult r = co_await run(op::getTrsDetails, param("sid", sid));
    if (r.ok && r.result) m_data.trsDetails = readTrsDetails(r.result);
    co_return r.ok;
}

Task<bool> RrService::getTrsSites(std::int32_t sid) {
    m_cancelled = false;
    m_data.sites.clear();
    CallResult r = co_await run(op::getTrsSites, param("sid", sid));
    if (r.ok && r.result) m_data.sites = readSites(r.result);
    co_return r.ok;
}

Task<bool> RrService::getTrsTalkgroupCats(std::int32_t sid) {
    m_cancelled = false;
    m_data.talkgroupCategories.clear();
    CallResult r = co_await run(op::getTrsTalkgroupCats, param("sid", sid));
    if (r.ok && r.result) m_data.talkgroupCategories = readTalkgroupCategories(r.result);
    co_return r.ok;
}

Task<bool> RrService::getTrsTalkgroups(std::int32_t sid) {
    m_cancelled = false;
    // Only the talkgroup lists are emptied; the categories themselves are kept, so a repeated call
    // does not duplicate talkgroups.
    for (auto& c : m_data.talkgroupCategories)
        c.talkgroups.clear();
    CallResult r = co_await run(op::getTrsTalkgroups, talkgroupParams(sid));
    // On failure, or when there is no result part, every category is left with no talkgroups.
    if (!r.ok || !r.result) co_return r.ok;
    std::vector<Talkgroup> all = readTalkgroups(r.result);
    // byCid maps tgCid to the category's position. emplace keeps the first position when two
    // categories share a tgCid, so all of their talkgroups land in the earlier category.
    std::map<std::int32_t, std::size_t> byCid;
    for (std::size_t i = 0; i < m_data.talkgroupCategories.size(); ++i)
        byCid.emplace(m_data.talkgroupCategories[i].tgCid, i);
    std::vector<Talkgroup> rest;
    for (auto& t : all) {
        auto it = byCid.find(t.tgCid);
        if (it != byCid.end())
            m_data.talkgroupCategories[it->second].talkgroups.push_back(std::move(t));
        else
            rest.push_back(std::move(t));
    }
    // Example: categories 10 and 20 are listed, and talkgroups arrive with tgCid 10 and 30. The
    // tgCid 30 talkgroup ends up in a new "All" category with tgCid 0, appended after category 20.
    if (!rest.empty()) {
        TalkgroupCategory c;
        c.sid = sid;
        c.tgCname = "All";
        c.talkgroups = std::move(rest);
        m_data.talkgroupCategories.push_back(std::move(c));
    }
    co_return true;
}

// Returns the whole CallResult so the caller can tell a cancellation from a failure. out is
// cleared even when the call fails.
Task<CallResult> RrService::getSubcatFreqs(std::int32_t scid, std::vector<FrequencyEntry>& out) {
    m_cancelled = false;
    out.clear();
    CallResult r = co_await run(op::getSubcatFreqs, param("scid", scid));
    if (r.ok && r.result) out = readFrequencies(r.result);
    co_return r;
}

std::string stateName(const RrData& d, std::int32_t stid) {
    for (const auto& s : d.states)
        if (s.stid == stid) return s.stateName;
    return "Unknown";
}

std::string countyName(const RrData& d, std::int32_t ctid) {
    for (const auto& c : d.stateInfo.counties)
        if (c.ctid == ctid) return c.countyName;
    return "Unknown";
}

// pos is written only on a match; otherwise the caller's value is left untouched and an empty name
// is returned.
std::string categoryName(const RrData& d, std::int32_t tgCid, int* pos) {
    for (std::size_t i = 0; i < d.talkgroupCategories.size(); ++i) {
        if (d.talkgroupCategories[i].tgCid == tgCid) {
            if (pos) *pos = static_cast<int>(i);
            return d.talkgroupCategories[i].tgCname;
        }
    }
    return {};
}

// Codes 0 and 1 share a name; any code not listed, such as 11 or 92, gives an empty string.
std::string systemTypeName(int sType) {
    switch (sType) {
    case 0:
    case 1:
        return "Motorola";
    case 2:
        return "Edacs";
    case 3:
        return "LTR";
    case 4:
        return "MPT-1327";
    case 5:
        return "TETRA";
    case 6:
        return "Midland CMS";
    case 7:
        return "OpenSky";
    case 8:
        return "Project 25";
    case 9:
        return "iDEN";
    case 10:
        return "SmarTrunk";
    case 90:
        return "Other";
    case 91:
        return "Unknown";
    default:
        return {};
    }
}

// Exact, case-sensitive comparison against the 15 entries, where the position is the code. For
// example, "C" sits at index 3 and gives "3"; a lowercase or multi-letter block gives "".
std::string fleetmapCode(const std::string& block) {
    static const char* kLetters[] = {"2", "A", "B", "C", "D", "E", "F", "G",
                                     "H", "I", "J", "K", "M", "O", "Q"};
    for (int i = 0; i < 15; ++i)
        if (block == kLetters[i]) return std::to_string(i);
    return {};
}

SystemSummary systemSummary(const RrData& d) {
    SystemSummary s;
    const TrsDetails& t = d.trsDetails;
    // If a table holds duplicate codes, the last matching entry wins, because each loop keeps
    // assigning.
    for (const auto& e : d.trsTypes)
        if (e.sType == t.sType) s.typeText = e.sTypeDescr;
    for (const auto& e : d.trsFlavors)
        if (e.sType == t.sType && e.sFlavor == t.sFlavor) s.flavorText = e.sFlavorDescr;
    for (const auto& e : d.trsVoices)
        if (e.sType == t.sType && e.sVoice == t.sVoice) s.voiceText = e.sVoiceDescr;
    if (!t.bandplan.empty()) {
        // Only the first bandplan entry's base decides the band. A base of 150 gives "VHF", 851
        // gives "UHF", and anything below 136 leaves bandClass empty.
        const double base = leadingNumber(t.bandplan.front().base);
        if (base >= 136 && base < 200)
            s.bandClass = "VHF";
        else if (base >= 200)
            s.bandClass = "UHF";
    }
    // Copies at most the first three bandplan entries, matching SystemSummary's limit.
    for (std::size_t i = 0; i < t.bandplan.size() && i < 3; ++i)
        s.bandplan.push_back(t.bandplan[i]);
    if (t.fleetmapPresent)
        for (std::size_t i = 0; i < 8; ++i)
            s.fleetmapCodes[i] = fleetmapCode(t.fleetmap[i]);
    s.siteCount = static_cast<int>(d.sites.size());
    for (const auto& c : d.talkgroupCategories)
        s.talkgroupCount += static_cast<int>(c.talkgroups.size());
    return s;
}

} // namespace zyr::rr
