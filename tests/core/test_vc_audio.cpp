// Recording per transmission over a fake capture device: one take per call with the
// post-busy delay, the file names, the Record Out rule and every device failure; over the
// simulated receiver with its audio; a full disk and an unwritable folder.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>

#include "platform/virtualclock.h"
#include "sim/scenario.h"
#include "sim/simdemo.h"
#include "sim/simlive.h"
#include "sim/simport.h"
#include "sim/simports.h"
#include "store/bankstore.h"
#include "support/testsupport.h"
#include "vc/audiorecorder.h"
#include "vc/pcmcapture.h"
#include "vc/tonecapture.h"
#include "vc/vcsession.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

// Each override appends its own name and a ';' to `log`, so a test can check the exact order of
// device calls. `prepared`, `recordOk` and `saveOk` let a test make prepare, record or save fail.
// Every other call always succeeds.
struct FakeCapture final : AudioCapture {
    bool reset() override {
        log += "reset;";
        return true;
    }
    // The log records the quality number passed in. So "prepare0;" in the first test shows the
    // recorder asked for quality 0 when none was set.
    Prepared prepare(int q) override {
        log += "prepare" + std::to_string(q) + ";";
        return prepared;
    }
    bool record() override {
        log += "record;";
        return recordOk;
    }
    bool stop() override {
        log += "stop;";
        return true;
    }
    // On success it writes a four-byte file so that `exists()` checks on the saved path pass. On
    // failure it writes nothing and returns false before touching the disk.
    bool save(const std::filesystem::path& f) override {
        log += "save;";
        if (!saveOk) return false;
        test::writeFileBytes(f, "RIFF");
        return true;
    }
    void close() override { log += "close;"; }
    std::string log;
    Prepared prepared = Prepared::Ok;
    bool recordOk = true, saveOk = true;
};

ReceiverView busyOn(bool busy) {
    ReceiverView v;
    v.busy = busy;
    v.frequencyText = "0154.4300";
    v.channelText = " 101";
    v.lines = {"SCAN       101  ", "0154.4300 NFM   ", "POLICE          ", "BANK1           "};
    return v;
}

// Wires an `AudioRecorder` to the fake device, saving into a temporary home folder, with recording
// switched on. Messages the recorder reports are collected in `messages` so tests can assert on
// them.
struct Rig {
    Rig() : rec(cap) {
        rec.setFolder(home.path());
        // `++n` runs before the string is built, so the first call ends in second 11 and the
        // second in second 12. The first test's expected name shows one call at take start and one
        // at take end.
        rec.setTimeSource([this] { return "2026-12-13 10:00:" + std::to_string(10 + ++n); });
        rec.setMessageHandler([this](const std::string& m) { messages.push_back(m); });
        rec.setRecording(true);
    }
    // busy pattern: (on?, milliseconds), ticked every 25 ms
    void run(std::initializer_list<std::pair<bool, int>> pattern) {
        // Each (on, ms) pair becomes ms/25 ticks. For example, {true, 1000} is 40 ticks with the
        // squelch open, each advancing `now` by 25.
        for (const auto& [on, ms] : pattern)
            for (int t = 0; t < ms; t += 25) {
                // The tick comes before `now` advances, so the first tick of a run falls at the
                // current time and time stays continuous across `run` calls.
                rec.tick(busyOn(on), now);
                now += 25;
            }
    }
    test::TempHome home;
    FakeCapture cap;
    AudioRecorder rec;
    std::int64_t now = 0;
    int n = 0;
    std::vector<std::string> messages;
};

} // namespace

// With a 300 ms delay, the 200 ms quiet gap between the 1000 ms and 500 ms busy spells does not
// end the take. The final 400 ms quiet does, so exactly one file is saved.
TEST(VcAudio, OneFilePerTransmissionWithThePostBusyDelay) {
    Rig r;
    r.rec.setPostBusyDelayMs(300);
    r.run({{false, 200}, {true, 1000}, {false, 200}, {true, 500}, {false, 400}});
    ASSERT_EQ(r.rec.saved().size(), 1u) << "a gap shorter than the delay keeps one take";
    EXPECT_EQ(r.rec.saved()[0].filename().string(),
              "audio_freq-0154.4300_POLICE_BANK1_2026-12-13_10-00-11_to_2026-12-13_10-00-12.wav");
    EXPECT_TRUE(std::filesystem::exists(r.rec.saved()[0]));
    // One reset at start, then prepare and record when busy begins, then stop and save once the
    // delay passes. A further reset readies the device for the next take.
    EXPECT_EQ(r.cap.log, "reset;prepare0;record;stop;save;reset;");
    // A second busy spell followed by more quiet than the 300 ms delay produces a second file and
    // no error message.
    r.run({{true, 100}, {false, 400}});
    EXPECT_EQ(r.rec.saved().size(), 2u);
    EXPECT_TRUE(r.messages.empty());
}

