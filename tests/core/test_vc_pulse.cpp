// Recording through a real audio stack: a private PulseAudio server with a null sink in a
// temporary folder, a generated tone played into the sink, recorded by the Qt Multimedia
// capture from the sink's monitor. Skipped, with the reason, where no server can start. And
// an input that does not exist disables recording with its message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <sndfile.h>

#include <cmath>
#include <filesystem>

#include "platform/qt/qtaudiocapture.h"
#include "support/testsupport.h"
#include "vc/audiorecorder.h"
#include "vc/pcmcapture.h"

using namespace zyr;
using namespace zyr::vc;

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "test_vc_pulse";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

ReceiverView squelch(bool open) {
    ReceiverView v;
    v.busy = open;
    v.frequencyText = "0154.4300";
    v.lines = {"SCAN       101  ", "0154.4300 NFM   ", "POLICE          ", "COUNTY          "};
    return v;
}

// Ticks the recorder every 10 ms of real time for `ms`, the squelch open in [from, to).
void run(AudioRecorder& rec, int ms, int from, int to) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto now = t.elapsed();
        rec.tick(squelch(now >= from && now < to), now);
        QThread::msleep(10);
    }
}

// The private server: its own runtime folder and socket, a null sink and its monitor as an
// input; gone when the test ends.
struct PrivatePulse {
    explicit PrivatePulse(const std::filesystem::path& dir) {
        const QString exe = QStandardPaths::findExecutable("pulseaudio");
        if (exe.isEmpty()) {
            reason = "pulseaudio is not installed";
            return;
        }
        const QString d = QString::fromStdString(dir.string());
        socket = d + "/native";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", d);
        env.insert("HOME", d);
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::MergedChannels);
        // it leaves by itself a few seconds after its last client, should this test crash
        server.start(exe, {"-n", "--daemonize=no", "--exit-idle-time=3", "--use-pid-file=no",
                           "--disable-shm=yes", "--system=no", "-L",
                           "module-native-protocol-unix auth-anonymous=1 socket=" + socket, "-L",
                           "module-null-sink sink_name=zyrnull rate=44100 channels=1", "-L",
                           // Qt lists no monitor sources: the monitor as an input of its own
                           "module-remap-source source_name=zyrmic master=zyrnull.monitor "
                           "channels=1"});
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && server.state() != QProcess::NotRunning &&
               !QFileInfo::exists(socket))
            QThread::msleep(50);
        if (!QFileInfo::exists(socket)) {
            server.waitForFinished(200);
            reason =
                "the PulseAudio server did not start: " + server.readAll().left(300).toStdString();
            return;
        }
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    }
    ~PrivatePulse() {
        for (QProcess* p : {&player, &server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(2000)) p->kill();
            p->waitForFinished(1000);
        }
    }
    // Plays the file into the null sink.
    bool play(const std::filesystem::path& file) {
        const QString exe = QStandardPaths::findExecutable("paplay");
        if (exe.isEmpty()) return false;
        player.start(exe, {"--device=zyrnull", QString::fromStdString(file.string())});
        return player.waitForStarted(3000);
    }
    QString socket;
    std::string reason; // why there is no server
    QProcess server, player;
};

} // namespace

TEST(VcPulse, ToneThroughANullSinkIsRecorded) {
    app();
    test::TempHome home;
    PrivatePulse pulse(home.path());
    if (!pulse.reason.empty()) GTEST_SKIP() << pulse.reason;

    // 6 s of 440 Hz at the server's rate
    const auto tone = home.file("tone.wav");
    {
        auto sink = openWave(tone, WaveFormat{44100, 16});
        ASSERT_TRUE(sink);
        std::vector<std::int16_t> s(6 * 44100);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(12000 * std::sin(6.283185307179586 * 440 * i / 44100));
        ASSERT_TRUE(sink->write(s.data(), s.size()));
        ASSERT_TRUE(sink->finish({}));
    }
    if (!pulse.play(tone)) GTEST_SKIP() << "paplay is not installed";

    QtAudioCapture capture("zyrmic");
    AudioRecorder recorder(capture);
    const auto folder = home.file("rec");
    std::filesystem::create_directory(folder);
    recorder.setFolder(folder);
    recorder.setQuality(1);
    std::vector<std::string> messages;
    recorder.setMessageHandler([&](const std::string& m) { messages.push_back(m); });
    recorder.setRecording(true);
    // the input opens when recording is switched on; the squelch opens once the null sink's
    // monitor delivers (the remapped monitor starts about 1.5 s late)
    run(recorder, 5000, 2500, 4500);
    EXPECT_GT(capture.deviceRate(), 0);
    recorder.close();

    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(recorder.saved().size(), 1u);
    SF_INFO info{};
    SNDFILE* f = sf_open(recorder.saved()[0].string().c_str(), SFM_READ, &info);
    ASSERT_TRUE(f);
    EXPECT_EQ(info.samplerate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.5);
    std::vector<short> data(static_cast<std::size_t>(info.frames));
    sf_read_short(f, data.data(), info.frames);
    sf_close(f);
    // the tone, not silence: its level and its pitch over the second half of the take
    int peak = 0, rising = 0;
    const std::size_t half = data.size() / 2;
    for (std::size_t i = half; i < data.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(data[i])));
        rising += data[i - 1] < 0 && data[i] >= 0;
    }
    EXPECT_GT(peak, 6000);
    const double hz = rising / (static_cast<double>(data.size() - half) / info.samplerate);
    EXPECT_NEAR(hz, 440, 20);
}

TEST(VcPulse, MissingInputDisablesRecording) {
    app();
    test::TempHome home;
    QtAudioCapture capture("no such input");
    AudioRecorder recorder(capture);
    recorder.setFolder(home.path());
    std::vector<std::string> messages;
    recorder.setMessageHandler([&](const std::string& m) { messages.push_back(m); });
    recorder.setRecording(true);
    run(recorder, 100, 0, 100);
    EXPECT_EQ(messages, std::vector<std::string>{kNoAudioDevice});
    EXPECT_TRUE(recorder.disabled());
    EXPECT_TRUE(recorder.saved().empty());
}
