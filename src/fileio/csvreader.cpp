/*
 * Reads CSV bytes into records. readCsv refuses input over the byte cap, decodes it to Latin-1,
 * picks the delimiter from the first lines unless one is given, then lets Parser walk the text
 * once. Parser::run calls record() until the text ends or maxRecords records are kept. record()
 * and its fallback literalLine() both finish through eol(), which advances the line counter that
 * every SkipNote carries. readCsvFile checks the file size before anything is read.
 */
#include "fileio/csvreader.h"

#include <fstream>
#include <system_error>

namespace zyr::fileio {

std::string formatSkips(const SkipList& skips) {
    std::string out;
    for (const SkipNote& s : skips) {
        if (s.line > 0) out += std::string(s.unit) + " " + std::to_string(s.line) + ": ";
        out += s.reason;
        out += '\n';
    }
    return out;
}

bool readFileCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                    std::string& message) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        message = "File not found: " + path.string();
        return false;
    }
    // The size comes from the file system, so an oversized file is refused without reading a byte
    // of it.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        message = "Cannot open file: " + path.string();
        return false;
    }
    if (size > maxBytes) {
        message = "File too large: " + path.string() + " (" + std::to_string(size) +
                  " bytes, at most " + std::to_string(maxBytes) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "Cannot open file: " + path.string();
        return false;
    }
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Trims to what was actually read, in case the file got shorter between the size query and the
    // read.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

