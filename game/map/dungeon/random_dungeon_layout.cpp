// The random dungeon floor's queries: the object layout, the floor's kind and happening, the
// floor flags of the floor assembly, markers, the momodama bank, dungeon records, the enemies'
// battle ranges and whether they are defeated.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/system/seam.h"

namespace vesk {
namespace random_dungeon_layout_detail {

constexpr uint16_t kDungeonRandomChannel = 10;

// Shared access to the current floor record, which is null while there is no floor. It is fetched
// again on each call, and callers test it before use. The plain getters below answer 0, false or
// null without a floor, while the defeat questions answer true.
RandomDungeonFloor* LayoutFloor() {
    return GetRandomDungeonState().floor;
}

const GDSRandomDungeonEnvConfig* LayoutEnv() {
    return LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
}

// Null when the placement table is not loaded, so callers treat an unloaded table like an unknown
// dungeon.
const RandomDungeonEntrance* LayoutDungeonRecord(uint32_t dungeonId) {
    const auto* table = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    return table != nullptr ? table->FindEntrance(dungeonId) : nullptr;
}

// Only components 0 and 2 count; component 1, the height, is left out. Points (0, 9, 0) and (3, 0,
// 4) are therefore 5 apart.
float HorizontalDistance(const float (&a)[4], const float (&b)[4]) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// The reach of a battle range by its size value.
float BattleRangeRadius(float size) {
    // The borders are not symmetric: exactly 0.5 still gives the small reach of 14, but exactly
    // 1.5 already gives 24. A size of 1 gives 19.
    if (size <= 0.5f) return 14.0f;
    if (size < 1.5f) return 19.0f;
    return 24.0f;
}

// The next floor's number for the floor-list questions (1 without a floor record).
uint8_t NextFloorNumber() {
    const uint8_t floor = GetRandomDungeonFloorNumber();
    return floor == 0 ? 1 : static_cast<uint8_t>(floor + 1);
}

// An entry with no object or no room has nobody to fight and counts as defeated. Otherwise the
// group is looked up by a name hash built from the room and the entry's place in its own array,
// both in hex: room 0x1a at index 11 becomes "r1a_ib". Reordering an array after the groups are
// named would make this ask about the wrong group.
bool GroupDefeated(const IDungeonEnemies& enemies, const FloorObjectEntry& entry, uint32_t index) {
    if (entry.objectId == 0 || entry.roomBlockId == 0) return true;
    char name[32];
    std::snprintf(name, sizeof name, "r%x_i%x", entry.roomBlockId, index);
    return enemies.IsGroupDefeated(varo::CalcNameHash(name));
}

// True when every counted entry is defeated, so an empty array is also true. The stored count is
// capped at the array's capacity before it is used to index.
bool ArrayDefeated(const IDungeonEnemies& enemies, const FloorObjectLayout& layout, FloorArray array) {
    const FloorObjectEntry* entries = layout.Array(array);
    const uint16_t count = std::min(layout.counts[array], FloorObjectLayout::Capacity(array));
    for (uint16_t i = 0; i < count; ++i) {
        if (!GroupDefeated(enemies, entries[i], i)) return false;
    }
    return true;
}

// Without a floor, an enemy link or any enemies there is nothing left to beat, so the answer is
// true. The base enemies are tested first; the extra and gimmick enemies are asked about only with
// `allKinds`. The strong enemy's entry is not part of either question.
bool EnemiesDefeated(bool allKinds) {
    const RandomDungeonFloor* f = LayoutFloor();
    const IDungeonEnemies* enemies = Seam<IDungeonEnemies>::Get();
    if (f == nullptr || enemies == nullptr || !enemies->HasEnemies()) return true;
    if (!ArrayDefeated(*enemies, f->layout, kFloorEnemies)) return false;
    if (!allKinds) return true;
    return ArrayDefeated(*enemies, f->layout, kFloorExtraEnemies) &&
           ArrayDefeated(*enemies, f->layout, kFloorGimmickEnemies);
}

}  // namespace random_dungeon_layout_detail

using namespace random_dungeon_layout_detail;

// ---- Layout queries --------------------------------------------------------------------------

const FloorObjectEntry* GetFloorEntry(FloorArray array, uint32_t i) {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr || array >= kFloorArrayCount) return nullptr;
    const FloorObjectEntry* entries = f->layout.Array(array);
    // The bound is the capacity, not the count, so an entry past the filled part can be returned;
    // callers that want only filled entries need GetFloorEntryCount too.
    if (i < FloorObjectLayout::Capacity(array)) return &entries[i];
    // An index past the end gives null, except for battle ranges, which fall back to the first
    // range.
    return array == kFloorBattleRanges ? &entries[0] : nullptr;
}

