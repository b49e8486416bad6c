// Random dungeon entry, floor start, happenings, next floor, clear achievements and map jumps.
#include "game/field/random_dungeon_floor.h"

#include <algorithm>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "engine/script/res_script_kinds.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/member_battle_ops.h"
#include "game/save/access/play_counters.h"
#include "game/save/access/item_draws.h"
#include "game/save/access/kingdom_research.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/party_operations.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/random_dungeon_queries.h"
#include "game/data/data_groups.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/battle/fighters/party_hp_recovery.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/funya/funya_manager.h"
#include "game/map/dungeon/labyrinth_rules.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
namespace random_dungeon_floor_detail {

// Carries a dungeon run from entry to clear. Entering or restoring fills the floor record held by
// the dungeon manager; each floor start turns its floor number into floor kinds, a room count, a
// happening and an item; advancing raises the number, picks the next type and map, and files a map
// jump. That one record is the state these steps share. StartFloorSequenceAndResearch does its
// work while `started` is 0 and ApplyHappeningPartyEffects raises it, so the first has to run
// before the second. Within a floor start the kind bytes are written before the happening is
// chosen, because that choice reads them back.
constexpr uint16_t kChannel = 10;
constexpr uint8_t kLabyrinthMapKind = 8;
constexpr uint32_t kFloorGuideEffects[4] = {"ee02500"_h, "ee02510"_h, "ee02520"_h, "ee02530"_h};
constexpr uint32_t kGaugeResearch[4] = {"ktech4101_01"_h, "ktech4101_02"_h, "ktech4101_03"_h,
                                        "ktech4101_04"_h};
constexpr uint32_t kBoxGuideResearch[2] = {"ktech4107_01"_h, "ktech4107_02"_h};
constexpr uint32_t kExitGuideResearch[2] = {"ktech4108_01"_h, "ktech4108_02"_h};
constexpr uint32_t kStatueGuideResearch[2] = {"ktech4109_01"_h, "ktech4109_02"_h};
constexpr uint32_t kColourFlags[4] = {"rd_color_type_01"_h, "rd_color_type_02"_h, "rd_color_type_03"_h,
                                      "rd_color_type_04"_h};
constexpr uint8_t kTrophyKindFloor = 27;
constexpr uint8_t kTrophyKindCleared = 29;
constexpr uint8_t kTrophyKindDungeon = 32;
constexpr uint8_t kTrophyKindDungeonAfterStory = 36;

const GDSRandomDungeonEnvConfig* FloorEnv() {
    return LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
}

const GDSRandomDungeonEntrancePlacementConfig* Dungeons() {
    return LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
}

const RandomDungeonEntrance* FloorDungeonRecord(uint32_t dungeonId) {
    const GDSRandomDungeonEntrancePlacementConfig* table = Dungeons();
    return table != nullptr ? table->FindEntrance(dungeonId) : nullptr;
}

// The array's size is taken from the argument, so a list may grow without a change here. The
// values add up: technologies worth 5 and 10 give 15.
template <size_t N>
int32_t SumResearch(const uint32_t (&technologies)[N]) {
    int32_t sum = 0;
    for (uint32_t technology : technologies) sum += GetResearchedValue(technology);
    return sum;
}

// Without the channel the draw is 0, which makes r equal 1 in DrawByWeight, so the first entry
// with a weight above zero is taken.
uint32_t FloorDraw(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(kChannel);
    return random != nullptr ? random->Rand(n) : 0;
}

// The floor-type row of a dungeon kind for a floor: the last of the kind's run whose first floor
// is at most the floor; null when none.
const RandomDungeonRateRecord* FloorTypeRow(const GDSRandomDungeonEnvConfig& env, uint8_t kind,
                                            uint8_t floor) {
    const RandomDungeonGroup* group = FindTableRecord(env, env.m_mapTypeRateIndex, kind);
    if (group == nullptr || env.m_mapTypeRates.Data() == nullptr) return nullptr;
    const RandomDungeonRateRecord* found = nullptr;
    // The run ends at the group's count or at the table's end, whichever comes first, so a group
    // that reaches past the table reads nothing beyond it.
    for (uint32_t i = group->first;
         i < uint32_t{group->first} + group->count && i < env.m_mapTypeRates.GetCount(); ++i) {
        const RandomDungeonRateRecord& row = env.m_mapTypeRates.Data()[i];
        // Stopping here relies on a run sorted by rising first floor. With first floors 1, 10 and
        // 20 and floor 15, the rows of 1 and 10 are accepted in turn, 20 breaks the loop and the
        // row of 10 is returned. A row out of order would hide the ones after it.
        if (row.value1 > floor) break;
        found = &row;
    }
    return found;
}

// r = 1 + Next(sum) (1 when the sum is 1); the weights subtracted in order; the index at which r
// reaches 0 or below, or `count` when it never does.
template <size_t N>
uint32_t DrawByWeight(const uint8_t (&weights)[N]) {
    uint32_t sum = 0;
    for (uint8_t w : weights) sum += w;
    // With no weight at all the result is N, outside the array; the callers check the index and
    // fall back to 0.
    if (sum == 0) return N;
    int32_t r = sum == 1 ? 1 : static_cast<int32_t>(1 + FloorDraw(sum));
    // With weights {2, 0, 3} the sum is 5. r = 2 drops to 0 at index 0; r = 3 drops to 1, stays 1
    // over the zero weight and reaches -2 at index 2. An entry of weight 0 cannot be picked, since
    // r is still above zero when it is reached.
    for (uint32_t i = 0; i < N; ++i) {
        r -= weights[i];
        if (r <= 0) return i;
    }
    return N;
}

void QueueOrSet(uint32_t index) {
    RandomDungeonFloor* f = GetRandomDungeonFloor();
    const GDSRandomDungeonEnvConfig* env = FloorEnv();
    if (f == nullptr || env == nullptr) return;
    // Entries with flag 5 are handed on as a value and leave the floor's happening byte as it was;
    // the others become the floor's happening. A caller that needs the old happening gone must
    // therefore set another one first, as ChooseFloorHappening does.
    if (env->TestFixedEntryFlag(index, 5)) {
        const RandomDungeonTopicSlot* slot = env->GetFixedEntry(index);
        if (slot != nullptr) QueueHappeningValue(slot->value);
    } else {
        f->happening = static_cast<uint8_t>(std::min<uint32_t>(index, 255));
    }
}

// Happening 51: every party member with battle data back to full hit and magic points.
// The full recovery's charge of every weapon gauge (far more than any gauge holds).
constexpr float kRecoveryWeaponCharge = 1000.0f;

void RecoverParty() {
    GameDataTableSet* data = GetGameDataContainer();
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (data == nullptr || table == nullptr) return;
    // Hit points through the table (its passives follow them), each member's gauge told of the heal.
    RecoverAllPartyHp();
    for (const PartyMemberWork& member : data->partyStatus.work.members) {
        if (!member.handle) continue;
        const BtlCharaData* battle = table->GetBtlCharaData(member.battleDataId);
        // A member without battle data gets neither magic points nor gauge charge, and the loop
        // goes on with the next one.
        if (battle == nullptr) continue;
        // Raised by the whole maximum, whatever the member's gain rate, and held to it.
        table->AddBtlCharaMp(member.battleDataId, static_cast<float>(battle->maxMp), true);
        ChargeWeaponGauges(member.handle, kRecoveryWeaponCharge);
    }
}

// The fourth float of a place is its yaw. The position is marked as given in every case, so a jump
// to the zero position is sent as a real place, not as a missing one.
bool OpenMapJump(uint32_t mapId, const float (&position)[4]) {
    MapJumpRequest request;
    ClearMapJumpRequest(&request);
    request.destinationMap = mapId;
    for (int i = 0; i < 3; ++i) request.position[i] = position[i];
    request.yaw = position[3];
    request.hasPosition = 1;
    return GetScnStateTrg().RequestMapJump(request, false);
}

}  // namespace random_dungeon_floor_detail

