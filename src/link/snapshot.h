#pragma once
// What the program last read from or wrote to a receiver, per channel, so that an upload
// can send only the channels that differ ("Send changed channels only"). Each channel is
// kept as its wire image: the values the receiver holds, normalised the way a read-back
// reports them. The file lives in the program folder, one per receiver identity.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "link/commands.h"
#include "store/bankstore.h"

namespace zyr {

/// Wire image of a channel row: "E" for an empty channel, otherwise the frequency digits and
/// every value an upload writes, in a fixed order.
std::string channelImage(const ChannelRecord& rec, Family family);

class ReceiverSnapshot {
public:
    /// Identity of a receiver: its "SI" text (model and firmware) and the device it is on.
    static std::string identity(const std::string& siReply, const std::string& device);
    /// The snapshot file of an identity in the program folder.
    static std::filesystem::path fileFor(const std::string& identity);

    /// Loads the snapshot of `identity` (empty when there is none).
    static ReceiverSnapshot load(const std::string& identity);
    /// Reads a snapshot file's text (what load() reads from the file).
    static ReceiverSnapshot parse(const std::string& identity, std::string_view text);
    /// The file's text: a header line, the identity, then "channel TAB image" lines.
    std::string text() const;
    /// Writes it through writeFileAtomic. False on failure.
    bool save() const;

    const std::string& identity() const { return m_identity; }
    /// Image of channel 1..1000; nothing when unknown.
    const std::optional<std::string>& image(int ch) const { return m_images[ch - 1]; }
    void setImage(int ch, std::string image) { m_images[ch - 1] = std::move(image); }
    bool knowsAny() const;

private:
    std::string m_identity;
    std::array<std::optional<std::string>, 1000> m_images{};
};

} // namespace zyr
