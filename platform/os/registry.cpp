// The registry file: "[root\path]" key lines, then "name=type:value" lines (type "sz", "dword" or
// "qword"; '%', '=', CR and LF in names and texts written as %XX). Every operation reads the file,
// and every change writes a temporary file and renames it over the old one.
#include "platform/os/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace plat::os {
namespace registry_detail {

// Registry calls work on a copy of the file that lives only as long as the call: an operation on a
// key takes g_registryLock, has LoadKeys parse the file into a vector of RegKey, searches that
// vector, and after a change hands it whole to SaveKeys. Nothing is cached between calls, so a
// change whose save fails is dropped with the vector. The shared state is the folder override and
// the open-failure flag. The helpers take no lock, so their caller must hold it; the mutex is not
// recursive, so code holding it must not call a function that locks it again.
struct RegValue {
    std::string name;
    RegistryType type = RegistryType::kNone;
    std::string bytes;  // text without its zero, or the number's bytes
};

// Keys form a flat list, not a tree: "A\B" is one entry with its whole path as text, and it can
// exist without an entry for "A".
struct RegKey {
    uint32_t root = 0;
    std::string path;
    std::vector<RegValue> values;
};

std::mutex g_registryLock;
// Empty means no override: FilePath then works out the default folder afresh on each call.
std::string g_registryFolder;
// Read by RegistryOpenKey alone; the value and delete functions go on working while it is set.
bool g_openFailure = false;

// The home folder the user database gives for the user running the program; empty when none.
std::string AccountHome() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r can return 0 and still leave found null when the user has no entry, so both are
    // tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::string();
    // Copied into a string here because pw_dir points into the local buffer, which is freed on
    // return.
    return found->pw_dir;
}

std::string DefaultFolder() {
    // Only when every way above is closed: the user database is not asked while HOME answers.
    const char* home = std::getenv("HOME");
    // These three tests must match those in ChooseRegistryFolder. If one were looser here, the
    // account lookup would be skipped for a variable that is then passed over, and no folder would
    // be found.
    const bool homeSet = home != nullptr && home[0] == '/';
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const bool xdgSet = xdg != nullptr && xdg[0] == '/';
    const char* ours = std::getenv("QUORVEL2_CONFIG_DIR");
    const bool oursSet = ours != nullptr && ours[0] != '\0';
    const std::string account = oursSet || xdgSet || homeSet ? std::string() : AccountHome();
    return ChooseRegistryFolder(ours, xdg, home, account.c_str());
}

// Empty when no folder is known (see ChooseRegistryFolder): nothing is then read or written.
std::string FilePath() {
    // The override is used as it stands, without the checks that the default candidates go
    // through.
    const std::string folder = g_registryFolder.empty() ? DefaultFolder() : g_registryFolder;
    return folder.empty() ? std::string() : folder + "/registry.txt";
}

// Changes ASCII letters only and ignores the locale; bytes of UTF-8 sequences pass through, so
// accented letters compare exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// Gives a path the one form in which keys are stored and searched: "Software/App/" becomes
// "Software\App". Null, "" and "/" all become empty. Case and leading separators are kept, so
// "\App" and "App" are different keys.
std::string NormalisePath(const char* path) {
    std::string out = path != nullptr ? path : "";
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// Brackets are escaped as well as the separators: without that, a value line such as "[a=sz:b]"
// would be read back as a key line. The name "a=b" is stored as "a%3Db".
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '=' || c == '\n' || c == '\r' || c == '[' || c == ']') {
            // Room for the percent sign, two hex digits and the terminating zero.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign; a shorter tail is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters must have been used as hex, so "%3D" gives "=" while "%zz" stays
            // literal text.
            if (end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(value));
                // Skips the two digits; the loop's own step passes the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// With no folder known the path is empty, the stream does not open and the list comes back empty,
// so lookups simply find nothing.
std::vector<RegKey> LoadKeys() {
    std::vector<RegKey> keys;
    std::ifstream in(FilePath());
    std::string line;
    while (std::getline(in, line)) {
        // Accepts files with CRLF line ends. No stored text is lost, since Escape writes a real CR
        // as %0D.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            const std::string inner = line.substr(1, line.size() - 2);
            const size_t slash = inner.find('\\');
            if (slash == std::string::npos) continue;
            RegKey key;
            key.root = static_cast<uint32_t>(std::strtoul(inner.substr(0, slash).c_str(), nullptr, 10));
            // Cut at the first backslash only, so the rest of the path keeps its own: "[2\A\B]"
            // gives root 2 and path "A\B".
            key.path = Unescape(inner.substr(slash + 1));
            keys.push_back(std::move(key));
            continue;
        }
        const size_t eq = line.find('=');
        // A value belongs to the key line above it, so values before the first key are ignored.
        if (keys.empty() || eq == std::string::npos) continue;
        // The search starts at the equals sign, so a colon in the name does no harm, and as type
        // words hold none, colons in the text survive: "a:b=sz:c:d" gives name "a:b" and text
        // "c:d".
        const size_t colon = line.find(':', eq);
        if (colon == std::string::npos) continue;
        RegValue value;
        value.name = Unescape(line.substr(0, eq));
        const std::string type = line.substr(eq + 1, colon - eq - 1);
        const std::string text = line.substr(colon + 1);
        if (type == "sz") {
            value.type = RegistryType::kString;
            value.bytes = Unescape(text);
        } else if (type == "dword") {
            value.type = RegistryType::kDword;
            const auto number = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
            // Numbers are decimal in the file but held as the machine's own bytes, the form
            // callers pass in and get back.
            value.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        } else if (type == "qword") {
            value.type = RegistryType::kQword;
            const uint64_t number = std::strtoull(text.c_str(), nullptr, 10);
            value.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        } else {
            continue;
        }
        keys.back().values.push_back(std::move(value));
    }
    return keys;
}