using namespace random_dungeon_floor_detail;

// With kinds {10, 20, 30}, progress 0 gives 10, progress 2 gives 30, and progress 3 or more gives
// 10 again.
uint8_t GetDungeonLastFloor(const RandomDungeonEntrance& record, uint8_t progress) {
    // The progress byte indexes the record's bytes; one past them reads the floor count without
    // progress.
    return progress < 3 ? record.kinds[progress] : record.kinds[0];
}

bool EnterRandomDungeonById(uint32_t dungeonId, uint32_t entryMapId, const float (&entryPosition)[4]) {
    // The floor record is made by this call, so `m.floor` may be dereferenced only after it has
    // succeeded.
    if (!EnterRandomDungeon(entryMapId, entryPosition)) return false;
    RandomDungeonManager& m = GetRandomDungeonState();
    RandomDungeonFloor& f = *m.floor;
    m.dungeonId = dungeonId;
    if (dungeonId != kLabyrinthDungeonId) {
        static constexpr uint32_t kStartFloor = "flg_randan_start_floor"_h;
        static constexpr uint32_t kStartLevel = "flg_randan_start_dlv"_h;
        // A flag of 0 means no wish: the floor number and danger level then stay as the entry left
        // them. The labyrinth skips both flags.
        if (const uint8_t floor = GetTempByteFlag(&kStartFloor); floor != 0) f.floorNumber = floor;
        if (const uint8_t level = GetTempByteFlag(&kStartLevel); level != 0) SetDungeonDangerLevel(level);
    }
    // A dungeon without a record keeps the values the entry left, and its resources are still
    // loaded.
    if (const RandomDungeonEntrance* record = FloorDungeonRecord(dungeonId)) {
        // Stored before the roll below, because RollFloorType reads the kind from the manager and
        // not from an argument.
        m.dungeonKind = record->value6;
        f.lastFloor = GetDungeonLastFloor(*record, m.progress);
        // Rolled for floor 0 even when a start flag chose a deeper floor, so kinds 3 and 4 get
        // their fixed first type (0 and 1) instead of a weighted draw.
        f.floorType = RollFloorType(0);
        f.detailType = record->value9;
        f.enemyLevelBase = record->value10;
    }
    LoadRandomDungeonFloorResources(f);
    BuildLabyrinthNpcList();
    return true;
}

