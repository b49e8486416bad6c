// The battle AI configuration list and its world-service record (see btl_ai_config_list.h).
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/fighters/btl_keyed_records.h"

#include "engine/file/class_path_resources.h"
#include "engine/file/file_access.h"
#include "engine/file/file_load_request.h"
#include "engine/foundation/hash.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/battle/battle_ai_request.h"
#include "game/battle/enemies/enemy_generate_data.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/battle/encount_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/party/party_status.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace btl_ai_config_list_detail {

// The AI names whose file was found missing or empty, so that each is named once however many
// characters ask for it (the oldest is forgotten past the capacity).
constexpr uint32_t kMissingAiNameCapacity = 16;
uint32_t g_missingAiNames[kMissingAiNameCapacity] = {};
uint32_t g_missingAiNext = 0;

bool NoteMissingAiName(uint32_t key) {
    for (const uint32_t noted : g_missingAiNames) {
        if (noted == key) return false;
    }
    g_missingAiNames[g_missingAiNext] = key;
    g_missingAiNext = (g_missingAiNext + 1) % kMissingAiNameCapacity;
    return true;
}

BtlAiConfigList* g_published = nullptr;
BtlAiConfigList g_list;

const GDSCharaParam* CharaParamTable() {
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSCharaParam>(GameDataSlot::CharaParam) : nullptr;
}

// Game system 36.
bool AiListMade() {
    if (!g_list.IsCreated() && !g_list.Create()) return false;
    g_published = &g_list;
    return true;
}
void AiListReset() {
    if (g_published != nullptr) g_published->Clear();
}
void AiListReleased() {
    g_list.Destroy();
    g_published = nullptr;
}
const GAME_SYSTEM_HOOKS kBtlAiList{36, "battle AI data list", &AiListMade, &AiListReset, &AiListReleased};
const CGameSystemRegistrar g_btlAiListRegistrar(kBtlAiList);

}  // namespace btl_ai_config_list_detail

using namespace btl_ai_config_list_detail;

const AiFileNameRecord* GetAiNameEntry(const CHARA_PARAM_INFO* param) {
    const GDSCharaParam* table = CharaParamTable();
    return param != nullptr && table != nullptr ? table->GetCharaAiFileName(*param) : nullptr;
}

const char* GetAiNameOfParam(const CHARA_PARAM_INFO* param) {
    const AiFileNameRecord* entry = GetAiNameEntry(param);
    return entry != nullptr ? entry->fileName : nullptr;
}

uint32_t GetAiKeyOfParam(const CHARA_PARAM_INFO* param) {
    const AiFileNameRecord* entry = GetAiNameEntry(param);
    return entry != nullptr ? entry->nameHash : 0;
}

bool BtlAiConfigList::Create() {
    return m_list.Create(kListArea, kCapacity, true);
}

void BtlAiConfigList::Destroy() {
    Clear();
    m_list.Release();
}

bool BtlAiConfigList::FreeEntryTable(VS_BTL_AI_DATA& entry) {
    if (entry.table == nullptr) return true;
    // A table whose file is still being read is written by the read's completion: it is
    // freed by a later clear, once the read has ended.
    if (!ReleaseCharaBattleAI(entry.table)) return false;
    entry.table = nullptr;
    return true;
}

void BtlAiConfigList::Clear() {
    if (!m_list.IsCreated()) return;
    uint32_t keys[kCapacity];
    uint32_t count = 0;
    for (VS_BTL_AI_DATA& entry : m_list) {
        entry.refCount = 0;
        if (FreeEntryTable(entry) && count < kCapacity) keys[count++] = entry.key;
    }
    for (uint32_t i = 0; i < count; ++i) m_list.RemoveByKey(keys[i]);
    // The references the map held went with the counts.
    m_mapKeyCount = 0;
}

bool BtlAiConfigList::Load(const CHARA_PARAM_INFO* param) {
    return LoadByName(GetAiNameOfParam(param));
}

