#pragma once
// A simulated receiver of the BC2xx/BC7xx family, answering the remote command set line by
// line exactly as the link's parsers expect. It holds the receiver's memory (1000 channels,
// ten banks with tags, priority channels, trunk types and settings, ID lists, search banks,
// active bank lists, FIPS codes) and a small menu model driven by the key commands, which
// also produces the four display lines.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/commands.h"
#include "store/receivermodel.h"

namespace zyr {

struct SimChannel {
    std::string frequency = "00000000"; // wire digits, 100 Hz units
    bool trunk = false;
    int delay = 0; // 0..7; the BC2xx family knows only 0 and 2
    bool lockout = false;
    bool attenuator = false;
    bool record = false;
    bool beep = false;
    int mode = 0;             // 0 FM, 1 WFM, 2 AM, 3 NFM
    int step = 7;             // 0..9, 7 = auto
    std::string tone = "000"; // "ddd" or "dddL"
    std::string tag;
    bool operator==(const SimChannel&) const = default;
};

struct SimTrunkId {
    std::string id; // empty = no ID
    std::string tag;
    bool beep = false;
    bool operator==(const SimTrunkId&) const = default;
};

struct SimBank {
    std::string tag;
    int priority = 0; // channel number; 0 = the bank's first channel
    int trunkType = 0;
    bool trunkScan = false;
    int controlChannel = 0; // 0 off, 1..4
    std::array<std::string, 8> fleetMap{"00", "00", "00", "00", "00", "00", "00", "00"};
    std::array<std::string, 3> baseOffset{}; // "F8 ssss ooo" per row, empty = unset
    std::array<std::string, 10> listTags{};
    std::array<std::array<SimTrunkId, 10>, 10> ids{};
    bool operator==(const SimBank&) const = default;
};

struct SimSearchBank {
    std::string lower = "00000000";
    std::string upper = "00000000";
    int modeOption = 5; // menu position 1..5 (AM, FM, WFM, NFM, AUTO)
    int stepOption = 0; // menu position; 0 = the model's AUTO line
    std::string tag;
    bool operator==(const SimSearchBank&) const = default;
};

class SimReceiver {
public:
    explicit SimReceiver(ReceiverModel model);

    ReceiverModel model() const { return m_model; }
    Family family() const { return familyOf(m_model); }
    /// True when the model's remote port runs at `baud`.
    bool supportsBaud(int baud) const;

    /// Answers one command line (without CR/LF). The reply is returned without its final CR;
    /// the "LCD" reply holds four lines separated by CR. An empty line gets no reply ("").
    std::string handleLine(std::string_view line);

    /// The "SI" reply of the model, e.g. "SI BC250D,0000000000,104".
    std::string identification() const;

    // ---- memory, for tests and tools -------------------------------------------------------
    SimChannel& channel(int ch) { return m_channels[index(ch)]; }
    const SimChannel& channel(int ch) const { return m_channels[index(ch)]; }
    SimBank& bank(int b) { return m_banks[b]; }
    SimSearchBank& searchBank(int b) { return m_search[b]; }
    std::array<bool, 10>& scanBanks() { return m_scanBanks; }
    std::array<bool, 10>& searchBanks() { return m_searchBanks; }
    std::array<bool, 10>& scanLists() { return m_scanLists; }
    std::string& fips(int slot) { return m_fips[slot]; }
    int currentChannel() const { return m_current; }
    /// Value (option position) of a menu item, keyed by its walk: "F" for the function menu
    /// (KEY11) or "S" for the search bank menu (KEY09H), then the digits and marks pressed.
    int menuValue(const std::string& walk) const;
    void setMenuValue(const std::string& walk, int option) { m_menuValues[walk] = option; }

    /// A live receiver (scanning, traffic) answers a line first when it wants to; nothing
    /// leaves the line to the memory and menu model.
    using LiveHandler = std::function<std::optional<std::string>(std::string_view)>;
    void setLiveHandler(LiveHandler h) { m_live = std::move(h); }
    /// A receiver at its worst: a step it lacks ("ST 20K" on a BC296D) is answered "OK" and
    /// taken as "Auto" instead of refused with "ERR".
    void setLackingStepBecomesAuto(bool on) { m_lackingStepAuto = on; }

    /// True while a menu is open (the display and "MD" are the menu's).
    bool inMenu() const { return m_where != Where::Idle; }

    /// The four display lines as they stand.
    std::array<LcdLine, 4> display() const;

    /// Clears the whole memory (the "AC" command).
    void clearAll();

    /// Writes the whole state as text; false when the file cannot be written.
    bool saveState(const std::string& path) const;
    /// Reads a state written by `saveState`; false when unreadable (the state is unchanged).
    bool loadState(const std::string& path);
    std::string stateText() const;
    bool setStateText(std::string_view text);

private:
    static std::size_t index(int ch) {
        return static_cast<std::size_t>(((ch - 1) % 1000 + 1000) % 1000);
    }

    std::string channelStatus(int ch) const;
    std::string handleKey(std::string_view args);
    std::string handleTrunkSet(std::string_view line);
    std::string handleIdCommand(std::string_view line);
    std::string handleTagCommand(std::string_view line);
    std::string readOrWriteLetters(std::string_view line, std::array<bool, 10>& set);

    bool m_lackingStepAuto = false;

    // menu model
    enum class Where { Idle, Function, SearchBank };
    struct Leaf {
        std::vector<std::string> options; // option position 1..n -> text
        int line = 3;                     // display line that shows the selection
        bool readOnly = false;
        bool textItem = false; // shows a text (search bank tag) instead of an option
    };
    std::optional<Leaf> leafOf(const std::string& walk) const;
    std::string walk() const;
    void leaveMenu();
    void menuDigit(int d);
    int leafValue(const std::string& walk, const Leaf& leaf) const;
    void setLeafValue(const std::string& walk, int option);

    ReceiverModel m_model;
    std::array<SimChannel, 1000> m_channels{};
    std::array<SimBank, 10> m_banks{};
    std::array<SimSearchBank, 10> m_search{};
    std::array<bool, 10> m_scanBanks{};
    std::array<bool, 10> m_searchBanks{};
    std::array<bool, 10> m_scanLists{};
    std::array<std::string, 16> m_fips{};
    std::map<std::string, int> m_menuValues;
    int m_current = 1;
    std::string m_vfo = "00000000"; // frequency set by "RF"
    std::string m_entry;            // keyed frequency entry
    Where m_where = Where::Idle;
    std::string m_path; // digits and marks pressed in the menu
    int m_steps = 0;    // BC7xx: KEY07 presses in a bank's trunk menu
    LiveHandler m_live;
};

} // namespace zyr
