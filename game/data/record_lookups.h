// Record and text lookups through the game-data root used by the play data: each answers null
// when the root, its table or the record is missing, or the id is 0.
#pragma once

#include <cstdint>

namespace vesk {

struct CHARA_PARAM_INFO;
struct CHARA_BASE_INFO;
struct QUEST_DATA_CFG;
struct TEXT_ENTRY;

// The system text of key (hash << 32 | variant << 24).
const TEXT_ENTRY* GetSystemText(uint32_t textHash, uint32_t variant);
// The text itself, or null.
const char* GetSystemTextString(uint32_t textHash);
const CHARA_PARAM_INFO* GetCharaParam(uint32_t paramId);
const CHARA_BASE_INFO* GetCharaBase(uint32_t charaId);
const QUEST_DATA_CFG* FindQuestRecord(uint32_t questId);
// The quest title text of key (title text id << 32), or null.
const char* GetQuestTitleText(uint32_t titleTextId);

}  // namespace vesk
