// The assertion's failure path: one line on stderr, flushed, then abort (no clean-up runs: the
// state that broke the invariant is not to be trusted).
#include "engine/foundation/assertion.h"

#include <cstdio>
#include <cstdlib>

namespace varo {

void AssertionFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file != nullptr ? file : "?", line,
                 condition != nullptr ? condition : "?", message != nullptr ? message : "");
    std::fflush(stderr);
    std::abort();
}

}  // namespace varo
