// RadioReference import, the parts without a network: the WSDL description, request
// envelopes, response checks, the records read from real and hand-made answers, and the
// bank builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/memoryusersettings.h"
#include "rrimport/bankbuilder.h"
#include "rrimport/rrrecords.h"
#include "rrimport/rrservice.h"
#include "rrimport/rrsettings.h"
#include "rrimport/soapmessage.h"
#include "rrimport/wsdl.h"
#include "store/bankstore.h"
#include "support/rrtestserver.h"
#include "support/testsupport.h"

using namespace zyr;
using namespace zyr::rr;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes.
std::string slurp(const fs::path& p) {
    return test::readFileBytes(p);
}

// Returns an empty path when the real fixture folder is absent; otherwise the file under its
// responses folder.
fs::path realFile(const std::string& name) {
    const fs::path root = test::realRrFixtures();
    return root.empty() ? fs::path() : root / "soap_responses_v18" / name;
}

// Skips the calling test when the real fixtures are absent, so the suite still passes without
// them.
#define NEED_REAL()                                                                                \
    if (test::realRrFixtures().empty())                                                            \
    GTEST_SKIP() << "../shared/fixtures/radioreference is absent; real-file tests skipped"

// The EXPECT records a failure but still returns the result, so the caller's own checks still run.
ParsedResponse parseFile(const fs::path& p) {
    auto r = parseResponse(slurp(p));
    EXPECT_EQ(r.kind, ParsedResponse::Kind::Ok) << p << ": " << r.error;
    return r;
}

// Wraps the given text in a SOAP 1.1 Envelope and Body, with an XML declaration in front.
std::string envelopeWith(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
           inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

} // namespace

// ---- WSDL -------------------------------------------------------------------------------

TEST(RrWsdl, RealWsdlParsesToItsOperations) {
    NEED_REAL();
    std::vector<std::string> errors;
    // The errors list collects parse messages; an empty list means the file was read without
    // complaint.
    const auto d = parseWsdl(slurp(test::realRrFixtures() / "rr_soap2_v3_rpc_2009.wsdl"), &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(d.portOperations.size(), 30u);
    EXPECT_EQ(d.bindingOperations.size(), 30u);
    EXPECT_EQ(d.messages.size(), 60u);
    EXPECT_EQ(d.complexTypes.size(), 67u);
    EXPECT_EQ(d.targetNamespace, "http://api.radioreference.com/soap2");
    EXPECT_EQ(d.bindingStyle, "rpc");
    EXPECT_EQ(d.addressLocation, "http://api.radioreference.com/soap2/index.php");
    EXPECT_EQ(d.imports.size(), 2u);
    // Every operation the import uses is found complete.
    for (int i : {0, 1, 2, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 28}) {
        const auto c = selectOperation(d, i);
        EXPECT_TRUE(c.complete) << operationName(i);
        EXPECT_EQ(c.binding.soapAction, "http://api.radioreference.com/soap2#" + operationName(i));
        EXPECT_EQ(c.inputParts.back().name, "authInfo") << operationName(i);
    }
    const auto tg = selectOperation(d, op::getTrsTalkgroups);
    // The talkgroup query has five input parts, with tgDec fourth.
    ASSERT_EQ(tg.inputParts.size(), 5u);
    EXPECT_EQ(tg.inputParts[3].name, "tgDec");
    // complexType looks a type up by name and returns nullptr when it is absent.
    const auto* auth = d.complexType("authInfo");
    ASSERT_NE(auth, nullptr);
    ASSERT_EQ(auth->elements.size(), 5u);
    EXPECT_EQ(auth->elements[4].name, "style");
    const auto* tgs = d.complexType("Talkgroups");
    ASSERT_NE(tgs, nullptr);
    EXPECT_TRUE(tgs->isArray);
    EXPECT_EQ(tgs->arrayType, "tns:Talkgroup[]");
}

TEST(RrWsdl, OwnSubsetAndEdgeCases) {
    // mini.wsdl holds a subset of the operations, 15 in all.
    const auto d = parseWsdl(slurp(test::ownRrFixtures() / "mini.wsdl"));
    EXPECT_EQ(d.portOperations.size(), 15u);
    EXPECT_TRUE(selectOperation(d, op::getUserData).complete);
    // An operation missing from the subset is found incomplete.
    EXPECT_FALSE(selectOperation(d, 3).complete); // getTrsBySysid is not in the subset
    EXPECT_EQ(operationName(28), "getUserData");
    // Indices outside the table give an empty name and an incomplete call, both at the top and
    // below zero.
    EXPECT_EQ(operationName(29), "");
    EXPECT_EQ(operationName(-1), "");
    EXPECT_FALSE(selectOperation(d, 29).complete);

    // No children under definitions: empty, and no message.
    std::vector<std::string> errors;
    // definitions without children gives an empty result and no message, even though the attribute
    // is present.
    auto e = parseWsdl("<definitions targetNamespace=\"x\"/>", &errors);
    EXPECT_TRUE(e.targetNamespace.empty());
    EXPECT_TRUE(errors.empty());
    // Not XML at all: empty, silently.
    e = parseWsdl("<definitions><types>", &errors);
    EXPECT_TRUE(e.portOperations.empty());
    EXPECT_TRUE(errors.empty());
    // Attributes by position: type written first swaps name and type.
    e = parseWsdl("<definitions xmlns:xsd=\"x\"><types><xsd:schema><xsd:complexType name=\"T\">"
                  "<xsd:all><xsd:element type=\"xsd:int\" name=\"a\"/></xsd:all>"
                  "</xsd:complexType></xsd:schema></types></definitions>");
    ASSERT_EQ(e.complexTypes.size(), 1u);
    EXPECT_EQ(e.complexTypes[0].elements[0].name, "xsd:int");
    EXPECT_EQ(e.complexTypes[0].elements[0].type, "a");
    // A service without an address is noted and the rest is still read.
    e = parseWsdl("<definitions><message name=\"m\"><part name=\"p\" type=\"xsd:int\"/></message>"
                  "<service name=\"S\"/></definitions>",
                  &errors);
    EXPECT_EQ(e.messages.size(), 1u);
    EXPECT_EQ(e.serviceName, "S");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("ParseWSDL: ", 0), 0u);
}