std::string csvField(std::string_view text, char delimiter) {
    // Text without the delimiter, a quote or a line break is written as it is; otherwise every
    // quote is doubled and the whole is wrapped, so 5" becomes "5""".
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

char sniffDelimiter(std::string_view text) {
    std::size_t commas = 0, tabs = 0, semis = 0;
    int lines = 0;
    // Only the text up to the 20th line end is counted, so a delimiter that shows up only later
    // does not count.
    for (std::size_t i = 0; i < text.size() && lines < 20; ++i) {
        switch (text[i]) {
        case ',':
            ++commas;
            break;
        case '\t':
            ++tabs;
            break;
        case ';':
            ++semis;
            break;
        case '\n':
            ++lines;
            break;
        default:
            break;
        }
    }
    // Any comma wins. Without commas, tabs win a tie with semicolons: 3 tabs and 3 semicolons give
    // a tab, 3 tabs and 5 semicolons give a semicolon, and none of them gives a comma.
    if (commas > 0) return ',';
    if (tabs >= semis && tabs > 0) return '\t';
    if (semis > 0) return ';';
    return ',';
}

class Parser {
public:
    Parser(std::string_view text, const CsvLimits& limits, char delim, CsvReadResult& out)
        : m_t(text), m_lim(limits), m_d(delim), m_out(out) {}

    void run() {
        while (m_pos < m_t.size()) {
            // Once maxRecords records are kept the rest is not parsed; one note at the current
            // line says so, and truncated tells the caller.
            if (m_out.records.size() >= m_lim.maxRecords) {
                // Count what is left so the message says how much was not read.
                int more = 0;
                // A line end is an LF or a CR not followed by LF, so CR LF counts once; the +1
                // below counts the line that the read stopped at.
                for (std::size_t i = m_pos; i < m_t.size(); ++i)
                    if (m_t[i] == '\n' ||
                        (m_t[i] == '\r' && (i + 1 >= m_t.size() || m_t[i + 1] != '\n')))
                        ++more;
                m_out.truncated = true;
                m_out.skipped.push_back(
                    {m_line, "file too large: only the first " + std::to_string(m_lim.maxRecords) +
                                 " lines were read (about " + std::to_string(more + 1) +
                                 " more lines left out)"});
                return;
            }
            record();
        }
    }

private:
    // Reads one record starting at m_pos (which may be an empty line).
    void record() {
        const std::size_t start = m_pos;
        const int startLine = m_line;
        CsvRecord rec;
        rec.line = startLine;
        std::string field;
        bool quoted = false; // inside a quoted section
        bool tooLong = false;
        bool tooMany = false;
        std::size_t chars = 0;
        // Fields beyond maxFields are dropped and only flagged; the record itself is kept.
        auto endField = [&] {
            if (rec.fields.size() < m_lim.maxFields)
                rec.fields.push_back(std::move(field));
            else
                tooMany = true;
            field.clear();
        };
        // Every character counts toward maxRecordChars; past it nothing more is stored and the
        // record will be skipped. Control characters other than tab leave the field but become a
        // blank in raw.
        auto push = [&](char c) {
            if (++chars > m_lim.maxRecordChars) {
                tooLong = true;
                return;
            }
            const auto u = static_cast<unsigned char>(c);
            if (u >= 32 || c == '\t') field.push_back(c);
            rec.raw.push_back(u >= 32 || c == '\t' ? c : ' ');
        };
        while (m_pos < m_t.size()) {
            const char c = m_t[m_pos];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote inside a quoted section gives one quote in the field, while
                    // raw keeps both, as written.
                    if (m_pos + 1 < m_t.size() && m_t[m_pos + 1] == '"') {
                        push('"');
                        if (!tooLong) rec.raw.push_back('"');
                        m_pos += 2;
                        continue;
                    }
                    // After the closing quote the field stays open, so "ab"cd reads as abcd up to
                    // the next delimiter.
                    quoted = false;
                    if (!tooLong) rec.raw.push_back('"');
                    ++m_pos;
                    continue;
                }
                // A line break inside quotes belongs to the field (CR LF kept as one LF) and
                // advances the line counter, so a record's line is its first line.
                if (c == '\n' || c == '\r') {
                    if (c == '\r' && m_pos + 1 < m_t.size() && m_t[m_pos + 1] == '\n') ++m_pos;
                    ++m_line;
                    if (++chars > m_lim.maxRecordChars) {
                        tooLong = true;
                    } else {
                        field.push_back('\n'); // the field keeps its line break
                        rec.raw.push_back(' ');
                    }
                    ++m_pos;
                    continue;
                }
                push(c);
                ++m_pos;
                continue;
            }
            if (c == '\r' || c == '\n') break;
            // A quote opens a quoted section only when the field so far is empty or blanks; in
            // ab"c the quote is an ordinary character.
            if (c == '"' && field.find_first_not_of(" \t") == std::string::npos) {
                field.clear(); // blanks before an opening quote are not part of the value
                quoted = true;
                if (!tooLong) rec.raw.push_back('"');
                ++m_pos;
                continue;
            }
            if (c == m_d) {
                if (!tooLong) rec.raw.push_back(c);
                endField();
                ++m_pos;
                continue;
            }
            push(c);
            ++m_pos;
        }
        if (quoted) {
            // A quote that never closes would swallow the rest of the file: read that one
            // line again with the quote as an ordinary character.
            m_pos = start;
            m_line = startLine;
            literalLine();
            return;
        }
        endField();
        eol();
        // An over-long record is dropped whole with a note; a record with too many fields is still
        // kept, with a note.
        if (tooLong) {
            m_out.skipped.push_back({startLine, "line too long (more than " +
                                                    std::to_string(m_lim.maxRecordChars) +
                                                    " characters)"});
            return;
        }
        if (tooMany)
            m_out.skipped.push_back({startLine, "only the first " +
                                                    std::to_string(m_lim.maxFields) +
                                                    " fields of the line were read"});
        // A line of blanks only is dropped without a note.
        if (rec.raw.find_first_not_of(" \t") == std::string::npos) return; // empty line
        m_out.records.push_back(std::move(rec));
    }

    // Reads the rest of one physical line with no quoting: quotes stay in raw but leave the
    // fields, and every delimiter splits. The record is kept, with a note that the quote was not
    // closed.
    void literalLine() {
        CsvRecord rec;
        rec.line = m_line;
        std::string field;
        std::size_t chars = 0;
        bool tooLong = false;
        while (m_pos < m_t.size() && m_t[m_pos] != '\r' && m_t[m_pos] != '\n') {
            const char c = m_t[m_pos++];
            if (++chars > m_lim.maxRecordChars) {
                tooLong = true;
                continue;
            }
            if (tooLong) continue;
            rec.raw.push_back(c);
            if (c == m_d) {
                if (rec.fields.size() < m_lim.maxFields) rec.fields.push_back(std::move(field));
                field.clear();
            } else if (c != '"' && (static_cast<unsigned char>(c) >= 32 || c == '\t')) {
                field.push_back(c);
            }
        }
        eol();
        if (tooLong) {
            m_out.skipped.push_back({rec.line, "line too long"});
            return;
        }
        if (rec.fields.size() < m_lim.maxFields) rec.fields.push_back(std::move(field));
        m_out.skipped.push_back({rec.line, "quote not closed: read as plain text"});
        m_out.records.push_back(std::move(rec));
    }

    // Consumes one CR, LF or CR LF when present and counts a line either way.
    void eol() {
        if (m_pos < m_t.size() && m_t[m_pos] == '\r') ++m_pos;
        if (m_pos < m_t.size() && m_t[m_pos] == '\n') ++m_pos;
        ++m_line;
    }

    std::string_view m_t;
    const CsvLimits& m_lim;
    char m_d;
    CsvReadResult& m_out;
    std::size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

CsvReadResult readCsv(std::string_view bytes, const CsvLimits& limits, char delimiter) {
    CsvReadResult out;
    if (bytes.size() > limits.maxBytes) {
        out.ok = false;
        out.message = "File too large (" + std::to_string(bytes.size()) + " bytes, at most " +
                      std::to_string(limits.maxBytes) + ")";
        return out;
    }
    DecodedText dec = decodeToLatin1(bytes);
    out.encoding = dec.encoding;
    if (dec.replaced > 0)
        out.skipped.push_back({0, std::to_string(dec.replaced) +
                                      " characters without a Latin-1 form were written as \"?\""});
    // A delimiter of 0 asks for sniffing, done on the decoded text.
    out.delimiter = delimiter ? delimiter : sniffDelimiter(dec.text);
    Parser(dec.text, limits, out.delimiter, out).run();
    return out;
}

CsvReadResult readCsvFile(const std::filesystem::path& path, const CsvLimits& limits,
                          char delimiter) {
    std::string bytes;
    std::string message;
    if (!readFileCapped(path, limits.maxBytes, bytes, message)) {
        CsvReadResult out;
        out.ok = false;
        out.message = message;
        return out;
    }
    return readCsv(bytes, limits, delimiter);
}

} // namespace zyr::fileio
