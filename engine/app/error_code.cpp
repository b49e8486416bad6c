// The reporter's frame: message text and boxes are resolved by the shell's error tables; until
// those exist the code is shown by number.
#include "engine/app/error_code.h"

#include <cstdio>
#include <cstdlib>

namespace varo {
namespace {
ErrorCodeHooks g_errorHooks;
}

ErrorCodeHooks SetErrorCodeHooks(const ErrorCodeHooks& hooks) {
    ErrorCodeHooks previous = g_errorHooks;
    g_errorHooks = hooks;
    return previous;
}

void ShowErrorCodeMessage(uint32_t code, bool fatal) {
    if (g_errorHooks.show) {
        g_errorHooks.show(code, fatal);
    } else {
        std::fprintf(stderr, "%s: error code %08u\n", fatal ? "fatal" : "warning", code);
    }
    if (!fatal) return;
    if (g_errorHooks.exit) {
        g_errorHooks.exit(1);
    } else {
        std::exit(1);
    }
}

}  // namespace varo