// The count is given as stored, without a cap. The loops in this code that index an array by a
// count cap it at the capacity first.
uint16_t GetFloorEntryCount(FloorArray array) {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && array < kFloorArrayCount ? f->layout.counts[array] : 0;
}

const FloorObjectEntry* GetFloorPoint(FloorPoint point) {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && point < kFloorPointCount ? &f->layout.points[point] : nullptr;
}

uint16_t GetFloorStatueCount() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->layout.statueCount : 0;
}

// On false `out` is left untouched, so the caller must test the result before using the position.
bool GetFloorArrivalPosition(float (&out)[4]) {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return false;
    for (int i = 0; i < 4; ++i) out[i] = f->layout.points[kFloorArrival].position[i];
    return true;
}

const FloorObjectEntry* FindFloorEntryById(FloorArray array, uint32_t objectId) {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return nullptr;
    // Only these four arrays can be searched by object id; any other array gives null, even if an
    // entry in it carries the id.
    if (array != kFloorNpcs && array != kFloorBoxes && array != kFloorLockedBoxes &&
        array != kFloorGathering) {
        return nullptr;
    }
    const FloorObjectEntry* entries = f->layout.Array(array);
    for (uint16_t i = 0; i < FloorObjectLayout::Capacity(array); ++i) {
        // The NPC array is packed, so its first empty entry ends the search. The other arrays are
        // scanned over their full capacity, which lets them have gaps. As this test comes before
        // the comparison, id 0 never finds an NPC.
        if (array == kFloorNpcs && entries[i].objectId == 0) break;
        if (entries[i].objectId == objectId) return &entries[i];
    }
    return nullptr;
}

// Maps one flat index onto four arrays in the order base, gimmick, extra, strong. With counts of
// 3, 2 and 1, index 4 is the second gimmick enemy, 5 the extra one and 6 the strong one. An index
// beyond the counted entries also gives the strong enemy's entry, so null means only that there is
// no floor; callers take their limit from CountFloorEnemies.
FloorObjectEntry* GetFloorEnemyEntry(uint32_t i) {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return nullptr;
    FloorObjectLayout& l = f->layout;
    const uint32_t enemies = std::min(l.counts[kFloorEnemies], FloorObjectLayout::Capacity(kFloorEnemies));
    const uint32_t gimmicks =
        std::min(l.counts[kFloorGimmickEnemies], FloorObjectLayout::Capacity(kFloorGimmickEnemies));
    const uint32_t extras =
        std::min(l.counts[kFloorExtraEnemies], FloorObjectLayout::Capacity(kFloorExtraEnemies));
    if (i < enemies) return &l.enemies[i];
    i -= enemies;
    if (i < gimmicks) return &l.gimmickEnemies[i];
    i -= gimmicks;
    if (i < extras) return &l.extraEnemies[i];
    return &l.strongEnemy[0];
}

