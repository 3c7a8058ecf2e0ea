/*
 * Writes the SOAP debug log and the fault log, passing every text through redact, which masks
 * password elements via maskPassword and then each occurrence of the registered secret.
 */
#include "rrimport/soaplog.h"

#include <fstream>

#include "rrimport/soapmessage.h"

namespace zyr::rr {

SoapLog::SoapLog(std::filesystem::path debugFile, std::filesystem::path faultFile)
    : m_debugFile(std::move(debugFile)), m_faultFile(std::move(faultFile)) {}

std::string SoapLog::redact(std::string_view text) const {
    std::string out = maskPassword(text);
    // With no secret set, only password elements are masked.
    if (m_secret.empty()) return out;
    std::size_t pos = 0;
    while ((pos = out.find(m_secret, pos)) != std::string::npos) {
        out.replace(pos, m_secret.size(), "********");
        // The search resumes after the eight asterisks, so the replacement is never matched again.
        pos += 8;
    }
    return out;
}

void SoapLog::log(std::string_view text) const {
    // Silent when disabled or without a path; each entry reopens the file in append mode.
    if (!m_enabled || m_debugFile.empty()) return;
    std::ofstream f(m_debugFile, std::ios::binary | std::ios::app);
    if (!f) return; // a log must never stop a call
    f << " \r\n" << redact(text) << "\r\n";
}

bool SoapLog::deleteLog() const {
    std::error_code ec;
    // Uses the error-code overload of remove, so a missing file or a failure gives false instead
    // of an exception.
    return std::filesystem::remove(m_debugFile, ec);
}

void SoapLog::appendFault(const std::vector<std::string>& lines) const {
    // Written whether or not the debug log is enabled; only an empty path stops it.
    if (m_faultFile.empty()) return;
    std::ofstream f(m_faultFile, std::ios::binary | std::ios::app);
    if (!f) return;
    for (const auto& l : lines) {
        std::string one = redact(l);
        for (char& c : one)
            if (c == '\r' || c == '\n') c = ' '; // one entry, one line
        f << one << "\r\n";
    }
}

} // namespace zyr::rr
