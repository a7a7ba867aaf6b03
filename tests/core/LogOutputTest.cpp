// The game's lines reach standard output at once when it is a pipe or a file: fully buffered,
// a damaged level's line showed only after the game ended, and a crash lost it.
#include "platform/StandardOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(LogOutput, ALineReachesAPipeWhileTheGameStillRuns) {
    int lines[2] = {-1, -1};
    int go[2] = {-1, -1};
    ASSERT_EQ(pipe(lines), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As the game starts: its output a pipe, line buffering set before anything is printed.
        dup2(lines[1], 1);
        close(lines[0]);
        close(go[1]);
        platform::lineBufferStandardOutput();
        std::printf("Level not loaded: one\n");
        std::cout << "Level not loaded: two\n";
        char byte = 0;
        // Still running until the test has seen both lines (or gives up).
        [[maybe_unused]] const ssize_t got = read(go[0], &byte, 1);
        _exit(0);
    }
    close(lines[1]);
    close(go[0]);
    std::string seen;
    pollfd wait{lines[0], POLLIN, 0};
    while (seen.find("two\n") == std::string::npos && poll(&wait, 1, 5000) > 0) {
        char buffer[256];
        const ssize_t got = read(lines[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(seen, "Level not loaded: one\nLevel not loaded: two\n");
    [[maybe_unused]] const ssize_t put = write(go[1], "x", 1);
    close(go[1]);
    close(lines[0]);
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace
