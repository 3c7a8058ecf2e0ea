#pragma once
// zyr250-sim as a child process serving a pseudo-terminal, for the tests that go through a
// real serial stack (POSIX only).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zyr::test {

/// The simulator program of this build.
inline const std::string kSimExe = ZYR_BINARY_DIR "/sim/zyr250-sim";

struct SimProcess {
    pid_t pid = -1;
    std::string slave; // the pseudo-terminal's path; empty when the start failed

    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>(kSimExe.c_str())};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(kSimExe.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        char c;
        // The first line of output is the terminal's path.
        while (read(out[0], &c, 1) == 1 && c != '\n')
            slave += c;
        close(out[0]);
    }
    /// SIGTERM (the simulator writes its state) and the exit status; -1 when not running.
    int stop() {
        int status = -1;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
};

} // namespace zyr::test
