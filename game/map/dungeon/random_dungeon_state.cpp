// The random dungeon manager and floor record: their life, the snapshot, the danger level and
// gauge, momodama and the per-frame floor step.
#include "game/map/dungeon/random_dungeon_state.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/loaded_table.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/save/random_dungeon_view.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/map/compass_guides.h"
#include "game/menu/menu_access.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/labyrinth_state_table.h"
#include "game/system/game_system_registry.h"

namespace vesk {
namespace random_dungeon_state_detail {

// Holds the single state shared by the functions below. EnterRandomDungeon fills the floor and
// marker pointers, UpdateRandomDungeonFloor steps the floor each frame, and
// ReleaseRandomDungeonFloor gives both blocks back. The snapshot sits in the manager and not in
// the floor, so it outlives a released floor and can be restored into the next one.
RandomDungeonManager g_manager;

constexpr uint8_t kTrophyKindDangerLevel = 28;
constexpr uint32_t kGuideEffects[4] = {"ee02500"_h, "ee02510"_h, "ee02520"_h, "ee02530"_h};

CGDDPlayData* PlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

// The values of the floor record back to construction; what it holds beyond them stays.
void ResetFloorValues(RandomDungeonFloor& floor) {
    // Assigning through the base reference replaces only the base part; members declared in
    // RandomDungeonFloor itself keep their contents and must be released by the caller.
    static_cast<RandomDungeonFloorValues&>(floor) = RandomDungeonFloorValues{};
}

void FreeFloor() {
    RandomDungeonManager& m = g_manager;
    if (m.floor == nullptr) return;
    // The record was built with placement new in an allocator block, so its destructor is run by
    // hand before the memory goes back. The null pointer afterwards makes a second call harmless.
    m.floor->~RandomDungeonFloor();
    varo::FreeToAllocator(m.floor, kRandomDungeonAreaId);
    m.floor = nullptr;
}

void FreeMarkers() {
    RandomDungeonManager& m = g_manager;
    // The block goes back without destructor calls, so a FloorMarker must not own anything that
    // needs releasing.
    if (m.markers != nullptr) varo::FreeToAllocator(m.markers, kRandomDungeonAreaId);
    m.markers = nullptr;
    m.markerCount = 0;
}

// One true condition is enough to stop growth over time. AddDangerGauge and SetDangerGauge do not
// ask this, so direct changes still work on a frozen floor.
bool IsGaugeFrozen(const RandomDungeonManager& m, const RandomDungeonFloor& f) {
    return m.dungeonId == kLabyrinthDungeonId || f.floorNumber == f.lastFloor || f.bossFloorA != 0 ||
           f.bossFloorB != 0 || f.restFloor != 0 || f.bossFloor != 0;
}

// The world service: constructed with the game data, reset when a field scene ends, the floor
// given back at teardown.
bool ManagerMade() {
    // Cannot fail, because construction allocates nothing; the floor and markers are allocated on
    // entry.
    ConstructRandomDungeonManager();
    return true;
}
const GAME_SYSTEM_HOOKS kRandomDungeon{37, "random dungeon", &ManagerMade, &InitRandomDungeonManager,
                                       &ReleaseRandomDungeonFloor};
const CGameSystemRegistrar g_registrar(kRandomDungeon);

}  // namespace random_dungeon_state_detail

using namespace random_dungeon_state_detail;

FloorObjectEntry* FloorObjectLayout::Array(FloorArray array) {
    switch (array) {
        case kFloorNpcs:
            return npcs;
        case kFloorBoxes:
            return boxes;
        case kFloorLockedBoxes:
            return lockedBoxes;
        case kFloorEnemies:
            return enemies;
        case kFloorBreakables:
            return breakables;
        case kFloorGathering:
            return gathering;
        case kFloorStrongEnemy:
            return strongEnemy;
        case kFloorExtraEnemies:
            return extraEnemies;
        case kFloorGimmickEnemies:
            return gimmickEnemies;
        case kFloorBattleRanges:
            return battleRanges;
        // An unlisted value gives null, so callers with an unchecked index must test the result.
        default:
            return nullptr;
    }
}

const FloorObjectEntry* FloorObjectLayout::Array(FloorArray array) const {
    // The cast lets both overloads share one switch. It holds as long as the non-const overload
    // only picks an address and writes nothing.
    return const_cast<FloorObjectLayout*>(this)->Array(array);
}

RandomDungeonManager& GetRandomDungeonState() {
    return g_manager;
}

RandomDungeonFloor* GetRandomDungeonFloor() {
    return g_manager.floor;
}

bool HasFloorManager() {
    return g_manager.floor != nullptr;
}

uint8_t GetRandomDungeonFloorNumber() {
    const RandomDungeonFloor* floor = g_manager.floor;
    if (floor == nullptr) return 0;
    // 0 is reserved for "no floor", so a record whose number is still 0 reads as floor 1.
    return floor->floorNumber > 0 ? floor->floorNumber : 1;
}

bool IsLabyrinthDungeon() {
    return g_manager.dungeonId == kLabyrinthDungeonId;
}

// ---- Manager life ---------------------------------------------------------------------------

RandomDungeonFloor* ConstructRandomDungeonFloor(void* block) {
    if (block == nullptr) return nullptr;
    RandomDungeonFloor* floor = ::new (block) RandomDungeonFloor();
    ResetRandomDungeonFloor(*floor);
    return floor;
}

void ConstructRandomDungeonManager() {
    // Both blocks are freed first because the assignment below overwrites their pointers.
    FreeFloor();
    FreeMarkers();
    g_manager = RandomDungeonManager{};
}

// Must run before RestoreDungeonSnapshot, which needs the floor allocated here and whose dungeon
// id, kind and entry values this would overwrite. An existing floor or marker block is reused as
// it stands, without a reset. If the marker allocation fails, the floor stays owned by the
// manager, for a later entry to reuse or a release to free.
bool EnterRandomDungeon(uint32_t entryMapId, const float (&entryPosition)[4]) {
    RandomDungeonManager& m = g_manager;
    m.dungeonId = 0;
    m.dungeonKind = 0;
    m.status = 0;
    m.entryMapId = entryMapId;
    for (int i = 0; i < 4; ++i) m.entryPosition[i] = entryPosition[i];
    if (m.floor == nullptr) {
        void* block = varo::AllocateZeroedFromAllocator(sizeof(RandomDungeonFloor), kRandomDungeonAreaId);
        if (block == nullptr) return false;
        m.floor = ConstructRandomDungeonFloor(block);
    }
    if (m.markers == nullptr) {
        void* block = varo::AllocateZeroedFromAllocator(sizeof(FloorMarker) * kFloorMarkerCapacity,
                                                        kRandomDungeonAreaId);
        if (block == nullptr) return false;
        m.markers = static_cast<FloorMarker*>(block);
        // All slots are constructed up front while the count starts at 0: the capacity says what
        // exists, markerCount what is in use.
        for (uint32_t i = 0; i < kFloorMarkerCapacity; ++i) ::new (&m.markers[i]) FloorMarker();
        m.markerCount = 0;
    }
    const CGDDPlayData* play = PlayData();
    m.progress = play != nullptr ? play->m_gameProgress : 0;
    return true;
}

void InitRandomDungeonManager() {
    ReleaseRandomDungeonFloor();
    g_manager.restorePending = 0;
    // Cleared after the release, because ClearRandomDungeonFloor still reads the snapshot's valid
    // flag to decide on the floor notice.
    ClearDungeonSnapshot();
    g_manager.status = 0;
}

void ReleaseRandomDungeonFloor() {
    RandomDungeonManager& m = g_manager;
    if (m.floor != nullptr) {
        // The sequence and the effect live inside the floor block, so they are let go before
        // FreeFloor destroys it. The markers are freed even when there is no floor.
        ClearRandomDungeonFloor(*m.floor);
        varo::ReleaseSequenceResource(&m.floor->triggerSequence);
        m.floor->tboxEffect.Term();
        FreeFloor();
    }
    FreeMarkers();
}

void SaveDungeonSnapshot(uint32_t mapId, const float (&position)[4]) {
    RandomDungeonManager& m = g_manager;
    // Without a world the previous snapshot stays untouched.
    if (GetScnGameWorld() == nullptr) return;
    RandomDungeonSnapshot& s = m.snapshot;
    s.valid = 1;
    s.dungeonId = m.dungeonId;
    s.mapId = mapId;
    for (int i = 0; i < 4; ++i) {
        s.entryPosition[i] = m.entryPosition[i];
        s.position[i] = position[i];
    }
    s.entryMapId = m.entryMapId;
    s.dungeonKind = m.dungeonKind;
    if (const RandomDungeonFloor* f = m.floor) {
        // The saved field is unsigned: a negative amount such as -1 would wrap to 4294967295 and
        // come back as the maximum, so it is raised to 0 first.
        s.momodama = static_cast<uint32_t>(std::max(f->momodama, 0));
        s.dangerGauge = f->dangerGauge;
        s.dangerLevel = f->dangerLevel;
        s.floorNumber = f->floorNumber;
        s.lastFloor = f->lastFloor;
        s.floorType = f->floorType;
        s.detailType = f->detailType;
        s.enemyLevelBase = f->enemyLevelBase;
    }
}

bool RestoreDungeonSnapshot() {
    RandomDungeonManager& m = g_manager;
    RandomDungeonFloor* f = m.floor;
    const RandomDungeonSnapshot& s = m.snapshot;
    // Both failures leave the manager and the floor unchanged. A successful restore does not clear
    // the snapshot, so it stays valid until ClearDungeonSnapshot or the next construction.
    if (f == nullptr || s.valid == 0) return false;
    m.dungeonId = s.dungeonId;
    m.dungeonKind = s.dungeonKind;
    m.entryMapId = s.entryMapId;
    for (int i = 0; i < 4; ++i) m.entryPosition[i] = s.entryPosition[i];
    // Has to come before the gauge is restored, since setting the level empties the gauge.
    SetDungeonDangerLevel(s.dangerLevel);
    f->momodama = static_cast<int32_t>(std::min<uint32_t>(s.momodama, kMomodamaMax));
    if (CGDDPlayData* play = PlayData()) {
        // Pending momodama was banked by AddMomodama while no floor existed. It is zeroed before
        // being added, so it is paid out once, and with a floor present the call below also adds
        // it to the lifetime count, which banking had skipped.
        const uint32_t pending = play->m_pendingMomodama;
        play->m_pendingMomodama = 0;
        AddMomodama(static_cast<int32_t>(std::min<uint32_t>(pending, kMomodamaMax)));
    }
    f->dangerGauge = std::clamp(s.dangerGauge, 0.0f, 100.0f);
    f->floorNumber = s.floorNumber;
    f->lastFloor = s.lastFloor;
    f->floorType = s.floorType;
    f->detailType = s.detailType;
    f->enemyLevelBase = s.enemyLevelBase;
    return true;
}

void ClearDungeonSnapshot() {
    g_manager.snapshot = RandomDungeonSnapshot{};
}

// ---- Floor record life ------------------------------------------------------------------------

void ResetRandomDungeonFloor(RandomDungeonFloor& floor) {
    ResetFloorValues(floor);
    // Only the low byte fits the floor number, so a start floor of 257 would give 1. Both
    // assignments must follow the reset, which would wipe them.
    floor.floorNumber = static_cast<uint8_t>(g_manager.startFloor & 0xFFu);
    floor.startFloorMirror = g_manager.startFloor;
    SetFloorInfoNotice(0);
}

void ClearRandomDungeonFloor(RandomDungeonFloor& floor) {
    CloseMenuScreen(kRandomDungeonMenuName);
    if (CScnGameWorld* world = GetScnGameWorld()) {
        RefreshPartyBattleData(*world, 0);
        if (floor.triggerSequence != nullptr) {
            // The name is read and both runners are unbound while the sequence is still held; it
            // is released further down. Without a world the unbinding is skipped but the release
            // still happens.
            const uint32_t name = floor.triggerSequence->GetNameHash();
            UnbindTriggerSequence(world->GetGeneralTriggerRunner(), name);
            UnbindTriggerSequence(world->GetQuestTriggerRunner(), name);
        }
    }
    ResetFloorValues(floor);
    varo::ReleaseSequenceResource(&floor.triggerSequence);
    ReleaseGameDataRandomDungeon();
    for (const uint32_t& effect : kGuideEffects) varo::ReleaseEffectResource(&effect);
    floor.tboxEffect.Clear();
    // A valid snapshot means the dungeon may be resumed, and the notice is then left as it is.
    if (g_manager.snapshot.valid == 0) SetFloorInfoNotice(1);
}

// ---- Danger --------------------------------------------------------------------------------------

uint8_t SetDungeonDangerLevel(int32_t level) {
    RandomDungeonFloor* f = g_manager.floor;
    if (f == nullptr) return 0;
    const auto value = static_cast<uint8_t>(std::clamp<int32_t>(level, kDangerLevelMin, kDangerLevelMax));
    f->dangerLevel = value;
    f->dangerGauge = 0.0f;
    CheckTrophyConditions(kTrophyKindDangerLevel, false, value, 0, false);
    // Compared with lastSeenLevel, so setting the maximum again once the frame step has caught up
    // is not counted.
    if (value != f->lastSeenLevel && value == kDangerLevelMax) {
        if (CGDDPlayData* play = PlayData())
            CPlayData::AddCappedCount(play->m_Permanent.m_dangerLevelFiveNum, 1);
    }
    return value;
}

// Returns the steps really taken: one level below the maximum, a delta of 3 gives 1. Clamping the
// delta first keeps the sum from overflowing.
int16_t ShiftDangerLevel(int32_t delta) {
    RandomDungeonFloor* f = g_manager.floor;
    if (f == nullptr) return 0;
    const int32_t old = f->dangerLevel;
    const int32_t wanted =
        std::clamp<int32_t>(old + std::clamp<int32_t>(delta, -16, 16), kDangerLevelMin, kDangerLevelMax);
    SetDungeonDangerLevel(wanted);
    // SetDungeonDangerLevel has just emptied the gauge, so at the maximum it is filled again.
    // Between the limits a delta of 0 still leaves it empty.
    if (f->dangerLevel == old) {
        if (old == kDangerLevelMax) f->dangerGauge = 100.0f;
        if (old == kDangerLevelMin) f->dangerGauge = 0.0f;
    }
    return static_cast<int16_t>(wanted - old);
}

// Carries whole hundreds into levels and keeps the rest. From 80, adding 50 gives 130: one level
// up, 30 left. From 20, adding -50 gives -30, which floors to -1: one level down, gauge at 70.
// Returns the levels moved, and 0 for a percent that is not finite.
int16_t AddDangerGauge(float percent) {
    RandomDungeonFloor* f = g_manager.floor;
    if (f == nullptr || !std::isfinite(percent)) return 0;
    const float v = f->dangerGauge + percent;
    // Whole hundreds, as a signed byte; the conversion is defined for every float.
    const int32_t n = std::clamp(varo::TruncToI32(std::floor(v / 100.0f)), -128, 127);
    float r = std::fabs(v - 100.0f * static_cast<float>(n));
    int16_t applied = 0;
    if (n != 0) {
        applied = ShiftDangerLevel(n);
        // A shift cut short by a limit has no level to carry into, so the gauge is pinned full at
        // the top or empty at the bottom.
        if (applied != n) r = n > 0 ? 100.0f : 0.0f;
    }
    // Written after the shift, which overwrites the gauge.
    f->dangerGauge = std::clamp(r, 0.0f, 100.0f);
    return applied;
}

void UpdateDangerGauge(float dt) {
    RandomDungeonManager& m = g_manager;
    RandomDungeonFloor* f = m.floor;
    if (f == nullptr || IsGaugeFrozen(m, *f)) return;
    if (f->dangerLevel >= kDangerLevelMax && GetDangerGaugeInt() >= 100) return;
    f->gaugeTimer += dt;
    // A factor near zero counts as 1, which keeps the division below from blowing up.
    const float t = f->gaugeTimeFactor < 0.01f ? 1.0f : f->gaugeTimeFactor;
    // The step is the time one percent takes: with a step of 2, a dt of 0.5 adds 0.25 percent. A
    // larger time factor shortens it.
    const float step = GetDungeonTuning0() * f->gaugeRateScale / t;
    // Without a positive step (the table not ready) the gauge cannot grow: dt / 0 is no percent.
    if (!(step > 0.0f)) return;
    AddDangerGauge(dt / step);
    UpdateRandomDungeonHud();
    // Keeps the remainder, so 2.3 with a step of 2 leaves 0.3. At most one step is taken off per
    // call.
    if (f->gaugeTimer >= step) f->gaugeTimer -= step;
}

// Works over two calls. With level 2 seen and the gauge full, the first call moves to 3 and
// updates the enemies; the next finds 3 against 2 and records it. The second branch also catches
// levels changed elsewhere, as by AddDangerGauge or a restore.
void CheckDangerLevelUp() {
    RandomDungeonFloor* f = g_manager.floor;
    if (f == nullptr) return;
    if (f->dangerLevel == f->lastSeenLevel) {
        if (!(f->dangerGauge >= 100.0f && f->dangerLevel < kDangerLevelMax)) return;
        f->dangerGauge = 0.0f;
        ShiftDangerLevel(1);
    } else {
        f->lastSeenLevel = f->dangerLevel;
    }
    UpdateRandomDungeonHud();
    if (const IDungeonEnemies* enemies = Seam<IDungeonEnemies>::Get())
        enemies->ApplyLevel(varo::TruncToI32(GetDangerLvEnvValue(f->dangerLevel)));
}

// Filling the gauge to 100 does not raise the level here; the next CheckDangerLevelUp does that.
// Values that are not finite become 0.
void SetDangerGauge(float value) {
    if (RandomDungeonFloor* f = g_manager.floor)
        f->dangerGauge = std::isfinite(value) ? std::clamp(value, 0.0f, 100.0f) : 0.0f;
}

void SetDangerGaugeInt(int8_t value) {
    SetDangerGauge(static_cast<float>(value));
}

// ---- Momodama ------------------------------------------------------------------------------------

void AddMomodama(int32_t value) {
    RandomDungeonManager& m = g_manager;
    RandomDungeonFloor* f = m.floor;
    CGDDPlayData* play = PlayData();
    if (f == nullptr) {
        // With no floor, a gain is banked only while a snapshot is waiting to be restored;
        // otherwise it is dropped, as losses are.
        if (m.snapshot.valid != 0 && play != nullptr && value > 0) {
            CPlayData::AddCappedCount(play->m_pendingMomodama, static_cast<uint32_t>(value));
        }
        return;
    }
    if (TestHappeningFlag(6)) {
        const RandomDungeonTopicSlot* happening = GetCurrentHappening();
        // Scaling truncates, so 5 at a factor of 1.5 gives 7, and it applies to losses as well.
        if (happening != nullptr) value = varo::TruncToI32(static_cast<float>(value) * happening->value);
    }
    // Summed in 64 bits so that a large value cannot overflow before the clamp.
    f->momodama = static_cast<int32_t>(std::clamp<int64_t>(int64_t{f->momodama} + value, 0, kMomodamaMax));
    // Counts the full scaled gain, even the part the clamp cut from the balance.
    if (value > 0 && play != nullptr)
        CPlayData::AddCappedCount(play->m_Permanent.m_GetMomodama, static_cast<uint32_t>(value));
}

// Sets the balance directly, with no happening factor and no lifetime count.
void SetMomodama(int32_t value) {
    if (RandomDungeonFloor* f = g_manager.floor) f->momodama = std::clamp<int32_t>(value, 0, kMomodamaMax);
}

// ---- The frame step ------------------------------------------------------------------------------

void UpdateRandomDungeonFloor(float dt) {
    RandomDungeonFloor* f = g_manager.floor;
    if (f == nullptr) return;
    if (IsLabyrinthDungeon()) {
        LabyrinthStateTable& table = GetLabyrinthStateTable();
        // Nothing is latched here: the event is posted on each frame for which the conditions
        // hold.
        if (table.active != 0 && table.paused == 0 && AreFloorEnemiesDefeated()) {
            table.PostEvent(LabyrinthStateTable::kEventFloorEnemiesDefeated);
        }
    }
    // Runs before the gauge grows, so a level gained through growth in this frame reaches the
    // enemies in the next one.
    CheckDangerLevelUp();
    UpdateDangerGauge(dt);
    // Needed although the gauge update refreshes the display too, since that returns early when
    // the gauge is frozen or full.
    UpdateRandomDungeonHud();
    UpdateCompassGuides(*f, dt);
    if (HasCompassResearch() && !IsFieldBattleRunning()) RequestHoldCompassGuide();
}

void AddRandomDungeonPinkSoul(uint32_t amount) {
    // Compared while unsigned, because a huge amount cast first could turn negative and be taken
    // as a loss.
    AddMomodama(amount > static_cast<uint32_t>(kMomodamaMax) ? kMomodamaMax : static_cast<int32_t>(amount));
}

void UpdateRandomDungeonHud() {
    CMenuRandomDungeon* menu = GetRandomDungeonMenu();
    if (menu == nullptr) return;
    CMenuRandomDungeon::Values& v = menu->GetValues();
    const RandomDungeonManager& m = GetRandomDungeonState();
    const RandomDungeonFloor* floor = m.floor;
    if (floor != nullptr) {
        const auto* dungeons = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
            GameDataSlot::RandomDungeonEntrancePlacementConfig);
        const RandomDungeonEntrance* record =
            dungeons != nullptr ? dungeons->FindEntrance(m.dungeonId) : nullptr;
        // A missing record or a zero hash keeps the name already shown; the topic below behaves
        // the same way.
        if (record != nullptr && record->hash3 != 0) v.dungeonName.value = record->hash3;
        const auto* env = LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
        // An override selects entry 0 in place of the current happening.
        const RandomDungeonTopicSlot* topic =
            env != nullptr ? env->GetFixedEntry(floor->topicOverride != 0 ? 0 : floor->happening) : nullptr;
        if (topic != nullptr && topic->hashes[0] != 0) v.topic.value = topic->hashes[0];
        v.momodama.value = floor->momodama;
        v.floor.value = GetRandomDungeonFloorNumber();
        v.dangerLevel.value = floor->dangerLevel;
        // The gauge goes out in whole tenths, rounded down: 45.67 becomes 456.
        v.gaugeTenths.value = static_cast<int16_t>(varo::TruncToI32(std::floor(floor->dangerGauge * 10.0f)));
        v.compassOn.value = floor->compassOn;
    } else {
        v.momodama.value = 0;
        v.floor.value = 0;
        v.dangerLevel.value = 0;
        v.gaugeTenths.value = 0;
        v.compassOn.value = 0;
    }
    v.dirty = 1;
}

