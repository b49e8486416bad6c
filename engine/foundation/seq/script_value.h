// ScriptValue: the 16-byte typed value that crosses between native code and scripts {value or
// pointer, type, count}. An empty value is {0, kScriptNone, 1}. With a count above 1 the value
// field points to the elements (4-byte numbers, or pointers for the pointer types).
#pragma once

#include <cstdint>

namespace varo {

enum ScriptValueType : uint32_t {
    kScriptInt = 0,
    kScriptUnsigned = 1,
    kScriptFloat = 2,
    kScriptString = 3,
    kScriptPointer = 4,
    kScriptArray = 5,
    kScriptNone = 6,
};

struct ScriptValue {
    union {
        int32_t i;
        uint32_t u;
        float f;
        const char* s;
        void* p;
    } value;
    uint32_t type;
    uint32_t count;

    static ScriptValue None() { return Typed(kScriptNone); }
    static ScriptValue Int(int32_t i) {
        ScriptValue v = Typed(kScriptInt);
        v.value.i = i;
        return v;
    }
    static ScriptValue Unsigned(uint32_t u) {
        ScriptValue v = Typed(kScriptUnsigned);
        v.value.u = u;
        return v;
    }
    static ScriptValue Float(float f) {
        ScriptValue v = Typed(kScriptFloat);
        v.value.f = f;
        return v;
    }

private:
    static ScriptValue Typed(uint32_t type) {
        ScriptValue v{};
        v.type = type;
        v.count = 1;
        return v;
    }
};
static_assert(sizeof(ScriptValue) == 16, "ScriptValue is a 16-byte record");

}  // namespace varo