// Every stamp is the same second, so all three takes would get one name. The recorder appends "_2"
// and "_3" instead of overwriting. Three separate takes from 200 ms gaps also show the default
// post-busy delay is below 200 ms.
TEST(VcAudio, TwoCallsWithinOneSecondKeepBothFiles) {
    Rig r;
    r.rec.setTimeSource([] { return std::string("2026-12-13 10:00:00"); });
    r.run({{true, 100}, {false, 200}, {true, 100}, {false, 200}, {true, 100}, {false, 200}});
    ASSERT_EQ(r.rec.saved().size(), 3u);
    const std::string stem = "audio_freq-0154.4300_POLICE_BANK1_2026-12-13_10-00-00_to_"
                             "2026-12-13_10-00-00";
    EXPECT_EQ(r.rec.saved()[0].filename().string(), stem + ".wav");
    EXPECT_EQ(r.rec.saved()[1].filename().string(), stem + "_2.wav");
    EXPECT_EQ(r.rec.saved()[2].filename().string(), stem + "_3.wav");
}

// Unsafe characters in a tag are replaced: '/', ':' and '"' become '-', and a space becomes '_'.
// In the stamps the space becomes '_' and the colons '-', while the dots stay.
TEST(VcAudio, FileNames) {
    TakeInfo t{"0851.0125",          "", "Fire/EMS: \"A\"", "", "13.12.2026 10:00:01",
               "13.12.2026 10:00:09"};
    EXPECT_EQ(takeFileName(t),
              "audio_freq-0851.0125_Fire-EMS-_-A-__13.12.2026_10-00-01_to_13.12.2026_10-00-09");
    // A non-empty id puts an "id-" part before the frequency. The backslashes in the channel tag
    // become '-', so the name holds no path separator.
    t.id = "1234";
    t.channelTag = "..\\..\\x";
    EXPECT_EQ(takeFileName(t).substr(0, 38), "audio_id-1234_freq-0851.0125_..-..-x__");
}

// With Record Out in use, the recorder consults the store's Record field for the channel on
// display. A "0" in that cell suppresses the take and a "1" lets it be saved.
TEST(VcAudio, RecordOutAndFailures) {
    {
        Rig r;
        BankStore store;
        store.cell(1, 1, FRecord) = "0";
        r.rec.setUseRecordOut(true, &store);
        r.run({{true, 300}, {false, 300}});
        EXPECT_TRUE(r.rec.saved().empty());
        store.cell(1, 1, FRecord) = "1";
        r.run({{true, 300}, {false, 300}});
        EXPECT_EQ(r.rec.saved().size(), 1u);
    }
    {
        // A refused format is reported once, although there are two busy spells, and switches the
        // recorder off. `reset()` turns it back on, after which a take saves normally.
        Rig r;
        r.cap.prepared = AudioCapture::Prepared::FormatRefused;
        r.run({{true, 300}, {false, 300}, {true, 300}});
        EXPECT_EQ(r.messages, std::vector<std::string>{kNoAudioDevice});
        EXPECT_TRUE(r.rec.disabled());
        r.cap.prepared = AudioCapture::Prepared::Ok;
        r.rec.reset();
        r.run({{true, 300}, {false, 300}});
        EXPECT_EQ(r.rec.saved().size(), 1u);
    }
    {
        // A failing `record()` gives a different message and also disables the recorder.
        Rig r;
        r.cap.recordOk = false;
        r.run({{true, 300}});
        EXPECT_EQ(r.messages, std::vector<std::string>{kNoRecordingDevice});
        EXPECT_TRUE(r.rec.disabled());
    }
    {
        // A refused seek is reported as a failed start, but unlike the two cases above it leaves
        // the recorder enabled.
        Rig r;
        r.cap.prepared = AudioCapture::Prepared::SeekRefused;
        r.run({{true, 50}});
        EXPECT_EQ(r.messages.front(), kStartFailed);
        EXPECT_FALSE(r.rec.disabled());
    }
    {
        // A failed save is reported once. The next busy spell still starts a take, and
        // `stopRecording` ends both the running take and recording.
        Rig r;
        r.cap.saveOk = false;
        r.run({{true, 100}, {false, 300}, {true, 100}});
        ASSERT_EQ(r.messages.size(), 1u);
        // `rfind(x, 0) == 0` tests for a prefix: the message begins with `kSaveFailed` and may
        // carry more text after it.
        EXPECT_EQ(r.messages[0].rfind(kSaveFailed, 0), 0u);
        EXPECT_TRUE(r.rec.takeRunning()) << "the next take proceeds";
        r.rec.stopRecording();
        EXPECT_FALSE(r.rec.recording());
        EXPECT_FALSE(r.rec.takeRunning());
    }
}

