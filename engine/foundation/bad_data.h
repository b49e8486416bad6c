// The bad-data report: one line in the log (stderr) for each fault found in outside bytes (a
// file, a save, a script chunk), saying where (the file, or what the bytes are, and the byte
// offset), which tag or record, and what was wrong:
//     bad data: <source> at 0x<offset>, <record or tag 0x<hash>>: <what>
// A report answers nothing: the reader goes on to its documented fallback (null, 0, false, an
// error code) exactly as without it. Safe from any thread; each report is written whole.
#pragma once

#include <cstdint>

namespace varo {

inline constexpr uint64_t kNoDataOffset = ~uint64_t{0};

// Where a fault was found. Every field may be left out.
struct DataPlace {
    const char* source = nullptr;  // file name, or what the bytes are ("configuration image")
    uint64_t offset = kNoDataOffset;  // byte offset into the source
    const char* record = nullptr;  // tag or record name
    uint32_t tag = 0;  // tag hash, printed when no record name is given (0: none)
};

// `format` and what follows say what was wrong, printf-style. While a data file scope is open on
// the reporting thread, the line names that file first, the given source after it in brackets
// (unless the source already names the file):
//     bad data: <file> (<source>) at 0x<offset>, <record or tag>: <what>
void ReportBadData(const DataPlace& where, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A wait that can never end because a file it needs is missing, empty or damaged (an army
// battle without its command table, a menu whose layout never comes): reported as bad data with
// `what` as the text, then handed to the program's stop, when one is set. A headless run has
// nobody to see the screen stand still, so its stop ends the program with an error naming the
// file; without a stop (a windowed run) the caller goes on by its own way out (the battle ends,
// the menu closes). `file` names the file as the data folder has it.
using BadDataStopFn = void (*)(const char* file, const char* what);
void SetBadDataStop(BadDataStopFn stop);
void ReportBadDataStop(const char* file, const char* what);

// The data file whose bytes this thread is reading (a file load's completion, a table's parse):
// readers deep inside know only what the bytes are, so their reports take the file from here.
// Scopes nest (the innermost holds) and keep the path by pointer for their life.
class CDataFileScope {
public:
    explicit CDataFileScope(const char* path);
    ~CDataFileScope();
    CDataFileScope(const CDataFileScope&) = delete;
    CDataFileScope& operator=(const CDataFileScope&) = delete;

private:
    const char* m_previous;
};
// The innermost open scope's file on this thread, or null.
const char* GetCurrentDataFile();

// Whether reports are printed (on by default); they are counted and kept either way. The fuzz
// harnesses turn printing off, since they feed bad data on purpose.
void SetBadDataEcho(bool echo);
// Reports made so far, and the last one's line without "bad data: " and the newline (tests).
uint32_t GetBadDataReportCount();
// Copies the last report's text (cut to capacity - 1 bytes); returns its full length.
uint32_t CopyLastBadDataReport(char* out, uint32_t capacity);

}  // namespace varo
