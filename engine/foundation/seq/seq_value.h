// ExprValue: the one typed value of the sequence machine, a 16-byte record that program files
// store in place (constant operands, variables, arrays in the data area). Invariants: after
// Clear the record is all zero; an owned or area copy has a non-null pointer; an array has a
// count of at least 1. Operators write into the value they are called on and leave it as it
// was when they refuse their operands; conversions of unsupported kinds give 0, null or false.
#pragma once

#include <cstdint>

namespace varo {

class ExprContext;

// Value kinds (bits 0-3 of the kind word).
inline constexpr uint16_t kExprNone = 0;
inline constexpr uint16_t kExprInt = 1;
inline constexpr uint16_t kExprUnsigned = 2;
inline constexpr uint16_t kExprFloat = 3;
inline constexpr uint16_t kExprReference = 4;
inline constexpr uint16_t kExprString = 8;
inline constexpr uint16_t kExprText = 9;
inline constexpr uint16_t kExprArray = 10;

// Storage forms of the pointer kinds (bits 4-7 of the kind word).
inline constexpr uint16_t kExprBorrowed = 0x00;
inline constexpr uint16_t kExprDataOffset = 0x10;
inline constexpr uint16_t kExprAreaCopy = 0x80;
inline constexpr uint16_t kExprOwned = 0x90;

inline constexpr uint16_t kExprKindMask = 0x0F;
inline constexpr uint16_t kExprFormMask = 0xF0;

// A running program's data area: the bytes that data-offset values count from. Every access
// through it is checked against its size (a string needs its terminator inside, an array all of
// its records, aligned).
struct SequenceDataArea {
    uint8_t* base = nullptr;
    uint32_t size = 0;

    const char* StringAt(uint32_t offset) const;
    struct ExprValue* ArrayAt(uint32_t offset, uint32_t count) const;
};

struct ExprValue {
    uint16_t m_kind;  // bits 0-3 kind, bits 4-7 storage form
    uint16_t m_count;  // element count of an array
    uint8_t m_allocatorId;  // memory area of owned or area-copied memory
    uint8_t m_reserved[3];
    union {
        int32_t i;
        uint32_t u;
        float f;
        void* p;
    } m_data;

    uint16_t Kind() const { return m_kind & kExprKindMask; }
    uint16_t Form() const { return m_kind & kExprFormMask; }
    bool IsPointerKind() const { return (m_kind & 0x08) != 0; }

    // Gives back owned memory, then zeroes the record. Most values own nothing and are zeroed
    // in place without a call.
    void Clear() {
        if (Form() == kExprOwned && IsPointerKind() && m_data.p != nullptr) FreeOwned();
        *this = ExprValue{};
    }
    // The owned memory of an owned value (arrays element by element); the record is left as is.
    void FreeOwned();
    bool SetInt(int32_t value);
    bool SetBool(bool value);
    bool SetUnsigned(uint32_t value);
    bool SetFloat(float value);
    bool SetNumber(double value);
    bool SetReference(int32_t variable);
    bool SetString(const char* text);
    bool SetText(const char* text);
    bool SetArray(ExprValue* elements, uint32_t count);

    // The value an operand stands for: the variable a reference names in the frame, or the
    // operand itself (no frame, or no such variable).
    const ExprValue& Resolved(const ExprContext* frame) const;
    ExprValue& Resolved(ExprContext* frame);

    int32_t ToInt() const;
    uint32_t ToUnsigned() const;
    float ToFloat() const;
    double ToDouble() const;
    bool IsTrue() const;
    uint32_t ToHash(const SequenceDataArea* area = nullptr) const;
    int32_t GetVariableNumber() const;
    int32_t ToInt(const ExprContext* frame) const { return Resolved(frame).ToInt(); }
    uint32_t ToUnsigned(const ExprContext* frame) const { return Resolved(frame).ToUnsigned(); }
    float ToFloat(const ExprContext* frame) const { return Resolved(frame).ToFloat(); }
    double ToDouble(const ExprContext* frame) const { return Resolved(frame).ToDouble(); }
    bool IsTrue(const ExprContext* frame) const { return Resolved(frame).IsTrue(); }
    uint32_t ToHash(const ExprContext* frame) const;

    // Pointer getters. Data-offset values need a data area (given, or the frame's program's);
    // without one, or out of its bounds, they give null. Each getter gives null for other kinds.
    const char* GetString(const SequenceDataArea* area = nullptr) const;
    const char* GetText(const SequenceDataArea* area = nullptr) const;
    void* GetPointer(const SequenceDataArea* area = nullptr) const;
    ExprValue* GetArray(const SequenceDataArea* area = nullptr) const;
    uint32_t GetArrayCount() const;
    ExprValue* GetElement(uint32_t index, const SequenceDataArea* area = nullptr) const;
    const char* GetString(const ExprContext* frame) const;
    const char* GetText(const ExprContext* frame) const;
    void* GetPointer(const ExprContext* frame) const;
    ExprValue* GetArray(const ExprContext* frame) const;
    uint32_t GetArrayCount(const ExprContext* frame) const { return Resolved(frame).GetArrayCount(); }
    ExprValue* GetElement(uint32_t index, const ExprContext* frame) const;

