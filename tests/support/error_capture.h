// Records error codes shown while it lives, and keeps fatal codes from ending the test process.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/app/error_code.h"

namespace varo::test {

struct ShownError {
    uint32_t code;
    bool fatal;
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
    static void Show(uint32_t code, bool fatal);
    static void Exit(int) {}
    ErrorCodeHooks m_previous;
    std::vector<ShownError> m_errors;
    ErrorCapture* m_outer = nullptr;
};

}  // namespace varo::test