// The answer follows from three facts: whether a floor record exists, whether the target is a
// labyrinth map and whether a restore is pending. A jump between labyrinth maps with a floor in
// hand changes nothing here and just reports the next floor.
DungeonJumpAction ApplyRandomDungeonMapJump(uint32_t targetMapId, uint32_t entryMapId,
                                            const float (&entryPosition)[4]) {
    RandomDungeonManager& m = GetRandomDungeonState();
    const bool labyrinth = GetMapKind(targetMapId) == kLabyrinthMapKind;
    if (m.floor == nullptr) {
        if (!labyrinth) return DungeonJumpAction::kNone;
        if (m.restorePending == 0) {
            return EnterRandomDungeonById(targetMapId, entryMapId, entryPosition)
                       ? DungeonJumpAction::kEntered
                       : DungeonJumpAction::kNone;
        }
        // Entering is given the entry place from a copy, so the arguments hold even if that call
        // writes to the manager.
        const RandomDungeonSnapshot snapshot = m.snapshot;
        if (!EnterRandomDungeon(snapshot.entryMapId, snapshot.entryPosition)) return DungeonJumpAction::kNone;
        // The restore comes after the entry, which makes the floor record, and before the load,
        // which is given that record.
        RestoreDungeonSnapshot();
        LoadRandomDungeonFloorResources(*m.floor);
        // Cleared only once the floor is back. A failed entry leaves it set, so the next jump to a
        // labyrinth map tries the restore again.
        m.restorePending = 0;
        return DungeonJumpAction::kRestored;
    }
    if (labyrinth) return DungeonJumpAction::kNextFloor;
    // With a restore still pending only the floor is released; the manager is not initialised anew
    // as it is for an ordinary departure.
    if (m.restorePending != 0) {
        ReleaseRandomDungeonFloor();
        return DungeonJumpAction::kReleased;
    }
    InitRandomDungeonManager();
    // Written after the initialisation so that it cannot be overwritten by it.
    m.leftLabyrinth = 1;
    return DungeonJumpAction::kLeft;
}

// ---- Resources and the dungeon's first floor ---------------------------------------------------

