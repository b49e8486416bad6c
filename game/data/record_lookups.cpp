// Lookups over the root's tables.
#include "game/data/record_lookups.h"

#include "game/data/chara_param.h"
#include "game/data/game_data_root.h"
#include "game/data/quest_config.h"
#include "game/data/text_table.h"

namespace vesk {

const TEXT_ENTRY* GetSystemText(uint32_t textHash, uint32_t variant) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || root->systemText == nullptr || textHash == 0) return nullptr;
    return root->systemText->FindTextEntry(uint64_t{textHash} << 32 | uint64_t{variant & 0xFFu} << 24);
}

const char* GetSystemTextString(uint32_t textHash) {
    const TEXT_ENTRY* entry = GetSystemText(textHash, 0);
    return entry != nullptr ? entry->text : nullptr;
}

const CHARA_PARAM_INFO* GetCharaParam(uint32_t paramId) {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr && root->charaParam != nullptr ? root->charaParam->FindById(paramId) : nullptr;
}

const CHARA_BASE_INFO* GetCharaBase(uint32_t charaId) {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr && root->charaBase != nullptr ? root->charaBase->FindById(charaId) : nullptr;
}

const QUEST_DATA_CFG* FindQuestRecord(uint32_t questId) {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr && root->questConfig != nullptr ? root->questConfig->FindById(questId) : nullptr;
}

const char* GetQuestTitleText(uint32_t titleTextId) {
    const GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || root->questTitleText == nullptr || titleTextId == 0) return nullptr;
    const TEXT_ENTRY* entry = root->questTitleText->FindTextEntry(uint64_t{titleTextId} << 32);
    return entry != nullptr ? entry->text : nullptr;
}

}  // namespace vesk
