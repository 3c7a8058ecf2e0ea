// zyr250-sim on a real pseudo-terminal, opened the way any serial program opens a device.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/simprocess.h"
#include "support/testsupport.h"

namespace {

using zyr::test::SimProcess;

int openRaw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Reads until a CR arrives (or a generous guard passes, so a broken sim fails, not hangs).
std::string exchange(int fd, const std::string& command) {
    EXPECT_EQ(write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
    std::string got;
    for (int i = 0; i < 100 && (got.empty() || got.back() != '\r'); ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[256];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        }
    }
    return got;
}

} // namespace

TEST(SimPty, AnswersOverATerminalAndSavesItsState) {
    zyr::test::TempHome home;
    const std::string state = home.file("bc785.state").string();
    SimProcess sim({"--model", "BC785D", "--latency-ms", "2", "--state", state});
    ASSERT_GT(sim.pid, 0);
    ASSERT_FALSE(sim.slave.empty());

    const int fd = openRaw(sim.slave);
    ASSERT_GE(fd, 0) << sim.slave;
    EXPECT_EQ(exchange(fd, "SI\r\n"), "SI BC785D,0000000000,104\r");
    EXPECT_EQ(exchange(fd, "TA B A PTYTAG\r\n"), "OK\r");
    close(fd);

    const int status = sim.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(zyr::test::readFileBytes(state).find("PTYTAG"), std::string::npos);

    // A second run starts from the saved state.
    SimProcess again({"--model", "BC785D", "--state", state});
    const int fd2 = openRaw(again.slave);
    ASSERT_GE(fd2, 0);
    EXPECT_EQ(exchange(fd2, "TA B A\r\n"), "TA B A PTYTAG\r");
    close(fd2);
}
