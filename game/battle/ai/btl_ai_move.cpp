// The AI's move unit, the attack tokens, the reactions against incoming attacks and the party
// members' avoid step.
#include "game/battle/ai/btl_ai_move.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/system/run_trace.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

namespace btl_ai_move_detail {

using varo::operator""_h;

// Lifetimes and gains of the attack token. A target's token runs for kTokenTime, counted down by
// the dt that UpdateTokens gets. All of these priorities share one scale, so changing one constant
// shifts who wins the next hand-over.
constexpr float kTokenTime = 3.5f;
// The cap a character gets with a token it did not hold just before. Each expiry takes 1 off, not
// below 0, and a holder picked again at once keeps the lowered cap, so its caps run 2, 1, 0 and
// landed hits help it less each time.
constexpr float kTokenCap = 2.0f;
constexpr float kLoserGain = 1.75f;
constexpr float kLandedGain = 4.0f;
constexpr float kReachAngle = 2.0943952f;  // 120 degrees
constexpr float kReactionAngle = 1.3962634f;  // 80 degrees
constexpr float kReactionDistance = 5.0f;
constexpr uint32_t kProbeFilter = 0x101;

// A horizontal probe of the AI with its own filter; true when something blocks it.
bool ProbeAiRay(const varo::TVector3& origin, const varo::TVector3& direction, float length,
                float* distance = nullptr) {
    // Written as a negated comparison so that a NaN length is turned away together with zero and
    // negative ones; the query is then not made at all.
    if (!(length > 0.0f)) return false;
    const uint32_t words[4] = {kProbeFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin.x, origin.y, origin.z, 1.0f),
                           varo::TVector4(direction.x, direction.y, direction.z, 0.0f), length, words,
                           varo::kRayOutDistance, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::InitHitResult(result);
    // On a miss the caller's distance is left as it was, so only a true answer makes it
    // meaningful.
    if (!varo::RaycastAny(query, result)) return false;
    if (distance != nullptr) *distance = result.distance;
    return true;
}

// The generate group's home area: its centre, radius (a box's half diagonal) and yaw.
struct GroupHome {
    varo::TVector3 centre;
    float radius = 0.0f;
    float yaw = 0.0f;
};
// A box is reduced to the circle through its corners: half extents a = 3 and c = 4 give radius 5.
// Distance tests against it therefore also accept points beyond the box's sides, but they do not
// cut off a corner.
GroupHome HomeOf(const GENERATE_GROUP_INFO& group) {
    GroupHome home;
    const AreaShape& area = group.areaA;
    home.centre = varo::TVector3(area.x, area.y, area.z);
    home.radius = area.kind == AreaShape::kBox ? std::sqrt(area.a * area.a + area.c * area.c) : area.a;
    home.yaw = area.yaw;
    return home;
}
const GENERATE_GROUP_INFO* GroupOf(uint32_t groupId) {
    const EnemyGenerateManager* generator = GetEnemyGenerateManager();
    return generator != nullptr && groupId != 0 ? generator->FindEncounter(groupId) : nullptr;
}
// The group the party leader stands in: the one the generator marks with the leader inside its
// home area (area A).
const GENERATE_GROUP_INFO* LeaderGroup() {
    // If several groups are marked, the first in the generator's order wins. Null without a
    // generator or a marked group, which LeavesHome takes as no limit.
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (generator == nullptr) return nullptr;
    for (uint32_t i = 0; i < generator->GetGenerateGroupCount(); ++i) {
        const GENERATE_GROUP_INFO& group = generator->GetGenerateGroup(i);
        if (group.id != 0 && group.leaderInRange != 0) return &group;
    }
    return nullptr;
}

// The ground under a point: a downward probe from 5.0 above with reach 10.0 snaps the height,
// then the destination needs ground within 3.0 below a point 0.5 above it.
bool SnapToGround(varo::TVector3* position, bool snap) {
    const varo::TVector3 down(0.0f, -1.0f, 0.0f);
    // A point at height 2.0 is probed from 7.0; a hit after 6.5 puts it at 0.5. When nothing is
    // hit the point stays unchanged and the answer is false. Without snap there is no probe: the
    // given height stands and the answer is true.
    if (snap) {
        const varo::TVector3 from(position->x, position->y + 5.0f, position->z);
        float distance = 0.0f;
        if (!ProbeAiRay(from, down, 10.0f, &distance)) return false;
        position->y = from.y - distance;
    }
    return true;
}
// A character can stand at a destination unless the map's ground probe (from 0.5 above, reach
// 3.0) finds ground marked unusable or off the navigation meshes; a probe that hits nothing, as
// over a ledge the height snap already accepted, passes.
bool HasGroundAt(const varo::TVector3& position) {
    NaviGroundProbe probe;
    probe.position = varo::TVector4(position.x, position.y, position.z, 1.0f);
    probe.offset = varo::TVector4(0.0f, 0.5f, 0.0f, 0.0f);
    probe.length = 3.0f;
    probe.mask = kProbeFilter;
    return CheckGroundProbe(probe, nullptr, nullptr);
}
// Yaw is measured from the +z axis towards +x: a target straight along +z gives 0, one along +x
// gives a quarter turn. TurnY uses the same convention, so the two can be combined.
float FacingTowards(const varo::TVector3& from, const varo::TVector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}
// (x, z) turned about the vertical axis by a.
varo::TVector3 TurnY(float x, float y, float z, float a) {
    // The offset (0, y, 1) turned by a becomes (sin a, y, cos a), so z counts along the facing and
    // x across it. The height passes through untouched.
    return varo::TVector3(x * std::cos(a) + z * std::sin(a), y, z * std::cos(a) - x * std::sin(a));
}

float RadiusOf(const MapObject& object, float fallback) {
    return object.charaSize.valid != 0 ? object.charaSize.radius : fallback;
}

// Looks up by AI handle, RecordOfChara below by battle character handle. Token bookkeeping
// (engagedTarget, tokenHolder) stores AI handles, while move targets carry battle character
// handles, so passing one kind to the other function finds the wrong record or none.
BtlAiChara* RecordOf(uint32_t aiHandle) {
    return aiHandle != 0 ? GetBtlAiManager().Get(aiHandle) : nullptr;
}
BtlAiChara* RecordOfChara(uint32_t charaHandle) {
    return charaHandle != 0 ? GetBtlAiManager().GetRecord(charaHandle) : nullptr;
}

// The engaged target is still there to wait for: present, neither removed nor excluded.
bool IsTokenTargetPresent(uint32_t handle) {
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* chara = manager != nullptr ? manager->GetChara(handle) : nullptr;
    return chara != nullptr && chara->deleteRequest == 0 && chara->erased == 0 && chara->dead == 0;
}

// A priorityCap below 0 means no cap: OnAttackLanded limits the priority only from 0 upward. With
// engagedTarget at 0 the record no longer takes part in the choice of a next holder.
void StopWaiting(BtlAiChara& record) {
    record.engagedTarget = 0;
    record.waitPriority = 0.0f;
    record.waiting = 0;
    record.priorityCap = -1.0f;
}

// Asked anew at each use instead of keeping the pointer: the list can drop or replace the entry,
// and its Get answers null once the slot holds another key. A table still being read also counts
// as absent, so callers go on with the common one.
const GDSBattleAI* OwnAiTable(uint64_t configHandle) {
    const BtlAiConfigList* list = configHandle != 0 ? GetBtlAiConfigList() : nullptr;
    const VS_BTL_AI_DATA* data = list != nullptr ? list->Get(configHandle) : nullptr;
    return data != nullptr && data->table != nullptr && data->table->IsLoaded() ? data->table : nullptr;
}

// Anything missing on the way (character data, status table, status slot) counts as not carrying
// the status, and StopsAiMovement below answers false in the same cases.
bool CarriesStatus(const BtlCharaWork& chara, uint32_t key) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 &&
           statuses->HasStatusEntry(data->addStatusSlot, key);
}

bool StopsAiMovement(const BtlCharaWork& chara) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 &&
           statuses->GetFlagB(data->addStatusSlot) != 0;
}