void LoadRandomDungeonFloorResources(RandomDungeonFloor& floor) {
    TextTagArgs tags;
    InitTextTagArgs(tags);
    RequestGameDataRandomDungeon(&tags);
    LoadNamedScript(&floor.triggerSequence, "RandomDungeonTriggerSequence"_h, &tags);
    for (uint32_t effect : kFloorGuideEffects) varo::LoadEffectResource(effect);
    floor.tboxEffect.Init();
}

bool IsRandomDungeonLoading(const RandomDungeonFloor& floor) {
    if (IsGameDataRandomDungeonLoading()) return true;
    // A null sequence counts as loaded, so the wait goes on to the effects instead of stopping at
    // it.
    if (floor.triggerSequence != nullptr && floor.triggerSequence->IsLoadPending()) return true;
    return varo::QueryEffectLoadState(2, 0);
}

void StartFloorSequenceAndResearch(RandomDungeonFloor& floor) {
    // The byte is not raised here but in ApplyHappeningPartyEffects; until then each call binds
    // the sequence and reads the research again.
    if (floor.started != 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && floor.triggerSequence != nullptr) {
        const uint32_t name = floor.triggerSequence->GetNameHash();
        // The quest runner is bound only if the general runner accepted the sequence.
        if (world->GetGeneralTriggerRunner().BindSequence(name))
            world->GetQuestTriggerRunner().BindSequence(name);
    }
    floor.gaugeTimeFactor = 1.0f;
    // The research sum is a percentage on top of the base rate: a sum of 20 gives 1.2.
    floor.gaugeRateScale = 1.0f + static_cast<float>(SumResearch(kGaugeResearch)) * 0.01f;
    // Held at 0 before the cast, since -1 would become 4294967295 as an unsigned range. A range of
    // 0 means the guide is off, and one range above 0 is enough to turn the compass on.
    floor.boxGuideRange = static_cast<uint32_t>(std::max(SumResearch(kBoxGuideResearch), 0));
    floor.exitGuideRange = static_cast<uint32_t>(std::max(SumResearch(kExitGuideResearch), 0));
    floor.statueGuideRange = static_cast<uint32_t>(std::max(SumResearch(kStatueGuideResearch), 0));
    if (floor.boxGuideRange != 0 || floor.exitGuideRange != 0 || floor.statueGuideRange != 0)
        floor.compassOn = 1;
}

// ---- Every floor -------------------------------------------------------------------------------

