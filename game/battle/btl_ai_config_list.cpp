// The battle AI configuration list and its world-service record (see btl_ai_config_list.h).
#include "game/battle/btl_ai_config_list.h"

#include "engine/file/file_access.h"
#include "engine/file/file_load_request.h"
#include "engine/foundation/hash.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/battle_ai_request.h"
#include "game/data/chara_tables.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/save/party_status.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace btl_ai_config_list_detail {

// Keeps one reference-counted table of battle AI settings per file name, shared by the characters
// that name that file. The game system hooks create, clear and destroy the single list, and
// callers reach it through a published pointer that is null until creation has succeeded and again
// after release. Loading turns a character parameter into a file name, hashes the name into a key,
// and either adds a reference to a listed entry or starts a read. Dropping the last reference
// frees the table unless its read is still running.
BtlAiConfigList* g_published = nullptr;
BtlAiConfigList g_list;

const GDSCharaParam* CharaParamTable() {
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetTable<GDSCharaParam>(GameDataSlot::CharaParam) : nullptr;
}

// Game system 36.
bool AiListMade() {
    // A repeat call finds the list created and simply publishes it again. When creation fails the
    // pointer is not set here.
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

// The key is the hash stored in the record, whereas LoadByName hashes the name itself, so lookups
// by parameter depend on the two being equal. 0 means the character has no AI file.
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

// True means the entry holds no table any more and may be removed. On false the caller has to keep
// the entry, because it still carries the table pointer.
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
    // Keys are gathered first and removed afterwards, so no entry is taken out while the loop is
    // walking the list.
    uint32_t keys[kCapacity];
    uint32_t count = 0;
    for (VS_BTL_AI_DATA& entry : m_list) {
        // Outstanding references are dropped by force. An entry whose read is running stays listed
        // with a count of 0, and loading the same name again brings it back to 1.
        entry.refCount = 0;
        if (FreeEntryTable(entry) && count < kCapacity) keys[count++] = entry.key;
    }
    for (uint32_t i = 0; i < count; ++i) m_list.RemoveByKey(keys[i]);
}

bool BtlAiConfigList::Load(const CHARA_PARAM_INFO* param) {
    return LoadByName(GetAiNameOfParam(param));
}

bool BtlAiConfigList::LoadByName(const char* name) {
    if (!m_list.IsCreated() || name == nullptr || name[0] == '\0') return false;
    const uint32_t key = varo::CalcNameHash(name);
    // A listed name needs no file access and gains a reference even while its read is running.
    // Three successful loads of one name leave a count of 3 and need three releases.
    if (VS_BTL_AI_DATA* entry = m_list.FindByKey(key)) {
        ++entry->refCount;
        return true;
    }
    char path[varo::kFileRequestPathCapacity];
    if (!BuildCharaBattleAIPath(path, sizeof(path), name) || !varo::FileExists(path)) return false;
    // A full list still answers true: the character goes without a table of its own.
    if (m_list.GetCount() >= kCapacity) return true;
    GDSBattleAI* table = RequestCharaBattleAI(name);
    if (table == nullptr) return false;
    VS_BTL_AI_DATA entry;
    entry.key = key;
    entry.allocatorId = kCharaBattleAIArea;
    entry.table = table;
    entry.refCount = 1;
    m_list.CopyInsert(entry);  // room was checked above
    return true;
}

// Unlike Load, this hands back the key to pass to Release later, or 0 when there is nothing to
// give back.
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
        // Unknown ids and failed loads are passed over, and the answer is true regardless, so it
        // says nothing about what was loaded.
        if (const CHARA_PARAM_INFO* param = GetCharaParam(paramIds[i])) Load(param);
    }
    return true;
}

// An empty list counts as loaded. Entries with no references left still count while their read is
// running.
bool BtlAiConfigList::IsAllLoaded() const {
    for (const VS_BTL_AI_DATA& entry : m_list) {
        if (IsCharaBattleAIPending(entry.table)) return false;
    }
    return true;
}

void BtlAiConfigList::Release(uint32_t key) {
    VS_BTL_AI_DATA* entry = m_list.FindByKey(key);
    if (entry == nullptr) return;
    // An entry left at 0 because its read was running must not be counted below zero. For such an
    // entry this call is another try at freeing it.
    if (entry->refCount > 0) --entry->refCount;
    if (entry->refCount == 0 && FreeEntryTable(*entry)) m_list.RemoveByKey(key);
}

void BtlAiConfigList::ReleaseByParam(uint32_t paramId) {
    const uint32_t key = GetAiKeyOfParam(GetCharaParam(paramId));
    if (key != 0) Release(key);
}

const VS_BTL_AI_DATA* BtlAiConfigList::Find(uint32_t key) const {
    return m_list.FindByKey(key);
}

const VS_BTL_AI_DATA* BtlAiConfigList::FindByParam(uint32_t paramId) const {
    const uint32_t key = GetAiKeyOfParam(GetCharaParam(paramId));
    return key != 0 ? Find(key) : nullptr;
}

uint64_t BtlAiConfigList::HandleOf(uint32_t paramId) const {
    const VS_BTL_AI_DATA* entry = FindByParam(paramId);
    if (entry == nullptr) return 0;
    // The slot goes in the upper 32 bits and the key in the lower: slot 3 with key 0x1234 gives
    // 0x0000000300001234. Key 0 is turned away by FindByParam, so a real entry cannot produce
    // handle 0, even in slot 0.
    const uint64_t slot = static_cast<uint64_t>(entry - m_list.GetElementAt(0));
    return slot << 32 | entry->key;
}

const VS_BTL_AI_DATA* BtlAiConfigList::Get(uint64_t handle) const {
    const VS_BTL_AI_DATA* entry = m_list.GetElementAt(static_cast<uint16_t>(handle >> 32));
    const uint32_t key = static_cast<uint32_t>(handle);
    // The slot may have been emptied or reused since the handle was made. The key has to match and
    // a lookup of it has to lead back to this slot, so data left in a removed slot is not taken
    // for an entry.
    return entry != nullptr && key != 0 && entry->key == key && m_list.FindByKey(key) == entry ? entry : nullptr;
}

BtlAiConfigList* GetBtlAiConfigList() {
    return g_published;
}

bool LoadBtlAiConfig(const CHARA_PARAM_INFO* param) {
    return g_published != nullptr && g_published->Load(param);
}

void LoadPartyBtlAiConfigs() {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr || g_published == nullptr) return;
    for (const PARTY_CHARA_INFO_P& member : data->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!member.charaHdl) continue;
        // Two members naming the same file take two references, and running this again adds
        // further ones.
        LoadBtlAiConfig(GetCharaStatusParam(member.charaHdl));
    }
}

}  // namespace vesk
