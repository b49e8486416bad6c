// What the save and load menu shows of a slot, and the texts a save writes beside its file. A
// slot's file is read block by block into a temporary set of fresh parts (play data, flags, phase,
// characters, party) taken from memory area 3, condensed into a SaveSlotSummary, then freed. A
// file whose play data block does not load is reported as broken, never shown as a good row.
#pragma once

#include <cstdint>

#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_status.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"

namespace vesk {

inline constexpr uint8_t kSummaryAreaId = 3;
inline constexpr uint32_t kSaveFileBlockCount = 11;

struct SaveSummaryParts {
    explicit SaveSummaryParts(uint8_t areaId) : phase(areaId) { charas.SetupLists(areaId); }
    ~SaveSummaryParts() { charas.ReleaseLists(); }
    // The member of a block type (1, 2, 3, 5, 6), null for the others.
    CGDDSerialize* GetSummaryPart(uint32_t typeId);

    CGDDPlayData playData;
    CGDDFlagStatus flags;
    CGDDPhaseStatus phase;
    CGDDCharaStatus charas;
    CGDDPartyStatus party;
};

struct SaveSlotSummary {
    uint8_t menuData[4];  // the menu's own: slot kind and state
    uint8_t saveMode;
    uint8_t cleared;  // "flg_game_clear_01" set
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint16_t playHours;
    uint8_t playMinutes;
    uint8_t playSeconds;
    uint8_t chapter;
    uint8_t fieldType;
    uint32_t storyQuestId;
    uint32_t mapId;
    uint32_t envId;
    uint16_t releaseAppVersion;
    uint16_t minorAppVersion;
    int16_t majorVersion;
    int16_t minorVersion;
    uint32_t memberIds[7];  // the party members' character ids, in party order
    uint16_t memberLevels[7];
};

// Reads up to 11 blocks of `data` into fresh summary parts and fills `summary`. `used` is the
// bytes of the blocks walked. False when the memory cannot be had or the play data block (the
// first part of every save) did not load.
bool ReadSaveSlotSummary(const void* data, uint32_t length, uint32_t& used, SaveSlotSummary* summary);
// False only for a null summary.
bool FillSaveSlotSummary(const SaveSummaryParts* parts, SaveSlotSummary* summary);

// The caption of a game save: "sysmes_save_manualsave" with VALUE1 the slot number + 1 ("%02d"),
// or "sysmes_save_autosave" (VALUE1 empty) for a slot below 0. False (and empty) without the text.
bool MakeSaveCaption(char* destination, uint32_t size, int32_t slot);

// The three texts that describe a slot when it is written; one set, rewritten by each save.
struct SaveSlotTexts {
    char caption[256];
    char subcaption[256];
    char detail[256];
};
// The texts of a game save from the live parts of the root: the caption above; the chapter (or
// cleared) text and the story quest's title; the area name and the play time.
const SaveSlotTexts& MakeGameSaveTexts(int32_t slot);
// The texts of the system save: "sysmes_txt_system_save", nothing else.
const SaveSlotTexts& MakeSystemSaveTexts();

}  // namespace vesk
