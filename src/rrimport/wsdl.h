#pragma once
// The service description of the RadioReference web service, read from its WSDL: the
// messages and their parts, the complex types, the port type's operations, the SOAP binding
// (soapAction per operation) and the service address. `selectOperation` finds what one call
// needs. Parsing is lenient: a missing element is noted and the rest is still read.

#include <string>
#include <string_view>
#include <vector>

namespace zyr::rr {

struct PartEntry {
    std::string name;
    std::string type; // qualified, e.g. "xsd:int", "tns:authInfo"
};

struct ComplexTypeEntry {
    std::string name;
    std::vector<PartEntry> elements;
    std::string restrictionBase;
    std::string attributeRef;
    std::string arrayType; // the "wsdl:arrayType" value
    bool isArray = false;
};

struct MessageEntry {
    std::string name;
    std::vector<PartEntry> parts;
};

struct PortOperationEntry {
    std::string name;
    std::string documentation;
    std::string inputMessage;  // qualified ("tns:getUserDataRequest")
    std::string outputMessage; // qualified
};

struct BindingOperationEntry {
    std::string name;
    std::string soapAction;
    std::string style;
    std::string inputUse, inputNamespace, inputEncodingStyle;
    std::string outputUse, outputNamespace, outputEncodingStyle;
};

struct ServiceDescription {
    // definitions' namespace attributes
    std::string xmlns, soapEnv, soapEnc, xsi, tns, soap, wsdl;
    std::string targetNamespace;
    std::string schemaTargetNamespace;
    std::vector<std::string> imports;
    std::vector<ComplexTypeEntry> complexTypes;
    std::vector<MessageEntry> messages;
    std::string portTypeName;
    std::vector<PortOperationEntry> portOperations;
    std::string bindingName, bindingType, bindingStyle, bindingTransport;
    std::vector<BindingOperationEntry> bindingOperations;
    std::string serviceName, portName, portBinding, addressLocation;

    const ComplexTypeEntry* complexType(std::string_view name) const;
};

/// What one call needs, found by `selectOperation`.
struct CurrentCall {
    std::string operation;
    std::string inputMessage;  // qualified
    std::string outputMessage; // qualified
    std::vector<PartEntry> inputParts;
    std::vector<PartEntry> outputParts;
    BindingOperationEntry binding;
    std::string resultTypeName;
    std::vector<PartEntry> resultElements;
    std::string resultArrayType;
    bool complete = false; // port operation, both messages and binding operation found
};

/// Names of the operations by index 0..28 ("getTrsTalkgroups" .. "getUserData"); an index
/// outside that range gives an empty name.
std::string operationName(int index);
constexpr int kOperationCount = 29;

/// Operation indexes used by the import.
namespace op {
constexpr int getTrsTalkgroups = 0;
constexpr int getTrsTalkgroupCats = 1;
constexpr int getTrsDetails = 2;
constexpr int getTrsSites = 4;
constexpr int getTag = 7;
constexpr int getMode = 8;
constexpr int getTrsType = 9;
constexpr int getTrsFlavor = 10;
constexpr int getTrsVoice = 11;
constexpr int getCountryInfo = 13;
constexpr int getStateInfo = 14;
constexpr int getCountyInfo = 15;
constexpr int getAgencyInfo = 16;
constexpr int getSubcatFreqs = 17;
constexpr int getUserData = 28;
} // namespace op

/// Parses WSDL text. Text that is no XML, or whose `definitions` has no children, gives an
/// empty description and no message. A missing part of the document adds a message
/// "ParseWSDL: " + number + " - " + description to `errors` and parsing goes on.
ServiceDescription parseWsdl(std::string_view text, std::vector<std::string>* errors = nullptr);

/// Finds the operation of `index` in the description.
CurrentCall selectOperation(const ServiceDescription& d, int index);

/// A qualified name without its prefix and colon ("tns:x" -> "x"; unqualified stays).
std::string unqualified(std::string_view qname);

} // namespace zyr::rr