// The attacker's blow is active while its action reports the hit about to land (the hit-imminent
// byte its action parameters carry during a battle attack).
bool IsAttackActive(const BtlCharaWork& attacker) {
    varo::CObject* model = GetBtlCmdOwnerModel(attacker);
    const CCharaActParam* param = model != nullptr ? FindCharaActParam(model) : nullptr;
    return param != nullptr && param->m_hitImminent != 0;
}

// The battle character a record aims at (target kind 1), when it is there.
BtlCharaWork* TargetCharaOf(const BtlCharaWork& chara) {
    // A target that is one part of a character resolves to the whole character, since the handle
    // names the character in both cases.
    if (chara.target.handle == 0 || (chara.target.kind != kBtlTargetChara && chara.target.kind != kBtlTargetCharaPart))
        return nullptr;
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->GetChara(chara.target.handle) : nullptr;
}

BTL_CMD_INFO* CmdOf(uint32_t handle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
}

// Whether a BattleAI action (kind 0) has a command step that carries the guard flag.
bool HasGuardStep(const BtlAiThink& think, const BtlAiAction& action) {
    // One guard step anywhere in the command set is enough. Steps of another kind and commands
    // whose facts cannot be looked up are passed over, and an empty action or a plain battle
    // command (kind 1) answers false.
    if (action.id == 0 || action.kind != 0) return false;
    const BattleAiCmdSet* record = think.FindActionRecord(action.id);
    if (record == nullptr || record->cmdIds == nullptr) return false;
    for (uint32_t i = 0; i < record->cmdIdCount; ++i) {
        BtlAiCmdFacts facts;
        if (record->cmdIds[i].kind == 1 && GetBtlAiManager().LookUpCmd(record->cmdIds[i].id, &facts) &&
            (facts.infoFlags & kBtlAiCmdGuard) != 0)
            return true;
    }
    return false;
}

}  // namespace btl_ai_move_detail

using namespace btl_ai_move_detail;

void BtlAiMove::Setup(uint32_t ai, uint32_t chara, uint64_t config, uint32_t moveSetId) {
    // Must come before the reset below: the reset zeroes pathRequest, and the navigation request
    // behind it could then no longer be given back.
    ReleasePath();
    *this = BtlAiMove{};
    aiHandle = ai;
    charaHandle = chara;
    configHandle = config;
    // Move-definition sets are shared behaviour: the common table is asked before the
    // character's own.
    const BattleAiMoveInfo* set = nullptr;
    if (moveSetId != 0) {
        if (const GDSBattleAI* common = LoadedGameTable<GDSBattleAI>(GameDataSlot::BattleAI))
            set = common->FindAiMoveInfo(moveSetId);
        if (set == nullptr) {
            if (const GDSBattleAI* own = OwnAiTable(configHandle)) set = own->FindAiMoveInfo(moveSetId);
        }
    }
    // Entries past kBtlAiMoveSlotCount are dropped. Without a set, or with a set that has no data,
    // the count is 0 and the character simply has no move slots.
    const uint32_t count = set != nullptr && set->data != nullptr ? std::min<uint32_t>(set->dataCount, kBtlAiMoveSlotCount) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const BattleAiMoveData& entry = set->data[i];
        BtlAiSlot& slot = slots[i];
        slot.id = entry.value1;
        slot.factsFirstCmd = 0;  // a new action: its facts are asked again
        slot.query.valid = 0;
        // The slot takes over the pointer to the table's condition record, not a copy of it, so
        // the slots depend on the table they were filled from staying loaded.
        slot.condition = entry.condition;
        slot.rate = BtlAiRatePart{entry.value3, entry.value4, entry.rateCount, entry.rates};
        slot.weight = entry.value4;
    }
    slotCount = static_cast<uint16_t>(count);
}

bool BtlAiMove::HasWaitMoves() const {
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (slots[i].condition != nullptr && slots[i].condition->flag20 != 0) return true;
    }
    return false;
}

// ---- Requests ---------------------------------------------------------------------------------

void BtlAiMove::SetPending(uint32_t id, bool forced, const BtlAiMoveTarget& target, int16_t slot) {
    // A forced request stays until StartPending takes it; nothing replaces it before that, not
    // even another forced one. Requesting move A and then move B between two steps therefore
    // starts A. An unforced entry is overwritten by whatever comes next.
    if (pending.id != 0 && pending.forced != 0) return;
    pending.id = id;
    pending.targetHandle = target.handle;
    pending.targetPart = target.part;
    pending.targetKind = target.kind;
    pending.param = target.param;
    pending.forced = forced ? 1 : 0;
    pending.slot = slot;
}

// The current move is ended as well, because StartPending refuses to start anything while one is
// running; the request then begins with the next Step. An id of 0 cancels: running falls, and if
// no forced request is waiting, the next Step turns the character towards its previous target.
void BtlAiMove::RequestMove(uint32_t id, const BtlAiMoveTarget& target) {
    running = id != 0 ? 1 : 0;
    SetPending(id, id != 0, target, -1);
    EndMove();
}

// RequestMove with a distance for the approach. An id of 0 withdraws it: attackDistance goes back
// to -1 and the approach flag falls.
void BtlAiMove::RequestApproach(uint32_t id, float distance, const BtlAiMoveTarget& target) {
    const bool forced = id != 0;
    attackDistance = forced ? distance : -1.0f;
    approachRequest = forced ? 1 : 0;
    running = forced ? 1 : 0;
    SetPending(id, forced, target, -1);
    EndMove();
}

void BtlAiMove::EndMove() {
    // previous is replaced only by a real move, so ending twice in a row keeps the last one.
    // StartPending needs that, since it aims its idle turn with previous's target.
    if (current.id != 0) previous = current;
    current = BtlAiMoveEntry{};
}

// True only on the call that starts a move, which Step passes on to the routine as its first-call
// flag. With nothing requested the character is not left without a move: it turns towards the
// target of the move before.
bool BtlAiMove::StartPending() {
    if (current.id != 0) return false;
    if (pending.id == 0) {
        pending = BtlAiMoveEntry{};
        pending.id = "move_turn"_h;
        pending.targetHandle = previous.targetHandle;
        pending.targetPart = previous.targetPart;
        pending.targetKind = previous.targetKind;
        pending.param = previous.param;
    }
    current = pending;
    pending = BtlAiMoveEntry{};
    // A negative timer means not set: Step counts down only timers above 0, so -1 stays as it is
    // until something sets a time.
    moveTimer = -1.0f;
    return true;
}

// The pending entry is left alone, so a request made before a reset still starts with the next
// Step.
void BtlAiMove::Reset() {
    running = 0;
    EndMove();
    moveTimer = -1.0f;
    timerStart = -1.0f;
}

// Clears what a routine keeps between its calls, so that a new move does not inherit side choices,
// deflections or a steering hold from the last one. The navigation request is not part of this: it
// outlives the change of move until ReleasePath gives it back.
void BtlAiMove::ClearRoutineStart() {
    steerHold = 0.0f;
    steerReset = 0;
    hasFallback = 0;
    startWords[0] = startWords[1] = 0;
    startLongs[0] = startLongs[1] = 0;
    startVector = varo::TVector3();
    startWord = 0;
    deflected = 0;
    blocked = 0;
    deflectDir = varo::TVector3();
    avoidSide = 0.0f;
    slideSide = 0.0f;
    stuckMode = 0;
    straightMode = 0;
    sightBlocked = 0;
}

// The character's own table goes first here, the other way round from the move sets in Setup: a
// character can thus have its own version of a move that a shared set names by id.
const BattleAiMoveDef* BtlAiMove::FindMoveRecord() const {
    if (current.id == 0) return nullptr;
    if (const GDSBattleAI* own = OwnAiTable(configHandle)) {
        if (const BattleAiMoveDef* found = own->FindAiMoveDef(current.id)) return found;
    }
    const GDSBattleAI* common = LoadedGameTable<GDSBattleAI>(GameDataSlot::BattleAI);
    return common != nullptr ? common->FindAiMoveDef(current.id) : nullptr;
}

// ---- The step --------------------------------------------------------------------------------

