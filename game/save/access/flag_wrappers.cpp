// By-value flag queries: each forwards to the flag query of its kind.
#include "game/save/access/flag_wrappers.h"

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"

namespace vesk {

// Lets callers that hold a flag id by value use the flag queries that take it by pointer. Each
// wrapper passes the address of its own parameter, which is valid only until the call returns, and
// keeps no state. The last two functions differ: one checks that a flag is defined, the other
// supplies flag name hashes.
bool GetKind29Flag(uint32_t id) {
    return GetGlobalLeafBookFlag(&id);
}
void SetKind29Flag(uint32_t id, uint32_t value) {
    SetGlobalLeafBookFlag(&id, value);
}
bool GetMapDoorSecondFlag(uint32_t id) {
    return GetMapDoorFlagSecondBit(&id);
}
bool GetMapDoorFlagOf(uint32_t id) {
    return GetMapDoorFlag(&id);
}
void SetMapDoorSecondFlagOf(uint32_t id, uint32_t value) {
    SetMapDoorFlagSecondBit(&id, value);
}
void SetMapDoorFlagOf(uint32_t id, uint32_t value) {
    SetMapDoorFlag(&id, value);
}
bool GetKind27FlagA(uint32_t id) {
    return GetGlobalSkillLearnFlag(&id);
}
bool GetKind27FlagB(uint32_t id) {
    return GetGlobalSkillNewFlag(&id);
}
bool GetArrayFlagA(uint32_t id, uint16_t element) {
    return GetGlobalTBoxFlag(&id, element);
}
bool GetArrayFlagB(uint32_t id, uint16_t element) {
    return GetGlobalRepopTBoxFlag(&id, element);
}
// Passes a fixed 1, so an element cannot be cleared through this wrapper, unlike its B
// counterpart.
void SetArrayFlagA(uint32_t id, uint16_t element) {
    SetGlobalTBoxFlag(&id, element, 1);
}
void SetArrayFlagB(uint32_t id, uint16_t element, uint32_t value) {
    SetGlobalRepopTBoxFlag(&id, element, value);
}
// Returns the whole stored byte, where the kind 11 form below gives only set or unset.
uint8_t GetKind12Flag(uint32_t id) {
    return GetTempMissionByteFlag(&id);
}
void SetKind12Flag(uint32_t id, uint32_t value) {
    SetTempMissionByteFlag(&id, value);
}
bool GetKind11Flag(uint32_t id) {
    return GetTempMissionBitFlag(&id);
}
void SetKind11Flag(uint32_t id, uint32_t value) {
    SetTempMissionBitFlag(&id, value);
}
uint8_t GetGlobalMapGimmickFlagOf(uint32_t id) {
    return GetGlobalMapGimmickFlag(&id);
}
void SetGlobalMapGimmickFlagOf(uint32_t id, uint32_t value) {
    SetGlobalMapGimmickFlag(&id, value);
}
void SetGlobalBitFlagRange(uint32_t firstId, uint32_t lastId, uint32_t value) {
    // The pointers select the overload that does the work; passing the ids by value would make
    // this function call itself without end.
    SetGlobalBitFlagRange(&firstId, &lastId, value);
}

// Tells an unknown name from a flag that is merely unset, since both read as 0 through the
// getters.
bool IsGlobalFlagDefined(uint32_t id) {
    return id != 0 && FindFlagConfigRecord(kFlagListGlobalBit, &id) != nullptr;
}

void GetDodivOpenFlagName(uint32_t& outNameHash, uint32_t index) {
    using varo::operator""_h;
    static constexpr uint32_t kNames[3] = {"flg_dodiv_00_open"_h, "flg_dodiv_01_open"_h, "flg_dodiv_02_open"_h};
    // The output is written for every index, so an old hash never survives: index 1 gives the hash
    // of "flg_dodiv_01_open" and index 3 gives 0.
    outNameHash = index < 3 ? kNames[index] : 0;
}

}  // namespace vesk
