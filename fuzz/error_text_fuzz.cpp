// The language's error text file, as the reporter's start-up reads it: the input is written as
// the French file below a working folder of the harness's own, read by `LoadErrorTexts` (with the
// C library, relative to the working folder), and every error code's report is composed over it
// in both kinds (the file's UTF-8 texts turned to UTF-16 into a fixed message).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "engine/runtime/error_code.h"
#include "engine/runtime/error_text_file.h"
#include "engine/runtime/error_texts.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_error_text {

namespace {

constexpr int32_t kFrench = varo::kErrorLangFrench;

// A folder of this process holding data/common/system/ (made on first use, removed at exit).
class WorkFolder {
public:
    WorkFolder() {
        m_root = varo::fuzz::MakeTempFolder("varo_error_text");
        std::string path = m_root;
        for (const char* part : {"/data", "/common", "/system"}) {
            path += part;
            if (mkdir(path.c_str(), 0700) != 0) __builtin_trap();
        }
    }
    ~WorkFolder() {
        char relative[256];
        if (varo::BuildErrorTextPath(kFrench, -1, relative, sizeof relative)) std::remove((m_root + "/" + relative).c_str());
        for (const char* path : {"/data/common/system", "/data/common", "/data", ""}) rmdir((m_root + path).c_str());
    }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};

const std::string& Folder() {
    static const WorkFolder folder;
    return folder.Root();
}

}  // namespace

VARO_FUZZ_TARGET(error_text) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    char relative[256];
    if (!BuildErrorTextPath(kFrench, -1, relative, sizeof relative)) __builtin_trap();
    const std::string path = Folder() + "/" + relative;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) __builtin_trap();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
    std::fclose(file);

    int32_t language = -1, variant = -1;
    GetErrorTextLanguage(&language, &variant);
    char back[4096];
    if (getcwd(back, sizeof back) == nullptr || chdir(Folder().c_str()) != 0) __builtin_trap();
    const bool loaded = LoadErrorTexts(kFrench, -1);
    if (chdir(back) != 0) __builtin_trap();
    if (!loaded || GetErrorTextFileEntryCount() > kErrorTextFileEntries) __builtin_trap();

    uint32_t codes = 0;
    const ERROR_CODE_INFO* table = GetErrorCodeTable(&codes);
    for (uint32_t i = 0; i < codes; ++i) {
        if (const char* text = FindErrorTextFileEntry(MakeErrorTextKey(table[i].textId))) (void)std::strlen(text);
        for (const bool fatal : {false, true}) {
            ErrorCodeMessage message;
            ComposeErrorCodeMessage(table[i].nameHash, fatal, kFrench, -1, &FindErrorTextFileEntry, &message);
            if (message.text[kErrorMessageCapacity - 1] != 0) __builtin_trap();  // always terminated
        }
    }
    ReleaseErrorTexts();
    SetErrorTextLanguage(language, variant);
    return 0;
}

}  // namespace fuzz_error_text
