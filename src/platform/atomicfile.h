#pragma once
// The one way this program replaces a whole file: the new bytes go to a temporary file beside
// the target, are flushed to the disk, and the temporary file is renamed over the target. A
// failure at any step leaves the old file as it was and says why.

#include <filesystem>
#include <string>
#include <string_view>

namespace zyr {

struct AtomicWriteResult {
    bool ok = true;
    std::string reason; // on failure: why, in plain words ("the file is read-only", ...)

    explicit operator bool() const { return ok; }
    /// "Could not save PATH: reason" for the path the caller asked for.
    std::string message(const std::filesystem::path& path) const;
};

/// Replaces `target` with `bytes`.
/// - A symbolic link is written through: its target file is replaced, the link stays.
/// - A read-only file or a folder is refused (never replaced behind the user's back).
/// - The temporary file is flushed and synced before the rename; the new file keeps the old
///   one's permissions.
AtomicWriteResult writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);

/// Reads at most `limit` bytes of a file (a pipe or a device that never ends stops there).
/// `tooLarge` is set when the file holds more than `limit` bytes; false when it cannot be
/// opened or read.
bool readFileCapped(const std::filesystem::path& path, std::size_t limit, std::string& data,
                    bool& tooLarge);

} // namespace zyr