bool BtlAiConfigList::LoadByName(const char* name) {
    if (!m_list.IsCreated() || name == nullptr || name[0] == '\0') return false;
    const uint32_t key = varo::CalcNameHash(name);
    if (VS_BTL_AI_DATA* entry = FindBtlKeyedRecord(m_list, key)) {
        ++entry->refCount;
        return true;
    }
    char path[varo::kFileRequestPathCapacity];
    if (!BuildCharaBattleAIPath(path, sizeof(path), name)) return false;
    if (!varo::FileExists(path) || varo::GetFileSize(path) == 0) {
        // The character fights on the common AI alone; named once per name, not per character.
        if (NoteMissingAiName(key)) varo::ReportAbsentDataFile(path, "the character fights without its own battle AI");
        return false;
    }
    // A full list still answers true: the character goes without a table of its own.
    if (m_list.GetCount() >= kCapacity) return true;
    GDSBattleAI* table = RequestCharaBattleAI(name);
    if (table == nullptr) return false;
    VS_BTL_AI_DATA entry;
    entry.key = key;
    entry.allocatorId = kCharaBattleAIArea;
    entry.table = table;
    entry.refCount = 1;
    AddBtlKeyedRecord(m_list, entry);  // room was checked above
    return true;
}

uint32_t BtlAiConfigList::Acquire(const CHARA_PARAM_INFO* param) {
    return AcquireByName(GetAiNameOfParam(param));
}

uint32_t BtlAiConfigList::AcquireByName(const char* name) {
    // A full list answers true without a reference: giving back a key that was never taken
    // would drop another character's table.
    if (!LoadByName(name)) return 0;
    const uint32_t key = varo::CalcNameHash(name);
    return Contains(key) ? key : 0;
}

bool BtlAiConfigList::LoadAll(const uint32_t* paramIds, uint32_t count) {
    for (uint32_t i = 0; paramIds != nullptr && i < count; ++i) {
        if (const CHARA_PARAM_INFO* param = GetCharaParam(paramIds[i])) Load(param);
    }
    return true;
}

void BtlAiConfigList::HoldMapAiNames(const uint32_t* paramIds, uint32_t count) {
    if (!m_list.IsCreated()) return;
    uint32_t previous[kCapacity];
    const uint32_t previousCount = m_mapKeyCount;
    for (uint32_t i = 0; i < previousCount; ++i) previous[i] = m_mapKeys[i];
    bool carried[kCapacity] = {};
    // Names already looked up this time (with or without a reference), so that each name is
    // asked for once however many records share it.
    uint32_t seen[kCapacity];
    uint32_t seenCount = 0;
    m_mapKeyCount = 0;
    for (uint32_t i = 0; paramIds != nullptr && i < count; ++i) {
        const CHARA_PARAM_INFO* param = GetCharaParam(paramIds[i]);
        const uint32_t key = GetAiKeyOfParam(param);
        if (key == 0) continue;
        bool known = false;
        for (uint32_t k = 0; k < seenCount && !known; ++k) known = seen[k] == key;
        if (known) continue;
        if (seenCount < kCapacity) seen[seenCount++] = key;
        // The last map's reference carries over: no second reference, no second read.
        bool kept = false;
        for (uint32_t k = 0; k < previousCount && !kept; ++k) {
            if (previous[k] == key && !carried[k] && Contains(key)) kept = carried[k] = true;
        }
        const uint32_t held = kept ? key : Acquire(param);
        if (held != 0 && m_mapKeyCount < kCapacity) m_mapKeys[m_mapKeyCount++] = held;
        else if (held != 0) Release(held);  // more names than the list takes: none is kept unheld
    }
    for (uint32_t k = 0; k < previousCount; ++k) {
        if (!carried[k]) Release(previous[k]);
    }
}

bool BtlAiConfigList::IsAllLoaded() const {
    for (const VS_BTL_AI_DATA& entry : m_list) {
        if (IsCharaBattleAIPending(entry.table)) return false;
    }
    return true;
}

void BtlAiConfigList::Release(uint32_t key) {
    VS_BTL_AI_DATA* entry = FindBtlKeyedRecord(m_list, key);
    if (entry == nullptr) return;
    if (entry->refCount > 0) --entry->refCount;
    if (entry->refCount == 0 && FreeEntryTable(*entry)) m_list.RemoveByKey(key);
}

void BtlAiConfigList::ReleaseByParam(uint32_t paramId) {
    const uint32_t key = GetAiKeyOfParam(GetCharaParam(paramId));
    if (key != 0) Release(key);
}

const VS_BTL_AI_DATA* BtlAiConfigList::Find(uint32_t key) const {
    return FindBtlKeyedRecord(m_list, key);
}

const VS_BTL_AI_DATA* BtlAiConfigList::FindByParam(uint32_t paramId) const {
    const uint32_t key = GetAiKeyOfParam(GetCharaParam(paramId));
    return key != 0 ? Find(key) : nullptr;
}

uint64_t BtlAiConfigList::HandleOf(uint32_t paramId) const {
    const VS_BTL_AI_DATA* entry = FindByParam(paramId);
    if (entry == nullptr) return 0;
    const uint64_t slot = static_cast<uint64_t>(entry - m_list.GetElementAt(0));
    return slot << 32 | entry->key;
}

