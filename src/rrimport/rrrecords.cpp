/*
 * Turns the service's SOAP result nodes into plain records: systems, agencies, categories, states,
 * counties, frequencies, trunk details, sites, talkgroup categories and talkgroups. Each reader
 * walks the element children of an array node with eachItem and pulls named fields through small
 * helpers that give text, 32- and 16-bit integers, doubles or booleans. Fields are found through
 * field(), which matches by exact name or by local name, and a missing field reads as empty, zero
 * or false. Descriptions meant for bank tags get semicolons in place of commas.
 */
#include "rrimport/rrrecords.h"

#include <charconv>
#include <cstring>

#include "rrimport/soapmessage.h"

namespace zyr::rr {

namespace {

// Child element by name; the service writes them unprefixed, others may not.
pugi::xml_node field(const pugi::xml_node& parent, const char* name) {
    // Tries the exact name first, which includes any prefix, then any element child whose local
    // name matches. A miss returns a null node, whose child_value is empty, so a missing field
    // reads as empty text, zero or false.
    if (pugi::xml_node c = parent.child(name)) return c;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c) == name) return c;
    return {};
}

std::string text(const pugi::xml_node& parent, const char* name) {
    return utf8ToLatin1(field(parent, name).child_value());
}

// Leading blanks and one '+' are skipped because from_chars accepts neither. Text after the digits
// is ignored, so "12 kHz" gives 12. Non-numeric text leaves n at 0, and a value outside int32 also
// gives 0.
std::int32_t i32(const pugi::xml_node& parent, const char* name) {
    std::string_view v = field(parent, name).child_value();
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    std::int64_t n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    if (n > INT32_MAX || n < INT32_MIN) return 0;
    return static_cast<std::int32_t>(n);
}

std::int16_t i16(const pugi::xml_node& parent, const char* name) {
    return static_cast<std::int16_t>(i32(parent, name));
}

double dbl(const pugi::xml_node& parent, const char* name) {
    return leadingNumber(field(parent, name).child_value());
}

// Only the exact texts "true" and "1" count as true; "TRUE" or " true" give false.
bool boolean(const pugi::xml_node& parent, const char* name) {
    std::string_view v = field(parent, name).child_value();
    return v == "true" || v == "1";
}

// The entries of an array node (its element children, normally "item").
template <typename Fn> void eachItem(const pugi::xml_node& array, Fn fn) {
    // Text, comment and other non-element children are skipped. Element names are not checked, so
    // any element counts as an entry.
    for (pugi::xml_node c = array.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) fn(c);
}

std::vector<std::int32_t> idList(const pugi::xml_node& array, const char* name) {
    std::vector<std::int32_t> out;
    // One id per item, read from the named child; an item that lacks it adds 0.
    eachItem(array, [&](const pugi::xml_node& it) { out.push_back(i32(it, name)); });
    return out;
}

SystemEntry readSystem(const pugi::xml_node& it) {
    SystemEntry s;
    s.sid = i32(it, "sid");
    s.sName = text(it, "sName");
    s.sType = i16(it, "sType");
    s.sFlavor = i16(it, "sFlavor");
    s.sVoice = i16(it, "sVoice");
    s.sCity = text(it, "sCity");
    s.lastUpdated = text(it, "lastUpdated");
    return s;
}

std::vector<SystemEntry> readSystems(const pugi::xml_node& array) {
    std::vector<SystemEntry> out;
    eachItem(array, [&](const pugi::xml_node& it) { out.push_back(readSystem(it)); });
    return out;
}

std::vector<AgencyEntry> readAgencies(const pugi::xml_node& array) {
    std::vector<AgencyEntry> out;
    eachItem(array, [&](const pugi::xml_node& it) {
        out.push_back({i32(it, "aid"), text(it, "aName"), i16(it, "aType")});
    });
    return out;
}

std::vector<CategoryEntry> readCategories(const pugi::xml_node& array, bool commaFix) {
    std::vector<CategoryEntry> out;
    eachItem(array, [&](const pugi::xml_node& it) {
        CategoryEntry c;
        c.cid = i32(it, "cid");
        c.cName = text(it, "cName");
        eachItem(field(it, "subcats"), [&](const pugi::xml_node& s) {
            SubcategoryEntry e{i32(s, "scid"), text(s, "scName")};
            // commaFix is set only when reading agency info, not county info.
            if (commaFix) e.scName = commasToSemicolons(std::move(e.scName));
            c.subcats.push_back(std::move(e));
        });
        out.push_back(std::move(c));
    });
    return out;
}

std::vector<std::int32_t> tagIds(const pugi::xml_node& it) {
    return idList(field(it, "tags"), "tagId");
}

} // namespace

// Every comma becomes a semicolon, so "Fire, Main" gives "Fire; Main".
std::string commasToSemicolons(std::string s) {
    for (char& c : s)
        if (c == ',') c = ';';
    return s;
}

UserData readUserData(const pugi::xml_node& r) {
    return {text(r, "username"), text(r, "subExpireDate")};
}

