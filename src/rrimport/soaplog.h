#pragma once
// The SOAP debug log ("soaplog.txt", written only while the import window's debug box is
// ticked) and the fault log ("faultlog.txt" in the data folder). Neither ever holds the
// password: every text is passed through `redact` before it is written.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zyr::rr {

class SoapLog {
public:
    /// `debugFile`: the debug log's path; `faultFile`: the fault log's path.
    SoapLog(std::filesystem::path debugFile, std::filesystem::path faultFile);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    /// The text that must never be written (the password); empty = none.
    void setSecret(std::string secret) { m_secret = std::move(secret); }

    /// Appends one entry (a line holding one space, then the text) while enabled.
    void log(std::string_view text) const;
    /// Deletes the debug log; true when a file was there and is gone.
    bool deleteLog() const;
    /// Appends lines to the fault log (always; the service's faults are worth keeping).
    void appendFault(const std::vector<std::string>& lines) const;

    /// `text` with the secret (and any password element's content) masked.
    std::string redact(std::string_view text) const;

    const std::filesystem::path& debugFile() const { return m_debugFile; }
    const std::filesystem::path& faultFile() const { return m_faultFile; }

private:
    std::filesystem::path m_debugFile, m_faultFile;
    bool m_enabled = false;
    std::string m_secret;
};

} // namespace zyr::rr
