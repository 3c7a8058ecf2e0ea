/*
 * Parses WSDL text into a ServiceDescription with pugixml, then answers per-operation lookups
 * against it. parseWsdl finds the definitions root, with or without the "wsdl:" prefix, and hands
 * each types, message, portType, binding and service child to a helper that appends to or
 * overwrites fields of the shared description. Missing required parts are reported through an
 * optional error list while parsing continues with empty values. selectOperation turns an index
 * into a name from a fixed table and gathers that operation's messages, parts, binding and result
 * type from the parsed description.
 */
#include "rrimport/wsdl.h"

#include <array>
#include <pugixml.hpp>

namespace zyr::rr {

namespace {

// The position of each name is the index that operationName and selectOperation take: 0 is
// "getTrsTalkgroups", 28 is "getUserData".
const std::array<const char*, kOperationCount> kOperations = {
    "getTrsTalkgroups", "getTrsTalkgroupCats", "getTrsDetails",          "getTrsBySysid",
    "getTrsSites",      "getStatesByList",     "getCountiesByList",      "getTag",
    "getMode",          "getTrsType",          "getTrsFlavor",           "getTrsVoice",
    "getCountryList",   "getCountryInfo",      "getStateInfo",           "getCountyInfo",
    "getAgencyInfo",    "getSubcatFreqs",      "searchCountyFreq",       "searchStateFreq",
    "searchMetroFreq",  "getCountyFreqsByTag", "getAgencyFreqsByTag",    "getMetroArea",
    "getZipcodeInfo",   "fccGetCallsign",      "fccGetRadioServiceCode", "fccGetProxCallsigns",
    "getUserData",
};

// Number used in the messages for a missing part of the document.
constexpr int kMissing = 91;

// A null node or an absent attribute reads as an empty string, so callers can chain lookups
// without checking each step.
std::string attr(const pugi::xml_node& n, const char* name) {
    return n.attribute(name).value();
}

// Local name of an element ("xsd:import" -> "import").
std::string_view localName(const pugi::xml_node& n) {
    // The view points into the node's own name storage and stays valid only while the document is
    // alive.
    std::string_view s = n.name();
    const auto c = s.find(':');
    return c == std::string_view::npos ? s : s.substr(c + 1);
}

// With a null out pointer, missing-part reports are dropped and parsing goes on unchanged.
struct Errors {
    std::vector<std::string>* out;
    void missing(const std::string& what) {
        if (out) out->push_back("ParseWSDL: " + std::to_string(kMissing) + " - missing " + what);
    }
};

// First descendant-or-self by XPath; a failing query counts as not found.
pugi::xml_node select(const pugi::xml_node& n, const char* xpath) {
    // A malformed query yields a null node, which attr() then reads as empty strings.
    try {
        return n.select_node(xpath).node();
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}
pugi::xpath_node_set selectAll(const pugi::xml_node& n, const char* xpath) {
    try {
        return n.select_nodes(xpath);
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

// Only direct schema children named exactly "xsd:import" or "xsd:complexType" are read, so another
// prefix is skipped. The lists are cleared first, so a later types element replaces an earlier
// one.
void parseTypes(const pugi::xml_node& types, ServiceDescription& d, Errors& err) {
    const pugi::xml_node schema = select(types, ".//xsd:schema");
    if (!schema) {
        err.missing("xsd:schema");
        return;
    }
    d.schemaTargetNamespace = attr(schema, "targetNamespace");
    d.imports.clear();
    d.complexTypes.clear();
    for (const pugi::xml_node& c : schema.children()) {
        if (c.type() != pugi::node_element) continue;
        const std::string_view name = c.name();
        if (name == "xsd:import") {
            d.imports.push_back(attr(c, "namespace"));
        } else if (name == "xsd:complexType") {
            ComplexTypeEntry t;
            t.name = attr(c, "name");
            const pugi::xml_node first = c.find_child(
                [](const pugi::xml_node& x) { return x.type() == pugi::node_element; });
            // The first element child decides the kind: "all" gives a list of named elements, and
            // "complexContent" gives an array type.
            if (first && localName(first) == "all") {
                // Name and type by position: the first and second attribute of each element.
                for (const auto& x : selectAll(first, ".//xsd:element")) {
                    PartEntry p;
                    // For <xsd:element name="id" type="xsd:int"/> this gives name "id" and type
                    // "xsd:int"; if the attributes come in the other order, the two values are
                    // swapped.
                    const pugi::xml_attribute a1 = x.node().first_attribute();
                    const pugi::xml_attribute a2 = a1 ? a1.next_attribute() : pugi::xml_attribute();
                    p.name = a1.value();
                    p.type = a2.value();
                    t.elements.push_back(std::move(p));
                }
            } else if (first && localName(first) == "complexContent") {
                const pugi::xml_node r = select(first, ".//xsd:restriction");
                t.restrictionBase = attr(r, "base");
                t.isArray = true;
                // The attribute is searched inside the restriction when one exists, otherwise
                // anywhere under complexContent.
                const pugi::xml_node a = select(r ? r : first, ".//xsd:attribute");
                t.attributeRef = attr(a, "ref");
                t.arrayType = attr(a, "wsdl:arrayType");
            }
            d.complexTypes.push_back(std::move(t));
        }
    }
}

// Each element child with local name "part" becomes one {name, type} pair; e.g. <part name="sid"
// type="xsd:int"/> gives {"sid", "xsd:int"}.
void parseMessage(const pugi::xml_node& m, ServiceDescription& d) {
    MessageEntry e;
    e.name = attr(m, "name");
    for (const pugi::xml_node& p : m.children()) {
        if (p.type() != pugi::node_element || localName(p) != "part") continue;
        e.parts.push_back({attr(p, "name"), attr(p, "type")});
    }
    d.messages.push_back(std::move(e));
}

// A second portType overwrites portTypeName, but its operations are appended to the same list.
void parsePortType(const pugi::xml_node& pt, ServiceDescription& d) {
    d.portTypeName = attr(pt, "name");
    for (const pugi::xml_node& o : pt.children()) {
        if (o.type() != pugi::node_element || localName(o) != "operation") continue;
        PortOperationEntry e;
        e.name = attr(o, "name");
        // The child lookups here use unprefixed names exactly, so prefixed documentation, input or
        // output elements read as empty.
        e.documentation = o.child("documentation").text().get();
        e.inputMessage = attr(o.child("input"), "message");
        e.outputMessage = attr(o.child("output"), "message");
        d.portOperations.push_back(std::move(e));
    }
}

// A missing soap:binding or soap:operation is reported, but the entry is still recorded with empty
// style, action and body fields.
void parseBinding(const pugi::xml_node& b, ServiceDescription& d, Errors& err) {
    d.bindingName = attr(b, "name");
    d.bindingType = attr(b, "type");
    const pugi::xml_node sb = b.child("soap:binding");
    if (!sb) err.missing("soap:binding");
    d.bindingStyle = attr(sb, "style");
    d.bindingTransport = attr(sb, "transport");
    for (const pugi::xml_node& o : b.children("operation")) {
        BindingOperationEntry e;
        e.name = attr(o, "name");
        const pugi::xml_node so = o.child("soap:operation");
        if (!so) err.missing("soap:operation of " + e.name);
        e.soapAction = attr(so, "soapAction");
        e.style = attr(so, "style");
        const pugi::xml_node in = o.child("input").child("soap:body");
        e.inputUse = attr(in, "use");
        e.inputNamespace = attr(in, "namespace");
        e.inputEncodingStyle = attr(in, "encodingStyle");
        const pugi::xml_node out = o.child("output").child("soap:body");
        e.outputUse = attr(out, "use");
        e.outputNamespace = attr(out, "namespace");
        e.outputEncodingStyle = attr(out, "encodingStyle");
        d.bindingOperations.push_back(std::move(e));
    }
}

// Only the first port child is read; its soap:address location becomes addressLocation.
void parseService(const pugi::xml_node& s, ServiceDescription& d, Errors& err) {
    d.serviceName = attr(s, "name");
    const pugi::xml_node port = s.child("port");
    if (!port) err.missing("port");
    d.portName = attr(port, "name");
    d.portBinding = attr(port, "binding");
    const pugi::xml_node addr = port.child("soap:address");
    if (!addr) err.missing("soap:address");
    d.addressLocation = attr(addr, "location");
}

} // namespace

const ComplexTypeEntry* ServiceDescription::complexType(std::string_view name) const {
    for (const auto& t : complexTypes)
        if (t.name == name) return &t;
    return nullptr;
}

// An out-of-range index gives an empty name, which selectOperation then never matches.
std::string operationName(int index) {
    if (index < 0 || index >= kOperationCount) return {};
    return kOperations[static_cast<std::size_t>(index)];
}

// "tns:getTagRequest" becomes "getTagRequest"; a name without a colon is returned whole.
std::string unqualified(std::string_view qname) {
    const auto c = qname.find(':');
    return std::string(c == std::string_view::npos ? qname : qname.substr(c + 1));
}

// Unparsable XML, or a missing or empty definitions root, returns a default description and adds
// nothing to errors.
ServiceDescription parseWsdl(std::string_view text, std::vector<std::string>* errors) {
    ServiceDescription d;
    pugi::xml_document doc;
    // No DOCTYPE processing: entities declared in the document are never expanded.
    const auto res =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) return d;
    const pugi::xml_node defs =
        doc.child("definitions") ? doc.child("definitions") : doc.child("wsdl:definitions");
    if (!defs || !defs.first_child()) return d;
    Errors err{errors};
    d.targetNamespace = attr(defs, "targetNamespace");
    d.xmlns = attr(defs, "xmlns");
    d.soap = attr(defs, "xmlns:soap");
    d.soapEnc = attr(defs, "xmlns:SOAP-ENC");
    d.soapEnv = attr(defs, "xmlns:SOAP-ENV");
    d.wsdl = attr(defs, "xmlns:wsdl");
    d.tns = attr(defs, "xmlns:tns");
    d.xsi = attr(defs, "xmlns:xsi");
    for (const pugi::xml_node& c : defs.children()) {
        if (c.type() != pugi::node_element) continue;
        const std::string_view n = c.name();
        if (n == "types")
            parseTypes(c, d, err);
        else if (n == "message")
            parseMessage(c, d);
        else if (n == "portType")
            parsePortType(c, d);
        else if (n == "binding")
            parseBinding(c, d, err);
        else if (n == "service")
            parseService(c, d, err);
    }
    return d;
}

// The lookup runs in stages: port operation, then its messages, then the binding, then the complex
// types. Each stage sets a flag, and complete is true only when all four lookups succeed.
CurrentCall selectOperation(const ServiceDescription& d, int index) {
    CurrentCall c;
    c.operation = operationName(index);
    bool port = false, in = false, out = false, bind = false;
    for (const auto& p : d.portOperations) {
        if (p.name == c.operation && !c.operation.empty()) {
            c.inputMessage = p.inputMessage;
            c.outputMessage = p.outputMessage;
            port = true;
            break;
        }
    }
    // Port operations name messages as qualified names such as "tns:X", while message entries
    // carry bare names, so the prefix is removed before comparing.
    const std::string inName = unqualified(c.inputMessage);
    const std::string outName = unqualified(c.outputMessage);
    for (const auto& m : d.messages) {
        // The port flag guards these matches: without a port operation, inName is empty and could
        // match a message that has no name.
        if (port && m.name == inName) {
            c.inputParts = m.parts;
            in = true;
        }
        if (port && m.name == outName) {
            c.outputParts = m.parts;
            out = true;
        }
    }
    for (const auto& b : d.bindingOperations) {
        if (b.name == c.operation && !c.operation.empty()) {
            c.binding = b;
            bind = true;
            break;
        }
    }
    // A type named like the output message fills resultElements and resultArrayType; when several
    // types match, the last one in the list wins.
    for (const auto& t : d.complexTypes) {
        if (port && t.name == inName) c.resultTypeName = t.name;
        if (port && t.name == outName) {
            c.resultTypeName = t.name;
            c.resultElements = t.elements;
            c.resultArrayType = t.arrayType;
        }
    }
    // A caller should check complete before using the call: any failed stage leaves its fields
    // empty.
    c.complete = port && in && out && bind;
    return c;
}

} // namespace zyr::rr
