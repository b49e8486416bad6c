// The reporter: resolves a code through the error tables in the current language, then shows the
// box through the hooks and ends the process for a fatal code. Reports may come from any thread,
// so the language and the installed hooks are read atomically.
#include "engine/runtime/error_code.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/runtime/error_text_file.h"
#include "engine/runtime/thread_utility.h"
#include "platform/os/process.h"

namespace varo {
namespace error_code_detail {
const char* DefaultErrorTextLookup(uint64_t key) {
    return FindErrorTextFileEntry(key);
}
void DefaultLanguageDetection(int32_t* language, int32_t* variant) {
    uint16_t primary = 0;
    uint16_t sub = 0;
    plat::os::GetSystemLanguageId(&primary, &sub);
    MapSystemLanguage(static_cast<uint16_t>(primary | sub), language, variant);
}

std::mutex g_errorHookLock;
ErrorCodeHooks g_errorHooks;
ErrorTextSource g_errorTextSource{&DefaultErrorTextLookup, &DefaultLanguageDetection};
std::atomic<int32_t> g_errorLanguage{-1};
std::atomic<int32_t> g_errorVariant{-1};
std::atomic<uint8_t> g_warningShown{0};

// The box goes through the os layer's sink (stderr unless a test records it).
void ShowErrorBox(bool fatal, const char16_t* caption, const char16_t* text) {
    static thread_local char captionUtf8[512];
    static thread_local char textUtf8[kErrorMessageCapacity * 3];
    ConvertUtf16ToUtf8(caption, captionUtf8, sizeof captionUtf8);
    ConvertUtf16ToUtf8(text, textUtf8, sizeof textUtf8);
    plat::os::ShowMessageBox(captionUtf8, textUtf8,
                             fatal ? plat::os::BoxIcon::kError : plat::os::BoxIcon::kWarning);
}
}  // namespace error_code_detail

ErrorCodeHooks SetErrorCodeHooks(const ErrorCodeHooks& hooks) {
    std::lock_guard<std::mutex> lock(error_code_detail::g_errorHookLock);
    ErrorCodeHooks previous = error_code_detail::g_errorHooks;
    error_code_detail::g_errorHooks = hooks;
    return previous;
}

ErrorTextSource SetErrorTextSource(const ErrorTextSource& source) {
    std::lock_guard<std::mutex> lock(error_code_detail::g_errorHookLock);
    ErrorTextSource previous = error_code_detail::g_errorTextSource;
    error_code_detail::g_errorTextSource = source;
    return previous;
}

void SetErrorTextLanguage(int32_t language, int32_t variant) {
    error_code_detail::g_errorVariant.store(variant);
    error_code_detail::g_errorLanguage.store(language);
}

void GetErrorTextLanguage(int32_t* language, int32_t* variant) {
    if (language != nullptr) *language = error_code_detail::g_errorLanguage.load();
    if (variant != nullptr) *variant = error_code_detail::g_errorVariant.load();
}

bool ShowErrorCodeMessage(uint32_t code, bool fatal) {
    return ShowErrorCodeMessage(code, fatal, nullptr);
}

bool ShowErrorCodeMessage(uint32_t code, bool fatal, const char* detail) {
    using namespace error_code_detail;
    ErrorCodeHooks hooks;
    ErrorTextSource source;
    {
        std::lock_guard<std::mutex> lock(g_errorHookLock);
        hooks = g_errorHooks;
        source = g_errorTextSource;
    }
    int32_t language = -1;
    int32_t variant = -1;
    GetErrorTextLanguage(&language, &variant);
    if (language == -1) {
        language = kErrorLangEnglish;
        variant = -1;
        if (source.detectLanguage != nullptr) {
            source.detectLanguage(&language, &variant);
            SetErrorTextLanguage(language, variant);
        }
    }

    // Large (2 KiB of text): kept off small thread stacks of the allocator's callers.
    static thread_local ErrorCodeMessage message;
    ComposeErrorCodeMessage(code, fatal, language, variant, source.lookup, &message);
    if (detail != nullptr && detail[0] != '\0') {
        // After a blank line, cut to what the message leaves room for.
        uint32_t length = 0;
        while (length < kErrorMessageCapacity && message.text[length] != u'\0') ++length;
        if (length + 3 < kErrorMessageCapacity) {
            message.text[length++] = u'\n';
            message.text[length++] = u'\n';
            ConvertUtf8ToUtf16(detail, message.text + length, kErrorMessageCapacity - length);
        }
    }
    if (hooks.show != nullptr) {
        hooks.show(code, fatal, message.caption, message.text);
    } else {
        ShowErrorBox(fatal, message.caption, message.text);
    }
    if (!fatal) {
        g_warningShown.store(1);
        return true;
    }
    if (hooks.exit != nullptr) {
        hooks.exit(1);
        return false;
    }
    // Before the thread system runs, the C library exit runs the exit handlers. Once it runs, the
    // worker and draw threads are alive whichever thread reports: static destructors would run
    // under their feet (and in an order no manager's teardown was written for), so the process
    // ends with the registered fatal-exit handlers only (see plat::os::FatalExit).
    plat::os::FatalExit(1, !IsThreadSystemActive());
    return false;
}

bool IsErrorWarningShown() {
    return error_code_detail::g_warningShown.load() != 0;
}

void ClearErrorWarningShown() {
    error_code_detail::g_warningShown.store(0);
}

}  // namespace varo