void StartRandomDungeonFloor() {
    RandomDungeonManager& m = GetRandomDungeonState();
    RandomDungeonFloor* floor = m.floor;
    if (floor == nullptr) return;
    RandomDungeonFloor& fl = *floor;
    // Floor 0 is treated as floor 1 in all lookups below.
    const uint8_t f = std::max<uint8_t>(fl.floorNumber, 1);
    const uint32_t d = m.dungeonId;
    const bool labyrinth = d == kLabyrinthDungeonId;
    // 1-3: layout, statue, rooms, markers.
    fl.layout.Clear();
    bool statueAllowed = true;
    uint32_t increment = 5;
    GetPlacementFlags(d, f, statueAllowed, increment);
    uint32_t rooms = DrawPlacementCount(d, f, 7);
    ClearFloorMarkers();
    // 4-5: the floor lists.
    const bool rest = IsRestFloor(d, f);
    const bool boss = IsBossFloor(d, f);
    const bool special = IsVudorariFloor(d, f);
    bool tutorial = IsTutorialFloor(d, f);
    // Outside the labyrinth a rest floor overrides the placement values: one room, and an
    // increment of 100 that lifts the statue chance to its cap whatever it was.
    if (rest && !labyrinth) {
        increment = 100;
        statueAllowed = true;
        rooms = 1;
    }
    // 6: the bosses of the last floors before and after the story's end.
    bool bossA = false;
    bool bossB = false;
    const uint8_t p = m.progress;
    if (const RandomDungeonEntrance* record = FloorDungeonRecord(d); record != nullptr && p != 0 && p < 3) {
        // With last floors 30 before and 50 after, floor 30 gets the first boss mark and floor 50
        // the second. Where the two are equal neither mark is set, and the floor is known by its
        // number alone.
        if (record->kinds[0] != record->kinds[p]) {
            bossA = f == record->kinds[0];
            bossB = f == record->kinds[p];
        }
    }
    // 7: the long labyrinth's rooms.
    if (labyrinth) {
        static constexpr uint32_t kTutorialFlags[3] = {
            "flg_labyrinth_tutorial_23f"_h, "flg_labyrinth_tutorial_43f"_h, "flg_labyrinth_tutorial_63f"_h};
        static constexpr uint8_t kTutorialFloors[3] = {23, 43, 63};
        if (boss) rooms = 3;
        if (tutorial) {
            bool done = false;
            // Each tutorial floor has its own flag, so floor 23 remains a tutorial while only the
            // flag of 43 is set. A floor already done is treated as an ordinary one and keeps its
            // drawn room count.
            for (int i = 0; i < 3; ++i)
                done = done || (f == kTutorialFloors[i] && GetGlobalBitFlag(&kTutorialFlags[i]));
            if (done) {
                tutorial = false;
            } else {
                rooms = 3;
            }
        }
        // Tested after the boss and tutorial cases so that its single room wins over their three.
        // It also drops the first boss mark.
        if (special) {
            rooms = 1;
            bossA = false;
        } else {
            // A labyrinth boss floor takes the first boss mark too, which lets
            // QueueFloorClearTrigger fire there although it is not the last floor.
            bossA = bossA || boss;
        }
    }
    // 8: the kinds, then the happening that reads them.
    fl.restFloor = rest ? 1 : 0;
    fl.specialExitFloor = special ? 1 : 0;
    fl.bossFloor = boss ? 1 : 0;
    fl.tutorialFloor = tutorial ? 1 : 0;
    fl.bossFloorA = bossA ? 1 : 0;
    fl.bossFloorB = bossB ? 1 : 0;
    // Has to run before the strong-enemy and gauge tests below, which ask about the happening
    // chosen here.
    ChooseFloorHappening();
    // 9-10: enemies and the statue.
    bool strong = IsStrongEnemyHappening();
    bool gimmick = false;
    bool alternative = false;
    if (labyrinth) {
        // Comes last among the room rules, so the labyrinth's last floor has one room even if it
        // is a boss floor.
        if (f == fl.lastFloor) rooms = 1;
        gimmick = true;
        alternative = true;
        // Boss, rest and special exit floors lose all three marks; a tutorial floor keeps the
        // gimmick mark alone.
        if (boss || rest || special) {
            strong = gimmick = alternative = false;
        } else if (tutorial) {
            alternative = strong = false;
        }
    }
    fl.roomCount = static_cast<uint8_t>(std::min<uint32_t>(rooms, 255));
    fl.statueAllowed = statueAllowed ? 1 : 0;
    // The chance builds up from floor to floor and stops at 100: 20 becomes 25 with an increment
    // of 5, and 100 with an increment of 100.
    fl.statueChance = static_cast<uint8_t>(std::min<uint32_t>(uint32_t{fl.statueChance} + increment, 100));
    fl.strongEnemyFloor = strong ? 1 : 0;
    fl.zeroByte = 0;
    fl.alternativeLayout = alternative ? 1 : 0;
    fl.gimmickFloor = gimmick ? 1 : 0;
    // 11: the gauge's time factor.
    float a = 1.0f;
    // The two happening flags combine: with both set the factor is the product of the two tunings,
    // with neither it is 1.
    if (TestHappeningFlag(9)) a = GetDungeonTuning1();
    if (TestHappeningFlag(8)) a *= GetDungeonTuning2();
    fl.gaugeTimeFactor = a;
    // 12-15: colour flags, bank, shop byte, floor item.
    for (uint8_t k = 0; k < 4; ++k) SetTempBitFlag(&kColourFlags[k], fl.detailType == k ? 1u : 0u);
    // One step per floor start: a bank offered on the floor before is now carried, and a used one
    // is emptied. The else keeps a bank from taking both steps at once.
    if (fl.bank.state == MomodamaBank::kOffered) {
        fl.bank.state = MomodamaBank::kCarried;
    } else if (fl.bank.state == MomodamaBank::kUsed) {
        fl.bank = MomodamaBank{};
    }
    static constexpr uint32_t kShopByte = "flg_randan_shop_byte"_h;
    SetTempByteFlag(&kShopByte, FloorDraw(0) % 100u);
    DrawFloorItem(fl);
}

// ---- Happenings ----------------------------------------------------------------------------------