// ---- request envelopes ------------------------------------------------------------------

TEST(RrEnvelope, EveryDeclaredPartThenAuthInfo) {
    const auto d = parseWsdl(slurp(test::ownRrFixtures() / "mini.wsdl"));
    // The name and password hold XML special characters to show they are escaped in the envelope
    // and read back unchanged.
    AuthInfo a{"user<1>", "p&ss\"w", "58407296", "4", "rpc"};
    const auto call = selectOperation(d, op::getTrsTalkgroups);
    const std::string env =
        buildEnvelope(d, call, methodNamespace(d, call.operation), {{"sid", 6673}}, a);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(env.c_str()));
    // The method element is the first child of Body, which is the first child of the Envelope.
    const auto method = doc.document_element().first_child().first_child();
    EXPECT_EQ(std::string(method.name()), "ns1:getTrsTalkgroups");
    EXPECT_EQ(std::string(method.attribute("xmlns:ns1").value()), d.targetNamespace);
    std::vector<std::string> names;
    for (auto c : method.children())
        names.push_back(c.name());
    // Declared parts come in WSDL order, with authInfo always last.
    EXPECT_EQ(names, (std::vector<std::string>{"sid", "tgCid", "tgTag", "tgDec", "authInfo"}));
    EXPECT_STREQ(method.child_value("sid"), "6673");
    // A part not given is written as "0".
    EXPECT_STREQ(method.child_value("tgCid"), "0");
    const auto auth = method.child("authInfo");
    std::vector<std::string> authNames;
    for (auto c : auth.children())
        authNames.push_back(c.name());
    EXPECT_EQ(authNames,
              (std::vector<std::string>{"username", "password", "appKey", "version", "style"}));
    EXPECT_STREQ(auth.child_value("password"), "p&ss\"w");
    EXPECT_STREQ(auth.child_value("username"), "user<1>");

    // getCountyInfo alone has the method namespace with a "/" after it.
    EXPECT_EQ(methodNamespace(d, "getCountyInfo"), d.targetNamespace + "/");
    EXPECT_EQ(methodNamespace(d, "getStateInfo"), d.targetNamespace);

    // maskPassword replaces the password's content with asterisks, so not even its escaped form is
    // left in a logged envelope.
    const std::string masked = maskPassword(env);
    EXPECT_EQ(masked.find("p&amp;ss"), std::string::npos);
    EXPECT_NE(masked.find("<password xsi:type=\"xsd:string\">********</password>"),
              std::string::npos);
}

// ---- response checks --------------------------------------------------------------------

TEST(RrResponse, BadInputGivesAClearReason) {
    // A known-good answer from which the broken variants are made.
    const std::string good = slurp(test::ownRrFixtures() / "user_data.xml");
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string nonUtf8 = good;
    // Six bytes replace the six of "tester", two of them invalid in UTF-8; the literal is split
    // because e is a hex digit and would otherwise be read into the \xfe escape.
    nonUtf8.replace(nonUtf8.find("tester"), 6,
                    "te\xff\xfe"
                    "er");
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"truncated", good.substr(0, good.size() / 2), "not valid XML"},
        {"not XML", "<html><body>Service unavailable</body></html>", "not a SOAP 1.1 envelope"},
        {"wrong namespace",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><x/></e:Body>"
         "</e:Envelope>",
         "not a SOAP 1.1 envelope"},
        {"no body",
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>",
         "no SOAP body"},
        {"empty body", envelopeWith(""), "empty SOAP body"},
        {"non-UTF-8", nonUtf8, "not valid UTF-8"},
        {"entity",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
             envelopeWith("<r>&x;</r>").substr(21),
         "document type declaration"},
    };
    // Each case must be reported as Bad, with a reason containing the expected words.
    for (const auto& c : cases) {
        const auto r = parseResponse(c.bytes);
        EXPECT_EQ(r.kind, ParsedResponse::Kind::Bad) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    }
    // The second argument caps the answer size; the good answer is over 100 bytes, so it is
    // refused as too large.
    const auto big = parseResponse(good, 100);
    EXPECT_NE(big.error.find("too large"), std::string::npos);
}

TEST(RrResponse, FaultAndNilResult) {
    const auto f = parseResponse(slurp(test::ownRrFixtures() / "fault_auth.xml"));
    ASSERT_EQ(f.kind, ParsedResponse::Kind::Fault);
    EXPECT_EQ(f.fault.code, "AUTH");
    EXPECT_EQ(f.fault.string, "Bad user name or password (test).");
    // A fault without an actor gives an empty actor.
    EXPECT_EQ(f.fault.actor, "");
    // A return marked xsi:nil parses as Ok but carries no result; element is the local name,
    // without the ns1 prefix.
    const auto nil = parseResponse(envelopeWith(
        "<ns1:getUserDataResponse xmlns:ns1=\"x\"><return xmlns:xsi=\"i\" xsi:nil=\"true\"/>"
        "</ns1:getUserDataResponse>"));
    ASSERT_EQ(nil.kind, ParsedResponse::Kind::Ok);
    EXPECT_EQ(nil.element, "getUserDataResponse");
    EXPECT_FALSE(nil.result);
}

