// Spawning from hits: a hit whose effect entries name a spawn entry makes characters around the
// struck character (its spawner) through the enemy generate manager. The entry's rules give how
// many, which character, at what level and where; the limits keep the battle below its character
// slots and a spawner's group at 20 members. The spawn table and the spawn chara lists are the
// play data's summon records (tests may install their own source); without them nothing spawns.
// Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CBattleManager;
class EnemyGenerateManager;
struct BtlCharaWork;
struct GENERATE_CHARA_INFO;
struct SummonInfoRecord;

// The battle may hold this many characters; a spawn needs a slot below it.
inline constexpr uint32_t kSpawnBattleCharaLimit = 195;
// Most members a spawner's group may reach (its size + the spawner + children + new ones).
inline constexpr uint32_t kSpawnGroupLimit = 20;

// A placement parameter: type 2 reads `value` as float bits, type 5 is an expression (no
// evaluator: it reads as absent), any other type as an integer.
struct BTL_SPAWN_PARAM {
    uint32_t value = 0;
    uint32_t type = 0;
};

struct BTL_SPAWN_RULE {
    uint32_t kind = 0;
    uint32_t value = 0;
};

struct BTL_SPAWN_ENTRY;
// `index` of `total` spawns of one hit.
using BtlSpawnPlaceFn = bool (*)(const BTL_SPAWN_ENTRY& entry, BtlCharaWork& spawner, varo::CObject* model,
                                 const void* params, uint8_t arg, uint32_t index, uint32_t attacker, uint32_t total);

// A record of the battle spawn table.
struct BTL_SPAWN_ENTRY {
    uint32_t id = 0;
    BTL_SPAWN_RULE count;  // kinds 1-5
    BTL_SPAWN_RULE level;  // kinds 1-4
    uint32_t charaListId = 0;  // 0: the spawner's own character
    uint32_t charaMode = 0;  // 1 uniform, 2 weighed by the spawner's HP rate
    uint8_t placeKind = 1;  // 1-10
    BTL_SPAWN_PARAM placeParams[3];
    BtlSpawnPlaceFn placeCallback = nullptr;
    uint8_t callbackArg = 0;
    const void* callbackParams = nullptr;
};

// A spawn chara list: `count` entries of the chara table from `offset`.
struct BTL_SPAWN_CHARA_LIST {
    uint32_t id = 0;
    uint32_t offset = 0;
    uint32_t count = 0;
};
// A character pair of the chara table: its parameter id and its model (base) id.
struct BTL_SPAWN_CHARA {
    uint32_t charaParamId = 0;
    uint32_t charaBaseId = 0;
};

struct BtlSpawnTableSource {
    const BTL_SPAWN_ENTRY* (*findEntry)(uint32_t spawnId) = nullptr;
    const BTL_SPAWN_CHARA_LIST* (*findList)(uint32_t listId) = nullptr;
    const BTL_SPAWN_CHARA* (*charaAt)(uint32_t index) = nullptr;  // null beyond the table
};
// Installs the table source (all null: none); returns the previous one. The program's source is
// the play data's, below.
BtlSpawnTableSource SetBtlSpawnTableSource(const BtlSpawnTableSource& source);
const BtlSpawnTableSource& GetBtlSpawnTableSource();

// The play data's spawn table: the summon records of the command expansion table
// ("SUMMON_INFO_DATA"). A record's values after its id are the count rule (kind, value), the
// level rule (kind, value) and the chara choice (list id, mode); its spot line gives the placement
// kind (none: the spawner's own place) and parameters; a record whose unique line names a summon
// routine spawns through that routine. A chara list is a summon table ("SUMMON_TABLE_INFO"), its
// entries the pairs (param id, base id) of "SUMMON_TABLE_DATA". Each answer stays valid until the
// next call of the same lookup; null without the table or the record.
const BTL_SPAWN_ENTRY* FindPlayDataSpawnEntry(uint32_t spawnId);
// A summon record seen as a spawn entry (the placement callback keeps a pointer to the record).
BTL_SPAWN_ENTRY SpawnEntryOfSummonRecord(const SummonInfoRecord& record);
const BTL_SPAWN_CHARA_LIST* FindPlayDataSpawnList(uint32_t listId);
const BTL_SPAWN_CHARA* PlayDataSpawnCharaAt(uint32_t index);

// The generate request a spawn hands the generator.
struct GENERATE_SPAWN_REQ {
    uint32_t kind = 0;  // the generate kind (the spawner's group kind)
    uint32_t charaParamId = 0;
    uint32_t charaBaseId = 0;
    uint8_t level = 1;
    uint32_t flags = 0;
    uint8_t group = 0;  // the group byte
    uint8_t index = 0;  // the index byte
    float position[3] = {};
    float yaw = 0.0f;
    float placement[4] = {};  // the spawner record's placement values
    uint32_t spawnPoint = 0;  // the map placement point it stands at, 0 for none
    uint32_t tail[2] = {};
};

struct SPAWN_CHARA_CHOICE {
    BTL_SPAWN_CHARA chara;
    bool ok = false;
};
struct SPAWN_PLACE {
    float position[3] = {};
    float yaw = 0.0f;
    uint32_t spawnPoint = 0;  // the map placement point it stands at, 0 for none
    bool placed = false;
};

// How many characters the entry's count rule makes for this spawner (0 without the generator).
uint32_t CountSpawnOnHit(CBattleManager& manager, const BTL_SPAWN_RULE& rule, uint32_t spawner);
// The level of a spawn from the spawner's level: never below 1.
uint8_t GetSpawnLevel(const BtlCharaWork& spawner, const BTL_SPAWN_RULE& rule, uint8_t baseLevel);
// The character of a spawn from a spawn chara list.
SPAWN_CHARA_CHOICE ChooseSpawnChara(uint32_t listId, uint32_t mode, const BtlCharaWork& spawner);
// Where spawn `index` stands, from the spawner's model.
SPAWN_PLACE PlaceSpawn(const BTL_SPAWN_ENTRY& entry, varo::CObject* model, const BtlCharaWork& spawner, uint32_t index);
// Fills the generate request from the spawner's generate record; false when the entry's chara
// list gives no character.
bool MakeSpawnRequest(const BTL_SPAWN_ENTRY& entry, const BtlCharaWork& spawner, const GENERATE_CHARA_INFO& record,
                      const float (&position)[3], float yaw, uint8_t group, uint8_t index, GENERATE_SPAWN_REQ& out);
// Spawn `index` of `total` of the entry around the spawner; true when a character was made.
bool SpawnOnHit(CBattleManager& manager, BtlCharaWork& spawner, varo::CObject* model, const BTL_SPAWN_ENTRY& entry,
                uint32_t attacker, uint32_t index, uint32_t total);
// Hands a filled request to the generator as a new extra slot of the spawner's group (its child
// count grows); the new slot's id when its character was made, else 0.
uint32_t SubmitSpawnRequest(EnemyGenerateManager& generator, GENERATE_CHARA_INFO& record,
                            const GENERATE_SPAWN_REQ& request);
// The hit application's step: the spawns of spawn entry `spawnId` around the struck character.
// Returns how many were made.
uint32_t SpawnOnHitOfEntry(CBattleManager& manager, BtlCharaWork& spawner, uint32_t spawnId, uint32_t attacker);

}  // namespace vesk
