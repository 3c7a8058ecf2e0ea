#pragma once
// The per-user settings store on QSettings (native format). On Windows the values land in
// the registry: "TovegZYR250" under
// HKCU\Software\VB and VBA Program Settings\TovegZYR250\<section>, and the "Software\..."
// keys under HKCU\<key>\<section>. Elsewhere each application key is one native settings
// file of the organisation "Toveg", named by the key's last part ("TovegZYR250", "ZYR250P",
// "Nerofeed"). With $ZYR250_HOME set they are INI files in that folder, one per key.

#include <QString>
#include <map>
#include <memory>
#include <string>

#include "platform/usersettings.h"

class QSettings;

namespace zyr {

class QtUserSettings final : public UserSettings {
public:
    /// The native per-user store; with $ZYR250_HOME set, INI files in that folder instead,
    /// so that the folder holds the whole state and nothing outside it is written.
    QtUserSettings();
    /// INI files in `folder`, one per application key (tests, portable installs).
    explicit QtUserSettings(const QString& folder);
    ~QtUserSettings() override;

    std::optional<std::string> value(std::string_view app, std::string_view section,
                                     std::string_view name) const override;
    void setValue(std::string_view app, std::string_view section, std::string_view name,
                  std::string_view value) override;
    void sync() override;

private:
    QSettings& settingsFor(std::string_view app) const;

    QString m_folder; // empty = native store
    mutable std::map<std::string, std::unique_ptr<QSettings>> m_settings;
};

} // namespace zyr