TEST(RrResponse, RealFaultIsLatin1AndReadable) {
    NEED_REAL();
    // The real fault arrives in Latin-1 and still parses to a readable text.
    const auto f = parseResponse(slurp(realFile("fault_auth.xml")));
    ASSERT_EQ(f.kind, ParsedResponse::Kind::Fault);
    EXPECT_EQ(f.fault.code, "AUTH");
    EXPECT_EQ(f.fault.string.rfind("Invalid Username or Password.  Make sure", 0), 0u);
}

TEST(RrText, LeadingNumberAndLatin1) {
    // leadingNumber reads the numeric prefix after leading blanks and stops at the first other
    // character; text with no number gives 0.
    const std::vector<std::pair<std::string, double>> nums = {
        {"851.0125", 851.0125}, {"", 0}, {"abc", 0}, {"852.2x", 852.2}, {"  12", 12}, {".5", 0.5}};
    for (const auto& [t, v] : nums)
        EXPECT_DOUBLE_EQ(leadingNumber(t), v) << t;
    // A character inside Latin-1 becomes its single byte; one beyond Latin-1 becomes "?".
    EXPECT_EQ(utf8ToLatin1("CR MERCY ER \xc3\x98"), "CR MERCY ER \xd8");
    EXPECT_EQ(utf8ToLatin1("\xe2\x82\xac"), "?"); // beyond Latin-1
    EXPECT_EQ(latin1ToUtf8("\xd8"), "\xc3\x98");
    // A lone lead byte is not valid UTF-8.
    EXPECT_FALSE(validUtf8("\xc3"));
    EXPECT_TRUE(validUtf8("\xc3\x98"));
}

// ---- records ----------------------------------------------------------------------------

TEST(RrRecords, RealV18AnswersFillTheRecords) {
    NEED_REAL();
    {
        auto r = parseFile(realFile("trs_talkgroups_p25.xml"));
        const auto tgs = readTalkgroups(r.result);
        ASSERT_EQ(tgs.size(), 1793u);
        EXPECT_EQ(tgs[0].tgDec, 52031);
        EXPECT_EQ(tgs[0].tgAlpha, "52 FIRE MUT AID+");
        EXPECT_EQ(tgs[0].tgCid, 15747);
        EXPECT_EQ(tgs[0].tags, std::vector<std::int32_t>{11});
        EXPECT_FALSE(tgs[0].tgLtr);
        // The one non-ASCII tag must arrive converted to its Latin-1 byte.
        const bool mercy = std::any_of(tgs.begin(), tgs.end(), [](const Talkgroup& t) {
            return t.tgAlpha == "CR MERCY ER \xd8";
        });
        EXPECT_TRUE(mercy) << "the one non-ASCII tag arrives as ISO-8859-1";
    }
    {
        auto r = parseFile(realFile("trs_talkgroups_edacs.xml"));
        EXPECT_EQ(readTalkgroups(r.result).size(), 242u);
    }
    {
        auto r = parseFile(realFile("trs_sites_p25.xml"));
        const auto sites = readSites(r.result);
        ASSERT_EQ(sites.size(), 35u);
        EXPECT_EQ(sites[0].siteDescr, "Johnson Co Simulcast");
        EXPECT_EQ(sites[0].siteCtid, "836");
        // A nil value becomes an empty text.
        EXPECT_EQ(sites[0].siteCt, ""); // nil
        ASSERT_FALSE(sites[0].freqs.empty());
        EXPECT_EQ(sites[0].freqs[0].lcn, 1);
        EXPECT_GT(sites[0].freqs[0].freq, 100.0);
        EXPECT_EQ(sites[0].freqs[0].use, "d");
    }
    {
        auto r = parseFile(realFile("trs_sites_edacs.xml"));
        const auto sites = readSites(r.result);
        ASSERT_EQ(sites.size(), 2u);
        EXPECT_EQ(sites[0].freqs.size(), 15u);
        EXPECT_EQ(sites[0].freqs[4].lcn, 5);
    }
    {
        auto r = parseFile(realFile("trs_talkgroup_cats_p25.xml"));
        const auto cats = readTalkgroupCategories(r.result);
        ASSERT_EQ(cats.size(), 64u);
        EXPECT_EQ(cats[0].tgCname, "University of Iowa");
    }
    {
        auto r = parseFile(realFile("trs_details_p25.xml"));
        const auto d = readTrsDetails(r.result);
        EXPECT_EQ(d.sName, "SARA Network");
        EXPECT_EQ(d.sType, 8);
        EXPECT_EQ(d.sFlavor, 33);
        EXPECT_EQ(d.counties.size(), 23u);
        EXPECT_EQ(d.states.size(), 3u);
        EXPECT_FALSE(d.fleetmapPresent);
        EXPECT_TRUE(d.bandplan.empty());
        ASSERT_FALSE(d.sysids.empty());
        // A member absent from the answer also reads as empty.
        EXPECT_EQ(d.sysids[0].ct, ""); // absent member
    }
    {
        auto r = parseFile(realFile("county_info.xml"));
        const auto c = readCountyInfo(r.result);
        EXPECT_EQ(c.countyName, "Linn");
        EXPECT_EQ(c.ctid, 841);
        EXPECT_EQ(c.stid, 19);
        EXPECT_EQ(c.categories.size(), 5u);
        EXPECT_EQ(c.systems.size(), 24u);
        EXPECT_EQ(c.agencies.size(), 9u);
        EXPECT_DOUBLE_EQ(c.lat, 42.077);
    }
    {
        auto r = parseFile(realFile("state_info.xml"));
        const auto s = readStateInfo(r.result);
        EXPECT_EQ(s.counties.size(), 102u);
        EXPECT_EQ(s.systems.size(), 1u);
        EXPECT_EQ(s.agencies.size(), 19u);
    }
    {
        auto r = parseFile(realFile("country_info.xml"));
        const auto states = readStates(r.result);
        ASSERT_EQ(states.size(), 54u);
        EXPECT_EQ(states[0].stateName, "Alabama");
        EXPECT_EQ(states[0].stateCode, "AL");
    }
    {
        auto r = parseFile(realFile("user_data.xml"));
        const auto u = readUserData(r.result);
        EXPECT_EQ(u.username, "user");
        EXPECT_EQ(u.subExpireDate, "11-24-2026");
    }
    {
        auto r = parseFile(realFile("trs_types.xml"));
        EXPECT_EQ(readTrsTypes(r.result).size(), 13u);
        auto f = parseFile(realFile("trs_flavors.xml"));
        EXPECT_EQ(readTrsFlavors(f.result).size(), 49u);
        auto v = parseFile(realFile("trs_voices.xml"));
        EXPECT_EQ(readTrsVoices(v.result).size(), 28u);
    }
    {
        // The zip code answer is a plain record too; it reads without complaint.
        auto r = parseFile(realFile("zipcode_info.xml"));
        // element holds the local name of the answer element.
        EXPECT_EQ(r.element, "getZipcodeInfoResponse");
    }
}