// For the run's trace: which character starts which move, of which routine type, from where and
// how far from its target. A move started again right after itself (one that ended at once and
// was chosen anew) is not repeated.
void BtlAiMove::TraceMoveStart() const {
    if (!IsRunTraceOn() || current.id == previous.id) return;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return;
    const BattleAiMoveDef* definition = FindMoveRecord();
    const varo::TVector3 at = object->position;
    // Stays -1 in the trace when the move has no target character with a map object. Otherwise the
    // distance is horizontal.
    float distance = -1.0f;
    const BtlCharaWork* target = current.targetKind == 1 ? battle->GetChara(current.targetHandle) : nullptr;
    if (const MapObject* other = GetBtlCharaMapObject(target)) {
        const varo::TVector3 there = other->position;
        distance = std::sqrt((there.x - at.x) * (there.x - at.x) + (there.z - at.z) * (there.z - at.z));
    }
    TraceRun("battle: 0x%08X starts move 0x%08X (type %u) at (%.2f, %.2f), %.2f from its target", chara->charaId,
             current.id, definition != nullptr ? definition->value2 : 0u, at.x, at.z, distance);
}

// One frame of the move unit: start a move if none runs, perhaps trade it for a wait move, count
// the timers, then call the routine of the move's type. False comes back only when the routine
// reports failure. A move without a definition or routine counts as finished, so it ends at once
// and the next Step starts another.
bool BtlAiMove::Step(float dt, bool waiting) {
    const bool started = StartPending();
    if (started) {
        BtlAiChara* record = RecordOf(aiHandle);
        bool wait = false;
        // A character already waiting for a token does not ask again; it goes straight to a wait
        // move. This also keeps its priority from growing with each move it starts, since
        // RequestAttackToken adds to the priority on every refusal.
        if (record != nullptr && !waiting && record->waiting == 0) {
            const BattleAiMoveDef* definition = FindMoveRecord();
            const uint32_t type = definition != nullptr ? definition->value2 : 0;
            // Only the two approaching move types need a token; the others start freely. A target
            // that is no character is passed as 0, for which the manager finds no record and
            // demands no wait.
            if (type == AI_MOVE_APPROACH || type == AI_MOVE_CURVE_APPROACH) {
                const uint32_t target = current.targetKind == 1 ? current.targetHandle : 0;
                wait = GetBtlAiManager().RequestAttackToken(*record, target);
            }
            // The rates change only for a move that really starts. One traded for a wait move
            // leaves the weights of its slot alone.
            if (!wait) record->think.ApplyRateChanges(slots, slotCount, current.slot, false);
        } else if (record != nullptr) {
            wait = true;
        }
        if (wait && record != nullptr) {
            // The wait move: one of the wait group's move slots aimed at the engaged target, or a
            // turn towards it.
            const BtlAiChara* engaged = RecordOf(record->engagedTarget);
            BtlAiAction chosen;
            current = BtlAiMoveEntry{};
            if (record->ChooseAction(&chosen, previous.id, 1, 1)) {
                // A chosen battle command (kind 1) is no move, so the id becomes 0: no definition
                // is found below, the entry finishes within this same step, and the next step
                // chooses again.
                current.id = chosen.kind == 1 ? 0 : chosen.id;
                current.targetHandle = chosen.targetHandle;
                current.targetPart = chosen.targetPart;
                current.targetKind = chosen.targetKind;
                current.param = chosen.param;
                current.slot = chosen.slotIndex;
            } else {
                current.id = "move_wait_turn_01"_h;
                current.targetHandle = engaged != nullptr ? engaged->charaHandle : 0;
                current.targetKind = 1;
            }
        }
        // Both calls come after the possible trade for a wait move, so the cleared state and the
        // trace belong to the move that runs, not to the one that was put off.
        ClearRoutineStart();
        TraceMoveStart();
    }
    if (moveTimer > 0.0f) moveTimer -= dt;
    if (steerHold > 0.0f) steerHold -= dt;
    // A status that holds the character still (one whose group raises flag B) ends the move
    // without a routine call; the think cycle decides again once it has worn off.
    CBattleManager* battle = GetBattleManager();
    if (const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
        chara != nullptr && StopsAiMovement(*chara)) {
        running = 0;
        EndMove();
        return true;
    }

    // Looked up again on every step rather than stored at the start, because the character's own
    // table may have been released in between.
    const BattleAiMoveDef* definition = FindMoveRecord();
    const AiMoveRoutine routine = definition != nullptr ? FindAiMoveRoutine(definition->value2) : nullptr;
    int32_t result = kAiMoveFinished;
    if (routine != nullptr) {
        // Without a home radius there is no area to stay in. The flag makes LeavesHome answer
        // false for the character's own area; the test against the leader's area does not look at
        // it.
        if (homeRadius <= 0.0f) noHomeLimit = 1;
        BtlAiRoutineContext context{this, charaHandle, dt, static_cast<uint8_t>(started ? 1 : 0)};
        result = routine(&context, const_cast<varo::ParamValue*>(definition->params));
        // Any result other than failed or finished means that the move goes on and keeps its entry
        // for the next step.
        if (result != kAiMoveFailed && result != kAiMoveFinished) return true;
    }
    running = 0;
    EndMove();
    return result != kAiMoveFailed;
}

// ---- Shared tests ------------------------------------------------------------------------------

bool BtlAiMove::IsInReach(const varo::TVector3& position, float extra, const varo::TVector3& facing,
                          const BtlCharaWork* reference, uint32_t partId, float margin) const {
    // Two tests: the reference must lie within 120 degrees to either side of the facing, which
    // leaves out only the 120 degree sector behind, and its horizontal distance must not exceed
    // the sum of radius, extra and margin. With 0.5, 1.0 and 0.2 it is reached up to 1.7. Height
    // plays no part.
    const MapObject* object = GetBtlCharaMapObject(reference);
    if (object == nullptr) return false;
    const float toAngle = AngleOf(Sub3(object->position, position));
    const float offAngle = varo::WrapAnglePi(toAngle - AngleOf(facing));
    if (std::fabs(offAngle) > kReachAngle) return false;
    varo::TVector3 target = object->position;
    float radius = object->charaSize.valid != 0 ? object->charaSize.radius * object->scale.x : 0.5f;
    // A part whose first shape is a sphere or a capsule is reached at that shape.
    CBattleManager* battle = partId != 0 ? GetBattleManager() : nullptr;
    // Only the distance test moves to the part; the angle above was measured to the character's
    // own position. With partId 0, or a part without a matching shape, the body's position and
    // radius stay in use.
    const CBattleCharaPartData* part = battle != nullptr ? battle->FindCharaPartData(reference->inUse, partId) : nullptr;
    const COL_INFO* shape = part != nullptr && part->colKey != 0 ? battle->m_colList.FindEntry(part->colKey) : nullptr;
    if (shape != nullptr && (shape->shapeKind == kColSphere || shape->shapeKind == kColCapsule)) {
        // The fourth column of the shape's transform is its position, and the first shape
        // parameter serves as its radius.
        target = varo::TVector3(shape->transform.m[0][3], shape->transform.m[1][3], shape->transform.m[2][3]);
        radius = shape->params[0];
    }
    return radius + extra + margin >= DistXZ(position, target);
}

bool BtlAiMove::LeavesHome(const varo::TVector3& position, const varo::TVector3& direction, float distance,
                           bool useLeaderArea) const {
    // Tests the point the character would reach, not where it stands, with 1.0 to spare. At 8 from
    // the centre, heading straight outward by 1.5 in an area of radius 10, the tested point lies
    // at 10.5 and the answer is true.
    varo::TVector3 centre = homeCentre;
    float radius = homeRadius;
    if (useLeaderArea) {
        // The leader's area applies even to a character without a home limit of its own. While the
        // leader stands in no group's area nothing is limited.
        const GENERATE_GROUP_INFO* group = LeaderGroup();
        if (group == nullptr) return false;
        const GroupHome home = HomeOf(*group);
        centre = home.centre;
        radius = home.radius;
        if (radius <= 0.0f) return false;
    } else if (noHomeLimit != 0 || homeRadius <= 0.0f) {
        return false;
    }
    const varo::TVector3 point = Add3(position, Scale3(UnitXZ(direction), distance + 1.0f));
    return DistXZ(point, centre) > radius;
}