void ChooseFloorHappening() {
    RandomDungeonManager& m = GetRandomDungeonState();
    RandomDungeonFloor* f = m.floor;
    if (f == nullptr) return;
    // Without the environment table QueueOrSet does nothing, so the special floors set nothing.
    f->topicOverride = 0;
    // Sets the base happening first, so that a floor whose roll misses, or whose happening is
    // queued and not stored, does not keep the one of the floor before.
    QueueOrSet(0);
    // The order is the priority: the last floor beats the other marked kinds, those beat rest, and
    // a happening held over beats the random roll, which is made only on a floor with none of
    // these.
    if (f->floorNumber == f->lastFloor || f->bossFloorB != 0) {
        QueueOrSet(2);
    } else if (f->bossFloorA != 0 || f->specialExitFloor != 0 || f->tutorialFloor != 0 || f->bossFloor != 0) {
        QueueOrSet(0);
    } else if (f->restFloor != 0) {
        QueueOrSet(1);
    } else if (f->pendingHappening != 0) {
        ApplyFloorHappening(f->pendingHappening);
    } else {
        const uint8_t floor = std::max<uint8_t>(f->floorNumber, 1);
        if (RollHappenFloorChance(m.dungeonId, floor))
            ApplyFloorHappening(DrawHappenFloorIndex(m.dungeonId, floor));
    }
    // Cleared on every floor, so a happening held over into a boss or rest floor is dropped and
    // not carried further.
    f->pendingHappening = 0;
}

void ApplyFloorHappening(uint32_t index) {
    // Full recovery acts on the party directly and leaves the floor's happening untouched.
    if (index == kHappeningFullRecovery) {
        RecoverParty();
        return;
    }
    QueueOrSet(index);
}

void SetPendingHappening(uint32_t index) {
    RandomDungeonFloor* f = GetRandomDungeonFloor();
    if (f == nullptr || index > kHappeningFullRecovery) return;
    const GDSRandomDungeonEnvConfig* env = FloorEnv();
    // Full recovery is accepted even without the environment table; any other index is then held
    // over, as its flag cannot be tested.
    if (index == kHappeningFullRecovery || (env != nullptr && env->TestFixedEntryFlag(index, 5))) {
        ApplyFloorHappening(index);
        return;
    }
    f->pendingHappening = static_cast<uint8_t>(index);
}

void ApplyHappeningPartyEffects(RandomDungeonFloor& floor) {
    floor.started = 1;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return;
    RefreshPartyBattleData(*world, GetHappeningPartyStatus());
    const RandomDungeonTopicSlot* happening = GetCurrentHappening();
    // Without a current happening the buff is set to 0, which replaces the one of the floor
    // before. It is stored before the buffs are applied.
    world->SetFunyaBuff(happening != nullptr ? happening->hashes[3] : 0);
    ApplyFunyaBuffs();
}

// ---- Floor types and the next floor ---------------------------------------------------------------

uint8_t RollFloorType(uint8_t floorNumber) {
    const uint8_t k = GetRandomDungeonState().dungeonKind;
    if (k == 4 && floorNumber == 0) return 1;
    // Kinds other than 3 and 4 are themselves the floor type, on every floor. The two mixed kinds
    // start on a fixed type and draw by weight from then on.
    if (k != 3 && k != 4) return k;
    if (k == 3 && floorNumber == 0) return 0;
    const GDSRandomDungeonEnvConfig* env = FloorEnv();
    const RandomDungeonRateRecord* row = env != nullptr ? FloorTypeRow(*env, k, floorNumber) : nullptr;
    if (row == nullptr) return 0;
    const uint32_t type = DrawByWeight(row->values);
    // Three types exist for the map choice in AdvanceToNextFloor, so a higher index, or the array
    // size returned for empty weights, becomes 0.
    return type < 3 ? static_cast<uint8_t>(type) : 0;
}