// The total is the upper limit for the flat index of GetFloorEnemyEntry. Extra and gimmick enemies
// count only when their floor flag is set, and the strong enemy adds one: 3 base, 2 gimmick, 1
// extra and the strong one make 7, indices 0 to 6.
uint32_t CountFloorEnemies() {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return 0;
    const FloorObjectLayout& l = f->layout;
    uint32_t count = f->strongEnemyFloor != 0 ? 1u : 0u;
    count += l.counts[kFloorEnemies];
    if (f->alternativeLayout != 0) count += l.counts[kFloorExtraEnemies];
    if (f->gimmickFloor != 0) count += l.counts[kFloorGimmickEnemies];
    return count;
}

// Walks the kinds in the same order as GetFloorEnemyEntry, and the two must stay in step. The
// returned numbers do not follow that order: base is 1, gimmick 3, extra 4, and whatever is left
// is the strong enemy's 2. Each subtraction runs only once the index is known to be at least that
// count, so it cannot wrap.
uint8_t GetFloorEnemyKind(uint32_t i) {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return 0;
    const FloorObjectLayout& l = f->layout;
    if (i < l.counts[kFloorEnemies]) return 1;
    i -= l.counts[kFloorEnemies];
    if (i < l.counts[kFloorGimmickEnemies]) return 3;
    i -= l.counts[kFloorGimmickEnemies];
    if (i < l.counts[kFloorExtraEnemies]) return 4;
    return 2;
}

// ---- Floor queries ---------------------------------------------------------------------------------

uint8_t GetDungeonDangerLevel() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->dangerLevel : 0;
}

int32_t GetDangerGaugeInt() {
    const RandomDungeonFloor* f = LayoutFloor();
    // Rounds down before the conversion, so a gauge of 99.9 reads as 99 and is not shown as full
    // early.
    return f != nullptr ? varo::TruncToI32(std::floor(f->dangerGauge)) : 0;
}

// The gauge as a fraction of 100, so 50 gives 0.5; nothing is clamped here.
float GetDangerGaugeRate() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->dangerGauge / 100.0f : 0.0f;
}

int32_t GetMomodamaCount() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->momodama : 0;
}

uint8_t GetFloorLastFloor() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->lastFloor : 0;
}

uint8_t GetFloorType() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->floorType : 0;
}

uint8_t GetFloorDetailType() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->detailType : 0;
}

uint8_t GetFloorTimeZoneType() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->timeZoneType : 0;
}

uint8_t GetFloorHappening() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? f->happening : 0;
}

bool IsHappeningFloor() {
    return GetFloorHappening() != 0;
}

// The floor stores only the happening's number; its texts, values and flags come from the
// environment table. Null without a floor or without that table, so callers must test it.
const RandomDungeonTopicSlot* GetCurrentHappening() {
    const RandomDungeonFloor* f = LayoutFloor();
    const GDSRandomDungeonEnvConfig* env = LayoutEnv();
    return f != nullptr && env != nullptr ? env->GetFixedEntry(f->happening) : nullptr;
}

bool TestHappeningFlag(uint32_t bit) {
    const RandomDungeonFloor* f = LayoutFloor();
    const GDSRandomDungeonEnvConfig* env = LayoutEnv();
    return f != nullptr && env != nullptr && env->TestFixedEntryFlag(f->happening, bit);
}

uint32_t GetHappeningTopicText() {
    const RandomDungeonTopicSlot* h = GetCurrentHappening();
    return h != nullptr ? h->hashes[0] : 0;
}

uint32_t GetHappeningPartyStatus() {
    const RandomDungeonTopicSlot* h = GetCurrentHappening();
    return h != nullptr ? h->hashes[1] : 0;
}

uint32_t GetHappeningBattleWord() {
    const RandomDungeonTopicSlot* h = GetCurrentHappening();
    return h != nullptr ? h->hashes[2] : 0;
}

uint32_t GetHappeningBattleValue() {
    const RandomDungeonTopicSlot* h = GetCurrentHappening();
    // The hash counts only while flag bit 12 is set for the happening; otherwise 0 is returned,
    // whatever the field holds.
    return h != nullptr && TestHappeningFlag(12) ? h->flag12Hash : 0;
}

bool IsStrongEnemyHappening() {
    return TestHappeningFlag(1);
}