// Reports a character that should be moving but is not. Still means less than 0.01 of movement and
// less than 0.2 degrees of turning since the last call. The time must exceed 0.25: with dt 0.1 the
// third still call in a row answers true, and the count then starts over, so the answer is not
// repeated on each following call.
bool BtlAiMove::IsStuck(const MapObject& object, uint32_t actionState, float dt) {
    bool stuck = false;
    if (actionState == 4 || actionState == 7) {
        const varo::TVector3 moved = Sub3(object.position, lastPos);
        const float turned = std::fabs(varo::WrapAnglePi(object.GetYaw() - lastFacing));
        if (LengthSq3(moved) < 1e-4f && turned < 0.0034906585f) {
            stillTime += dt;
        } else {
            stillTime = 0.0f;
        }
        if (stillTime > 0.25f) {
            stillTime = 0.0f;
            stuck = true;
        }
    } else {
        stillTime = 0.0f;
    }
    // Stored in every action state, so the first call after a change of state compares with the
    // last call's place and not with an old one.
    lastPos = object.position;
    lastFacing = object.GetYaw();
    return stuck;
}

void BtlAiMove::ReleasePath() {
    // Without a request there is only the following flag to drop. With one, it is handed back to
    // the manager and steerReset is raised; it stays up until a Steer call with reset, or the
    // start of the next move, lowers it.
    if (pathRequest == 0) {
        followingPath = 0;
        return;
    }
    GetNaviMeshManager().ReleaseNaviRequest(pathRequest);
    pathRequest = 0;
    steerReset = 1;
}

// Writes the direction to walk into steerDir. The wanted direction is the default, and a
// navigation route takes over only when a ray finds the way blocked. followingPath tells
// afterwards whether the route is in charge. Without navigation meshes or a map object the wanted
// direction is taken as given, and without a wanted direction the character stands.
void BtlAiMove::Steer(uint32_t objectHandle, const varo::TVector3& goal, const varo::TVector3& wanted, bool reset,
                      bool raisedRay, bool towardsGoal) {
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object =
        world != nullptr && objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(objectHandle) : nullptr;
    if (!navi.IsCreated() || object == nullptr) {
        steerDir = wanted;
        return;
    }
    const varo::TVector3 d = UnitXZ(wanted);
    if (IsZero3(d)) {
        steerDir = varo::TVector3();
        fallbackDir = varo::TVector3();
        hasFallback = 0;
        return;
    }
    if (reset) {
        // The stored direction is not in use yet: hasFallback is 0 until SteerAlongPath finds a
        // bend to head for.
        fallbackDir = d;
        steerReset = 0;
        hasFallback = 0;
    }
    steerDir = d;
    followingPath = 0;

    const float radius = RadiusOf(*object, 0.5f);
    // After a raised ray was blocked, the way counts as blocked for 1.5 without another ray; Step
    // counts this down. It keeps the character on its route instead of swinging back to the
    // straight line as soon as one ray passes the edge of the obstacle.
    const bool held = steerHold > 0.0f;
    bool blocked = false;
    if (!held) {
        const float height = object->charaSize.valid != 0 ? object->charaSize.height : 1.0f;
        // The ray starts at 0.4 above the feet when raisedRay is set, else at half the character's
        // height: 0.9 for a height of 1.8.
        const varo::TVector3 origin(object->position.x, object->position.y + (raisedRay ? 0.4f : height * 0.5f),
                                    object->position.z);
        // Towards the goal the whole remaining way must be free. Otherwise only the near stretch
        // counts: the character's radius plus 2.0 along the wanted direction.
        const varo::TVector3 direction = towardsGoal ? UnitXZ(Sub3(goal, object->position)) : d;
        const float length = towardsGoal ? DistXZ(object->position, goal) : radius + 2.0f;
        if (ProbeAiRay(origin, direction, length)) {
            blocked = true;
            if (raisedRay) steerHold = 1.5f;
        }
    }
    if (blocked || held) SteerAlongPath(*object, goal, radius);

    // With the flag still 0, steerDir is final: either the straight direction or the one
    // SteerAlongPath set itself on its way back to a waypoint.
    if (followingPath == 0) return;
    followingPath = 0;
    const NaviRouteRequest* request = pathRequest != 0 ? navi.GetNaviRequest(pathRequest) : nullptr;
    if (request == nullptr) return;
    // The waypoints are read only once the state says finished, because until then the search may
    // still be writing them.
    if (request->state.load() == kNaviRequestFinished) {
        // Two waypoints or fewer describe a straight line, so the direction set above stands.
        if (request->waypointCount <= 2) return;
        // The waypoint to head for is one earlier while a re-entry is pending: current 2 with the
        // flag at 1 gives waypoint 1. An index outside the route leaves the straight direction in
        // place.
        const int32_t k = int32_t{request->currentWaypoint} - int32_t{request->reentryPending};
        if (k < 0 || k >= int32_t{request->waypointCount}) return;
        const varo::TVector4& p = request->waypoints[k].position;
        steerDir = UnitXZ(Sub3(varo::TVector3(p.x, p.y, p.z), object->position));
        followingPath = 1;
        return;
    }
    // The search is still running. The character does not stop for it: it walks on towards the
    // last known bend if there is one, else straight.
    followingPath = 1;
    if (hasFallback != 0) steerDir = fallbackDir;
}

// Keeps one navigation request going for the character. A first call creates and queues it, calls
// during the search only pass on the new position, and a finished one is evaluated, re-armed and
// queued again from where the character now stands. The route is thus renewed throughout and not
// walked blindly to its end.
void BtlAiMove::SteerAlongPath(const MapObject& object, const varo::TVector3& goal, float radius) {
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    const varo::TVector3& position = object.position;
    auto waypoint = [](const NaviRouteRequest& request, int32_t i) {
        const varo::TVector4& p = request.waypoints[i].position;
        return varo::TVector3(p.x, p.y, p.z);
    };
    bool restart = false;
    if (pathRequest == 0) {
        pathRequest = navi.CreateNaviRequest();
        restart = true;
    } else {
        NaviRouteRequest* request = navi.GetNaviRequest(pathRequest);
        if (request == nullptr || request->state.load() != kNaviRequestFinished) {
            // Searching (or gone): the start point follows the character.
            if (request != nullptr && request->reentryPending != 1) {
                // The update may itself raise reentryPending, which is why the flag is read again
                // right after the call.
                navi.UpdateNaviRequestGoal(pathRequest, position, NAVI_MESH_NODE_HDL{});
                if (request->reentryPending == 1) followingPath = 1;
            }
            return;
        }
        const int32_t count = request->waypointCount;
        const int32_t k = int32_t{request->currentWaypoint} - int32_t{request->reentryPending};
        if (count <= 2) {
            hasFallback = 0;
        } else if (k <= 1 && k >= 0) {
            const varo::TVector3 p = waypoint(*request, k);
            const varo::TVector3 u = UnitXZ(Sub3(p, position));
            // For waypoint 1, ahead means that it lies in the direction of the route's first
            // segment. With the segment along +z, the waypoint at z 4 and the character at z 6,
            // the dot product is -1. If it is then also farther off than the radius, the character
            // walks back to it and no new search is made.
            const bool ahead =
                k == 0 || DotXZ(u, UnitXZ(Sub3(waypoint(*request, 1), waypoint(*request, 0)))) > 0.0f;
            if (DistXZ(position, p) > radius && !ahead) {
                steerDir = u;
                return;
            }
            // Both branches move the aimed waypoint on by one: current 2 with the flag at 1 goes
            // from 1 to 2 when the flag falls, and current 1 with the flag at 0 goes from 1 to 2
            // through the increment.
            if (request->reentryPending != 0) {
                request->reentryPending = 0;
            } else {
                ++request->currentWaypoint;
            }
            hasFallback = 0;
            // The direction to waypoint 2 is kept to bridge the search queued below. Steer uses it
            // until that search has finished; a route of only three waypoints leaves none.
            if (count > 3) {
                hasFallback = 1;
                fallbackDir = UnitXZ(Sub3(waypoint(*request, 2), position));
            }
        }
        // Re-armed: a finished request becomes idle again.
        restart = navi.TakeNaviRequestResult(pathRequest) != nullptr;
    }
    if (pathRequest == 0 || !restart) return;
    NaviRouteRequest* request = navi.GetNaviRequest(pathRequest);
    if (request == nullptr) return;
    // Only an idle request may be filled in; one in another state is left alone. Every field is
    // set before Queue, because after that the search may read the request at any time.
    if (request->state.load() == kNaviRequestIdle) {
        request->agentPosition = varo::TVector4(position.x, position.y, position.z, 1.0f);
        request->searchRadius = 2.0f;
        request->arrivalDistance = std::max(radius, 2.0f);
        request->targetPosition = varo::TVector4(goal.x, goal.y, goal.z, 1.0f);
        request->start = navi.SearchNaviPoint(position, 2.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, false, 0);
        // navStart has a type of its own for the start point, so the bytes are copied; the
        // assertion stops the build if the two sizes ever drift apart.
        static_assert(sizeof navStart == sizeof request->start);
        std::memcpy(&navStart, &request->start, sizeof navStart);
        request->reentryPending = 0;
        request->exLineCrossed = 0;
        NaviPathSearchQueue::Queue(*request);
        followingPath = 1;
    }
}

