/*
 * Keeps one QSettings object per application key, made on first use by settingsFor and then shared
 * by value, setValue and sync. The folder chosen at construction decides the backing: INI files in
 * that folder, or else the registry on Windows and a native settings file of the organisation
 * "Toveg" elsewhere. Values are addressed as "section/name", and text passes through fromStore and
 * toStore on the way in and out.
 */
#include "platform/qt/qtusersettings.h"
#include "platform/folders.h"
#include "platform/qt/storetext.h"

#include <QDir>
#include <QSettings>

namespace zyr {
namespace {

/// Last part of an application key: "Software\\Toveg\\ZYR250P" -> "ZYR250P".
[[maybe_unused]] QString lastPart(std::string_view app) {
    // Only the part after the last backslash is kept, and a key without a backslash is used whole.
    // Only the non-Windows branch calls this, hence the attribute.
    const auto slash = app.find_last_of('\\');
    return fromStore(slash == std::string_view::npos ? app : app.substr(slash + 1));
}

} // namespace

QtUserSettings::QtUserSettings() {
    // When homeOverride yields a path, INI files there replace the native store. The folder is
    // created up front, before any file is written into it.
    if (auto home = homeOverride()) {
        m_folder = QString::fromStdString(home->string());
        QDir().mkpath(m_folder);
    }
}

QtUserSettings::QtUserSettings(const QString& folder) : m_folder(folder) {
    QDir().mkpath(folder);
}

QtUserSettings::~QtUserSettings() = default;

QSettings& QtUserSettings::settingsFor(std::string_view app) const {
    const std::string k(app);
    // The map owns each QSettings through a unique_ptr, so a returned reference stays valid for
    // this object's life. The map is mutable so that the const value() can add entries.
    auto it = m_settings.find(k);
    if (it != m_settings.end()) return *it->second;
    std::unique_ptr<QSettings> s;
    if (!m_folder.isEmpty()) {
        QString file = fromStore(app);
        // Backslashes become underscores, so "Software\\Toveg\\ZYR250P" gives the file
        // "Software_Toveg_ZYR250P.ini".
        file.replace(QLatin1Char('\\'), QLatin1Char('_'));
        s = std::make_unique<QSettings>(QDir(m_folder).filePath(file + QStringLiteral(".ini")),
                                        QSettings::IniFormat);
    } else {
#ifdef Q_OS_WIN
        // VB's GetSetting/SaveSetting tree for plain application names, the key itself for
        // registry paths.
        const QString path = app.rfind("Software\\", 0) == 0
                                 ? QStringLiteral("HKEY_CURRENT_USER\\") + fromStore(app)
                                 : QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program "
                                                  "Settings\\") +
                                       fromStore(app);
        s = std::make_unique<QSettings>(path, QSettings::NativeFormat);
#else
        s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("Toveg"), lastPart(app));
#endif
    }
    auto& ref = *s;
    m_settings.emplace(k, std::move(s));
    return ref;
}

std::optional<std::string> QtUserSettings::value(std::string_view app, std::string_view section,
                                                 std::string_view name) const {
    QSettings& s = settingsFor(app);
    const QString key = fromStore(section) + QLatin1Char('/') + fromStore(name);
    // Checked first, so an absent value gives nullopt rather than an empty string.
    if (!s.contains(key)) return std::nullopt;
    return toStore(s.value(key).toString());
}

void QtUserSettings::setValue(std::string_view app, std::string_view section, std::string_view name,
                              std::string_view value) {
    QSettings& s = settingsFor(app);
    s.setValue(fromStore(section) + QLatin1Char('/') + fromStore(name), fromStore(value));
}

// Flushes only the stores already opened; a key never used has no QSettings to write.
void QtUserSettings::sync() {
    for (auto& [k, s] : m_settings)
        s->sync();
}

} // namespace zyr
