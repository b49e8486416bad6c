// stdio with fseeko/ftello so that files beyond 2 GiB keep exact offsets.
#include "engine/foundation/file_callbacks.h"

#include <sys/types.h>

namespace varo {

namespace file_callbacks_detail {
FILE* Open(const char* name) {
    return name != nullptr ? std::fopen(name, "rb") : nullptr;
}
int32_t Seek(FILE* file, int64_t offset, int32_t origin) {
    if (file == nullptr) return -1;
    return fseeko(file, static_cast<off_t>(offset), origin);
}
// ftello's own -1 on failure passes through unchanged, so both failures look alike.
int64_t Tell(FILE* file) {
    if (file == nullptr) return -1;
    return static_cast<int64_t>(ftello(file));
}
size_t Read(void* buffer, size_t size, FILE* file) {
    // A null buffer is refused only when bytes are wanted.
    if (file == nullptr || (buffer == nullptr && size != 0)) return 0;
    // An element size of 1 makes fread's result a byte count, so a short read at the end of a file
    // still reports the bytes obtained.
    return std::fread(buffer, 1, size, file);
}
int32_t Close(FILE* file) {
    return file != nullptr ? std::fclose(file) : -1;
}
// The initialisation is positional, so the functions must stand in the member order of
// FileCallbacks.
constexpr FileCallbacks kStdioCallbacks{&Open, &Seek, &Tell, &Read, &Close};
}  // namespace file_callbacks_detail

const FileCallbacks& GetStdioFileCallbacks() {
    return file_callbacks_detail::kStdioCallbacks;
}

}  // namespace varo
