// Lookups over the root's tables.
#include "game/data/record_lookups.h"

#include "game/data/game_data_root.h"
#include "game/data/kingdom_tables.h"
#include "game/data/random_dungeon_env_config.h"
#include "game/data/text_queries.h"

namespace vesk {
namespace record_lookup_detail {

template <class T>
const T* Table(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<T>(slot) : nullptr;
}

const char* FindText(GameDataSlot slot, uint32_t idHash) {
    const varo::CResText* table = Table<varo::CResText>(slot);
    return table != nullptr && idHash != 0 ? table->FindText(idHash, 0) : nullptr;
}

}  // namespace record_lookup_detail

const char* GetSystemTextString(uint32_t textHash) {
    return TextOf(GetSystemTextById(textHash, 0));
}

const CHARA_PARAM_INFO* GetCharaParam(uint32_t paramId) {
    const GDSCharaParam* table = record_lookup_detail::Table<GDSCharaParam>(GameDataSlot::CharaParam);
    return table != nullptr ? table->FindById(paramId) : nullptr;
}

const CHARA_BASE_INFO* GetCharaBase(uint32_t charaId) {
    const GDSCharaBase* table = record_lookup_detail::Table<GDSCharaBase>(GameDataSlot::CharaBase);
    return table != nullptr ? table->FindById(charaId) : nullptr;
}

const varo::NounInfoRecord* GetCharaBaseName(const uint32_t& charaId) {
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    return base != nullptr ? base->nameText : nullptr;
}

const varo::NounInfoRecord* GetCharaNameOfParam(const uint32_t& paramId) {
    const CHARA_PARAM_INFO* param = GetCharaParam(paramId);
    return param != nullptr ? GetCharaBaseName(param->charaBaseId) : nullptr;
}

const QuestDataRecord* FindQuestRecord(uint32_t questId) {
    const GDSQuestConfig* table = record_lookup_detail::Table<GDSQuestConfig>(GameDataSlot::QuestConfig);
    return table != nullptr ? table->FindQuestRecord(questId) : nullptr;
}

const char* GetQuestTitleText(uint32_t titleTextId) {
    return record_lookup_detail::FindText(GameDataSlot::QuestTitleText, titleTextId);
}

const GDSFlagConfig* GetFlagConfig() {
    return record_lookup_detail::Table<GDSFlagConfig>(GameDataSlot::FlagConfig);
}

const GDSFlagConfig* GetMapFlagConfig() {
    return record_lookup_detail::Table<GDSFlagConfig>(GameDataSlot::MapFlagConfig);
}

const GDSTeleSpot* GetTeleSpotTable() {
    return record_lookup_detail::Table<GDSTeleSpot>(GameDataSlot::TeleSpot);
}

const CookListRecord* FindCookListRecord(uint32_t id) {
    const GDSCookDevConfig* cook = record_lookup_detail::Table<GDSCookDevConfig>(GameDataSlot::CookDevConfig);
    return cook != nullptr && id != 0 ? FindTableRecord(*cook, cook->m_list, id) : nullptr;
}

const RandomDungeonDangerRecord* FindRandomDungeonValueRecord(uint8_t key) {
    const auto* env = record_lookup_detail::Table<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    return env != nullptr && env->IsLoaded() ? FindRecordById(env->m_dangerLevels, key) : nullptr;
}

}  // namespace vesk