TEST(RrRecords, HandMadeEdgeCases) {
    const fs::path d = test::ownRrFixtures();
    {
        auto r = parseFile(d / "trs_cats.xml");
        const auto cats = readTalkgroupCategories(r.result);
        ASSERT_EQ(cats.size(), 2u);
        // A category with a nil name gets the name "All".
        EXPECT_EQ(cats[1].tgCname, "All"); // nil name
    }
    {
        auto r = parseFile(d / "trs_talkgroups.xml");
        const auto tgs = readTalkgroups(r.result);
        ASSERT_EQ(tgs.size(), 6u);
        EXPECT_EQ(tgs[0].tgDescr, "Fire Dispatch; North");
        // Entity text left after the XML decode stays in the record; the bank builder cleans it
        // later.
        EXPECT_EQ(tgs[1].tgDescr, "Fire Tac &amp; Ops Channel Two");
        EXPECT_EQ(tgs[2].tgDescr, "EMS \"Main\"");
    }
    {
        auto r = parseFile(d / "trs_details_uhf.xml");
        const auto t = readTrsDetails(r.result);
        ASSERT_EQ(t.bandplan.size(), 2u);
        // A band plan entry without an offset reads "0".
        EXPECT_EQ(t.bandplan[1].offset, "0"); // no offset delivered
        EXPECT_TRUE(t.fleetmapPresent);
        EXPECT_EQ(t.fleetmap[0], "A");
        EXPECT_EQ(t.fleetmap[3], "Q");
        auto plain = parseFile(d / "trs_details.xml");
        const auto p = readTrsDetails(plain.result);
        EXPECT_FALSE(p.fleetmapPresent);
        // Without a fleet map the entries are empty texts.
        EXPECT_EQ(p.fleetmap[0], "");
    }
    {
        auto r = parseFile(d / "trs_sites.xml");
        const auto s = readSites(r.result);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].siteCtid, "");
        // Reading goes on past a nil member to the fields after it.
        EXPECT_EQ(s[0].siteNotes, "Test site"); // read on after the nil
        EXPECT_DOUBLE_EQ(s[0].freqs[0].freq, 851.0125);
        EXPECT_EQ(s[0].freqs[2].use, "");
    }
    {
        auto r = parseFile(d / "subcat_freqs.xml");
        const auto f = readFrequencies(r.result);
        // The empty element keeps its slot, with id 0 and frequency 0.0.
        ASSERT_EQ(f.size(), 4u); // the empty element keeps its slot
        EXPECT_EQ(f[1].fid, 0);
        EXPECT_EQ(f[0].descr, "Fire Dispatch; Main");
        EXPECT_DOUBLE_EQ(f[0].out, 154.19);
        EXPECT_DOUBLE_EQ(f[3].out, 0.0);
    }
    {
        auto a = parseFile(d / "agency_info.xml");
        const auto ai = readAgencyInfo(a.result);
        EXPECT_EQ(ai.agencyName, "Alpha Sheriff; Office");
        EXPECT_EQ(ai.categories[0].subcats[0].scName, "Dispatch; Main");
        auto c = parseFile(d / "county_info.xml");
        const auto ci = readCountyInfo(c.result);
        // County subcategory names keep their commas.
        EXPECT_EQ(ci.categories[0].subcats[0].scName, "Fire, EMS"); // county keeps commas
    }
}

