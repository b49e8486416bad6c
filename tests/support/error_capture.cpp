/*
 * Sends the error code hooks to the innermost live capture, which keeps each shown error. A
 * capture holds the hooks and the capture it replaced, so nested ones must end in reverse order.
 */
#include "tests/support/error_capture.h"

namespace varo::test {
namespace {
ErrorCapture* g_active = nullptr;
}

ErrorCapture::ErrorCapture() : m_outer(g_active) {
    m_previous = SetErrorCodeHooks({&ErrorCapture::Show, &ErrorCapture::Exit});
    g_active = this;
}

ErrorCapture::~ErrorCapture() {
    g_active = m_outer;
    SetErrorCodeHooks(m_previous);
}

bool ErrorCapture::Saw(uint32_t code, bool fatal) const {
    for (const ShownError& e : m_errors) {
        if (e.code == code && e.fatal == fatal) return true;
    }
    return false;
}

void ErrorCapture::Show(uint32_t code, bool fatal, const char16_t* caption, const char16_t* text) {
    if (g_active) {
        // A null caption or text is kept as an empty string.
        g_active->m_errors.push_back({code, fatal, caption ? caption : u"", text ? text : u""});
    }
}

}  // namespace varo::test
