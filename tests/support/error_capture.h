// Records error codes shown while it lives (with the caption and text of their box), and keeps
// fatal codes from ending the test process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/error_code.h"

namespace varo::test {

struct ShownError {
    uint32_t code;
    bool fatal;
    std::u16string caption;  // the composed box, as the reporter showed it
    std::u16string text;
};

class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const std::vector<ShownError>& Errors() const { return m_errors; }
    bool Saw(uint32_t code, bool fatal) const;
    void Clear() { m_errors.clear(); }

private:
    static void Show(uint32_t code, bool fatal, const char16_t* caption, const char16_t* text);
    static void Exit(int) {}
    ErrorCodeHooks m_previous;
    std::vector<ShownError> m_errors;
    ErrorCapture* m_outer = nullptr;
};

}  // namespace varo::test