TEST(RrLookups, NamesAndSummary) {
    RrData d;
    d.states = {{91, "North Test", "NT"}};
    d.stateInfo.counties = {{801, "Alpha", "County"}};
    d.talkgroupCategories.resize(2);
    d.talkgroupCategories[1].tgCid = 302;
    d.talkgroupCategories[1].tgCname = "Works";
    EXPECT_EQ(stateName(d, 91), "North Test");
    // An id not in the lists gives "Unknown".
    EXPECT_EQ(stateName(d, 5), "Unknown");
    EXPECT_EQ(countyName(d, 999), "Unknown");
    int pos = -1;
    // categoryName also reports the category's index through pos.
    EXPECT_EQ(categoryName(d, 302, &pos), "Works");
    EXPECT_EQ(pos, 1);
    // An unknown category gives an empty name and leaves pos alone.
    EXPECT_EQ(categoryName(d, 1), "");
    EXPECT_EQ(systemTypeName(8), "Project 25");
    EXPECT_EQ(systemTypeName(2), "Edacs");

    // Texts by code, not by position: EDACS narrowband is flavour 10 wherever it stands.
    d.trsTypes = {{1, "Motorola"}, {2, "EDACS"}, {90, "Other"}};
    d.trsFlavors = {{1, 1, "Type I"}, {2, 6, "Standard"}, {2, 10, "Narrowband"}};
    d.trsDetails.sType = 2;
    d.trsDetails.sFlavor = 10;
    // Four band plan entries: the summary keeps three, and the first entry, 451, makes the band
    // UHF.
    d.trsDetails.bandplan = {
        {"451.0", "12.5", "380"}, {"452", "25", "0"}, {"453", "25", "0"}, {"454", "25", "0"}};
    auto s = systemSummary(d);
    EXPECT_EQ(s.typeText, "EDACS");
    EXPECT_EQ(s.flavorText, "Narrowband");
    EXPECT_EQ(s.bandClass, "UHF");
    EXPECT_EQ(s.bandplan.size(), 3u);
    d.trsDetails.bandplan = {{"136.0", "", ""}};
    // 136.0 is the lowest value classed VHF; 135.9 gets no class.
    EXPECT_EQ(systemSummary(d).bandClass, "VHF");
    d.trsDetails.bandplan = {{"135.9", "", ""}};
    EXPECT_EQ(systemSummary(d).bandClass, "");
    d.trsDetails.sType = 0;
    EXPECT_EQ(systemSummary(d).typeText, ""); // code 0 has no entry
    // Each fleet map letter maps to its code; "L" and an empty text have none.
    const std::vector<std::pair<std::string, std::string>> fm = {
        {"2", "0"},  {"A", "1"},  {"K", "11"}, {"M", "12"},
        {"O", "13"}, {"Q", "14"}, {"L", ""},   {"", ""}};
    for (const auto& [in, out] : fm)
        EXPECT_EQ(fleetmapCode(in), out) << in;
}

// ---- bank builder -----------------------------------------------------------------------

namespace {

// Builds a system summary from its three texts alone, with no band plan.
SystemSummary sysOf(const std::string& type, const std::string& flavor = {},
                    const std::string& band = {}) {
    SystemSummary s;
    s.typeText = type;
    s.flavorText = flavor;
    s.bandClass = band;
    return s;
}

// Makes n site frequencies base + (1000 + 25i) with channel numbers from lcn0: with the defaults,
// "851.1000" at 1, "851.1025" at 2, and so on.
std::vector<SiteFrequencyInput> siteFreqs(int n, const std::string& base = "851.", int lcn0 = 1) {
    std::vector<SiteFrequencyInput> v;
    for (int i = 0; i < n; ++i) {
        std::ostringstream f;
        f << base << (1000 + i * 25);
        v.push_back({f.str(), lcn0 + i, ""});
    }
    return v;
}

// Makes n talkgroups with ids 1001 upward, descriptions "Group i" and no display tag.
std::vector<TalkgroupInput> talkgroups(int n) {
    std::vector<TalkgroupInput> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({1000 + i, "Group " + std::to_string(i), ""});
    return v;
}

// Both control-channel switches are off, so each test turns on the ones it tests.
ImportOptions options(int bank = 2) {
    ImportOptions o;
    o.bank = bank;
    o.ccPrimary = false;
    o.ccAlternate = false;
    return o;
}

// The image of one bank of a store that was cleared for start and for load.
BankImage emptyBank(int bank = 2) {
    BankStore s;
    s.clearForStart();
    s.clearChannelBanksForLoad();
    return takeBankImage(s, bank);
}

} // namespace

