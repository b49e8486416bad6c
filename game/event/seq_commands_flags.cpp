// Sequence command handlers: flags and random numbers.
// Each answers "not handled" until its subsystem fills it in here.
#include "game/event/seq_command_handlers.h"

namespace vesk::seq_cmd {

// Gives the flag and random number commands one common answer, kSeqCommandNotHandled. The setters
// store nothing and the getters leave the result slot unwritten, so a set followed by the matching
// get does not bring a value back. The global, temporary, map and mission families differ here in
// name only: they have the same signature, the same body and no storage behind them in these
// handlers.
int32_t SetGlobalBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// A caller must tell this status from a cleared flag: no 0 is written to the result, so the slot
// may still hold an older value.
int32_t GetGlobalBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// The range bounds are not read, so an empty or reversed range is treated like any other.
int32_t SetGlobalBitFlagRange(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// No value is cut down to a byte here; an argument of 300, for example, is neither stored nor
// reduced.
int32_t SetGlobalByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetGlobalByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetTempBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Has its own entry point beside GetGlobalBitFlag, so the scope of a flag is chosen by the command
// called and not by an argument read here.
int32_t GetTempBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetTempByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTempByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGlobalIntFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Writes no default for a flag that was never set; the status is the whole answer.
int32_t GetGlobalIntFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Keeps no data tied to a map, so this handler has nothing to clear when the map changes.
int32_t SetTempMapBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTempMapBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetTempMapByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTempMapByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetTempMissionBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTempMissionBitFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetTempMissionByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetTempMissionByteFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t SetGlobalMapGimmickFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
int32_t GetGlobalMapGimmickFlag(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Draws from no generator, so calling it does not advance any random sequence, and the result slot
// receives no number.
int32_t RandomFloat(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}
// Bounds are not examined, so equal or swapped limits cannot cause a division by zero or an
// endless loop here.
int32_t RandomInt(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    return kSeqCommandNotHandled;
}

}  // namespace vesk::seq_cmd
