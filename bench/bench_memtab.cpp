// Memory Manager figures, measured on the real program: start-up to the shown main window, the
// bank switch (commit + show of a full bank) and the idle memory. The program runs offscreen in
// a fresh program folder with its hidden --measure option and reports key=value lines.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString programPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const char* rel : {"/../src/zyr250", "/../../src/zyr250"}) {
        const QString p = QDir::cleanPath(dir + rel);
        if (QFileInfo(p).isExecutable()) return p;
    }
    return {};
}

// One run of the program; empty map when it could not run.
QMap<QString, double> runOnce(qint64* wallMs) {
    QMap<QString, double> out;
    const QString prog = programPath();
    if (prog.isEmpty()) return out;
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZYR250_HOME", home.path());
    // Per-user settings of a run must not touch the real ones.
    env.insert("XDG_CONFIG_HOME", home.path());
    env.insert("HOME", home.path());
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(prog, {"--measure"});
    if (!p.waitForFinished(60000)) {
        p.kill();
        return out;
    }
    if (wallMs) *wallMs = t.elapsed();
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0) out.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
    }
    return out;
}

void BM_MemTabStartupAndBankSwitch(benchmark::State& state) {
    double startup = 0, sw = 0, rss = 0;
    int runs = 0;
    for (auto _ : state) {
        qint64 wall = 0;
        const auto r = runOnce(&wall);
        if (r.isEmpty()) {
            state.SkipWithError("zyr250 not built or --measure failed");
            return;
        }
        state.SetIterationTime(r.value("startup_ms") / 1000.0);
        startup += r.value("startup_ms");
        sw += r.value("bankswitch_ms");
        rss += r.value("idle_rss_kb");
        ++runs;
    }
    state.counters["startup_ms"] = startup / runs;
    state.counters["bankswitch_ms"] = sw / runs;
    state.counters["idle_rss_MB"] = rss / runs / 1024.0;
}
BENCHMARK(BM_MemTabStartupAndBankSwitch)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