std::vector<TrsTypeEntry> readTrsTypes(const pugi::xml_node& r) {
    std::vector<TrsTypeEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        out.push_back({i16(it, "sType"), text(it, "sTypeDescr")});
    });
    return out;
}

std::vector<TrsFlavorEntry> readTrsFlavors(const pugi::xml_node& r) {
    std::vector<TrsFlavorEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        out.push_back({i16(it, "sType"), i16(it, "sFlavor"), text(it, "sFlavorDescr")});
    });
    return out;
}

std::vector<TrsVoiceEntry> readTrsVoices(const pugi::xml_node& r) {
    std::vector<TrsVoiceEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        out.push_back({i16(it, "sType"), i16(it, "sVoice"), text(it, "sVoiceDescr")});
    });
    return out;
}

std::vector<ModeEntry> readModes(const pugi::xml_node& r) {
    std::vector<ModeEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        out.push_back({i16(it, "mode"), text(it, "modeName")});
    });
    return out;
}

std::vector<TagEntry> readTags(const pugi::xml_node& r) {
    std::vector<TagEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        out.push_back({i32(it, "tagId"), text(it, "tagDescr")});
    });
    return out;
}

std::vector<StateEntry> readStates(const pugi::xml_node& r) {
    pugi::xml_node array = r;
    // The states may come wrapped in a stateList element or as direct items of r; either form is
    // read.
    if (pugi::xml_node list = field(r, "stateList")) array = list;
    std::vector<StateEntry> out;
    eachItem(array, [&](const pugi::xml_node& it) {
        // A childless item becomes a default entry, so the entries after it keep their positions.
        if (!it.first_child()) { // an empty element keeps its slot
            out.emplace_back();
            return;
        }
        out.push_back({i32(it, "stid"), text(it, "stateName"), text(it, "stateCode")});
    });
    return out;
}

StateInfo readStateInfo(const pugi::xml_node& r) {
    StateInfo s;
    s.stateName = text(r, "stateName");
    s.stateEntityType = text(r, "stateEntityType");
    // Each list comes from its own child element; a missing list gives an empty vector.
    s.systems = readSystems(field(r, "trsList"));
    s.agencies = readAgencies(field(r, "agencyList"));
    eachItem(field(r, "countyList"), [&](const pugi::xml_node& it) {
        s.counties.push_back({i32(it, "ctid"), text(it, "countyName"), text(it, "countyHeader")});
    });
    return s;
}

CountyInfo readCountyInfo(const pugi::xml_node& r) {
    CountyInfo c;
    c.ctid = i32(r, "ctid");
    c.countyName = text(r, "countyName");
    c.countyHeader = text(r, "countyHeader");
    c.stid = i32(r, "stid");
    c.lat = dbl(r, "lat");
    c.lon = dbl(r, "lon");
    c.range = dbl(r, "range");
    c.lastUpdated = text(r, "lastUpdated");
    c.categories = readCategories(field(r, "cats"), false);
    c.systems = readSystems(field(r, "trsList"));
    c.agencies = readAgencies(field(r, "agencyList"));
    return c;
}

AgencyInfo readAgencyInfo(const pugi::xml_node& r) {
    AgencyInfo a;
    // Agency names get semicolons for commas, as do the subcategory names read just below.
    a.agencyName = commasToSemicolons(text(r, "agencyName"));
    a.agencyType = text(r, "agencyType");
    a.ctid = i32(r, "ctid");
    a.stid = i32(r, "stid");
    a.lat = dbl(r, "lat");
    a.lon = dbl(r, "lon");
    a.range = dbl(r, "range");
    a.lastUpdated = text(r, "lastUpdated");
    a.categories = readCategories(field(r, "cats"), true);
    return a;
}

std::vector<FrequencyEntry> readFrequencies(const pugi::xml_node& r) {
    std::vector<FrequencyEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        FrequencyEntry f;
        // A childless item becomes a default entry, which keeps later indexes aligned with the
        // delivered list.
        if (!it.first_child()) { // an empty element keeps its slot
            out.push_back(std::move(f));
            return;
        }
        f.fid = i32(it, "fid");
        f.outText = text(it, "out");
        // The delivered text stays in outText for the import, and its leading number is parsed
        // separately into out.
        f.out = leadingNumber(f.outText);
        f.in = dbl(it, "in");
        f.callsign = text(it, "callsign");
        f.descr = commasToSemicolons(text(it, "descr"));
        f.alpha = commasToSemicolons(text(it, "alpha"));
        f.tone = text(it, "tone");
        f.mode = text(it, "mode");
        f.stationClass = text(it, "class");
        f.tags = tagIds(it);
        f.sort = i16(it, "sort");
        f.lastUpdated = text(it, "lastUpdated");
        out.push_back(std::move(f));
    });
    return out;
}

