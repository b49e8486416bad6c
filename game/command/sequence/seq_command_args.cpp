// The sequence command handlers' argument readers, result writers and out-argument stores.
#include "game/command/sequence/seq_command_args.h"

#include <cstring>

#include "engine/foundation/text/text_chars.h"

namespace vesk::seq_cmd {

namespace seq_args_detail {
// A single object with static lifetime, so the reference SeqArg returns for a missing argument
// stays valid after the call.
const varo::ExprValue kNone{};
}  // namespace seq_args_detail

const varo::ExprValue& SeqArg(const varo::ExprValue* args, uint32_t argc, uint32_t i,
                              const varo::ExprContext& frame) {
    // Null args counts as no arguments whatever argc says, and both tests must come before args[i]
    // is touched.
    if (args == nullptr || i >= argc) return seq_args_detail::kNone;
    return args[i].Resolved(&frame);
}

const char* ArgText(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).GetString(frame.GetDataArea());
}

uint32_t ArgHash(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).ToHash(frame.GetDataArea());
}

// Tests the raw argument instead of going through SeqArg, which would hand back the slot's value
// and hide that a reference was passed.
bool ArgIsReference(const varo::ExprValue* args, uint32_t argc, uint32_t i) {
    return args != nullptr && i < argc && args[i].m_kind == varo::kExprReference;
}

int32_t ResultInt(varo::ExprValue* result, int32_t value) {
    // A null result changes only the answer: whatever the handler did before calling this stays
    // done.
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    result->SetInt(value);
    return kSeqCommandDone;
}

int32_t ResultUInt(varo::ExprValue* result, uint32_t value) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    result->SetUnsigned(value);
    return kSeqCommandDone;
}

int32_t ResultFloat(varo::ExprValue* result, float value) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    result->SetFloat(value);
    return kSeqCommandDone;
}

int32_t ResultText(varo::ExprValue* result, varo::ExprContext& frame, const char* text) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    // The null test short-circuits, so MakeString is reached only with a real text; "" still goes
    // through, which GetTextCmd relies on for an unknown id.
    return text != nullptr && result->MakeString(&frame, text) ? kSeqCommandDone : kSeqCommandNotHandled;
}

bool StoreInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, int32_t value) {
    // ArgIsReference must stay on the left, since it also checks args and the range before args[i]
    // is read.
    return ArgIsReference(args, argc, i) && args[i].SetVariableInt(&frame, value);
}

bool StoreUInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, uint32_t value) {
    return ArgIsReference(args, argc, i) && args[i].SetVariableUnsigned(&frame, value);
}

bool StoreFloat(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, float value) {
    return ArgIsReference(args, argc, i) && args[i].SetVariableFloat(&frame, value);
}

bool StoreText(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame,
               const char* text) {
    // Null is stored as an empty text here, whereas ResultText refuses it.
    return ArgIsReference(args, argc, i) && args[i].MakeVariableString(&frame, text != nullptr ? text : "");
}

uint32_t CopyTextCut(char* out, uint32_t capacity, const char* text) {
    // With capacity 0, capacity - 1 below would wrap to a huge count.
    if (out == nullptr || capacity == 0) return 0;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // Two 3-byte characters with capacity 6: length 6 gives n = 5; bytes 5 and 4 are
    // continuations, byte 3 is a lead, so n ends at 3 and one whole character is kept.
    uint32_t n = length < capacity ? static_cast<uint32_t>(length) : capacity - 1;
    // A cut inside a character moves back to that character's lead byte.
    if (n < length)
        while (n > 0 && varo::IsUtf8Continuation(static_cast<uint8_t>(text[n]))) --n;
    // n is 0 for null text, and memcpy must not be given a null source even for zero bytes.
    if (n != 0) std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

}  // namespace vesk::seq_cmd