TEST(RrBankBuilder, SiteFrequencyRows) {
    // EDACS: a frequency goes to the row of its logical channel number.
    auto o = buildTrunkImport(emptyBank(), options(), sysOf("EDACS"),
                              {{"851.0125", 5, ""}, {"852.0125", 2, ""}}, {});
    // The frequency is written with four digits before the point and four after.
    EXPECT_EQ(o.image.rows[5][FFrequency], "0851.0125");
    EXPECT_EQ(o.image.rows[2][FFrequency], "0852.0125");
    EXPECT_EQ(o.image.rows[5][FTrunk], "1");
    EXPECT_EQ(o.image.rows[5][FStep], "7");
    // A row with no frequency reads "0".
    EXPECT_EQ(o.image.rows[1][FFrequency], "0");
    // lcn 0 or above 100 writes nothing.
    o = buildTrunkImport(emptyBank(), options(), sysOf("LTR"),
                         {{"851.0", 0, ""}, {"852.0", 101, ""}}, {});
    // Channel number 0 and those above 100 fall outside rows 1 to 100, so nothing is written.
    EXPECT_TRUE(o.channelRows.empty());
    // Motorola, 60 frequencies: rows 1..49 only.
    o = buildTrunkImport(emptyBank(), options(), sysOf("Motorola"), siteFreqs(60), {});
    // From 60 frequencies only the first 49 are placed, in rows 1 to 49.
    EXPECT_EQ(o.channelRows.size(), 49u);
    EXPECT_EQ(o.channelRows.back(), 49);
    EXPECT_EQ(o.image.rows[50][FFrequency], "0");
    // Control channels only, after the rows already in use.
    auto before = emptyBank();
    for (int r = 1; r <= 3; ++r)
        before.rows[static_cast<std::size_t>(r)][FFrequency] = "0145.0000";
    auto opt = options();
    opt.ccPrimary = true;
    // With ccPrimary only the "d" frequencies are taken and placed after rows 1 to 3, which are in
    // use: rows 4 and 5.
    o = buildTrunkImport(
        before, opt, sysOf("Project 25"),
        {{"851.1", 1, "a"}, {"851.2", 2, "d"}, {"851.3", 3, ""}, {"851.4", 4, "d"}}, {});
    EXPECT_EQ(o.channelRows, (std::vector<int>{4, 5}));
    EXPECT_EQ(o.image.rows[4][FFrequency], "0851.2000");
    EXPECT_EQ(o.image.rows[1][FFrequency], "0145.0000");
    // Alternate alone switches the mode on only when such a frequency is selected.
    opt.ccPrimary = false;
    opt.ccAlternate = true;
    o = buildTrunkImport(emptyBank(), opt, sysOf("Motorola"), {{"851.1", 1, "a"}, {"851.2", 2, ""}},
                         {});
    // Only the "a" frequency is selected, and it goes to row 1.
    EXPECT_EQ(o.channelRows, std::vector<int>{1});
    // ... and EDACS or a VHF/UHF system never uses it.
    opt.ccPrimary = true;
    o = buildTrunkImport(emptyBank(), opt, sysOf("Motorola", "", "UHF"),
                         {{"451.1", 1, "a"}, {"451.2", 2, ""}}, {});
    // For a UHF system the control-channel switches are ignored and every frequency is placed.
    EXPECT_EQ(o.channelRows, (std::vector<int>{1, 2}));
}

TEST(RrBankBuilder, TrunkTypeRules) {
    struct Case {
        SystemSummary sys;
        std::vector<SiteFrequencyInput> freqs;
        const char* code;
    };
    const std::vector<Case> cases = {
        {sysOf("Motorola", "Type II"), {}, "1"},
        {sysOf("Motorola", "Type I"), {}, "2"},
        {sysOf("Motorola", "Type IIi Hybrid"), {}, "2"},
        {sysOf("LTR", "Standard"), {}, "8"},
        {sysOf("EDACS", "Standard"), {}, "6"},
        {sysOf("EDACS", "Narrowband"), {}, "7"},
        {sysOf("Project 25", "Phase II"), {}, "1"},
        {sysOf("Motorola", "Type II", "VHF"), {}, "5"},
        {sysOf("Motorola", "Type II", "UHF"), {}, "4"},
        {sysOf("Motorola", "Type II", "UHF"), {{"851.0", 1, ""}}, "1"},
        {sysOf("Motorola", "Type II"), {{"935.5", 1, ""}}, "3"},
        {sysOf("Motorola", "Type II"), {{"935.0", 1, ""}}, "1"},
    };
    // The band class and a site frequency can change the code: UHF gives "4", VHF "5", and 935.5
    // gives "3" where 935.0 keeps "1".
    for (const auto& c : cases)
        EXPECT_EQ(trunkTypeCode(c.sys, c.freqs), c.code)
            << c.sys.typeText << "/" << c.sys.flavorText << "/" << c.sys.bandClass;

    // A UHF Type II system with a band plan: type "4" and its first three entries.
    auto sys = sysOf("Motorola", "Type II", "UHF");
    sys.bandplan = {{"451.0000", "12.5", "380"}, {"452.0000", "25", "0"}};
    auto o = buildTrunkImport(emptyBank(), options(), sys, {}, {});
    EXPECT_EQ(o.image.trunkType, "4");
    // The first band plan entries are copied to the trunk bank settings field by field; the third
    // row stays empty.
    EXPECT_EQ(o.image.trunkBankSettings[0][0], "451.0000");
    EXPECT_EQ(o.image.trunkBankSettings[0][1], "12.5");
    EXPECT_EQ(o.image.trunkBankSettings[1][2], "0");
    EXPECT_EQ(o.image.trunkBankSettings[2][0], "");
    // Flag 0 is "0" for type "4".
    EXPECT_EQ(o.image.trunkSystemInfo[0], "0");
    // Type I: flags 0 = "1", 7 = "0"; a tag filter sets flag 0 for type "1".
    o = buildTrunkImport(emptyBank(), options(), sysOf("Motorola", "Type I"), {}, {});
    EXPECT_EQ(o.image.trunkSystemInfo[0], "1");
    EXPECT_EQ(o.image.trunkSystemInfo[7], "0");
    auto opt = options();
    opt.tagFilter = true;
    // A tag filter sets flag 0 for a system whose type code is "1".
    o = buildTrunkImport(emptyBank(), opt, sysOf("Project 25"), {}, {});
    EXPECT_EQ(o.image.trunkSystemInfo[0], "1");
}

