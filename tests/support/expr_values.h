// Sequence values made in one call, for tests that build operands, argument lists and programs:
// each sets one kind on a zeroed value.
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_value.h"

namespace varo::test {

inline ExprValue Int(int32_t v) {
    ExprValue e{};
    e.SetInt(v);
    return e;
}
inline ExprValue Uns(uint32_t v) {
    ExprValue e{};
    e.SetUnsigned(v);
    return e;
}
inline ExprValue Flt(float v) {
    ExprValue e{};
    e.SetFloat(v);
    return e;
}
inline ExprValue Ref(int32_t n) {
    ExprValue e{};
    e.SetReference(n);
    return e;
}
inline ExprValue Str(const char* s) {
    ExprValue e{};
    e.SetString(s);
    return e;
}
inline ExprValue Txt(const char* s) {
    ExprValue e{};
    e.SetText(s);
    return e;
}

}  // namespace varo::test