bool CheckAiGroundAtPoint(const varo::TVector3& point) {
    return btl_ai_move_detail::HasGroundAt(point);
}

// ---- Attack tokens -----------------------------------------------------------------------------

bool BtlAiManager::RequestAttackToken(BtlAiChara& attacker, uint32_t targetBattleHandle) {
    // True means that the attacker has to wait. Each target has one token, kept in its own record
    // as a timer and a holder. A target without an AI record has none, so attacking it is free.
    BtlAiChara* target = RecordOfChara(targetBattleHandle);
    if (target == nullptr) return false;
    // A holder may go on against the same target. When it turns to another it loses its claim
    // here, while the old target's token runs out on its own timer.
    if (attacker.holding != 0) {
        if (attacker.engagedTarget == target->handle) return false;
        attacker.holding = 0;
    }
    attacker.engagedTarget = target->handle;
    // A free token is taken at once: the timer starts at 3.5, and the attacker's saved-up priority
    // is spent.
    if (target->tokenTimer <= 0.0f) {
        attacker.holding = 1;
        attacker.waitPriority = 0.0f;
        attacker.priorityCap = kTokenCap;
        target->tokenTimer = kTokenTime;
        target->tokenHolder = attacker.handle;
        return false;
    }
    // The token is taken, so the attacker queues up. The remaining time is added to its priority:
    // joining with 2.5 left adds 2.5. The answer is true here, because holding is 0 on both ways
    // to this point.
    if (attacker.usesTokens != 0) {
        const bool wasHolding = attacker.holding != 0;
        attacker.waiting = 1;
        attacker.waitPriority += target->tokenTimer;
        attacker.priorityCap = -1.0f;
        return !wasHolding;
    }
    // A character that does not use tokens attacks regardless. The target's timer and holder stay
    // with whoever has the token.
    attacker.holding = 1;
    return false;
}

// Two jobs per record: a waiting character whose target is gone leaves the queue, and a token
// whose time runs out this frame passes to the engaged character with the highest priority.
// Records without a running token are skipped for the second job, so a hand-over happens once per
// expiry.
void BtlAiManager::UpdateTokens(float dt) {
    if (m_records == nullptr) return;
    for (uint32_t slot = 0; slot < kRecordCount; ++slot) {
        BtlAiChara& record = m_records[slot];
        if (record.handle == 0) continue;
        if (record.waiting != 0) {
            const BtlAiChara* engaged = RecordOf(record.engagedTarget);
            if (engaged == nullptr || !IsTokenTargetPresent(engaged->charaHandle)) StopWaiting(record);
        }
        if (record.tokenTimer <= 0.0f) continue;
        record.tokenTimer -= dt;
        if (record.tokenTimer > 0.0f) continue;
        const uint32_t previousHolder = record.tokenHolder;
        if (BtlAiChara* holder = RecordOf(previousHolder)) {
            // Only a holder still engaged with this target gives the token back; one that has
            // turned to another target may be holding that one's token. This comes before the
            // choice, so the old holder competes again with its lowered cap.
            if (holder->holding != 0 && holder->engagedTarget == record.handle) {
                holder->holding = 0;
                holder->priorityCap = std::max(holder->priorityCap - 1.0f, 0.0f);
            }
        }
        record.tokenTimer = 0.0f;
        record.tokenHolder = 0;
        BtlAiChara* best = nullptr;
        float bestPriority = -1.0f;
        for (uint32_t j = 0; j < kRecordCount; ++j) {
            BtlAiChara& other = m_records[j];
            if (other.handle == 0 || other.usesTokens == 0 || other.engagedTarget != record.handle) continue;
            // Each loser gains 1.75 exactly once, either when it is overtaken or when it fails to
            // beat the best so far. Priorities 1.0, 3.0 and 2.0 make the second one win and leave
            // the others at 2.75 and 3.75. On a tie the earlier slot wins.
            if (other.waitPriority > bestPriority) {
                if (best != nullptr) best->waitPriority += kLoserGain;
                best = &other;
                bestPriority = other.waitPriority;
            } else {
                other.waitPriority += kLoserGain;
            }
        }
        // Nobody is engaged: the token stays free with its timer at 0, and the next request takes
        // it directly.
        if (best == nullptr) continue;
        // With waiting at 0 and holding at 1, the winner's next approach passes through Step and
        // RequestAttackToken without another wait.
        best->waiting = 0;
        best->holding = 1;
        best->waitPriority = 0.0f;
        if (best->handle != previousHolder) best->priorityCap = kTokenCap;
        record.tokenTimer = kTokenTime;
        record.tokenHolder = best->handle;
    }
}

// Both arguments are AI handles. A hit on the engaged target raises the chance of keeping the
// token, within the cap; a hit on anyone else gives up the place in the queue. Example: a holder
// with cap 2 gets min(0 + 4, 2) = 2 and beats a rival at 1.5, who rises to 3.25. The next time its
// cap is 1, so the rival wins.
void BtlAiManager::OnAttackLanded(uint32_t attacker, uint32_t target) {
    BtlAiChara* record = RecordOf(attacker);
    if (record == nullptr || record->usesTokens == 0) return;
    if (target != 0 && record->engagedTarget == target) {
        record->waitPriority += kLandedGain;
        if (record->priorityCap >= 0.0f) record->waitPriority = std::min(record->waitPriority, record->priorityCap);
        return;
    }
    StopWaiting(*record);
}

void BtlAiManager::SetUsesTokens(uint32_t handle, bool flag) {
    if (BtlAiChara* record = Get(handle)) record->usesTokens = flag ? 1 : 0;
}

void BtlAiManager::SetReachTarget(uint32_t handle, BtlCharaWork* reference) {
    // The move unit keeps the pointer itself and no handle, so it is valid only as long as that
    // character's record is.
    if (BtlAiChara* record = Get(handle)) record->move.reachRef = reference;
}

// ---- Reactions ---------------------------------------------------------------------------------

BtlAiReactionAbility GetBtlAiReactionAbility(const BtlCharaWork& chara) {
    // present stays unset when the character has no model or no action component, and DecideGuard
    // then refuses to react.
    BtlAiReactionAbility ability;
    varo::CObject* model = GetBtlCmdOwnerModel(chara);
    const CCharaAction* action = model != nullptr ? FindCharaAction(model) : nullptr;
    if (action == nullptr) return ability;
    ability.present = 1;
    ability.canGuard = action->IsEnableGuard() ? 1 : 0;
    ability.canBackStep = action->IsEnableBackStep() ? 1 : 0;
    ability.actionState = action->GetCurrentPart().actionId;
    return ability;
}

