// Path routines.
#include "engine/foundation/text/path_text.h"

#include <cstring>

namespace varo {

namespace {

// Finds parts of a path, joins two parts and removes dot components, working on bytes in the
// caller's buffers with no state kept between calls. The finders scan backwards and return
// pointers into the path they were given, so a result lives as long as that path. NormalizePath
// works in two passes: it first records the components and marks the dropped ones, then writes out
// those still kept.
bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

}  // namespace

const char* FindFileNameN(const char* path, size_t length) {
    if (path == nullptr || length < 3) return path;
    // Starting at length - 2 passes over a trailing separator: "data/ui/" gives "ui/". The length
    // check above keeps the subtraction from wrapping.
    for (size_t i = length - 2; i >= 1; --i) {
        if (IsPathSeparator(path[i])) return path + i + 1;
    }
    return path;
}

const char* FindFileName(const char* path) {
    return path != nullptr ? FindFileNameN(path, std::strlen(path)) : nullptr;
}

const char* FindFileExtensionN(const char* path, size_t length) {
    if (path == nullptr || length <= 1 || path[length - 1] == '.') return nullptr;
    // Stopping at 1 leaves a leading dot out, so ".cfg" has no extension, while "a.tar.gz" gives
    // "gz".
    for (size_t i = length - 2; i >= 1; --i) {
        if (path[i] == '.') return path + i + 1;
    }
    return nullptr;
}

const char* FindFileExtension(const char* path) {
    return path != nullptr ? FindFileExtensionN(path, std::strlen(path)) : nullptr;
}

void JoinPath(char* output, const char* directory, size_t directoryLength, const char* name,
              size_t nameLength, char separator) {
    if (output == nullptr) return;
    size_t at = 0;
    if (directory != nullptr && directoryLength != 0) {
        // With memmove the directory may already lie at the start of output, so a name can be
        // appended in place.
        std::memmove(output, directory, directoryLength);
        at = directoryLength;
        if (!IsPathSeparator(directory[directoryLength - 1])) output[at++] = separator;
    }
    if (name != nullptr && nameLength != 0) {
        std::memmove(output + at, name, nameLength);
        at += nameLength;
    }
    output[at] = '\0';
}

uint32_t NormalizePath(char* output, uint32_t capacity, const char* path) {
    if (output == nullptr || capacity == 0) return 0;
    output[0] = '\0';
    if (path == nullptr) return 0;

    struct Component {
        uint32_t start;
        uint32_t length;
        char separator;  // 0 for the last component
        bool kept;
    };
    Component parts[kNormalizePathMaxComponents];
    uint32_t count = 0;
    bool dropped = false;
    const uint32_t total = static_cast<uint32_t>(std::strlen(path));
    uint32_t start = 0;
    // The loop includes i == total so that the terminator closes the last component. A trailing
    // separator therefore adds an empty component, which counts towards the limit.
    for (uint32_t i = 0; i <= total; ++i) {
        if (i < total && !IsPathSeparator(path[i])) continue;
        if (count == kNormalizePathMaxComponents) return 0;  // too many components: refused
        Component& part = parts[count++];
        part = {start, i - start, i < total ? path[i] : '\0', true};
        start = i + 1;
        if (part.length == 1 && path[part.start] == '.') {
            part.kept = false;
            dropped = true;
        } else if (part.length == 2 && path[part.start] == '.' && path[part.start + 1] == '.') {
            part.kept = false;
            dropped = true;
            // The search starts just before the ".." and passes over components already dropped:
            // in "a/b/c/../../d" the first ".." drops c, the second drops b, and "a/d" remains.
            // With nothing kept before it, only the ".." itself goes.
            for (uint32_t k = count - 1; k-- > 0;) {
                if (parts[k].kept) {
                    parts[k].kept = false;
                    break;
                }
            }
        }
    }

    if (!dropped) {
        // Nothing dropped: the path itself (cut to the buffer), its backslashes as '/', and
        // the path's own length, also when the copy was cut.
        const uint32_t copied = total < capacity - 1 ? total : capacity - 1;
        for (uint32_t i = 0; i < copied; ++i) output[i] = path[i] == '\\' ? '/' : path[i];
        output[copied] = '\0';
        return total;
    }
    uint32_t written = 0;
    for (uint32_t p = 0; p < count; ++p) {
        if (!parts[p].kept) continue;
        const uint32_t piece = parts[p].length + (parts[p].separator != '\0' ? 1u : 0u);
        if (written + piece > capacity - 1) {
            // Cut: what fits, terminated inside the buffer.
            const uint32_t room = capacity - 1 - written;
            const uint32_t text = room < parts[p].length ? room : parts[p].length;
            std::memcpy(output + written, path + parts[p].start, text);
            written += text;
            if (text < room && parts[p].separator != '\0') output[written++] = '/';
            output[written] = '\0';
            return capacity;
        }
        std::memcpy(output + written, path + parts[p].start, parts[p].length);
        written += parts[p].length;
        if (parts[p].separator != '\0') output[written++] = '/';
    }
    output[written] = '\0';
    return written;
}

}  // namespace varo