TrsDetails readTrsDetails(const pugi::xml_node& r) {
    TrsDetails d;
    d.sName = text(r, "sName");
    d.sType = i16(r, "sType");
    d.sFlavor = i16(r, "sFlavor");
    d.sVoice = i16(r, "sVoice");
    d.sCity = text(r, "sCity");
    // County and state ids each come from an array of items holding a ctid or stid child.
    d.counties = idList(field(r, "sCounty"), "ctid");
    d.states = idList(field(r, "sState"), "stid");
    d.sCountry = text(r, "sCountry");
    d.lat = dbl(r, "lat");
    d.lon = dbl(r, "lon");
    d.range = dbl(r, "range");
    d.lastUpdated = text(r, "lastUpdated");
    eachItem(field(r, "sysid"), [&](const pugi::xml_node& it) {
        d.sysids.push_back({text(it, "sysid"), text(it, "ct"), text(it, "wacn")});
    });
    eachItem(field(r, "bandplan"), [&](const pugi::xml_node& it) {
        BandplanEntry b{text(it, "base"), text(it, "spacing"), text(it, "offset")};
        // A band plan entry without an offset gets "0", so the bank builder never copies an empty
        // offset.
        if (b.offset.empty()) b.offset = "0";
        d.bandplan.push_back(std::move(b));
    });
    // fleetmapPresent is true only when a fleetmap element exists. Its children b0..b7 then fill
    // fleetmap 0..7, and a missing block reads as empty text.
    d.fleetmapPresent = false;
    if (const pugi::xml_node fm = field(r, "fleetmap")) {
        static const char* kBlocks[8] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};
        for (int i = 0; i < 8; ++i)
            d.fleetmap[static_cast<std::size_t>(i)] = text(fm, kBlocks[i]);
        d.fleetmapPresent = true;
    }
    return d;
}

std::vector<SiteEntry> readSites(const pugi::xml_node& r) {
    std::vector<SiteEntry> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        SiteEntry s;
        s.siteId = i16(it, "siteId");
        s.sid = i32(it, "sid");
        s.siteNumber = i32(it, "siteNumber");
        s.siteDescr = text(it, "siteDescr");
        s.siteNeighbors = text(it, "siteNeighbors");
        s.siteLocation = text(it, "siteLocation");
        s.siteCtid = text(it, "siteCtid"); // nil reads as empty
        s.siteCt = text(it, "siteCt");
        s.siteModulation = text(it, "siteModulation");
        s.siteNotes = text(it, "siteNotes");
        s.lat = dbl(it, "lat");
        s.lon = dbl(it, "lon");
        s.range = dbl(it, "range");
        // Each license item gives one string; a site without a siteLicenses element has none.
        eachItem(field(it, "siteLicenses"),
                 [&](const pugi::xml_node& l) { s.licenses.push_back(text(l, "license")); });
        eachItem(field(it, "siteFreqs"), [&](const pugi::xml_node& f) {
            SiteFrequency sf;
            sf.lcn = i16(f, "lcn");
            sf.freqText = text(f, "freq");
            // freqText stays as delivered for the bank builder, and freq holds its leading number.
            sf.freq = leadingNumber(sf.freqText);
            sf.use = text(f, "use");
            s.freqs.push_back(std::move(sf));
        });
        out.push_back(std::move(s));
    });
    return out;
}

std::vector<TalkgroupCategory> readTalkgroupCategories(const pugi::xml_node& r) {
    std::vector<TalkgroupCategory> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        TalkgroupCategory c;
        c.tgCid = i32(it, "tgCid");
        c.sid = i32(it, "sid");
        c.tgCname = text(it, "tgCname");
        // A category with an empty name is shown as "All".
        if (c.tgCname.empty()) c.tgCname = "All";
        c.tgSort = i16(it, "tgSort");
        c.tgSortBy = i16(it, "tgSortBy");
        c.lat = dbl(it, "lat");
        c.lon = dbl(it, "lon");
        c.range = dbl(it, "range");
        c.lastUpdated = text(it, "lastUpdated");
        out.push_back(std::move(c));
    });
    return out;
}

std::vector<Talkgroup> readTalkgroups(const pugi::xml_node& r) {
    std::vector<Talkgroup> out;
    eachItem(r, [&](const pugi::xml_node& it) {
        Talkgroup t;
        t.tgId = i32(it, "tgId");
        t.tgDec = i32(it, "tgDec");
        t.tgSubfleet = text(it, "tgSubfleet");
        // Only "true" or "1" mark the talkgroup as LTR.
        t.tgLtr = boolean(it, "tgLtr");
        // Description and alpha tag get semicolons for commas, as frequency entries do, before any
        // import uses them as tags.
        t.tgDescr = commasToSemicolons(text(it, "tgDescr"));
        t.tgAlpha = commasToSemicolons(text(it, "tgAlpha"));
        t.tgMode = text(it, "tgMode");
        t.tags = tagIds(it);
        t.tgCid = i32(it, "tgCid");
        t.tgSort = i16(it, "tgSort");
        t.tgDate = text(it, "tgDate");
        out.push_back(std::move(t));
    });
    return out;
}

} // namespace zyr::rr
