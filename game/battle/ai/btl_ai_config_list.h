// The battle AI configurations of single characters: each AI name's own settings table
// ("common/battle/ai/<name>_ai.cfg.bin", read into a table of memory area 14), held once in a
// keyed list of 64 entries under the CRC-32 of the name and shared by every character of that
// name through a reference count. A character whose file is missing, or that comes when the
// list is full, has no table of its own and the AI falls back to the common table. The list is
// game system 36: made at start-up, emptied when a field scene ends, freed at the teardown.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace vesk {

class GDSBattleAI;
struct CHARA_PARAM_INFO;
struct AiFileNameRecord;

struct VS_BTL_AI_DATA {
    uint32_t key = 0;  // CRC-32 of the AI name
    uint8_t allocatorId = 0;  // the table's memory area
    GDSBattleAI* table = nullptr;
    int32_t refCount = 0;  // the characters sharing the table
    static constexpr auto kListKey = &VS_BTL_AI_DATA::key;
};

class BtlAiConfigList {
public:
    static constexpr uint32_t kCapacity = 64;
    static constexpr uint8_t kListArea = 7;

    using List = varo::CListData<VS_BTL_AI_DATA, uint32_t, varo::CListDataMemory<1>,
                                 varo::CListDataRefIF<VS_BTL_AI_DATA, uint32_t, 1>>;

    bool Create();
    // Clear, then the list's memory back.
    void Destroy();
    // Every table released and freed (a table still being read is freed once its read ended:
    // it stays listed under its key until then), every entry removed.
    void Clear();

    // Takes the character's AI table: one more reference to a listed name, else the name's file
    // requested into a new table. False without a record, AI name or file; true (without a table
    // of its own) when the list is full.
    bool Load(const CHARA_PARAM_INFO* param);
    // The same for an AI name (null or empty: false).
    bool LoadByName(const char* name);
    // Load for a character that gives its reference back itself (an enemy at its removal): the
    // key it now holds a reference to, 0 when it holds none (no file, or a full list).
    uint32_t Acquire(const CHARA_PARAM_INFO* param);
    uint32_t AcquireByName(const char* name);
    // Load for each parameter id whose record exists; always true.
    bool LoadAll(const uint32_t* paramIds, uint32_t count);
    // The AI names of the map's party and enemies, held for the map's stay: one reference to each
    // name of `paramIds` (a record without a name or a file holds none), and then the references
    // the last map held are given back. A name both maps use keeps its table and its one reference. A clear
    // of the list forgets what the map held.
    void HoldMapAiNames(const uint32_t* paramIds, uint32_t count);
    // Every listed table has been read (tables whose read failed count as read).
    bool IsAllLoaded() const;
    // One reference less; the last one releases the table and removes the entry.
    void Release(uint32_t key);
    void ReleaseByParam(uint32_t paramId);

    const VS_BTL_AI_DATA* Find(uint32_t key) const;
    bool Contains(uint32_t key) const { return Find(key) != nullptr; }
    const VS_BTL_AI_DATA* FindByParam(uint32_t paramId) const;
    // {slot << 32 | key}; 0 when the parameter's name is not listed.
    uint64_t HandleOf(uint32_t paramId) const;
    // The entry of a handle; null when the slot holds another key.
    const VS_BTL_AI_DATA* Get(uint64_t handle) const;
    uint32_t GetCount() const { return m_list.GetCount(); }
    bool IsCreated() const { return m_list.IsCreated(); }

private:
    bool FreeEntryTable(VS_BTL_AI_DATA& entry);

    List m_list;
    // The names the current map holds a reference to (HoldMapAiNames).
    uint32_t m_mapKeys[kCapacity] = {};
    uint32_t m_mapKeyCount = 0;
    friend struct BtlAiConfigListPeek;  // read accessors only tests use
};

// The AI name entry of a parameter record (its enemy record's entry first, else its battle
// parameters'); null when it names none.
const AiFileNameRecord* GetAiNameEntry(const CHARA_PARAM_INFO* param);
const char* GetAiNameOfParam(const CHARA_PARAM_INFO* param);
uint32_t GetAiKeyOfParam(const CHARA_PARAM_INFO* param);

// The list of game system 36; null before the game systems are made and after the teardown.
BtlAiConfigList* GetBtlAiConfigList();
// The character parameter ids of the party's members, at most `capacity`; the count written.
uint32_t CollectPartyParamIds(uint32_t* out, uint32_t capacity);
// The character parameter ids the map's enemies can be: every member of the encounters that the
// map's and the common enemy placements whose condition holds name (an entry's own encounter,
// else every encounter of the placement's encounter group in the map's and the common encounter
// tables), each id once, at most `capacity` of them. The count written.
uint32_t CollectMapEnemyParamIds(uint32_t* out, uint32_t capacity);
// The AI configurations of the party and of the map's enemies, asked for at map entry and held
// for the map's stay (HoldMapAiNames over CollectPartyParamIds and CollectMapEnemyParamIds): a
// name the last map held too keeps its one reference, so map jumps do not pile references up.
// The entry waits on IsAllLoaded.
void LoadMapBtlAiConfigs();

// The load of one character parameter record into the game's list.
bool LoadBtlAiConfig(const CHARA_PARAM_INFO* param);

}  // namespace vesk
