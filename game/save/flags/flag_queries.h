// Flags by name: every function takes a pointer to the flag name's hash, finds the flag's record
// in its list of the flag tables ("MapFlagConfig" for the temporary map flags, "FlagConfig" for
// every other) and applies the index operation of the root's flag status. A missing root, table
// not ready, hash 0 or unknown name gives false, 0 or no change; indices past their set's limit
// are refused by the flag status. A bit write uses the low byte of `value` (non-zero sets); a byte
// write stores its low 8 bits.
#pragma once

#include <cstdint>

namespace vesk {

struct FLAG_INFO_PARAM;

// List numbers of the flag tables.
enum FlagList : uint8_t {
    kFlagListGlobalBit = 0,
    kFlagListTBox = 1,
    kFlagListGlobalByte = 6,
    kFlagListTempBit = 7,
    kFlagListTempByte = 8,
    kFlagListTempMapBit = 9,  // MapFlagConfig
    kFlagListTempMapByte = 10,  // MapFlagConfig
    kFlagListTempMissionBit = 11,
    kFlagListTempMissionByte = 12,
    kFlagListNew = 23,
    kFlagListInt = 25,
    kFlagListMapGimmick = 26,
    kFlagListSkill = 27,
    kFlagListMapDoor = 28,
    kFlagListLeafBook = 29,
    kFlagListEquipDev = 30,
    kFlagListArmyBattle = 31,
};

bool GetGlobalBitFlag(const uint32_t* hash);
void SetGlobalBitFlag(const uint32_t* hash, uint32_t value);
// Every bit from the first flag's index to the last flag's, both included; nothing when either is
// missing or the first lies above the last.
void SetGlobalBitFlagRange(const uint32_t* firstHash, const uint32_t* lastHash, uint32_t value);
uint8_t GetGlobalByteFlag(const uint32_t* hash);
void SetGlobalByteFlag(const uint32_t* hash, uint32_t value);
int32_t GetGlobalIntFlag(const uint32_t* hash);
void SetGlobalIntFlag(const uint32_t* hash, int32_t value);
uint8_t GetGlobalMapGimmickFlag(const uint32_t* hash);
void SetGlobalMapGimmickFlag(const uint32_t* hash, uint32_t value);

// Treasure boxes: a record names a group of `count` boxes from bit `index`. Box n is refused when
// n >= count or index + n (16-bit) reaches 3,072.
bool GetGlobalTBoxFlag(const uint32_t* groupHash, uint16_t box);
void SetGlobalTBoxFlag(const uint32_t* groupHash, uint16_t box, uint32_t value);
bool GetGlobalRepopTBoxFlag(const uint32_t* groupHash, uint16_t box);
void SetGlobalRepopTBoxFlag(const uint32_t* groupHash, uint16_t box, uint32_t value);

// One index for both skill sets; the setters only set.
bool GetGlobalSkillLearnFlag(const uint32_t* hash);
void SetGlobalSkillLearnFlag(const uint32_t* hash);
bool GetGlobalSkillNewFlag(const uint32_t* hash);
void SetGlobalSkillNewFlag(const uint32_t* hash);

// A door owns bit i and bit i + 1; the second bit is refused when i + 1 reaches 128.
bool GetMapDoorFlag(const uint32_t* hash);
void SetMapDoorFlag(const uint32_t* hash, uint32_t value);
bool GetMapDoorFlagSecondBit(const uint32_t* hash);
void SetMapDoorFlagSecondBit(const uint32_t* hash, uint32_t value);
void ClearMapLocalFlags();

bool GetGlobalLeafBookFlag(const uint32_t* hash);
void SetGlobalLeafBookFlag(const uint32_t* hash, uint32_t value);
bool GetGlobalEquipDevFlag(const uint32_t* hash);
void SetGlobalEquipDevFlag(const uint32_t* hash);  // sets only
bool GetGlobalNewFlag(const uint32_t* hash);
void SetGlobalNewFlag(const uint32_t* hash);  // sets only
bool GetGlobalArmyBattleFlag(const uint32_t* hash);
void SetGlobalArmyBattleFlag(const uint32_t* hash, uint32_t value);

bool GetTempBitFlag(const uint32_t* hash);
void SetTempBitFlag(const uint32_t* hash, uint32_t value);
uint8_t GetTempByteFlag(const uint32_t* hash);
void SetTempByteFlag(const uint32_t* hash, uint32_t value);
bool GetTempMapBitFlag(const uint32_t* hash);
void SetTempMapBitFlag(const uint32_t* hash, uint32_t value);
uint8_t GetTempMapByteFlag(const uint32_t* hash);
void SetTempMapByteFlag(const uint32_t* hash, uint32_t value);
bool GetTempMissionBitFlag(const uint32_t* hash);
void SetTempMissionBitFlag(const uint32_t* hash, uint32_t value);
uint8_t GetTempMissionByteFlag(const uint32_t* hash);
void SetTempMissionByteFlag(const uint32_t* hash, uint32_t value);
void ClearTempMissionFlags();

const FLAG_INFO_PARAM* FindFlagConfigRecord(uint8_t list, const uint32_t* hash);
const FLAG_INFO_PARAM* FindMapFlagConfigRecord(uint8_t list, const uint32_t* hash);

// Teleport spots whose global bit flag is set (the argument plays no part).
uint16_t CountTeleSpots(uint8_t unused);
// The funya jizo flags lie strictly between the global bit flags "flg_funya_jizo_start" and
// "flg_funya_jizo_end"; the indices are 0 when a marker is not found. Counts are 16-bit.
uint16_t GetFunyaJizoStartIndex();
uint16_t GetFunyaJizoEndIndex();
uint16_t CountFunyaJizoFlags();
uint16_t CountFlagsInRange();
bool AreAllFunyaJizoFlagsSet();

}  // namespace vesk
