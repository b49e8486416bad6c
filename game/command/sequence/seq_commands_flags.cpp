// Built sequence command handlers: the named flags and the random numbers. A flag command names
// its flag by name or hash (argument 0) and answers "not handled" without it; an unknown name or
// a flag table that is not ready makes a set change nothing (it still answers 1) and a get give 0.
// Bit flags store the truth of their value, byte flags its low 8 bits, the integer flag its
// integer; the global bit flag is set when no value is given, every other set clears.
#include <cmath>

#include "engine/runtime/random_channels.h"
#include "game/save/flags/flag_queries.h"
#include "game/command/sequence/seq_command_args.h"

namespace vesk::seq_cmd {

namespace seq_flags_detail {

using SetFlagFn = void (*)(const uint32_t*, uint32_t);

int32_t SetBit(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc,
               SetFlagFn set, bool missing) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    const bool value = argc > 1 ? ArgBool(args, argc, 1, frame) : missing;
    set(&flag, value ? 1 : 0);
    return ResultInt(result, 1);
}

int32_t SetByte(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc,
                SetFlagFn set) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    set(&flag, argc > 1 ? ArgUInt(args, argc, 1, frame) & 0xFFu : 0);
    return ResultInt(result, 1);
}

int32_t GetBit(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc,
               bool (*get)(const uint32_t*)) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    return ResultInt(result, get(&flag) ? 1 : 0);
}

int32_t GetByte(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc,
                uint8_t (*get)(const uint32_t*)) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    return ResultUInt(result, get(&flag));
}

}  // namespace seq_flags_detail

using namespace seq_flags_detail;

// 10500 (name, [value = true]).
int32_t SetGlobalBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    return SetBit(result, frame, args, argc, &vesk::SetGlobalBitFlag, true);
}
int32_t GetGlobalBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    return GetBit(result, frame, args, argc, &vesk::GetGlobalBitFlag);
}
// 10502 (first name, last name, [value = false]): every bit between the two flags' indices.
int32_t SetGlobalBitFlagRange(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const uint32_t first = ArgHash(args, argc, 0, frame);
    const uint32_t last = ArgHash(args, argc, 1, frame);
    vesk::SetGlobalBitFlagRange(&first, &last, argc > 2 && ArgBool(args, argc, 2, frame) ? 1 : 0);
    return ResultInt(result, 1);
}
int32_t SetGlobalByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    return SetByte(result, frame, args, argc, &vesk::SetGlobalByteFlag);
}
int32_t GetGlobalByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    return GetByte(result, frame, args, argc, &vesk::GetGlobalByteFlag);
}
int32_t SetTempBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t argc) {
    return SetBit(result, frame, args, argc, &vesk::SetTempBitFlag, false);
}
int32_t GetTempBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                       uint32_t argc) {
    return GetBit(result, frame, args, argc, &vesk::GetTempBitFlag);
}
int32_t SetTempByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t argc) {
    return SetByte(result, frame, args, argc, &vesk::SetTempByteFlag);
}
int32_t GetTempByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                        uint32_t argc) {
    return GetByte(result, frame, args, argc, &vesk::GetTempByteFlag);
}
// 10509 (name, value): both needed.
int32_t SetGlobalIntFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    vesk::SetGlobalIntFlag(&flag, ArgInt(args, argc, 1, frame));
    return ResultInt(result, 1);
}
int32_t GetGlobalIntFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                         uint32_t argc) {
    if (argc == 0) return kSeqCommandNotHandled;
    const uint32_t flag = ArgHash(args, argc, 0, frame);
    return ResultInt(result, vesk::GetGlobalIntFlag(&flag));
}
int32_t SetTempMapBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    return SetBit(result, frame, args, argc, &vesk::SetTempMapBitFlag, false);
}
int32_t GetTempMapBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t argc) {
    return GetBit(result, frame, args, argc, &vesk::GetTempMapBitFlag);
}
int32_t SetTempMapByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t argc) {
    return SetByte(result, frame, args, argc, &vesk::SetTempMapByteFlag);
}
int32_t GetTempMapByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t argc) {
    return GetByte(result, frame, args, argc, &vesk::GetTempMapByteFlag);
}
int32_t SetTempMissionBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t argc) {
    return SetBit(result, frame, args, argc, &vesk::SetTempMissionBitFlag, false);
}
int32_t GetTempMissionBitFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t argc) {
    return GetBit(result, frame, args, argc, &vesk::GetTempMissionBitFlag);
}
int32_t SetTempMissionByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t argc) {
    return SetByte(result, frame, args, argc, &vesk::SetTempMissionByteFlag);
}
int32_t GetTempMissionByteFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t argc) {
    return GetByte(result, frame, args, argc, &vesk::GetTempMissionByteFlag);
}
int32_t SetGlobalMapGimmickFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t argc) {
    return SetByte(result, frame, args, argc, &vesk::SetGlobalMapGimmickFlag);
}
int32_t GetGlobalMapGimmickFlag(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t argc) {
    return GetByte(result, frame, args, argc, &vesk::GetGlobalMapGimmickFlag);
}

// 10550: the next word of random channel 0 times 2^-32, in [0, 1). Words so near 2^32 that the
// float rounds to 1.0 give the largest float below 1.
int32_t RandomFloat(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    const uint32_t word = varo::NextInt(0, 0);
    float value = static_cast<float>(static_cast<double>(word) * 0x1p-32);
    if (value >= 1.0f) value = std::nextafter(1.0f, 0.0f);
    return ResultFloat(result, value);
}

// 10551 (min, max): min + a uniform draw of 0..max - min from random channel 0 when min < max,
// else min without a draw. The span is taken in 64 bits: the whole 32-bit range draws a raw word.
int32_t RandomInt(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args, uint32_t argc) {
    if (argc < 2) return kSeqCommandNotHandled;
    const int32_t low = ArgInt(args, argc, 0, frame);
    const int32_t high = ArgInt(args, argc, 1, frame);
    if (low >= high) return ResultInt(result, low);
    const uint64_t span = static_cast<uint64_t>(int64_t{high} - low) + 1u;
    const uint32_t draw = varo::NextInt(0, span >= (uint64_t{1} << 32) ? 0u : static_cast<uint32_t>(span));
    return ResultInt(result, static_cast<int32_t>(static_cast<uint32_t>(low) + draw));
}

}  // namespace vesk::seq_cmd