// The scenario keeps channel 101 busy from 2 s for 2 s and from 6 s for 1 s. The tone capture
// emits 1000 Hz only while the simulated squelch is open. Nine virtual seconds cover both calls
// and their post-busy delays.
TEST(VcAudio, ScenarioThroughTheSimulatorGivesOneWaveFilePerCall) {
    test::TempHome home;
    VirtualClock clock;
    auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
    SimPort port(rx, clock);
    SimLive live(*rx, [&clock] { return clock.nowMs(); });
    live.setScenario(*parseScenario("channel 101 154.4300 NFM POLICE\nbanktag 2 BANK1\n"
                                    "at 2 for 2 channel 101\nat 6 for 1 channel 101\n"));
    // the receiver's loudspeaker: the tone while its squelch is open
    ToneCapture capture(clock, 1000.0, [&live] { return live.busy(); });
    AudioRecorder recorder(capture);
    recorder.setFolder(home.path());
    int n = 0;
    // The counter gives a new second per stamp, so takes get distinct names without suffixes.
    recorder.setTimeSource([&] { return "2026-12-13 10:00:0" + std::to_string(n++); });
    recorder.setRecording(true);
    PollSettings s;
    s.device = "sim:BC250D";
    VcSession session(port, clock, s);
    session.setRecorder(&recorder);
    session.start();
    clock.advance(9000);
    ASSERT_EQ(recorder.saved().size(), 2u);
    EXPECT_EQ(recorder.saved()[0].filename().string().substr(0, 40),
              "audio_freq-0154.4300_POLICE_BANK1_2026-1");

    // The expected length of each take in seconds, taken from the scenario's two "for" durations.
    const double want[] = {2.0, 1.0};
    for (int i = 0; i < 2; ++i) {
        SF_INFO info{};
        SNDFILE* f = sf_open(recorder.saved()[i].string().c_str(), SFM_READ, &info);
        ASSERT_TRUE(f);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 6000);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
        // the call, give or take the poll's reaction and the post-busy delay
        const double seconds = static_cast<double>(info.frames) / info.samplerate;
        EXPECT_GT(seconds, want[i] - 0.3) << i;
        EXPECT_LT(seconds, want[i] + 0.6) << i;
        const char* title = sf_get_string(f, SF_STR_TITLE);
        EXPECT_STREQ(title, "0154.4300");
        // `sf_read_short` scales the 8-bit samples to the 16-bit range. A peak above 6000
        // therefore shows a tone of real amplitude, not silence.
        std::vector<short> data(static_cast<std::size_t>(info.frames));
        sf_read_short(f, data.data(), info.frames);
        short peak = 0;
        for (short v : data)
            peak = std::max<short>(peak, static_cast<short>(std::abs(v)));
        EXPECT_GT(peak, 6000) << "the tone is in the file";
        sf_close(f);
    }
    session.stop();
}

