#include "platform/qt/qtusersettings.h"

#include <QDir>
#include <QSettings>

namespace zyr {
namespace {

QString latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

/// Last part of an application key: "Software\\Toveg\\ZYR250P" -> "ZYR250P".
[[maybe_unused]] QString lastPart(std::string_view app) {
    const auto slash = app.find_last_of('\\');
    return latin1(slash == std::string_view::npos ? app : app.substr(slash + 1));
}

} // namespace

QtUserSettings::QtUserSettings() = default;

QtUserSettings::QtUserSettings(const QString& folder) : m_folder(folder) {
    QDir().mkpath(folder);
}

QtUserSettings::~QtUserSettings() = default;

QSettings& QtUserSettings::settingsFor(std::string_view app) const {
    const std::string k(app);
    auto it = m_settings.find(k);
    if (it != m_settings.end()) return *it->second;
    std::unique_ptr<QSettings> s;
    if (!m_folder.isEmpty()) {
        QString file = latin1(app);
        file.replace(QLatin1Char('\\'), QLatin1Char('_'));
        s = std::make_unique<QSettings>(QDir(m_folder).filePath(file + QStringLiteral(".ini")),
                                        QSettings::IniFormat);
    } else {
#ifdef Q_OS_WIN
        // VB's GetSetting/SaveSetting tree for plain application names, the key itself for
        // registry paths.
        const QString path = app.rfind("Software\\", 0) == 0
                                 ? QStringLiteral("HKEY_CURRENT_USER\\") + latin1(app)
                                 : QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program "
                                                  "Settings\\") +
                                       latin1(app);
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
    const QString key = latin1(section) + QLatin1Char('/') + latin1(name);
    if (!s.contains(key)) return std::nullopt;
    return s.value(key).toString().toLatin1().toStdString();
}

void QtUserSettings::setValue(std::string_view app, std::string_view section, std::string_view name,
                              std::string_view value) {
    QSettings& s = settingsFor(app);
    s.setValue(latin1(section) + QLatin1Char('/') + latin1(name), latin1(value));
}

void QtUserSettings::sync() {
    for (auto& [k, s] : m_settings)
        s->sync();
}

} // namespace zyr
