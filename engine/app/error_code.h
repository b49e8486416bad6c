// Error-code reporting: failures are named by the CRC-32 of an "ErrorCode_..." name. A fatal
// code shows an error box and ends the process with exit code 1, so the caller does not go on;
// any other code shows a warning and returns. The box and the process exit go through hooks so
// that start-up can be driven in-process by tests.
#pragma once

#include <cstdint>

namespace varo {

void ShowErrorCodeMessage(uint32_t code, bool fatal);

struct ErrorCodeHooks {
    // Shows the message; null prints it to stderr.
    void (*show)(uint32_t code, bool fatal) = nullptr;
    // Ends the process after a fatal code; null calls std::exit. A hook that returns lets the
    // caller go on with its failure path (tests only).
    void (*exit)(int exitCode) = nullptr;
};

// Installs hooks and returns the previous ones.
ErrorCodeHooks SetErrorCodeHooks(const ErrorCodeHooks& hooks);

}  // namespace varo
