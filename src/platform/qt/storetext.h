#pragma once
// The one conversion between the store's 8-bit text (ISO-8859-1) and the windows' QString.

#include <QString>

#include <string>
#include <string_view>

namespace zyr {

/// Store text (ISO-8859-1) as a QString.
inline QString fromStore(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

/// A QString as store text; a character outside ISO-8859-1 becomes "?".
inline std::string toStore(const QString& s) {
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace zyr
