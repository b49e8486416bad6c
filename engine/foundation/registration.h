// Start-up registration: every registry and start-up table is built by start-up records before
// the main code runs. A registrar (a static object) only links its constant record into a list;
// one explicit pass, called first thing in main, orders and checks the records, runs them on the
// main thread and queues their exit steps, which run at process exit in reverse order. Once the
// pass has run, no record joins and no registry changes.
#pragma once

#include <cstdint>
#include <new>

namespace varo {

// What a start-up record builds.
enum class StartupKind : uint8_t {
    kNameHash,  // a fixed name's hash kept in a global
    kNameTable,  // the rows of a fixed {name hash, number} table
    kClassRegistration,
    kGlobalParams,
    kTagTable,  // the rows of one configuration record schema
    kScriptCommands,  // the rows of one script command category
    kTableSort,  // sorts the table its `follows` record filled
    kStaticObject,  // an empty list, pool, manager or array in static storage
    kConstantBlock,
    kErrorTables,
};

// Ranks stand in for link order, which C++ does not fix across source files: records run by
// ascending rank, and records of equal rank in the order they were linked (within one source
// file, the order of their definitions).
enum StartupRank : uint16_t {
    kStartupRankFoundation = 100,
    kStartupRankObject = 200,
    kStartupRankEngine = 300,
    kStartupRankGame = 1000,
};

// One unit of start-up work, kept as constant data. `run` runs to its end without waiting or
// starting threads, takes no memory-area memory and reads no file; it may rely on records that
// ran before it, never on later ones.
struct StartupRecord {
    const char* name = nullptr;  // for diagnostics
    StartupKind kind = StartupKind::kConstantBlock;
    uint16_t rank = kStartupRankEngine;
    void (*run)() = nullptr;
    // Null, or the step that returns what `run` built to its base state at process exit. It frees
    // nothing and must be harmless when the shutdown sequence never ran.
    void (*atExit)() = nullptr;
    // A table sort names the record that fills its table: that record must run directly before.
    const StartupRecord* follows = nullptr;
};

enum class StartupStatus : uint8_t {
    kNotRun,
    kOk,
    kMissingRun,  // a record without work
    kDuplicate,  // one record linked twice
    kSortNotAfterFill,  // a `follows` record that does not run directly after the one it names
};

struct StartupResult {
    StartupStatus status = StartupStatus::kNotRun;
    const StartupRecord* record = nullptr;  // the offending record when status is a failure
    uint32_t count = 0;  // records run
};

class StartupRegistry;

// A static object that links one record into a registry when constructed. It must outlive the
// registry's exit steps (true for registrars in static storage).
class StartupRegistrar {
public:
    explicit StartupRegistrar(const StartupRecord& record);  // into the program's registry
    StartupRegistrar(const StartupRecord& record, StartupRegistry& registry);
    StartupRegistrar(const StartupRegistrar&) = delete;
    StartupRegistrar& operator=(const StartupRegistrar&) = delete;

    const StartupRecord& Record() const { return *m_record; }
    bool IsLinked() const { return m_linked; }

private:
    friend class StartupRegistry;
    const StartupRecord* m_record;
    StartupRegistrar* m_next = nullptr;
    StartupRegistrar* m_exitNext = nullptr;
    bool m_linked = false;
};

// A list of records. Its fields start at zero in static storage, so the first registrar of any
// source file can link into it whatever the order of static initialisation.
class StartupRegistry {
public:
    constexpr StartupRegistry() = default;
    StartupRegistry(const StartupRegistry&) = delete;
    StartupRegistry& operator=(const StartupRegistry&) = delete;

    // Appends at the tail. Refused (false, counted) once the pass has run.
    bool Link(StartupRegistrar& registrar);

    // The pass: orders the records by rank (stable), checks them, then runs each and queues its
    // exit step. When a check fails nothing runs. Later calls return the first call's result.
    StartupResult Run();

    // Runs the queued exit steps, latest first, each once.
    void RunExitSteps();

    uint32_t GetCount() const { return m_count; }
    bool HasRun() const { return m_result.status != StartupStatus::kNotRun; }
    const StartupResult& GetResult() const { return m_result; }

    // Visits the records in list order (run order once the pass has run).
    template <typename Visitor>
    void ForEach(Visitor&& visit) const {
        for (const StartupRegistrar* r = m_head; r != nullptr; r = r->m_next) visit(*r->m_record);
    }

private:
    void SortByRank();
    StartupResult Check() const;

    StartupRegistrar* m_head = nullptr;
    StartupRegistrar* m_tail = nullptr;
    StartupRegistrar* m_exitTop = nullptr;
    uint32_t m_count = 0;
    uint32_t m_lateCount = 0;
    StartupResult m_result{};
    friend struct StartupRegistryPeek;  // read accessors only tests use
};

// The program's registry, which every registrar without an explicit registry joins.
StartupRegistry& GetProgramStartup();

// The program's pass, first thing in main: runs the program's registry and, the first time it
// succeeds, has its exit steps run at process exit (normal end or a fatal error's exit).
StartupResult RunStartupRegistration();

// Default instance rule: a static default object installs itself in the global pointer of its
// kind only when none is installed, and at exit clears the pointer only when it still points to
// itself. So an instance installed earlier wins, and a destroyed default never stays installed.
template <typename T>
bool InstallDefaultInstance(T*& current, T* self) {
    if (current != nullptr) return false;
    current = self;
    return true;
}
template <typename T>
bool ClearDefaultInstance(T*& current, T* self) {
    if (current != self) return false;
    current = nullptr;
    return true;
}

// Static storage for an object that a start-up record constructs and its exit step destroys.
// Zero in static storage until then, so no constructor runs before the pass.
template <typename T>
class TStartupObject {
public:
    constexpr TStartupObject() = default;
    TStartupObject(const TStartupObject&) = delete;
    TStartupObject& operator=(const TStartupObject&) = delete;

    T* Construct() {
        if (!m_live) {
            ::new (static_cast<void*>(m_storage)) T();
            m_live = true;
        }
        return Get();
    }
    void Destroy() {
        if (!m_live) return;
        Get()->~T();
        m_live = false;
    }
    T* Get() { return m_live ? std::launder(reinterpret_cast<T*>(m_storage)) : nullptr; }

private:
    alignas(T) unsigned char m_storage[sizeof(T)] = {};
    bool m_live = false;
};

}  // namespace varo

// Defines a constant record named `id` and its registrar in the program's registry. Use it at
// namespace scope inside a namespace of the source file's own, so names never meet in unity builds.
#define VARO_STARTUP_RECORD(id, kind, rank, run, atExit, follows)                    \
    constinit const ::varo::StartupRecord id{#id, kind, rank, run, atExit, follows}; \
    ::varo::StartupRegistrar id##Registrar(id)
