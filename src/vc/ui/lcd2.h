#pragma once
// The Virtual Control window (`lcd2`): the receiver's four display lines drawn cell by cell
// with their reverse and blinking attributes, the status line, the signal meter, the lamps,
// the decoded values and the bank and list markers; below them the tabs Keyboard (keys,
// knob, direct tune, trunk list markers), Src Extender, History (with the activity view),
// Log Setup, Audio Setup, Audio Rec. and Font. It only shows the receiver view of the session
// it is given and hands the user's keys to it; polling, decoding and logging are the
// session's.

#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/usersettings.h"
#include "search/searchpresets.h"
#include "vc/activity.h"
#include "vc/displaysettings.h"
#include "vc/ui/vcwidgets.h"
#include "vc/vcini.h"
#include "vc/vcsession.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;

namespace zyr::vc {

class ActivityView;
class States2;

/// What the window reads and writes besides the session.
struct Lcd2Options {
    /// vfo.ini, audio.ini and SEARCH.TXT; the log file and audio folder of vfo.ini are taken
    /// below it where they name a drive. Empty: no files are read or written.
    std::filesystem::path programFolder;
    /// Display font and colours, AutoStart; null: the defaults, nothing stored.
    UserSettings* user = nullptr;
    /// "When minimized show STATUS window".
    bool statusWindow = false;
    /// The recorder the session ticks; null: no recording device.
    AudioRecorder* recorder = nullptr;
};

class Lcd2 final : public QWidget {
public:
    /// Shows `session`'s view; `clock` drives the blinking, the knob and the timers of the
    /// window (the session's own clock).
    Lcd2(VcSession& session, Clock& clock, QWidget* parent = nullptr,
         const Lcd2Options& options = {});
    ~Lcd2() override;

    LcdDisplay* display() const { return m_display; }
    /// Re-reads the receiver view (called on every poll event).
    void refresh();
    /// The status window while it is shown.
    States2* statusWindow() const;
    const DisplaySettings& displaySettings() const { return m_settings; }
    const Activity& activity() const { return m_activity; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QWidget* buildMarkers();
    QWidget* buildKeyboard();
    QWidget* buildExtender();
    QWidget* buildHistory();
    QWidget* buildLogSetup();
    QWidget* buildAudioSetup();
    QWidget* buildAudioRec();
    QWidget* buildFont();
    void buildMenus();

    void readSettings();
    void shutDown();
    void onPollEvent(PollEvent e);
    void note(const QString& text, bool warning = false);

    void refreshKeys();
    void refreshHistory();
    void refreshActivity();
    void refreshAudio();
    void pressFunction(int index, bool right);
    void pressControl(int index, bool right);
    void tune();
    void toggleMarker(int row, int index);
    void runPreset(int row);

    void logToDiskToggled(bool on);
    void openLog(HitLog::Existing existing);
    void chooseLogFile();
    void saveHistory();
    void copySelection();
    void applyLogOptions();

    void applyDisplaySettings();
    void customToggled(bool on);
    void pickColour(int which);
    void applyAudioSettings();
    void setRecording(bool on);

    void showStatusWindow();
    void closeStatusWindow();
    void restoreFromStatusWindow();

    void armBlink();
    void armActivity();
    void armAutoStart();

    VcSession& m_session;
    Clock& m_clock;
    Lcd2Options m_opts;
    bool m_closing = false;
    bool m_shutDown = false;
    bool m_portInUseTold = false; // once, not at every line reset

    VfoIni m_vfo;
    AudioIni m_audio;
    DisplaySettings m_settings; // in force on the display
    DisplaySettings m_chosen;   // the Font tab's choice, stored at closing
    bool m_autoStart = false;
    bool m_autoStarted = false;
    Activity m_activity;
    std::vector<SearchPreset> m_presets;

    TimerId m_blinkTimer = 0, m_activityTimer = 0, m_autoStartTimer = 0;

    // upper half
    LcdDisplay* m_display = nullptr;
    QLabel* m_status = nullptr;
    SignalMeter* m_meter = nullptr;
    QLabel* m_busy = nullptr;
    QLabel* m_lockOut = nullptr;
    QLabel* m_att = nullptr;
    QLabel* m_mute = nullptr;
    QLabel* m_values = nullptr;
    QLabel* m_squelchOpen = nullptr;
    QLabel* m_optionHelp = nullptr;
    std::array<MarkerRow*, 3> m_markers{}; // scan banks, search banks, scan lists
    std::array<MarkerRow*, 10> m_trunkLists{};
    QTabWidget* m_tabs = nullptr;

    // keyboard
    QGridLayout* m_keyGrid = nullptr;
    bool m_manualAtTrunk = false; // in the menu MANUAL (EXIT MENU) takes TRUNK's place
    std::array<QPushButton*, 12> m_function{};
    std::array<QPushButton*, 10> m_control{};
    std::array<QPushButton*, 12> m_digit{};
    Knob* m_knob = nullptr;
    QLineEdit* m_vfoField = nullptr;
    QCheckBox* m_autoResume = nullptr;
    QComboBox* m_autoResumeDelay = nullptr;

    // history and log
    QTableWidget* m_history = nullptr;
    ActivityView* m_activityView = nullptr;
    QCheckBox* m_logToDisk = nullptr;
    QLineEdit* m_logFilename = nullptr;
    QCheckBox* m_onlyNew = nullptr;
    QCheckBox* m_lockoutTrunk = nullptr;
    QCheckBox* m_lockoutSearch = nullptr;
    QCheckBox* m_resumeTrunk = nullptr;
    QCheckBox* m_resumeSearch = nullptr;
    QPointer<QMessageBox> m_logQuestion;

    // audio
    QLineEdit* m_audioFolder = nullptr;
    QComboBox* m_audioInput = nullptr;
    QSlider* m_delaySlider = nullptr;
    QLabel* m_delayLabel = nullptr;
    QRadioButton* m_qualityLow = nullptr;
    QRadioButton* m_qualityMedium = nullptr;
    QRadioButton* m_triggerAuto = nullptr;
    QRadioButton* m_triggerManual = nullptr;
    QCheckBox* m_recordOut = nullptr;
    QCheckBox* m_autoStartBox = nullptr;
    QLabel* m_audioStatus = nullptr;
    QLabel* m_lastTake = nullptr;
    QAction* m_actRecording = nullptr;

    // font
    QCheckBox* m_custom = nullptr;
    QGroupBox* m_fontFrame = nullptr;
    QGroupBox* m_colourFrame = nullptr;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_fontBold = nullptr;
    std::array<QPushButton*, 3> m_colourButtons{};
    QLabel* m_fontPreview = nullptr;

    QPointer<States2> m_states2;
};

} // namespace zyr::vc