bool AdvanceToNextFloor() {
    RandomDungeonManager& m = GetRandomDungeonState();
    RandomDungeonFloor* f = m.floor;
    if (f == nullptr) return false;
    // 0 and 1 both stand for the first floor and lead to 2. The sum is held to 255, so the byte
    // does not wrap to 0.
    f->floorNumber = f->floorNumber <= 1 ? 2 : static_cast<uint8_t>(std::min(f->floorNumber + 1, 255));
    uint32_t target = m.dungeonId;
    // Any other kind keeps its floor type and detail type and jumps to the dungeon's own map
    // again.
    if (m.dungeonKind == 3 || m.dungeonKind == 4) {
        f->floorType = RollFloorType(f->floorNumber);
        uint8_t detail = 0;
        const GDSRandomDungeonEnvConfig* env = FloorEnv();
        const RandomDungeonRateRecord* row =
            env != nullptr ? FloorTypeRow(*env, m.dungeonKind, f->floorNumber) : nullptr;
        if (row != nullptr && f->floorType < 3) {
            // Type 0 takes "r02" and the third group, type 1 "r04" and the second, type 2 "r01"
            // and the first.
            static constexpr uint32_t kMaps[3] = {"r02"_h, "r04"_h, "r01"_h};
            target = kMaps[f->floorType];
            // Needs the type rolled above, as the weights belong to that type. An index of 4 or
            // more leaves the detail at 0.
            const uint32_t index = DrawByWeight(row->groups[2 - f->floorType]);
            if (index < 4) detail = static_cast<uint8_t>(index);
        }
        f->detailType = detail;
    }
    static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    return RequestDungeonMapJump(target, kZero);
}

void DrawFloorItem(RandomDungeonFloor& floor) {
    ITEM_TABLE_DRAW request;
    request.commonTable1 = "item_table_n006"_h;
    ITEM_DRAW_RESULT result;
    // Emptied before the draw, so a failed draw does not leave the last floor's item behind.
    floor.drawnItemId = 0;
    floor.drawnItemCount = 0;
    if (DrawFromItemTables(request, result) && result.itemId != 0) {
        floor.drawnItemId = result.itemId;
        // An item drawn with a count of 0 is given once.
        floor.drawnItemCount = std::max<uint32_t>(result.count, 1);
    }
}

// ---- Achievements ---------------------------------------------------------------------------------

void PostDungeonClearAchievements() {
    CheckTrophyConditions(kTrophyKindCleared, false, CountFoundDungeonEntrances(), 0, false);
    const RandomDungeonManager& m = GetRandomDungeonState();
    const uint8_t floor = GetRandomDungeonFloorNumber();
    CheckTrophyConditions(kTrophyKindDungeon, false, m.dungeonId, floor, true);
    if (m.progress != 0) CheckTrophyConditions(kTrophyKindDungeonAfterStory, false, m.dungeonId, floor, true);
}

void PostFloorInitAchievements() {
    if (IsLabyrinthDungeon()) return;
    CheckTrophyConditions(kTrophyKindFloor, false, 1, 0, false);
}

bool QueueFloorClearTrigger(CScnGameWorld& world) {
    constexpr uint8_t kFloorClearTrigger = 249;
    const RandomDungeonManager& m = GetRandomDungeonState();
    const RandomDungeonFloor* f = m.floor;
    // The first boss mark lets the trigger also fire on the earlier last floor of a dungeon that
    // has since grown deeper.
    if (f == nullptr || (f->floorNumber != f->lastFloor && f->bossFloorA == 0)) return false;
    return QueueTriggerCommand(world, kFloorClearTrigger, m.dungeonId, 0);
}

// ---- Map jumps ---------------------------------------------------------------------------------------

bool RequestDungeonMapJump(uint32_t mapId, const float (&position)[4]) {
    return OpenMapJump(mapId, position);
}

bool JumpToEntryMap() {
    const RandomDungeonManager& m = GetRandomDungeonState();
    return OpenMapJump(m.entryMapId, m.entryPosition);
}

bool JumpToSnapshotMap() {
    const RandomDungeonManager& m = GetRandomDungeonState();
    // The snapshot's place is used while it is valid; otherwise the dungeon id itself serves as
    // the map to jump to.
    if (m.snapshot.valid != 0) return OpenMapJump(m.snapshot.mapId, m.snapshot.position);
    static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    return OpenMapJump(m.dungeonId, kZero);
}

bool StartRandomDungeonAt(uint32_t mapId, uint32_t startFloor) {
    SetRandomDungeonStartFloor(startFloor);
    static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    return OpenMapJump(mapId, kZero);
}

}  // namespace vesk