BtlAiGuardLevel GetBtlAiGuardLevel(uint32_t level) {
    // Each row is the chance to react and the preference for the better reaction, both in percent
    // and indexed by guard level. Level 0 does not react, levels 1 and 2 have no preference, level
    // 4 reacts with 30 and prefers with 60. Levels past the table get the default.
    constexpr BtlAiGuardLevel kLevels[7] = {{0, 0}, {5, 0}, {10, 0}, {20, 50}, {30, 60}, {40, 80}, {50, 90}};
    return level < 7 ? kLevels[level] : BtlAiGuardLevel{};
}

bool DecideGuard(const BtlAiChara& record, const BtlCharaWork& self, const BtlCharaWork& attacker,
                 const BtlAiReactionBlock& block, bool noReaction, BtlAiReaction* out) {
    if (noReaction) return false;
    const BtlAiGuardLevel level = GetBtlAiGuardLevel(record.guardLevel);
    // The bonus is a percentage on top of the level's chance: 30 with bonus 50 gives 1.5 * 30 =
    // 45. The result is limited to 100, as with 50 and bonus 150, which would give 125.
    const int32_t chance =
        std::min(varo::TruncToI32((block.bonus * 0.01f + 1.0f) * static_cast<float>(level.chance)), 100);
    varo::IRand* random = varo::GetRandomChannel(1);
    if (random == nullptr || chance <= 0) return false;
    // The draw comes before the costlier look at the model. The channel is shared, also with the
    // point-move choice below, so adding or moving a draw changes the numbers that later callers
    // get.
    if (static_cast<int32_t>(random->Rand(100)) >= chance) return false;
    const BtlAiReactionAbility ability = GetBtlAiReactionAbility(self);
    // A character reeling from a guard that was reflected cannot react again until it recovers.
    if (ability.present == 0 || ability.actionState == kActIdGuardReactionReflect) return false;
    bool guard = false;
    if (ability.canGuard != 0 && ability.canBackStep != 0 && level.preference > 0) {
        // At level 4 a guardable blow is answered with a guard in 60 of 100 cases and a back step
        // in the other 40; against an unguardable one the shares are swapped.
        const bool preferred = static_cast<int32_t>(random->Rand(100)) < level.preference;
        // The preferred reaction is the back step against an unguardable attack, the guard otherwise.
        guard = preferred ? block.unguardable == 0 : block.unguardable != 0;
    } else if (ability.canGuard != 0) {
        guard = true;
    } else if (ability.canBackStep == 0) {
        return false;
    }
    const MapObject* own = GetBtlCharaMapObject(self);
    const MapObject* other = GetBtlCharaMapObject(attacker);
    if (own == nullptr || other == nullptr) return false;
    // The attacker must be within 5.0 and no more than 80 degrees off the facing to either side; a
    // blow from behind gets no reaction.
    if (DistXZ(own->position, other->position) > kReactionDistance) return false;
    const float off = varo::WrapAnglePi(AngleOf(Sub3(other->position, own->position)) - own->GetYaw());
    if (std::fabs(off) > kReactionAngle) return false;
    if (out != nullptr) {
        // The two reactions are of different kinds: the guard is a BattleAI action (0), the back
        // step a plain battle command (1).
        out->actionId = guard ? "ai_cmd_guard_enemy"_h : "common_back_step"_h;
        out->kind = guard ? 0 : 1;
    }
    return true;
}

bool BtlAiChara::DecideReaction(BtlAiAction* out) {
    BtlCharaWork* self = GetBattleChara();
    // Party members do not react here; TryAvoid is their answer to a blow.
    if (self == nullptr || (self->sideFlags & kBtlSideParty) != 0) return false;
    // The bookkeeping of the last frames: a reaction runs while the character is busy with it,
    // an attack is seen while the target's command still runs.
    const BTL_CMD_INFO* running = CmdOf(self->lastCmd);
    const bool busy = running != nullptr && running->state != 0 && running->state != 3;
    if (!busy && think.reserved.interrupt == 0) self->aiReactionRunning = 0;
    BtlCharaWork* attacker = TargetCharaOf(*self);
    const BTL_CMD_INFO* attack = attacker != nullptr ? CmdOf(attacker->lastCmd) : nullptr;
    if (attack == nullptr || attack->state != 2 || !IsAttackActive(*attacker)) self->aiReactionSeen = 0;
    // 1. Preconditions.
    if (self->aiReactionRecast > 0.0f || self->aiReactionSeen != 0 || self->aiReactionRunning != 0 || guardLevel == 0)
        return false;
    // An action with two or more commands, or one without a record, must not be broken off by a
    // reaction, while a single-command action may be. The answer is kept per action id, so the
    // record is looked up only when the action changes.
    if (think.current.id != 0 && think.current.kind == 0) {
        if (self->aiReactionActionId != think.current.id) {
            const BattleAiCmdSet* record = think.FindActionRecord(think.current.id);
            self->aiReactionActionId = think.current.id;
            self->aiReactionBlocks = record == nullptr || record->cmdIdCount >= 2 ? 1 : 0;
        }
        if (self->aiReactionBlocks != 0) return false;
    }
    // 2. The attacker is the target, running an attacking command whose blow is active.
    if (attacker == nullptr || attack == nullptr || attack->state != 2) return false;
    BtlAiCmdFacts facts;
    if (!GetBtlAiManager().LookUpCmd(attack->cmdId, &facts) || facts.category != 1) return false;
    if (!IsAttackActive(*attacker)) return false;
    // Set before the draw, so that each blow gets a single roll, whatever its outcome. Rolled anew
    // on ten frames, a chance of 20 would succeed in about 89 of 100 cases. The flag falls once
    // the blow is no longer active.
    self->aiReactionSeen = 1;
    // 3.
    BtlAiReactionBlock block;
    block.bonus = attacker->aiReactionBonus;
    block.unguardable = (facts.infoFlags & 0x100) != 0 ? 1 : 0;
    BtlAiReaction reaction;
    const bool noReaction = attack->noReaction[0] != 0 || attack->noReaction[1] != 0;
    if (!DecideGuard(*this, *self, *attacker, block, noReaction, &reaction)) return false;
    // 4.
    if (out != nullptr) {
        *out = BtlAiAction{};
        out->id = reaction.actionId;
        out->kind = reaction.kind;
        out->interrupt = 1;
    }
    self->aiReactionBonus = 0.0f;
    self->aiReactionRunning = 1;
    // Set only after a successful decision: a failed roll costs no waiting time, merely the chance
    // against this blow.
    self->aiReactionRecast = GetBattleGlobalParam().reactionRecastTime[1];
    return true;
}

// ---- The guard hold ----------------------------------------------------------------------------

void BtlAiThink::EnterGuardHold() {
    guardHold = 1;
    holdEndedB = 0;
    holdTime = 0.0f;
}

// True when the guard goes on. The decision looked at is next if it has an id, else the reserved
// one; with neither there is no guard step, and the hold ends.
bool BtlAiThink::CheckGuardEnd() {
    // A decision that guards again renews the hold and is dropped.
    if (HasGuardStep(*this, next.id != 0 ? next : reserved)) {
        EnterGuardHold();
        return true;
    }
    EndGuardHold();
    return false;
}

void BtlAiThink::EndGuardHold() {
    guardHold = holdEndedA = holdEndedB = 0;
    holdTime = 0.0f;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
    // The guard command is asked to end and not removed here; the guarding flag of the character
    // falls at once.
    if (BTL_CMD_INFO* cmd = chara != nullptr ? CmdOf(chara->lastCmd) : nullptr) cmd->endRequested = 1;
    if (chara != nullptr) chara->guarding = 0;
}