const VS_BTL_AI_DATA* BtlAiConfigList::Get(uint64_t handle) const {
    const VS_BTL_AI_DATA* entry = m_list.GetElementAt(static_cast<uint16_t>(handle >> 32));
    const uint32_t key = static_cast<uint32_t>(handle);
    return entry != nullptr && key != 0 && entry->key == key && m_list.FindByKey(key) == entry ? entry : nullptr;
}

BtlAiConfigList* GetBtlAiConfigList() {
    return g_published;
}

bool LoadBtlAiConfig(const CHARA_PARAM_INFO* param) {
    return g_published != nullptr && g_published->Load(param);
}

uint32_t CollectPartyParamIds(uint32_t* out, uint32_t capacity) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || out == nullptr) return 0;
    uint32_t count = 0;
    for (const PARTY_CHARA_INFO_P& member : data->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        const CHARA_PARAM_INFO* param = member.charaHdl ? GetCharaStatusParam(member.charaHdl) : nullptr;
        if (param != nullptr && count < capacity) out[count++] = param->paramId;
    }
    return count;
}

uint32_t CollectMapEnemyParamIds(uint32_t* out, uint32_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    uint32_t count = 0;
    auto add = [&](const EncountRecord& encount) {
        for (uint32_t m = 0; m < encount.memberCount && encount.members != nullptr; ++m) {
            const uint32_t id = static_cast<uint32_t>(encount.members[m].charaParamId);
            if (id == 0) continue;
            bool known = false;
            for (uint32_t k = 0; k < count && !known; ++k) known = out[k] == id;
            if (!known && count < capacity) out[count++] = id;
        }
    };
    const GDSEncountConfig* encounts[2] = {LoadedGameTable<GDSEncountConfig>(GameDataSlot::EncountConfig),
                                           LoadedGameTable<GDSEncountConfig>(GameDataSlot::EncountConfigCommon)};
    for (GameDataSlot slot : {GameDataSlot::EnemyPlacementConfig, GameDataSlot::EnemyPlacementConfigCommon}) {
        const auto* placements = LoadedGameTable<GDSEnemyPlacementConfig>(slot);
        for (uint32_t r = 0; placements != nullptr && r < placements->m_configs.GetCount(); ++r) {
            const EnemyPlacementRecord& record = placements->m_configs.Data()[r];
            // A placement whose condition does not hold places no group now; should a script take
            // it up later, its enemies load their settings when they are set up.
            if (record.id == 0 || !EvaluateCondition(record.condition)) continue;
            bool drawsByGroup = false;
            for (uint8_t e = 0; e < record.count; ++e) {
                const EnemyPlacementParam* entry = GDSEnemyPlacementConfig::GetPlacementParamAt(&record, e);
                const uint32_t encountId = entry != nullptr ? enemy_data::EntryEncountId(*entry) : 0;
                if (entry != nullptr && encountId == 0) drawsByGroup = true;
                const EncountRecord* encount = nullptr;
                for (const GDSEncountConfig* table : encounts) {
                    if (encount == nullptr && table != nullptr && encountId != 0) encount = table->FindEncount(encountId);
                }
                if (encount != nullptr) add(*encount);
            }
            if (!drawsByGroup) continue;
            // An entry without its own encounter draws one of the placement's encounter group.
            const uint32_t group = static_cast<uint16_t>(enemy_data::EncountKey(record)) & 0xFFu;
            for (const GDSEncountConfig* table : encounts) {
                for (uint32_t i = 0; table != nullptr && i < table->m_encounts.GetCount(); ++i) {
                    if (table->m_encounts.Data()[i].group == group) add(table->m_encounts.Data()[i]);
                }
            }
        }
    }
    return count;
}

void LoadMapBtlAiConfigs() {
    if (g_published == nullptr) return;
    // More kinds of enemy than this cannot have tables of their own anyway (the list holds 64
    // names); those past it load theirs when they are set up. The party comes first, so that its
    // members are never cut.
    constexpr uint32_t kMapEnemyIdCapacity = 1024;
    uint32_t ids[kMapEnemyIdCapacity];
    const uint32_t party = CollectPartyParamIds(ids, kMapEnemyIdCapacity);
    const uint32_t enemies = CollectMapEnemyParamIds(ids + party, kMapEnemyIdCapacity - party);
    g_published->HoldMapAiNames(ids, party + enemies);
}

}  // namespace vesk