bool IsLastFloor() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && f->floorNumber == f->lastFloor;
}

// Compares the number after the current one with the last floor: with 10 as the last floor this is
// true on floor 9 and false on floor 10 itself.
bool IsNextFloorLast() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && NextFloorNumber() == f->lastFloor;
}

// This and the similar questions below need only the dungeon id and a floor number, so they also
// work before a floor record exists; they then ask about floor 1.
bool IsNextFloorRest() {
    return IsRestFloor(GetRandomDungeonState().dungeonId, NextFloorNumber());
}

bool IsNextFloorTutorial() {
    return IsTutorialFloor(GetRandomDungeonState().dungeonId, NextFloorNumber());
}

bool IsNextFloorBoss() {
    return IsBossFloor(GetRandomDungeonState().dungeonId, NextFloorNumber());
}

bool IsNextFloorSpecialExit() {
    return IsVudorariFloor(GetRandomDungeonState().dungeonId, NextFloorNumber());
}

// The output is cleared before the floor is looked up, so on false with a non-null `out` the
// caller holds all zeros, not old flags.
bool GetFloorFlags(FloorFlags* out) {
    if (out == nullptr) return false;
    *out = FloorFlags{};
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return false;
    // The byte positions are the contract with whoever reads the flags: a new flag belongs after
    // the last one, since inserting it would shift the meaning of those behind.
    uint8_t* b = out->bytes;
    b[0] = f->roomCount;
    b[1] = f->happening;
    b[2] = f->restFloor;
    b[3] = f->strongEnemyFloor;
    b[4] = f->alternativeLayout;
    b[5] = f->gimmickFloor;
    b[6] = f->floorNumber == f->lastFloor ? 1 : 0;
    b[7] = f->bossFloorA;
    b[8] = f->bossFloorB;
    b[9] = f->detailType;
    b[10] = f->bossFloor;
    b[11] = f->tutorialFloor;
    b[12] = f->specialExitFloor;
    return true;
}

// Looks at the oldest queued value without removing it. An empty queue gives 1.0, which changes
// nothing when used as a factor.
float PeekQueuedHappeningValue() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && f->queuedCount > 0 ? f->queuedValues[0] : 1.0f;
}

void PopQueuedHappeningValue() {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr || f->queuedCount == 0) return;
    // The cap keeps the shift inside the array even if the stored count is larger. With values
    // 1.5, 2 and 3 queued, the array then holds 2, 3 and 0 and the count is 2.
    const uint32_t count = std::min(f->queuedCount, kQueuedHappeningCapacity);
    for (uint32_t i = 1; i < count; ++i) f->queuedValues[i - 1] = f->queuedValues[i];
    f->queuedValues[count - 1] = 0.0f;
    f->queuedCount = count - 1;
}

// Adds at the end, so values come out in the order they went in. A full queue refuses the value
// and returns false; nothing older is pushed out.
bool QueueHappeningValue(float value) {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr || f->queuedCount >= kQueuedHappeningCapacity) return false;
    f->queuedValues[f->queuedCount++] = value;
    return true;
}

bool IsCompassOn() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr && f->compassOn != 0;
}

bool GetFloorExpRate(float& rate) {
    // The rate is set before any test, so a caller can multiply by it without looking at the
    // result.
    rate = 1.0f;
    const RandomDungeonTopicSlot* happening = TestHappeningFlag(kHappeningExpBit) ? GetCurrentHappening() : nullptr;
    if (happening == nullptr) return false;
    rate = happening->value;
    return true;
}

// Switching off also resets the stored rate to 1, whatever `rate` was passed, so no old rate stays
// behind. False means only that there was no floor to store it on.
bool SetLabyrinthExpBooster(bool on, float rate) {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return false;
    f->expBoosterOn = on ? 1 : 0;
    f->expBoosterRate = on ? rate : 1.0f;
    return true;
}