// Writes the whole list and returns true only once the new file has replaced the old one. The
// caller must hold the lock, which also guards the static flag below.
bool SaveKeys(const std::vector<RegKey>& keys) {
    const std::string filePath = FilePath();
    if (filePath.empty()) {
        // Said once a run: every change would say it again.
        static bool said = false;
        if (!said)
            std::fprintf(stderr,
                         "settings: no folder to keep them in (neither XDG_CONFIG_HOME nor HOME is set, and the user "
                         "has no home folder): they are not kept, rather than left where other users could change "
                         "them\n");
        said = true;
        return false;
    }
    const std::filesystem::path path(filePath);
    std::error_code error;
    // The error code form does not throw; if the folder could not be made, the fopen below fails
    // and reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ostringstream out;
    for (const RegKey& key : keys) {
        out << '[' << key.root << '\\' << Escape(key.path) << "]\n";
        for (const RegValue& value : key.values) {
            out << Escape(value.name) << '=';
            if (value.type == RegistryType::kString) {
                out << "sz:" << Escape(value.bytes);
            } else if (value.type == RegistryType::kDword) {
                uint32_t number = 0;
                // The smaller size keeps the copy inside both buffers; bytes not covered stay
                // zero.
                std::memcpy(&number, value.bytes.data(), std::min<size_t>(sizeof number, value.bytes.size()));
                out << "dword:" << number;
            } else {
                uint64_t number = 0;
                std::memcpy(&number, value.bytes.data(), std::min<size_t>(sizeof number, value.bytes.size()));
                out << "qword:" << number;
            }
            out << '\n';
        }
    }
    const std::string text = out.str();
    // Placed beside the real file, so the rename stays within one folder and replaces the old file
    // in a single step.
    const std::string temporary = path.string() + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    // The old file is untouched until the rename, so any failure up to here keeps the previous
    // settings.
    if (!written || !flushed || std::rename(temporary.c_str(), path.string().c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// The pointer leads into the caller's vector and is invalid once a key is added or erased. The
// path must already be normalised.
RegKey* FindKey(std::vector<RegKey>& keys, uint32_t root, const std::string& path) {
    for (RegKey& key : keys) {
        if (key.root == root && SameText(key.path, path)) return &key;
    }
    return nullptr;
}

// A null name means the value with the empty name. The pointer lasts until the key's values
// change.
RegValue* FindValue(RegKey& key, const char* name) {
    const std::string wanted = name != nullptr ? name : "";
    for (RegValue& value : key.values) {
        if (SameText(value.name, wanted)) return &value;
    }
    return nullptr;
}

}  // namespace registry_detail

using namespace registry_detail;

std::string ChooseRegistryFolder(const char* configDir, const char* xdgConfigHome, const char* home,
                                 const char* accountHome) {
    // Unlike the others, this one may be relative and gets no subfolder added: "cfg" gives "cfg",
    // while an XDG value of "/x" gives "/x/quorvel2".
    if (configDir != nullptr && configDir[0] != '\0') return configDir;
    // The base-directory rule: a relative value is no value.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/quorvel2";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/quorvel2";
    // A home of "/" (system accounts) would put the folder among everyone's: no folder.
    if (accountHome != nullptr && accountHome[0] == '/' && accountHome[1] != '\0')
        return std::string(accountHome) + "/.config/quorvel2";
    return std::string();
}

// Moves no data; the next operation simply reads and writes in the new folder.
void SetRegistryFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    g_registryFolder = folder != nullptr ? folder : "";
}

std::string GetRegistryFilePath() {
    std::lock_guard<std::mutex> lock(g_registryLock);
    return FilePath();
}

void SetRegistryOpenFailure(bool fail) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    g_openFailure = fail;
}

