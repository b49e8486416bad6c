// Child runs of the built program (see program_run.h). Everything the child needs (arguments,
// environment, output file) is made before the fork, so the child only redirects and executes.
#include "tests/runs/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/support/road_line.h"
#include "tests/support/test_data.h"

// Runs the built program as child processes and turns what each one printed into a result that
// tests can question. A run goes through Start, which forks a child writing to a file, then
// through repeated Poll calls until one returns true, having reaped the child and loaded that
// file. RunAll takes many runs through this cycle from one thread. The result's methods only
// search the captured text and lines, so they mean something only once Poll has returned true for
// a started run.
extern char** environ;

namespace varo::test {
namespace {

// A run that has not ended after this long never will: it waits for something that cannot come.
constexpr double kWallLimitSeconds = 900.0;
// Counted by the kernel inside the child, so it catches a busy loop; a child that merely waits
// uses no processor time and is left to the wall limit in Poll.
constexpr rlim_t kProcessorLimitSeconds = 300;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string ProgramPath() {
    return BuildRootPath() + "/main/quorvel2";
}

// Cuts at the last "/tests/data": "/a/tests/data" gives "/a". A path without that part comes back
// whole.
std::string SourcePath() {
    const std::string tests = TestDataDir();  // <source>/tests/data
    return tests.substr(0, tests.rfind("/tests/data"));
}

// The pointer leads into `lines`, so it lives only as long as this result and its lines stay
// unchanged.
const std::string* ProgramRunResult::FindLine(const std::string& part) const {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return &line;
    }
    return nullptr;
}

bool ProgramRunResult::HasSanitizerReport() const {
    // "runtime error:" is listed too because UndefinedBehaviorSanitizer's messages can carry that
    // phrase without the sanitizer's name.
    for (const char* mark :
         {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
        if (text.find(mark) != std::string::npos) return true;
    }
    return false;
}

bool ProgramRunResult::EndedInFreeMovement() const {
    for (const std::string& line : lines) {
        // Compares the whole line, so a state such as 30 cannot pass for 3.
        if (line == "quorvel2: field state: 3") return true;
    }
    return false;
}

// The first fault found is the one told, so a crash hides the missing lines that follow from it.
// The exit code stays -1 after a signal or a failed start, so the first test catches those as
// well.
std::string ProgramRunResult::RoadEndFault(unsigned changes) const {
    if (exitCode != 0)
        return "exit status " + std::to_string(exitCode) + ", signal " + std::to_string(signal);
    if (HasSanitizerReport()) return "a sanitizer's report";
    if (!EndedInFreeMovement()) return "not in free movement at the end";
    // For 12 changes this looks for "12 of 12 changes replayed"; a run that stopped at 11 prints
    // no such line.
    const std::string replayed = "quorvel2: input script: " + std::to_string(changes) + " of " +
                                 std::to_string(changes) + " changes replayed";
    if (FindLine(replayed) == nullptr) return "not: " + replayed;
    if (const std::string* bad = FindLine("bad data")) return *bad;
    if (const std::string* text = FindLine("quorvel2: text: ")) return *text;  // a glyph the font lacks
    // A draw whose effect the sample data lacks showed the fallback magenta.
    if (const std::string* fallback = FindLine("quorvel2: graphics: ")) return *fallback;
    return std::string();
}

std::vector<std::string> ProgramRunResult::RoadLines(bool withMenus) const {
    static const std::string kPrefix = "quorvel2: road: ";
    std::vector<std::string> road;
    for (const std::string& line : lines) {
        if (line.rfind(kPrefix, 0) != 0) continue;
        std::string what = RoadLineText(line.substr(kPrefix.size()));
        // Tests the text RoadLineText returned, not the raw line, so the "menu " start must hold
        // after that call.
        if (!withMenus && what.rfind("menu ", 0) == 0) continue;
        road.push_back(std::move(what));
    }
    return road;
}

std::vector<ProgramRun> MakeRoadRuns(const std::string& parent, const std::string& script,
                                     const std::vector<std::string>& names) {
    std::vector<ProgramRun> runs;
    for (const std::string& name : names) {
        const std::string folder = parent + "/" + name;
        // Makes only the last level, so `parent` must exist already.
        mkdir(folder.c_str(), 0700);
        runs.emplace_back(folder, std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                           SourcePath() + "/data/input/" + script});
    }
    return runs;
}

ProgramRun::ProgramRun(std::string folder, std::vector<std::string> arguments)
    : m_folder(std::move(folder)), m_arguments(std::move(arguments)) {}

void ProgramRun::AddArguments(const std::vector<std::string>& arguments) {
    m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
}

void ProgramRun::AddEnvironment(const std::vector<std::string>& settings) {
    m_environment.insert(m_environment.end(), settings.begin(), settings.end());
}

// False means the output file could not be opened or the fork failed. A program that cannot be
// executed still counts as started and shows up later as exit code 127.
bool ProgramRun::Start() {
    const std::string save = m_folder + "/save";
    const std::string lock = m_folder + "/lock";
    const std::string output = m_folder + "/output.txt";
    mkdir(save.c_str(), 0700);
    mkdir(lock.c_str(), 0700);
    // Headless unless the run asks for the window itself. The roads check what the program does,
    // not what it draws: the recorder draws them unless the run names a device, which costs
    // nothing (on Vulkan every frame would be drawn on the CPU's driver in CI).
    const bool windowed = std::find(m_arguments.begin(), m_arguments.end(), "--window") != m_arguments.end();
    const bool device = std::find(m_arguments.begin(), m_arguments.end(), "--gfx") != m_arguments.end();
    std::vector<std::string> args = {ProgramPath(), windowed ? "--window" : "--headless", "--save", save};
    // The flag already stands second in `args`; left here it would be passed twice. Arguments() no
    // longer lists it afterwards.
    if (windowed) std::erase(m_arguments, std::string("--window"));
    // Position 2 is just behind the mode flag: program, --headless, --gfx, record, --save, folder,
    // then the run's own arguments.
    if (!device && !windowed) args.insert(args.begin() + 2, {"--gfx", "record"});
    args.insert(args.end(), m_arguments.begin(), m_arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not change from here until the
    // exec.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Each run keeps its screen settings (the registry file) in its own folder: runs side by side
    // and the in-process tests would otherwise read what another one just wrote.
    const std::string config = m_folder + "/config";
    std::vector<std::string> env = {"QUORVEL2_LOCK_DIR=" + lock, "QUORVEL2_CONFIG_DIR=" + config};
    env.insert(env.end(), m_environment.begin(), m_environment.end());
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string setting = *e;
        // The name keeps its '=', so "PATH=" does not match "PATH_EXTRA=". Settings already in
        // `env` win over inherited ones of the same name.
        const std::string name = setting.substr(0, setting.find('=') + 1);
        const bool replaced =
            std::any_of(env.begin(), env.end(), [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        if (!replaced) env.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Close-on-exec drops this descriptor in the executed program; the copies dup2 makes do not
    // inherit the flag and stay open.
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    m_started = Now();
    m_pid = fork();
    if (m_pid == 0) {
        const rlimit cpu = {kProcessorLimitSeconds, kProcessorLimitSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        // Both copies share one file offset, so stdout and stderr follow each other instead of
        // overwriting.
        dup2(fd, 1);
        dup2(fd, 2);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers
        // inherited from the test process.
        _exit(127);
    }
    close(fd);
    return m_pid > 0;
}

bool ProgramRun::Poll() {
    if (m_pid <= 0) return true;
    int status = 0;
    // Gives 0 while the child runs, its pid once it ended, and -1 on an error, which leaves the
    // result's defaults in place.
    pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended == 0 && Now() - m_started > kWallLimitSeconds) {
        kill(m_pid, SIGKILL);
        // Waits without WNOHANG to reap the killed child; the status then yields signal 9 beside
        // `hung`.
        ended = waitpid(m_pid, &status, 0);
        m_result.hung = true;
    }
    if (ended == 0) return false;
    // Makes later calls return true at once, without reading the output again or signalling a pid
    // the system may have reused.
    m_pid = -1;
    if (ended > 0 && WIFEXITED(status)) m_result.exitCode = WEXITSTATUS(status);
    if (ended > 0 && WIFSIGNALED(status)) {
        m_result.signal = WTERMSIG(status);
        if (m_result.signal == SIGXCPU) m_result.hung = true;
    }
    std::ifstream in(m_folder + "/output.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    m_result.text = text.str();
    std::istringstream lines(m_result.text);
    for (std::string line; std::getline(lines, line);) m_result.lines.push_back(line);
    return true;
}

void RunAll(std::vector<ProgramRun>& runs, unsigned parallel) {
    // 12 processors give 6 runs, 64 give 8, and an unknown count (0) gives 2.
    if (parallel == 0) parallel = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    size_t next = 0;
    std::vector<ProgramRun*> running;
    while (next < runs.size() || !running.empty()) {
        while (running.size() < parallel && next < runs.size()) {
            ProgramRun& run = runs[next++];
            // A run that fails to start is dropped with its default result, whose exit code of -1
            // RoadEndFault reports.
            if (run.Start()) running.push_back(&run);
        }
        // Polls each live run once a round; the places freed are filled at the top of the next
        // round.
        std::erase_if(running, [](ProgramRun* run) { return run->Poll(); });
        if (!running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace varo::test