namespace {

// What `readWave` reports about a file: every field stays zero or empty when the file cannot be
// opened.
struct WaveRead {
    sf_count_t frames = 0;
    int rate = 0, channels = 0;
    int peak = 0;
    std::string title;
};

WaveRead readWave(const std::filesystem::path& file) {
    WaveRead w;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) return w;
    w.frames = info.frames;
    w.rate = info.samplerate;
    w.channels = info.channels;
    // The buffer holds interleaved samples, one per channel per frame.
    std::vector<short> data(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_short(f, data.data(), info.frames);
    for (short v : data)
        w.peak = std::max(w.peak, std::abs(static_cast<int>(v)));
    // A file without a title tag leaves `title` empty, since `sf_get_string` gives null then.
    if (const char* t = sf_get_string(f, SF_STR_TITLE)) w.title = t;
    sf_close(f);
    return w;
}

// A disk that fills up: the real file takes `room` samples, then every write fails.
struct FillingSink final : WaveSink {
    FillingSink(std::unique_ptr<WaveSink> real, std::size_t room)
        : m_real(std::move(real)), m_room(room) {}
    // A block larger than the remaining room is refused whole rather than written in part. The
    // file therefore holds only the blocks that fitted, and every later write fails.
    bool write(const std::int16_t* s, std::size_t n) override {
        if (n > m_room) return false;
        m_room -= n;
        return m_real->write(s, n);
    }
    // Finishing still goes to the real sink after writes fail, so the header and tags are written
    // and the partial file can be read back.
    bool finish(const WaveTags& t) override { return m_real->finish(t); }
    // The fixed error text stands for what a full disk reports, and the recorder passes it on.
    std::string error() const override { return "No space left on device"; }
    std::unique_ptr<WaveSink> m_real;
    std::size_t m_room;
};

} // namespace

// In one case the sink fills after one second of the 3 s call. In the other the folder sits under
// a plain file and cannot be created. Either way exactly one save-failure message appears,
// recording stops with a reason, and polling goes on to log the second call.
TEST(VcAudio, FullDiskOrUnwritableFolderStopsRecordingPollingGoesOn) {
    struct Case {
        const char* name;
        bool diskFills;
    };
    for (const Case c : {Case{"disk full", true}, Case{"unwritable folder", false}}) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        VirtualClock clock;
        auto rx = std::make_shared<SimReceiver>(ReceiverModel::BC250D);
        SimPort port(rx, clock);
        // Port replies take 20 ms of virtual time.
        port.setLatencyMs(20);
        SimLive live(*rx, [&clock] { return clock.nowMs(); });
        live.setScenario(*parseScenario("channel 101 154.4300 NFM POLICE\n"
                                        "channel 102 155.1000 FM\n"
                                        "at 2 for 3 channel 101\nat 7 for 2 channel 102\n"));
        ToneCapture capture(clock);
        std::filesystem::path folder = home.path();
        if (c.diskFills) {
            capture.setOpener([](const std::filesystem::path& f, const WaveFormat& w,
                                 std::string* e) -> std::unique_ptr<WaveSink> {
                auto real = openWave(f, w, e);
                if (!real) return nullptr;
                return std::make_unique<FillingSink>(std::move(real), 6000); // one second
            });
        } else {
            test::writeFileBytes(home.file("plain"), "x");
            // Creating "rec" fails because "plain" is a file, not a directory.
            folder = home.file("plain") / "rec"; // a folder under a file cannot be made
        }
        AudioRecorder recorder(capture);
        recorder.setFolder(folder);
        std::vector<std::string> messages;
        recorder.setMessageHandler([&](const std::string& m) { messages.push_back(m); });
        recorder.setRecording(true);

        PollSettings s;
        s.device = "sim:BC250D";
        VcSession session(port, clock, s);
        // A fixed time keeps the log lines independent of the wall clock.
        session.setTimeSource([] { return LogTime{"10:00:00", "2026-12-13"}; });
        ASSERT_TRUE(session.log().openLogFile(home.file("log.csv")));
        session.setRecorder(&recorder);
        session.start();
        // 4000 ms falls inside the first call (2 s to 5 s). The failure is therefore reported
        // while the call runs, not at its end.
        clock.advance(4000);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(kSaveFailed, 0), 0u) << messages[0];
        EXPECT_FALSE(recorder.recording());
        EXPECT_FALSE(recorder.stoppedReason().empty());
        clock.advance(6000); // the second call is logged, not recorded
        session.stop();

        EXPECT_EQ(messages.size(), 1u);
        const std::string log = test::readFileBytes(home.file("log.csv"));
        EXPECT_NE(log.find("0154.4300"), std::string::npos);
        EXPECT_NE(log.find("0155.1000"), std::string::npos) << "polling went on";
        if (c.diskFills) {
            // what reached the disk is kept, under the take's name, and plays
            ASSERT_EQ(messages[0].find(".wav"), messages[0].size() - 4);
            const std::filesystem::path kept = messages[0].substr(std::string(kSaveFailed).size());
            const WaveRead w = readWave(kept);
            // Exactly the 6000 samples that fitted reached the file, and its title tag was still
            // written.
            EXPECT_EQ(w.frames, 6000);
            EXPECT_EQ(w.title, "0154.4300");
        }
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(home.path()))
            files += e.path().extension() == ".wav";
        // Only the home folder is scanned. A full disk keeps its one partial file, while the
        // unwritable folder leaves no file there.
        EXPECT_EQ(files, c.diskFills ? 1 : 0) << "no work file is left behind";
    }
}