bool GetLabyrinthExpBooster(float& rate) {
    const RandomDungeonFloor* f = LayoutFloor();
    const bool on = f != nullptr && f->expBoosterOn != 0;
    // `rate` is written in both cases, and is 1 while the booster is off or there is no floor.
    rate = on ? f->expBoosterRate : 1.0f;
    return on;
}

// ---- Setters for scripts ---------------------------------------------------------------------------

void SetFloorDetailType(uint8_t type) {
    if (RandomDungeonFloor* f = LayoutFloor()) f->detailType = type;
}

void AddStatueChance(int32_t delta) {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return;
    // The sum is made in 64 bits so that an extreme delta cannot overflow, then held to 0 to 100
    // before it goes back into a byte: 90 plus 30 gives 100, and 10 minus 30 gives 0.
    const int64_t sum = int64_t{f->statueChance} + delta;
    f->statueChance = sum > 0 ? static_cast<uint8_t>(std::min<int64_t>(sum, 100)) : 0;
}

void SetTopicOverride() {
    if (RandomDungeonFloor* f = LayoutFloor()) f->topicOverride = 1;
}

void IncrementFloorCounter() {
    RandomDungeonFloor* f = LayoutFloor();
    // The counter stops at 100 and stays there.
    if (f != nullptr && f->counter < 100) ++f->counter;
}

void SetRandomDungeonStartFloor(uint32_t floor) {
    // The state takes the start floor even when no floor record exists yet; the copy in the record
    // is updated only when there is one. Both are written here so that they agree.
    GetRandomDungeonState().startFloor = floor;
    if (RandomDungeonFloor* f = LayoutFloor()) f->startFloorMirror = floor;
}

// ---- Dungeon records, thresholds ---------------------------------------------------------------

bool IsDungeonCleared(uint32_t dungeonId) {
    // A dungeon without a record counts as not cleared.
    const RandomDungeonEntrance* record = LayoutDungeonRecord(dungeonId);
    return record != nullptr && GetGlobalBitFlag(&record->hash2);
}

// Sets the same flag that IsDungeonCleared reads; an unknown dungeon is ignored without a sign to
// the caller.
void SetDungeonCleared(uint32_t dungeonId) {
    if (const RandomDungeonEntrance* record = LayoutDungeonRecord(dungeonId))
        SetGlobalBitFlag(&record->hash2, 1);
}

// Returns 0 only when the entrance was already open. The call that opens it returns 1, and so does
// an id of 0 or one without a record, in which case no flag is set; 1 alone does not prove that an
// entrance was opened.
int32_t OpenDungeonEntrance(uint32_t entranceId) {
    const RandomDungeonEntrance* record = entranceId != 0 ? LayoutDungeonRecord(entranceId) : nullptr;
    if (record == nullptr) return 1;
    if (GetGlobalBitFlag(&record->hash7)) return 0;
    SetGlobalBitFlag(&record->hash7, 1);
    return 1;
}

float GetMomodamaRate() {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return 0.0f;
    // With a floor the rate never drops below 1, so a stored 0 gives 1; only a missing floor gives
    // 0.
    return std::max(1.0f, static_cast<float>(f->zeroByte));
}

bool IsCurrentDungeonCleared() {
    return IsDungeonCleared(GetRandomDungeonState().dungeonId);
}

// Grows with the square of half the floor number: the square divided by 300, times `base`, rounded
// up and at least 2. Floor 20 with a base of 10 gives 100 / 300 * 10 = 3.33, so 4; floor 5 with
// the same base gives 0.21, which rounds up to 1 and is raised to 2.
int32_t GetMomodamaThreshold(int32_t base) {
    const float f = static_cast<float>(GetRandomDungeonFloorNumber());
    const float half = f * 0.5f;
    const float x = half * half * (1.0f / 300.0f) * static_cast<float>(base);
    return std::max(varo::TruncToI32(std::ceil(x)), 2);
}