TEST(RrBankBuilder, TalkgroupIdsAndTags) {
    const std::vector<std::tuple<std::int32_t, bool, std::string>> ids = {
        {1001, true, "001001"}, {12345, true, "012345"}, {123456, true, "123456"},
        {0, true, ""},          {52031, false, "52031"}, {0, false, ""}};
    // With ltr set, ids are padded to six digits; id 0 gives an empty text either way.
    for (const auto& [dec, ltr, text] : ids)
        EXPECT_EQ(trunkIdText(dec, ltr), text) << dec;

    // 150 talkgroups: one warning, at the 101st.
    auto o = buildTrunkImport(emptyBank(), options(), sysOf("Motorola"), {}, talkgroups(150));
    // One warning for 150 talkgroups, not one per extra id.
    EXPECT_EQ(o.warnings, std::vector<std::string>{kTooManyIdsWarning});
    // The 100th goes to row 0 (list 1, entry 10), so all 100 reach the receiver; later ones
    // to the Dummy rows 100..109, never to the swap row 110.
    EXPECT_EQ(o.image.trunkIdTable[1][0], "1001");
    EXPECT_EQ(o.image.trunkIdTable[99][0], "1099");
    EXPECT_EQ(o.image.trunkIdTable[0][0], "1100");
    EXPECT_EQ(o.image.trunkIdTable[100][0], "1101");
    EXPECT_EQ(o.image.trunkIdTable[109][0], "1110");
    EXPECT_EQ(o.image.trunkIdTable[110][0], "");
    // Exactly 100: no warning.
    o = buildTrunkImport(emptyBank(), options(), sysOf("Motorola"), {}, talkgroups(100));
    EXPECT_TRUE(o.warnings.empty());
    // With exactly 100 the 100th still goes to row 0, and row 100 stays empty.
    EXPECT_EQ(o.image.trunkIdTable[0][0], "1100");
    EXPECT_EQ(o.image.trunkIdTable[100][0], "");

    // Tags: entity clean-up, display tags, blank removal only for long descriptions.
    auto opt = options();
    opt.useDisplayTags = false;
    opt.removeSpaces = true;
    std::vector<TalkgroupInput> t = {{1, "Fire Tac &amp; Ops Channel Two", "FTAC"},
                                     {2, "EMS \"Main\"", "EMS MAIN"},
                                     {3, "Short &quot;one&quot;", ""}};
    o = buildTrunkImport(emptyBank(), opt, sysOf("Motorola"), {}, t);
    // "&amp;" becomes "&", blanks go in a long text, and the result is cut to sixteen characters.
    EXPECT_EQ(o.image.trunkIdTable[1][1], "FireTac&OpsChann");
    // Double quotes become single ones.
    EXPECT_EQ(o.image.trunkIdTable[2][1], "EMS 'Main'");
    // Quote entities are removed; a short text keeps its blanks.
    EXPECT_EQ(o.image.trunkIdTable[3][1], "Short one");
    opt.useDisplayTags = true;
    opt.upperCase = true;
    o = buildTrunkImport(emptyBank(), opt, sysOf("Motorola"), {}, t);
    EXPECT_EQ(o.image.trunkIdTable[1][1], "FTAC");
    // Without a display tag the description is used, here upper-cased.
    EXPECT_EQ(o.image.trunkIdTable[3][1], "SHORT ONE");
    // Fields 2..4 of the rows stay as they were.
    auto before = emptyBank();
    before.trunkIdTable[1][2] = "1";
    o = buildTrunkImport(before, opt, sysOf("Motorola"), {}, t);
    // Only the id and tag fields of a row are replaced.
    EXPECT_EQ(o.image.trunkIdTable[1][2], "1");
}

TEST(RrBankBuilder, ConventionalRowsAndTones) {
    const std::vector<std::pair<std::string, std::string>> tones = {
        {"67.0 PL", "1"},   {"100.0 PL", "12"}, {"156.7 PL", "25"}, {"23 DPL", "39"},
        {"754 DPL", "142"}, {"CSQ", ""},        {"69.3 PL", ""},    {"293 NAC", ""},
        {"", ""},           {"0 PL", ""}};
    // Tone texts map to the list's code; an unknown tone, CSQ, a NAC or an empty text gives an
    // empty code.
    for (const auto& [in, out] : tones)
        EXPECT_EQ(plDplFromTone(in), out) << in;

    std::vector<ConventionalInput> f = {{"154.19", "Fire Dispatch; Main", "FIRE DISP", "100.0 PL"},
                                        {"155.475", "Mutual aid channel number one", "", "23 DPL"}};
    auto opt = options();
    // An empty start channel fills from row 1.
    opt.startChannel = "";
    auto o = buildFrequencyImport(emptyBank(), opt, f);
    EXPECT_EQ(o.channelRows, (std::vector<int>{1, 2}));
    EXPECT_EQ(o.image.rows[1][FTag], "FIRE DISP");
    EXPECT_EQ(o.image.rows[1][FPlDpl], "12");
    // Imported rows get step "7".
    EXPECT_EQ(o.image.rows[1][FStep], "7");
    EXPECT_EQ(o.image.rows[2][FTag], "Mutualaidchannel"); // no display tag: long text loses blanks
    EXPECT_EQ(o.image.rows[2][FFrequency], "0155.4750");
    // Starting at 10 the first candidate is 11; used rows are passed over.
    auto before = emptyBank();
    before.rows[11][FFrequency] = "0145.0000";
    opt.startChannel = "10";
    // Row 11 is in use, so the two frequencies go to rows 12 and 13.
    o = buildFrequencyImport(before, opt, f);
    EXPECT_EQ(o.channelRows, (std::vector<int>{12, 13}));
    // Starting at 100: nothing; at 99: row 100 once, the rest finds no room.
    opt.startChannel = "100";
    // Starting at 100 leaves no row after it, so nothing is placed.
    EXPECT_TRUE(buildFrequencyImport(emptyBank(), opt, f).channelRows.empty());
    opt.startChannel = "99";
    o = buildFrequencyImport(emptyBank(), opt, f);
    EXPECT_EQ(o.channelRows, std::vector<int>{100});
    EXPECT_EQ(o.image.rows[100][FTag], "FIRE DISP");
}