// Opening yields no handle, so later calls name the key again by root and path. An existing key is
// never rewritten, and creating one adds only this path, not its parents.
bool RegistryOpenKey(uint32_t root, const char* path, bool create) {
    const std::string normal = NormalisePath(path);
    std::lock_guard<std::mutex> lock(g_registryLock);
    if (g_openFailure || normal.empty()) return false;
    std::vector<RegKey> keys = LoadKeys();
    if (FindKey(keys, root, normal) != nullptr) return true;
    if (!create) return false;
    keys.push_back({root, normal, {}});
    return SaveKeys(keys);
}

bool RegistrySetValue(uint32_t root, const char* path, const char* name, RegistryType type, const void* data,
                      uint32_t size) {
    if (name == nullptr || (data == nullptr && size != 0)) return false;
    if (type != RegistryType::kString && type != RegistryType::kDword && type != RegistryType::kQword)
        return false;
    // Text has no minimum size; with size 0 it is stored as empty, even from null data.
    const uint32_t need = type == RegistryType::kDword ? 4 : (type == RegistryType::kQword ? 8 : 0);
    if (size < need) return false;
    const std::string normal = NormalisePath(path);
    std::lock_guard<std::mutex> lock(g_registryLock);
    std::vector<RegKey> keys = LoadKeys();
    RegKey* key = FindKey(keys, root, normal);
    if (key == nullptr) return false;
    std::string bytes;
    if (type == RegistryType::kString) {
        const char* text = static_cast<const char*>(data);
        // Stops at the first zero or at size, whichever comes first, so text without a terminator
        // is not read past its end: "ab" with its zero and size 3 stores two bytes.
        bytes.assign(text, strnlen(text, size));
    } else {
        bytes.assign(static_cast<const char*>(data), need);
    }
    RegValue* value = FindValue(*key, name);
    // The same value again changes nothing: the file is written once per change, not once per
    // call (the screen settings are stored again and again as a road runs).
    if (value != nullptr && value->type == type && value->bytes == bytes) return true;
    if (value == nullptr) {
        // Only a new value takes its spelling from the caller; an existing one found in another
        // case keeps the stored name.
        key->values.push_back({name, type, {}});
        // Taken again after the push, which may have moved the values.
        value = &key->values.back();
    }
    value->type = type;
    value->bytes = std::move(bytes);
    return SaveKeys(keys);
}

bool RegistryQueryValue(uint32_t root, const char* path, const char* name, RegistryType* type, void* data,
                        uint32_t* size) {
    const std::string normal = NormalisePath(path);
    std::lock_guard<std::mutex> lock(g_registryLock);
    std::vector<RegKey> keys = LoadKeys();
    RegKey* key = FindKey(keys, root, normal);
    RegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    if (value == nullptr) return false;
    const bool text = value->type == RegistryType::kString;
    // Counts the zero that the stored text leaves out: "abc" needs 4 bytes, a dword 4 and a qword
    // 8.
    const auto full = static_cast<uint32_t>(value->bytes.size() + (text ? 1 : 0));
    // Set before the size check, so a caller whose buffer is too small still learns the type along
    // with the size needed. When the value is missing, neither output is touched.
    if (type != nullptr) *type = value->type;
    if (data != nullptr) {
        if (size == nullptr || *size < full) {
            if (size != nullptr) *size = full;
            return false;
        }
        std::memcpy(data, value->bytes.data(), value->bytes.size());
        if (text) static_cast<char*>(data)[value->bytes.size()] = '\0';
    }
    if (size != nullptr) *size = full;
    return true;
}

bool RegistryDeleteValue(uint32_t root, const char* path, const char* name) {
    const std::string normal = NormalisePath(path);
    std::lock_guard<std::mutex> lock(g_registryLock);
    std::vector<RegKey> keys = LoadKeys();
    RegKey* key = FindKey(keys, root, normal);
    if (key == nullptr || FindValue(*key, name) == nullptr) return false;
    const std::string wanted = name != nullptr ? name : "";
    // Removes every match, not just the first, so a name repeated in the file cannot show its
    // second entry after the delete.
    std::erase_if(key->values, [&](const RegValue& v) { return SameText(v.name, wanted); });
    return SaveKeys(keys);
}

bool RegistryDeleteKey(uint32_t root, const char* path) {
    const std::string normal = NormalisePath(path);
    std::lock_guard<std::mutex> lock(g_registryLock);
    std::vector<RegKey> keys = LoadKeys();
    if (FindKey(keys, root, normal) == nullptr) return false;
    // Only the exact path goes: deleting "A" leaves "A\B" in place, since paths are compared
    // whole.
    std::erase_if(keys, [&](const RegKey& k) { return k.root == root && SameText(k.path, normal); });
    return SaveKeys(keys);
}

}  // namespace plat::os
