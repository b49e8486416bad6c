// Small stateless routines with many callers: the file name and extension inside a path, joining
// and normalising paths, and the look-up of a 32-byte record by a 64-bit key. Nothing here
// allocates or writes past the buffers it is given. (Typed values: ParamValue; code pages:
// engine/foundation/text/code_page.h; Euler quaternions: engine/foundation/euler.h.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace varo {

// The character after the last '/' or '\' among positions 1..n-2, or the path itself (paths
// shorter than 3, no separator). A trailing separator never counts.
const char* FindFileName(const char* path);
const char* FindFileNameN(const char* path, size_t length);
// The character after the last '.' among positions 1..n-2; null when there is none, the path is
// at most 1 long, or it ends in '.'. A leading dot does not start an extension.
const char* FindFileExtension(const char* path);
const char* FindFileExtensionN(const char* path, size_t length);

// Directory + separator (unless the directory is empty or ends in '/' or '\') + name + 0. The
// caller's buffer holds both parts, the separator and the terminator.
void JoinPath(char* output, const char* directory, size_t directoryLength, const char* name,
              size_t nameLength, char separator);

inline constexpr uint32_t kNormalizePathMaxComponents = 32;
// Drops "." components and ".." with the kept component before it, writing '\' separators as
// '/'. When nothing is dropped the path is copied (cut to the capacity) and its own length is
// returned; otherwise the bytes written (capacity when the output was cut). Output always terminated.
// A path of more than 32 components is refused: empty output, 0.
uint32_t NormalizePath(char* output, uint32_t capacity, const char* path);

// A table of 32-byte records keyed by a 64-bit value (member `key`).
template <class T>
struct KeyTable64 {
    const T* elements;
    uint32_t count;
};
// With `sorted`: bisection over ascending keys (unsigned); else a linear search. Null for a null
// table, a count of 0 or a miss.
template <class T>
const T* FindEntryByKey64(const KeyTable64<T>& table, uint64_t key, bool sorted) {
    static_assert(sizeof(T) == 32, "the keyed records are 32 bytes");
    if (table.elements == nullptr || table.count == 0) return nullptr;
    if (!sorted) {
        for (uint32_t i = 0; i < table.count; ++i) {
            if (table.elements[i].key == key) return &table.elements[i];
        }
        return nullptr;
    }
    int64_t low = 0;
    int64_t high = int64_t{table.count} - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low + 1) / 2;
        const uint64_t value = table.elements[middle].key;
        if (value == key) return &table.elements[middle];
        if (key < value) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

}  // namespace varo
