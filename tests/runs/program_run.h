// The built program run as a child process on a data folder of the test's choosing: its own save
// and lock folders (so copies run side by side), its whole output (stdout and stderr) in a file,
// and its end: the exit status, or the signal that ended it. A child that takes far too long is
// killed and counted as hung; the limits only catch a run that never ends, they time nothing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace varo::test {

struct ProgramRunResult {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    bool hung = false;  // killed after the wall-clock or processor-time limit
    std::vector<std::string> lines;  // stdout and stderr, interleaved as written
    std::string text;

    // The first line that holds `part`, or null.
    const std::string* FindLine(const std::string& part) const;
    // A sanitizer's report, or a crash that printed one.
    bool HasSanitizerReport() const;
    // The run ended in the field's free movement (field state 3 in the closing report).
    bool EndedInFreeMovement() const;
    // What is wrong with the end of a road of `changes` scripted input changes: an exit status
    // other than 0, a sanitizer's report, an end outside free movement, changes left unreplayed,
    // bad data reported, a text that drew a character its font lacks, or a draw that fell back to
    // the Error effect for a shader the data lacks; empty when none.
    std::string RoadEndFault(unsigned changes) const;
    // The road trace ("quorvel2: road: " lines) in order, without that prefix; with `withMenus`
    // false, the menu screens' lines are left out.
    std::vector<std::string> RoadLines(bool withMenus = true) const;
};

// A run waiting to be started or running.
class ProgramRun {
public:
    // `folder` holds the run's save and lock folders and its output file; it must exist. The run
    // is headless unless `arguments` hold "--window".
    ProgramRun(std::string folder, std::vector<std::string> arguments);
    bool Start();
    // True once the child ended (or was killed); fills the result.
    bool Poll();
    const ProgramRunResult& Result() const { return m_result; }
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    // Before Start: more arguments, and "NAME=value" settings of the child's environment on top
    // of this process's.
    void AddArguments(const std::vector<std::string>& arguments);
    void AddEnvironment(const std::vector<std::string>& settings);

private:
    std::string m_folder;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    pid_t m_pid = -1;
    double m_started = 0.0;
    ProgramRunResult m_result;
};

// A road's runs: the built program on the built data with the input script (a file of the
// source tree's data/input), once from each of the empty folders `names` under `parent`.
std::vector<ProgramRun> MakeRoadRuns(const std::string& parent, const std::string& script,
                                     const std::vector<std::string>& names = {"first", "second"});

// The built program.
std::string ProgramPath();
// The source tree's folder (for data/input scripts).
std::string SourcePath();
// Runs every run, at most `parallel` at a time (0: two, or half the machine's processors when
// that is more, at most 8), and waits for all of them.
void RunAll(std::vector<ProgramRun>& runs, unsigned parallel = 0);

}  // namespace varo::test
