// The process's ends run the layers' exit finishers: a quick exit (the normal end) and a fatal
// end on the main thread, each finisher once, the last added first; a test's hook that takes the
// end runs none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/process.h"
#include "tests/support/temp_folder.h"

namespace plat::os {
namespace {

std::string g_finisherLog;

void AppendToLog(const char* text) {
    std::ofstream(g_finisherLog, std::ios::app) << text;
}
void FirstFinisher() {
    AppendToLog("first ");
}
void SecondFinisher() {
    AppendToLog("second ");
}

// Runs `end` in a child that added both finishers (the second twice); answers the child's exit
// status and what its finishers wrote.
template <class End>
std::string EndChild(const varo::test::TempFolder& folder, End end, int* status) {
    g_finisherLog = folder.Join("finishers.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        AddExitFinisher(&FirstFinisher);
        AddExitFinisher(&SecondFinisher);
        AddExitFinisher(&SecondFinisher);
        end();
        _exit(99);
    }
    waitpid(child, status, 0);
    std::ifstream in(g_finisherLog);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProcessExit, QuickAndFatalEndsRunTheFinishersOnceLastFirst) {
    const varo::test::TempFolder folder;
    int status = 0;
    EXPECT_EQ(EndChild(folder, [] { QuickExit(0); }, &status), "second first ");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::remove(g_finisherLog.c_str());
    EXPECT_EQ(EndChild(folder, [] { FatalExit(1, true); }, &status), "second first ");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    std::remove(g_finisherLog.c_str());
    // A hook that takes the end lets the caller go on, and finishes nothing.
    EXPECT_EQ(EndChild(folder,
                       [] {
                           ProcessExitHooks hooks;
                           hooks.quickExit = [](int) {};
                           SetProcessExitHooks(hooks);
                           QuickExit(0);
                       },
                       &status),
              "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 99);
}

}  // namespace
}  // namespace plat::os
