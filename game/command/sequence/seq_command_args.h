// The calling convention every numbered sequence command handler follows: argument i is read
// after a reference is replaced by the slot it names (a reference to no slot reads as itself:
// 0, no text, true when its slot number is not negative), an argument past the count reads as
// none (0, false, no text), the result is cleared and written once, and an out-argument is a
// reference that receives a value (an argument that is no reference, or names no slot, receives
// nothing). A handler that finds fewer arguments than it needs answers "not handled" at once,
// which leaves the result empty. Conversions are the sequence value's own (ExprValue).
#pragma once

#include <cstdint>

#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_value.h"
#include "game/command/sequence/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Argument i as it is used: the slot a reference names, the argument itself, or a none value
// past the count.
const varo::ExprValue& SeqArg(const varo::ExprValue* args, uint32_t argc, uint32_t i,
                              const varo::ExprContext& frame);

inline int32_t ArgInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).ToInt();
}
inline uint32_t ArgUInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).ToUnsigned();
}
inline float ArgFloat(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).ToFloat();
}
inline bool ArgBool(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame) {
    return SeqArg(args, argc, i, frame).IsTrue();
}
// The text of a text argument (pool text resolved in the running program), or null for none or
// any other kind of value.
const char* ArgText(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame);
// A name given as text (its name hash, 0 for none or empty text) or as the hash itself (a float
// truncated); 0 for anything else.
uint32_t ArgHash(const varo::ExprValue* args, uint32_t argc, uint32_t i, const varo::ExprContext& frame);
// Whether argument i is a reference (whatever it names).
bool ArgIsReference(const varo::ExprValue* args, uint32_t argc, uint32_t i);

// Result writers: the result cleared, then one value; each answers that the result stands.
int32_t ResultInt(varo::ExprValue* result, int32_t value);
int32_t ResultUInt(varo::ExprValue* result, uint32_t value);
int32_t ResultFloat(varo::ExprValue* result, float value);
// An owned copy of the text (memory of the frame's area); "not handled" (result empty) when there
// is no text or no memory.
int32_t ResultText(varo::ExprValue* result, varo::ExprContext& frame, const char* text);

// Out-arguments: the value stored into the slot argument i names; false when it names none.
bool StoreInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, int32_t value);
bool StoreUInt(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, uint32_t value);
bool StoreFloat(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame, float value);
// An owned copy of the text (an empty text for null).
bool StoreText(const varo::ExprValue* args, uint32_t argc, uint32_t i, varo::ExprContext& frame,
               const char* text);

// Copies `text` into `out` (capacity bytes, always terminated) cut to at most capacity - 1 bytes,
// never inside a UTF-8 character (a character that does not fit whole is left out, so Japanese
// text never ends in a broken byte). Null text gives an empty string. The bytes written.
uint32_t CopyTextCut(char* out, uint32_t capacity, const char* text);

}  // namespace vesk::seq_cmd
