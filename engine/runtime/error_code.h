// Error-code reporting: failures are named by the CRC-32 of an "ErrorCode_..." name. A fatal
// code shows an error box and ends the process with exit code 1, so the caller does not go on;
// any other code shows a warning and returns. Code, message and caption are resolved through the
// built-in error tables (engine/runtime/error_texts.h), in the current error-text language, with the
// language's error text file taking precedence once the shell has installed its lookup. The box
// and the process exit go through hooks so that start-up can be driven in-process by tests.
#pragma once

#include <cstdint>

#include "engine/runtime/error_texts.h"

namespace varo {

// Shows the report of code. A warning returns true after the box; a fatal report ends the process
// (and returns false only when an exit hook lets it go on).
bool ShowErrorCodeMessage(uint32_t code, bool fatal);
// The same with a line of the program's own under the message (UTF-8; null or empty: none), for
// what the table's text cannot know, such as the folder a failed save was written to.
bool ShowErrorCodeMessage(uint32_t code, bool fatal, const char* detail);
inline bool ShowErrorCodeWarning(uint32_t code) {
    return ShowErrorCodeMessage(code, false);
}
inline bool ShowErrorCodeFatal(uint32_t code) {
    return ShowErrorCodeMessage(code, true);
}

struct ErrorCodeHooks {
    // Shows the composed box: caption and text are UTF-16 and live only during the call. Null
    // shows it through plat::os::ShowMessageBox.
    void (*show)(uint32_t code, bool fatal, const char16_t* caption, const char16_t* text) = nullptr;
    // Ends the process after a fatal code; null ends it through plat::os::FatalExit (exit code
    // 1). A hook that returns lets the caller go on with its failure path (tests only).
    void (*exit)(int exitCode) = nullptr;
};

// Installs hooks and returns the previous ones.
ErrorCodeHooks SetErrorCodeHooks(const ErrorCodeHooks& hooks);

// Where the reporter takes what the shell knows. Both members may be null.
struct ErrorTextSource {
    // The loaded error text file (see ErrorTextFileLookupFn); default: engine/runtime/error_text_file.h.
    ErrorTextFileLookupFn lookup = nullptr;
    // Sets the language and variant from the system's language; called on the first report made
    // while the current language is still -1 (default: the system's locale). Without it such
    // reports are in English.
    void (*detectLanguage)(int32_t* language, int32_t* variant) = nullptr;
};
ErrorTextSource SetErrorTextSource(const ErrorTextSource& source);

// The one-shot flag set after a warning box; the main component clears it on its next update.
bool IsErrorWarningShown();
void ClearErrorWarningShown();

// The current error-text language and variant (both -1 until set).
void SetErrorTextLanguage(int32_t language, int32_t variant);
void GetErrorTextLanguage(int32_t* language, int32_t* variant);

}  // namespace varo