// Runs in one of two ways. An ordinary hold is ended by time and by where the target is; a hold
// action lasts as long as the record's area can be found and the character is not at full HP. The
// two ended flags only mark that the hold may stop.
void BtlAiThink::UpdateGuardHold(float dt) {
    if (guardHold == 0) return;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
    const bool holdAction = current.id != 0 && current.holdAction != 0;
    // While the status is carried the clock of an ordinary hold stands still, so none of the time
    // limits below comes nearer.
    if (!holdAction && (chara == nullptr || !CarriesStatus(*chara, "status_guard_shift"_h))) {
        // The longest limit is tested first. EndGuardHold sets holdTime to 0, so the two tests
        // after it do not raise their flags again on a hold that has just ended.
        if (holdTime >= 3.0f) EndGuardHold();
        if (holdTime >= 1.5f) holdEndedA = 1;
        if (holdTime >= 0.8f) {
            const MapObject* own = GetBtlCharaMapObject(chara);
            const MapObject* other = chara != nullptr ? GetBtlCharaMapObject(TargetCharaOf(*chara)) : nullptr;
            bool ended = own == nullptr || other == nullptr;
            if (!ended) {
                const varo::TVector3 d = Sub3(other->position, own->position);
                // From 0.8 on the hold may stop once the target is 5.0 or more away (25 is the
                // square, height included) or more than 90 degrees off the facing. A missing
                // target counts the same.
                ended = LengthSq3(d) >= 25.0f ||
                        std::fabs(varo::WrapAnglePi(AngleOf(d) - own->GetYaw())) > 1.5707964f;
            }
            if (ended) holdEndedB = 1;
        }
        holdTime += dt;
    }
    if (!holdAction) return;
    if (chara == nullptr) {
        holdEndedA = holdEndedB = 1;
        return;
    }
    if (holdEndedA != 0 || holdEndedB != 0) return;
    const BtlAiChara* record = GetBtlAiManager().Get(aiHandle);
    const uint32_t area = record != nullptr ? record->move.areaId : 0;
    if (area == 0) {
        holdEndedA = holdEndedB = 1;
        return;
    }
    CMD_OBJ_AREA found;
    // holdTime has another meaning here: the time since the area was last found. Each find sets it
    // to 0, so a gap of up to 0.3 is bridged and only a longer one ends the hold.
    if (FindCmdObjArea(*battle, (chara->sideFlags & kBtlSideParty) != 0, area, found, 2)) {
        holdTime = 0.0f;
    } else {
        holdTime += dt;
    }
    if (holdTime > 0.3f || GetBtlCharaHpRate(*chara) >= 1.0f) holdEndedA = holdEndedB = 1;
}

// ---- Point-move destinations ------------------------------------------------------------------

bool BtlAiChara::FillPointMoveGoal(const BattleAiPointMoveSet& entry, BtlAiCmdRequestBlock& block) {
    // Gathers the places of actor and target for ComputePointMoveGoal. Where a map object is
    // missing the context keeps its defaults, and when no goal is found the request block stays
    // untouched.
    BtlAiPointMoveContext context;
    const BtlCharaWork* self = GetBattleChara();
    if (const MapObject* own = GetBtlCharaMapObject(self)) {
        context.actorPosition = own->position;
        context.actorFacing = own->GetYaw();
    }
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* target = battle != nullptr && think.current.targetKind == kBtlAiTargetChara
                                     ? battle->GetChara(think.current.targetHandle)
                                     : nullptr;
    if (const MapObject* other = GetBtlCharaMapObject(target)) {
        context.targetPosition = other->position;
        context.targetFacing = other->GetYaw();
    }
    // Stays 0 for a character the generator did not place; goals that relate to its group's home
    // area then fail.
    uint32_t groupId = 0;
    EnemyGenerateManager* generator = self != nullptr && self->generateId != 0 ? GetEnemyGenerateManager() : nullptr;
    if (const GENERATE_CHARA_INFO* slot = generator != nullptr ? generator->FindChara(self->generateId) : nullptr)
        groupId = slot->groupId;
    BtlAiPointMoveGoal goal;
    if (!ComputePointMoveGoal(groupId, entry, &goal, context)) return false;
    block.pointFound = 1;
    block.destination[0] = goal.position.x;
    block.destination[1] = goal.position.y;
    block.destination[2] = goal.position.z;
    block.destinationYaw = goal.facing;
    block.pointWord = entry.value3;
    block.pointExtra = goal.extra;
    return true;
}


bool ComputePointMoveGoal(uint32_t generateGroupId, const BattleAiPointMoveSet& entry, BtlAiPointMoveGoal* out,
                          const BtlAiPointMoveContext& context) {
    BtlAiPointMoveGoal goal;
    const uint32_t n = entry.paramCount < 4 ? entry.paramCount : 4;
    // Both readers answer 0 for a parameter the entry does not have, so the optional ones can be
    // read without a check. At most four are used.
    auto real = [&](uint32_t i) { return i < n ? entry.params[i].GetFloat(0) : 0.0f; };
    auto whole = [&](uint32_t i) { return i < n ? entry.params[i].GetInt(0) : 0; };
    // For these two values of value3 the height is not fitted to the ground and the goal keeps the
    // one it was given.
    const bool snap = entry.value3 != 4 && entry.value3 != 5;
    const uint32_t kind = entry.value2;
    bool ok = false;
    switch (kind) {
        case 1:
        case 2:
        case 3:
        case 5: {
            if (n < 3) break;
            const GENERATE_GROUP_INFO* group = kind == 1 ? GroupOf(generateGroupId) : nullptr;
            if (kind == 1 && group == nullptr) break;
            if (kind == 1) {
                const GroupHome home = HomeOf(*group);
                // The offset is added to the centre along the world axes; the yaw of the home area
                // does not turn it.
                goal.position = Add3(home.centre, varo::TVector3(real(0), real(1), real(2)));
            } else if (kind == 3) {
                // The offset is relative to the target's facing. For a target at (10, 0, 5) facing
                // +x, the parameters (0, 0, -2) give (8, 0, 5) before the height is fitted: two
                // behind its back.
                goal.position = Add3(context.targetPosition, TurnY(real(0), real(1), real(2), context.targetFacing));
            } else {
                goal.position = varo::TVector3(real(0), real(1), real(2));
            }
            if (!SnapToGround(&goal.position, snap)) break;
            // The goal faces the target unless a fourth parameter says otherwise: kind 1 adds it
            // to the home area's yaw, kind 3 to the direction of the target, and both read 0 as
            // not given. Kinds 2 and 5 take it as the yaw itself, 0 included.
            const float towards = FacingTowards(goal.position, context.targetPosition);
            goal.facing = towards;
            if (kind == 1 && n >= 4 && real(3) != 0.0f) goal.facing = real(3) + HomeOf(*group).yaw;
            if ((kind == 2 || kind == 5) && n >= 4) goal.facing = real(3);
            if (kind == 3 && n >= 4 && real(3) != 0.0f) goal.facing = towards + real(3);
            // Kind 5 is accepted without the ground check, though a failed height snap above has
            // already turned it away.
            ok = kind == 5 || HasGroundAt(goal.position);
            break;
        }
        case 4: {
            if (n < 1) break;
            const uint32_t groupId = static_cast<uint32_t>(whole(0));
            const int32_t selection = whole(1);
            const int32_t placement = n >= 3 ? whole(2) : 0;
            const float minimum = n >= 4 ? real(3) : 0.0f;
            // No point is chosen in this case: the group id goes out in extra, and the goal holds
            // the actor's own place only for placement 1.
            if (selection == 1) {
                goal.extra = groupId;
                if (placement == 1) {
                    goal.position = context.actorPosition;
                    goal.facing = context.actorFacing;
                }
                ok = true;
                break;
            }
            const GDSOneplaceConfig* groups = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
            const GDSLayoutConfig* points = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
            const LayoutGroupInfo* info =
                groups != nullptr && groupId != 0 ? groups->FindLayoutDataRecord(groupId) : nullptr;
            // Added in 64 bits so that a large first plus count cannot wrap around and pass. After
            // this check every index up to count lies inside the point list.
            if (info == nullptr || uint64_t{info->first} + info->count > groups->m_groupPoints.GetCount()) break;
            const varo::TVector3& reference =
                selection == 2 || selection == 3 ? context.actorPosition : context.targetPosition;
            // Selections 2 and 3 measure from the actor, 4 and 5 from the target; 2 and 4 look for
            // the nearest point, 3 and 5 for the farthest. Selection 0 draws at random.
            const bool nearest = selection == 2 || selection == 4;
            const bool keeps = nearest || selection == 3 || selection == 5;
            varo::IRand* random = varo::GetRandomChannel(1);
            bool passed = false;
            bool haveBest = false;
            bool haveFar = false;
            bool taken = false;
            BtlAiPointMoveGoal best;
            BtlAiPointMoveGoal far;
            float bestDistance = 0.0f;
            float farDistance = 0.0f;
            for (uint32_t i = 0; i < info->count && !taken; ++i) {
                uint32_t index = i;
                // There are as many draws as points, but a point can come up more than once, so a
                // random selection does not necessarily try them all.
                if (selection == 0) index = random != nullptr ? random->Rand(info->count) : 0;
                const LayoutGroupPoint* id = groups->m_groupPoints.At(static_cast<int32_t>(info->first + index));
                const LayoutPoint* point = id != nullptr && id->id != 0 && points != nullptr
                                               ? points->FindLayoutRecord(id->id)
                                               : nullptr;
                if (point == nullptr) continue;
                BtlAiPointMoveGoal candidate;
                candidate.facing = point->yaw;
                // Placement 1 reads the point as an offset from the actor, turned by the point's
                // own yaw and at the actor's height. Placement 3 reads it as an offset from the
                // home centre of the actor's group. Otherwise it is a place in the world.
                if (placement == 1) {
                    candidate.position = Add3(context.actorPosition, TurnY(point->x, 0.0f, point->z, point->yaw));
                    candidate.position.y = context.actorPosition.y;
                } else if (placement == 3) {
                    const GENERATE_GROUP_INFO* group = GroupOf(generateGroupId);
                    if (group == nullptr) continue;
                    candidate.position = Add3(varo::TVector3(point->x, point->y, point->z), HomeOf(*group).centre);
                } else {
                    candidate.position = varo::TVector3(point->x, point->y, point->z);
                }
                if (!SnapToGround(&candidate.position, snap) || !HasGroundAt(candidate.position)) continue;
                passed = true;
                const float fromActor = DistXZ(candidate.position, context.actorPosition);
                if (selection == 0) {
                    // The first draw at least the minimum away from the actor ends the search. If
                    // none is, the last usable draw is taken.
                    if (minimum <= 0.0f || fromActor >= minimum) {
                        best = candidate;
                        haveBest = true;
                        taken = true;
                    } else {
                        best = candidate;  // remembered, the draws go on
                        haveBest = true;
                    }
                    continue;
                }
                if (!keeps) continue;
                const float d = DistXZ(candidate.position, reference);
                auto better = [nearest](float value, float than) { return nearest ? value < than : value > than; };
                if (!haveBest || better(d, bestDistance)) {
                    best = candidate;
                    bestDistance = d;
                    haveBest = true;
                }
                // A second best is kept among the points farther than the minimum from the actor,
                // and it wins if there is one. With selection 4 and minimum 6, point A (2 from the
                // target, 3 from the actor) loses to B (5 and 8).
                if (minimum > 0.0f && fromActor > minimum && (!haveFar || better(d, farDistance))) {
                    far = candidate;
                    farDistance = d;
                    haveFar = true;
                }
            }
            // Fails only if no point was usable. A selection outside 0 to 5 keeps no point and
            // yields an empty goal, but still answers true.
            if (!passed) break;
            if (haveFar) {
                goal = far;
            } else if (haveBest) {
                goal = best;
            }
            if (haveBest || haveFar) {
                // Placement 2 is the one that keeps the yaw stored with the point; for the others
                // the character ends up facing the target.
                if (placement != 2) goal.facing = FacingTowards(goal.position, context.targetPosition);
            } else {
                goal = BtlAiPointMoveGoal{};
            }
            ok = true;
            break;
        }
        default:
            break;
    }
    if (!ok) return false;
    if (out != nullptr) *out = goal;
    return true;
}