int32_t GetEnemyLevelForFloor() {
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return 0;
    // The danger value loses its fraction before the base is added: 2.9 on a base of 30 gives
    // level 32.
    return varo::TruncToI32(GetDangerLvEnvValue(f->dangerLevel)) + f->enemyLevelBase;
}

// ---- Markers and the bank ------------------------------------------------------------------------

bool AddFloorMarker(FloorObjectEntry& entry, uint32_t kind) {
    RandomDungeonManager& m = GetRandomDungeonState();
    // Refuses when there is no marker array, the count is negative or the array is full; the entry
    // is then left unchanged.
    if (m.markers == nullptr || m.markerCount < 0 ||
        m.markerCount >= static_cast<int32_t>(kFloorMarkerCapacity)) {
        return false;
    }
    FloorMarker& marker = m.markers[m.markerCount];
    for (int i = 0; i < 4; ++i) marker.position[i] = entry.position[i];
    // Ids start at 1, because an object id of 0 means an empty entry. The marker with id n sits at
    // index n - 1.
    marker.id = static_cast<uint32_t>(m.markerCount + 1);
    marker.kind = kind;
    ++m.markerCount;
    // The entry's own object id is replaced by the marker's id, which ties the two together.
    // Calling this twice for one entry makes a second marker, and the entry then names only that
    // one.
    entry.objectId = marker.id;
    return true;
}

// The count is reset even without an array. Numbering starts again at 1, so ids still held by
// entries from before the clear no longer name their old markers.
void ClearFloorMarkers() {
    RandomDungeonManager& m = GetRandomDungeonState();
    if (m.markers != nullptr) {
        for (uint32_t i = 0; i < kFloorMarkerCapacity; ++i) m.markers[i] = FloorMarker{};
    }
    m.markerCount = 0;
}

void OfferMomodamaBank(uint32_t npcId, uint8_t value) {
    RandomDungeonFloor* f = LayoutFloor();
    varo::IRand* random = varo::GetRandomChannel(kDungeonRandomChannel);
    if (f == nullptr || random == nullptr) return;
    // One draw from 0 to 99 picks the outcome: 10 in 100 halve the value, 60 give 1.2 times and 30
    // double it. Fractions are cut off, so a value of 7 becomes 3, 8 or 14.
    const uint32_t r = random->Rand(0) % 100u;
    float scale = 2.0f;
    uint8_t type = 3;
    if (r < 10) {
        scale = 0.5f;
        type = 1;
    } else if (r < 70) {
        scale = 1.2f;
        type = 2;
    }
    // A u8 holds the scaled value: twice 128 or more saturates instead of wrapping.
    const int32_t scaled = varo::TruncToI32(static_cast<float>(value) * scale);
    // The whole bank is replaced, so a new offer overwrites an earlier one in any state. The
    // original value is kept beside the scaled one.
    f->bank = MomodamaBank{npcId, value, static_cast<uint8_t>(std::clamp(scaled, 0, 255)), type,
                           MomodamaBank::kOffered};
}

// Points into the floor record, so it must not be kept beyond the life of that floor. It is
// non-null even when nothing has been offered; the state tells whether there is an offer.
const MomodamaBank* GetMomodamaBank() {
    const RandomDungeonFloor* f = LayoutFloor();
    return f != nullptr ? &f->bank : nullptr;
}

// Only the state changes; the NPC and both values stay readable until the bank is cleared or
// offered again.
void SetMomodamaBankUsed() {
    if (RandomDungeonFloor* f = LayoutFloor()) f->bank.state = MomodamaBank::kUsed;
}

void ClearMomodamaBank() {
    if (RandomDungeonFloor* f = LayoutFloor()) f->bank = MomodamaBank{};
}

// ---- Enemies and rooms -----------------------------------------------------------------------------

bool IsGimmickRoomExcluded(uint32_t roomBlockId) {
    // A room is excluded as soon as one extra enemy is placed in it. Without a floor no room is
    // excluded.
    const RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return false;
    const uint16_t count =
        std::min(f->layout.counts[kFloorExtraEnemies], FloorObjectLayout::Capacity(kFloorExtraEnemies));
    for (uint16_t i = 0; i < count; ++i) {
        if (f->layout.extraEnemies[i].roomBlockId == roomBlockId) return true;
    }
    return false;
}