namespace random_dungeon_state_view_detail {

// The play data and the field world read the running dungeon through this view.
class CRandomDungeonView final : public IRandomDungeonView {
public:
    uint32_t GetDungeonId() const override { return GetRandomDungeonState().dungeonId; }
    uint8_t GetFloorNumber() const override { return GetRandomDungeonFloorNumber(); }
    // Copies ids up to the first 0, the floor's count or the slot limit. When the count or limit
    // ends the loop no 0 is written, so a caller that looks for one must pass a zeroed array. A
    // floor without NPCs still returns true.
    bool CollectFloorNpcIds(uint32_t (&ids)[kRandomDungeonNpcSlots + 1]) const override {
        const RandomDungeonFloor* floor = GetRandomDungeonFloor();
        if (floor == nullptr) return false;
        const uint16_t count = floor->layout.counts[kFloorNpcs];
        for (uint32_t i = 0; i < kRandomDungeonNpcSlots && i < count; ++i) {
            ids[i] = floor->layout.npcs[i].objectId;
            if (ids[i] == 0) break;
        }
        return true;
    }
};

// Defined ahead of the link, so that the view is constructed before the link refers to it.
const CRandomDungeonView g_randomDungeonView;
const SeamLink<IRandomDungeonView> g_randomDungeonViewLink(g_randomDungeonView);

}  // namespace random_dungeon_state_view_detail

}  // namespace vesk
