// By-value forms of the flag queries (game/data/flag_queries.h) for callers that hold a flag
// name hash as a value, named by the flag kind they reach: kind 29 the leaf book set, kind 27 the
// skill learned (A) and new (B) sets, kind 1 the treasure box arrays (A opened, B to refill),
// kind 11 and 12 the army mission bits and bytes. An element outside an array flag reads as
// unset and is not written. Tables that are not loaded, hash 0 and unknown names give 0 or no
// change. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

bool GetKind29Flag(uint32_t id);
void SetKind29Flag(uint32_t id, uint32_t value);
bool GetMapDoorSecondFlag(uint32_t id);
bool GetMapDoorFlagOf(uint32_t id);
void SetMapDoorSecondFlagOf(uint32_t id, uint32_t value);
void SetMapDoorFlagOf(uint32_t id, uint32_t value);
bool GetKind27FlagA(uint32_t id);
bool GetKind27FlagB(uint32_t id);
bool GetArrayFlagA(uint32_t id, uint16_t element);
bool GetArrayFlagB(uint32_t id, uint16_t element);
void SetArrayFlagA(uint32_t id, uint16_t element);  // sets only
void SetArrayFlagB(uint32_t id, uint16_t element, uint32_t value);
uint8_t GetKind12Flag(uint32_t id);
void SetKind12Flag(uint32_t id, uint32_t value);
bool GetKind11Flag(uint32_t id);
void SetKind11Flag(uint32_t id, uint32_t value);
uint8_t GetGlobalMapGimmickFlagOf(uint32_t id);
void SetGlobalMapGimmickFlagOf(uint32_t id, uint32_t value);
void SetGlobalBitFlagRange(uint32_t firstId, uint32_t lastId, uint32_t value);

// Whether "FlagConfig" is loaded and holds a global bit flag of that name (hash 0: false).
bool IsGlobalFlagDefined(uint32_t id);
// The name hash of the technique open flag 0-2 ("flg_dodiv_00_open" ..); 0 for other indexes.
void GetDodivOpenFlagName(uint32_t& outNameHash, uint32_t index);

}  // namespace vesk