// ---- The avoid step -----------------------------------------------------------------------------

bool TryAvoid(BtlAiChara& record, const BtlCharaWork& defender, const BtlCharaWork* attacker,
              const varo::TVector3& hitPoint) {
    // An avoid step that is reserved or running also answers for further hits, without a new roll.
    if (record.think.reserved.evading != 0 || record.think.current.evading != 0) return true;
    if (record.active == 0 || defender.aiOff != 0 || record.avoidTimer > 0.0f) return false;
    bool can = record.canAct != nullptr && record.canAct(record.charaHandle);
    // During a guard hold the usual test for being able to act does not count; only a hold action
    // may be left for an avoid step.
    if (record.think.guardHold != 0) can = record.think.current.holdAction != 0;
    if (!can) return false;
    const CBattleGlobalParam& tuning = GetBattleGlobalParam();
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* defenderData = data != nullptr ? data->GetBtlCharaData(defender.dataHandle) : nullptr;
    const float level = defenderData != nullptr ? static_cast<float>(defenderData->level) : 0.0f;
    // The chance grows with the level: with a factor of 0.5 and a base of 10, level 40 gives 30.
    // For a RandFloat from 0 to 1 the threshold lies between 1 and 100, so a chance below 1 fails
    // and one of 100 succeeds.
    const float chance = std::min(level * tuning.partyDamageAvoidRateLvFactor + tuning.partyDamageAvoidRateBase, 100.0f);
    varo::IRand* random = varo::GetRandomChannel(3);
    if (random == nullptr) return false;
    const float threshold = random->RandFloat() * 99.0f + 1.0f;
    if (!(chance >= threshold)) return false;

    // Stays 0, a step straight ahead, when either of the two has no map object.
    float angle = 0.0f;
    const MapObject* own = GetBtlCharaMapObject(defender);
    const MapObject* other = GetBtlCharaMapObject(attacker);
    if (own != nullptr && other != nullptr) {
        const varo::TVector3 away = UnitXZ(Sub3(own->position, hitPoint));
        const varo::TVector3 toward = UnitXZ(Sub3(other->position, own->position));
        // The step goes midway between away from the hit point and towards the attacker. Hit from
        // +x with the attacker at +z, the character steps diagonally towards -x and +z.
        const varo::TVector3 mid = UnitXZ(Scale3(Add3(away, toward), 0.5f));
        const varo::TVector3 origin(own->position.x, own->position.y + 2.0f, own->position.z);
        const float length = RadiusOf(*own, 0.0f) + 3.0f;
        varo::TVector3 chosen = mid;
        // If the diagonal is blocked within the radius plus 3.0, the direction away from the hit
        // is tried, then straight back from the attacker. If those are blocked too, the diagonal
        // is kept, so an avoid step happens in any case.
        if (ProbeAiRay(origin, mid, length)) {
            const varo::TVector3 back = Scale3(toward, -1.0f);
            if (!ProbeAiRay(origin, away, length)) {
                chosen = away;
            } else if (!ProbeAiRay(origin, back, length)) {
                chosen = back;
            }
        }
        angle = varo::WrapAnglePi(AngleOf(chosen) - own->GetYaw());
    }
    // One battle command aimed at the attacker, its angle from the facing as the parameter,
    // forced past any pending reservation and marked as evading.
    BtlAiActionRequest step;
    step.action.id = "avoid_step_front"_h;
    step.action.kind = 1;
    step.action.targetHandle = attacker != nullptr ? attacker->inUse : 0;
    step.action.targetKind = attacker != nullptr ? kBtlAiTargetChara : kBtlAiTargetNone;
    // param carries the bit pattern of the float and not a converted number, so whoever reads it
    // must copy the bytes back into a float.
    std::memcpy(&step.action.param, &angle, sizeof angle);
    step.action.slotIndex = -1;
    step.action.keepRates = 1;
    step.action.noReplacement = 1;
    step.action.force = 1;
    step.action.evading = 1;
    step.forced = 1;
    record.ReserveAction(step);
    // Starts only with a reserved step, so a failed roll leaves the character free to try again at
    // the next hit.
    record.avoidTimer = tuning.partyDamageAvoidRecast;
    record.ResetThink();
    record.think.chainArmed = 0;
    record.think.chainReached = 0;
    return true;
}

}  // namespace vesk