bool AreFloorEnemiesDefeated() {
    return EnemiesDefeated(true);
}

bool AreBaseEnemiesDefeated() {
    return EnemiesDefeated(false);
}

// Gives each enemy the nearest battle range of its own room that it fits into, after moving it up
// to two small steps toward the centre if needed. The enemies' counts, rooms and positions and the
// ranges must already be in the layout. Enemies without a room are skipped.
void AssignBattleRanges() {
    RandomDungeonFloor* f = LayoutFloor();
    if (f == nullptr) return;
    const FloorObjectLayout& l = f->layout;
    const uint16_t rangeCount =
        std::min(l.counts[kFloorBattleRanges], FloorObjectLayout::Capacity(kFloorBattleRanges));
    const uint32_t enemyCount = CountFloorEnemies();
    for (uint32_t i = 0; i < enemyCount; ++i) {
        FloorObjectEntry* enemy = GetFloorEnemyEntry(i);
        if (enemy == nullptr || enemy->roomBlockId == 0) continue;
        // A working copy takes the steps, while the enemy's own position stays fixed until all
        // ranges are tried; the nearest range is thus judged from where the enemy was placed.
        float point[4] = {enemy->position[0], enemy->position[1], enemy->position[2], enemy->position[3]};
        for (uint16_t r = 0; r < rangeCount; ++r) {
            const FloorObjectEntry& range = l.battleRanges[r];
            if (range.roomBlockId != enemy->roomBlockId) continue;
            // A range already held stays unless the new one is strictly nearer, so on a tie the
            // earlier range wins. This also holds for a range kept from a previous call.
            if (enemy->battleRange != nullptr &&
                HorizontalDistance(enemy->position, enemy->battleRange->position) <=
                    HorizontalDistance(enemy->position, range.position)) {
                continue;
            }
            // Each candidate starts again from the enemy's place, so steps taken toward one range
            // do not carry over to the next.
            for (int k = 0; k < 4; ++k) point[k] = enemy->position[k];
            // A battle range keeps its size in the fourth component of its position, which is not
            // a coordinate.
            const float radius = BattleRangeRadius(range.position[3]);
            for (int attempt = 0; attempt < 2; ++attempt) {
                // The enemy must stand at least 2 inside the edge. With a reach of 14 that means
                // 12 or less: at 12.8 and the same height the first test fails, the step of 1
                // brings it to 11.8, and the second test passes.
                if (radius >= HorizontalDistance(point, range.position) + 2.0f) {
                    // The pointer leads into the layout's own range array, so that array must not
                    // be reordered or refilled while enemies still hold it.
                    enemy->battleRange = &range;
                    break;
                }
                // Toward the range's centre along the 3D offset: a step of 1, then of 0.5.
                const float dx = range.position[0] - point[0];
                const float dy = range.position[1] - point[1];
                const float dz = range.position[2] - point[2];
                const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                // Dividing by the length turns the offset into a step of fixed size; a length of 0
                // is replaced by 1 to avoid dividing by zero.
                const float step = (attempt == 0 ? 1.0f : 0.5f) / (length > 0.0f ? length : 1.0f);
                point[0] += dx * step;
                // Each step also lifts the point by 1 on top of the pull toward the centre. The
                // fit test is horizontal, so this lift does not count in it.
                point[1] += dy * step + 1.0f;
                point[2] += dz * step;
            }
        }
        // Only the three coordinates are written back; the fourth component keeps its value.
        for (int k = 0; k < 3; ++k) enemy->position[k] = point[k];
        // The enemy takes over its range's index, so the two can be matched by number as well as
        // by pointer. Without a range it keeps its own.
        if (enemy->battleRange != nullptr) enemy->index = enemy->battleRange->index;
    }
}

}  // namespace vesk