    // Copies. Owned memory comes from the frame's memory area.
    bool Assign(ExprContext* frame, const ExprValue* source);
    bool CopyToArea(uint8_t areaId, const ExprValue& source);
    bool CopyOwned(uint8_t areaId, const ExprValue& source);
    // Gives back area-copied memory of `areaId` (arrays element by element) and clears the value;
    // the frame does this for its argument slots when its memory goes back with the area.
    void ReleaseAreaCopy(uint8_t areaId);

    // Owned constructors; false (value none) on a null source or a failed allocation.
    bool MakeString(ExprContext* frame, const char* text, const char* second = nullptr);
    bool MakeText(ExprContext* frame, const char* text, const char* second = nullptr);
    bool MakeArray(ExprContext* frame, uint32_t count, const ExprValue* values = nullptr);
    bool MakeArrayDims(ExprContext* frame, const ExprValue* dimensions, uint32_t dimensionCount);

    // Variable writers: this value is an operand naming a variable of the frame. False, with
    // nothing changed, when it is not a reference or the variable does not exist.
    bool ClearVariable(ExprContext* frame) const;
    bool SetVariableBool(ExprContext* frame, bool value) const;
    bool SetVariableInt(ExprContext* frame, int32_t value) const;
    bool SetVariableUnsigned(ExprContext* frame, uint32_t value) const;
    bool SetVariableFloat(ExprContext* frame, float value) const;
    bool SetVariableNumber(ExprContext* frame, double value) const;
    bool SetVariableReference(ExprContext* frame, int32_t variable) const;
    bool MakeVariableString(ExprContext* frame, const char* text, const char* second = nullptr) const;
    bool MakeVariableText(ExprContext* frame, const char* text, const char* second = nullptr) const;
    bool MakeVariableArray(ExprContext* frame, uint32_t count, const ExprValue* values = nullptr) const;
    bool AssignVariable(ExprContext* frame, const ExprValue* source) const;

    // Data offsets and pointers. The checked Resolve refuses (false, value cleared) an offset
    // whose string or array does not lie inside the area.
    void Resolve(uint8_t* base);
    bool Resolve(const SequenceDataArea& area);
    bool MakeRelative(const uint8_t* base);

    bool Equals(const ExprValue& other) const;
    uint32_t PackedSize() const;
    static uint32_t PackedSize(const ExprValue* values, uint32_t count);
    static uint32_t PackedSize(const ExprValue* const* values, uint32_t count);
    uint32_t Format(char* buffer, uint32_t capacity, const ExprContext* frame = nullptr) const;

    // Operators on resolved operands; false (this value unchanged) for unaccepted kinds.
    bool Add(const ExprValue& left, const ExprValue& right);
    bool Sub(const ExprValue& left, const ExprValue& right);
    bool Mul(const ExprValue& left, const ExprValue& right);
    bool Div(const ExprValue& left, const ExprValue& right);
    bool Mod(const ExprValue& left, const ExprValue& right);
    bool And(const ExprValue& left, const ExprValue& right);
    bool Or(const ExprValue& left, const ExprValue& right);
    bool Xor(const ExprValue& left, const ExprValue& right);
    bool ShiftLeft(const ExprValue& left, const ExprValue& right);
    bool ShiftRight(const ExprValue& left, const ExprValue& right);
    bool Increment();
    bool Decrement();
    bool Equal(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
    bool NotEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
    bool GreaterEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
    bool LessEqual(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
    bool Greater(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
    bool Less(const ExprValue& left, const ExprValue& right, const ExprContext* frame);
};
static_assert(sizeof(ExprValue) == 16, "ExprValue is a 16-byte file record");
static_assert(alignof(ExprValue) == 8);

// The value a sequence passes to a script function, judged by the value's own kind: a text kind
// gives its text (null when it has none) as a script string; an integer, unsigned or float gives
// its integer conversion as a script integer; anything else (none, a reference) gives no value.
struct ScriptValue;
ScriptValue ExprValueToScriptValue(const ExprValue& value, const ExprContext* frame);

// The data area of the frame's program, or null without a frame or program.
const SequenceDataArea* GetFrameDataArea(const ExprContext* frame);
// The memory area for owned values made in the frame (0 without a frame).
uint8_t GetFrameAllocatorId(const ExprContext* frame);

}  // namespace varo