// Writes to /dev/full fail with "no space". The error may come from `openWave`, from `write` or
// from `finish`, and its text must mention "space" in each case.
TEST(VcAudio, DevFullRefusesTheWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    std::string error;
    auto sink = openWave("/dev/full", waveFormatOf(1), &error);
    if (sink) {
        const std::vector<std::int16_t> s(2000, 100);
        EXPECT_FALSE(sink->write(s.data(), s.size()) && sink->finish({}));
        error = sink->error();
    }
    EXPECT_NE(error.find("space"), std::string::npos) << error;
}

// One second of 440 Hz is pushed in blocks of uneven size, for example 441 samples for 48000 to
// 6000, so the resampler must carry state across pushes. The cases cover downsampling, equal rates
// and upsampling.
TEST(VcAudio, ResamplerKeepsLengthAndPitch) {
    struct Case {
        int in, out;
        std::size_t block;
    };
    for (const Case c : {Case{48000, 6000, 441}, Case{44100, 11025, 1000}, Case{11025, 11025, 97},
                         Case{8000, 11025, 160}}) {
        SCOPED_TRACE(std::to_string(c.in) + " -> " + std::to_string(c.out));
        std::vector<float> in(static_cast<std::size_t>(c.in)); // one second of 440 Hz
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440 * i / c.in));
        PcmResampler r(c.in, c.out);
        std::vector<std::int16_t> out;
        for (std::size_t i = 0; i < in.size(); i += c.block)
            r.push(in.data() + i, std::min(c.block, in.size() - i), out);
        // Output length must be within one sample of one second at the output rate.
        EXPECT_NEAR(static_cast<double>(out.size()), c.out, 1.0);
        int rising = 0;
        for (std::size_t i = 1; i < out.size(); ++i)
            rising += out[i - 1] < 0 && out[i] >= 0;
        EXPECT_NEAR(rising, 440, 1);
    }
}

// A pointer that did not come from `startSharedSimDemo` gives no capture. The demo's first call
// runs from 3 s to 8 s, so one take of about five seconds is expected, at 11025 Hz for quality 1.
TEST(VcAudio, SimulatedReceiverDemoRecordsItsOwnAudio) {
    test::TempHome home;
    VirtualClock clock;
    EXPECT_EQ(simDemoCapture(std::make_shared<int>(0), clock), nullptr);
    auto port = makeSharedSimPort("sim:BC785D", clock);
    const std::shared_ptr<void> demo = startSharedSimDemo("sim:BC785D", clock);
    ASSERT_TRUE(demo);
    std::unique_ptr<AudioCapture> capture = simDemoCapture(demo, clock);
    ASSERT_TRUE(capture);
    AudioRecorder recorder(*capture);
    recorder.setFolder(home.path());
    recorder.setQuality(1);
    recorder.setRecording(true);
    PollSettings s;
    s.device = "sim:BC785D";
    VcSession session(*port, clock, s, ReceiverModel::BC785D);
    session.setRecorder(&recorder);
    session.start();
    clock.advance(9500); // the demo's first call: 3 s to 8 s
    session.stop();
    ASSERT_EQ(recorder.saved().size(), 1u);
    const WaveRead w = readWave(recorder.saved()[0]);
    EXPECT_EQ(w.rate, 11025);
    EXPECT_EQ(w.channels, 1);
    EXPECT_NEAR(static_cast<double>(w.frames) / w.rate, 5.0, 0.6);
    EXPECT_GT(w.peak, 6000);
    EXPECT_EQ(w.title, "0154.4300");
}