TEST(RrBankBuilder, BankTagAndOnlyTheChosenBank) {
    auto opt = options(4);
    opt.bankName = BankNameChoice::UseName;
    opt.nameText = "Alpha County, Fire Department";
    // The name has its comma turned into ";", its blanks removed, and is cut to sixteen
    // characters.
    EXPECT_EQ(bankTagFor(opt, "old"), "AlphaCounty;Fire");
    opt.bankName = BankNameChoice::Custom;
    opt.customText = "My own bank name is long";
    // A custom name is cut to sixteen characters too.
    EXPECT_EQ(bankTagFor(opt, "old"), "My own bank name");
    opt.bankName = BankNameChoice::DontChange;
    EXPECT_EQ(bankTagFor(opt, "old"), "old");

    BankStore store;
    store.clearForStart();
    store.clearChannelBanksForLoad();
    // Every channel bank gets a row and an id, so any change outside bank 4 is seen.
    for (int b = 0; b < kChannelBanks; ++b) {
        store.cell(b, 1, FFrequency) = "0145.0000";
        store.trunkIdTable[static_cast<std::size_t>(b)][1][0] = "7";
    }
    const BankStore before = store;
    opt.bankName = BankNameChoice::Custom;
    // The build works on a copy of bank 4; the store changes only when applyBankImage is called.
    const auto o = buildTrunkImport(takeBankImage(store, 4), opt, sysOf("Motorola"), siteFreqs(3),
                                    talkgroups(3));
    EXPECT_EQ(store.cell(4, 2, FFrequency), before.cell(4, 2, FFrequency)); // nothing yet
    applyBankImage(store, o.image);
    // Applying the image marks the store as changed.
    EXPECT_TRUE(store.dirty);
    EXPECT_EQ(store.bankTags[4], "My own bank name");
    EXPECT_EQ(store.cell(4, 2, FFrequency), "0851.1025");
    // Every bank but 4 must equal its copy taken before, including trunk ids and types.
    for (int b = 0; b < kBankCount; ++b) {
        if (b == 4) continue;
        for (int r = 0; r < kRowCount; ++r)
            EXPECT_EQ(store.row(b, r), before.row(b, r)) << b << "/" << r;
        if (b < kChannelBanks) {
            EXPECT_EQ(store.trunkIdTable[static_cast<std::size_t>(b)],
                      before.trunkIdTable[static_cast<std::size_t>(b)]);
            EXPECT_EQ(store.trunkType[static_cast<std::size_t>(b)],
                      before.trunkType[static_cast<std::size_t>(b)]);
        }
    }
}

// ---- window settings ---------------------------------------------------------------------

TEST(RrSettings, FillerDefaultsAndNoPassword) {
    MemoryUserSettings s;
    auto v = loadRrSettings(s);
    EXPECT_EQ(v.country, 1);
    EXPECT_TRUE(v.removeSpaces);
    EXPECT_TRUE(v.displayTags);
    EXPECT_FALSE(v.upperCase);
    // Both control-channel switches default to on.
    EXPECT_TRUE(v.ccPrimary && v.ccAlternate);
    EXPECT_EQ(v.height, 8000);
    EXPECT_EQ(v.endpoint, "https://api.radioreference.com/soap2/");
    EXPECT_EQ(v.appKey, "58407296");

    v.user = "tester";
    v.country = 2;
    v.upperCase = true;
    saveRrSettings(s, v);
    // Stored values carry a trailing "x" filler, and the password is never written.
    EXPECT_EQ(*s.value(kAppKeyNerofeed, kSectionSettings, "user"), "testerx");
    EXPECT_EQ(*s.value(kAppKeyNerofeed, kSectionSettings, "useroptc5"), "1x");
    EXPECT_FALSE(s.value(kAppKeyNerofeed, kSectionSettings, "pass"));
    const auto back = loadRrSettings(s);
    EXPECT_EQ(back.user, "tester");
    EXPECT_EQ(back.country, 2);
    EXPECT_TRUE(back.upperCase);

    // A value written without the filler loses its real last character.
    s.setValue(kAppKeyNerofeed, kSectionSettings, "user", "tester");
    EXPECT_EQ(loadRrSettings(s).user, "teste");
    // Country ids: 0 and 250 count as 1; 5 is kept (and selects "Select" in the window).
    for (auto [text, id] :
         std::vector<std::pair<std::string, int>>{{"0", 1}, {"250", 1}, {"5", 5}, {"165", 165}})
        EXPECT_EQ(storedCountry(text), id) << text;
    // An endpoint setting without its last slash still names the folder.
    s.setValue(kAppKeyNerofeed, kSectionSettings, "endpoint", "https://example.org/soap2x");
    EXPECT_EQ(loadRrSettings(s).endpoint, "https://example.org/soap2/");
}
