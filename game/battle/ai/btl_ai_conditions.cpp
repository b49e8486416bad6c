// The battle AI's condition functions and their table.
#include "game/battle/ai/btl_ai_conditions.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/physics/ray_query.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_bridge.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/data/battle/battle_config.h"
#include "game/data/menus/layout_group_areas.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_ai_conditions_detail {

using varo::operator""_h;

// The condition functions get no character argument; they share this one context.
// SetBtlAiConditionContext has to fill it before an evaluation, since a later call replaces it for
// every function at once. It keeps handles rather than pointers, and Actor() and Target() look
// them up again on each use, so a character that is gone by then comes out as null.
BtlAiConditionContext g_context;

using Args = ConditionValue* const*;

// A missing argument and a null one both read as 0, and the index is tested before args is
// touched: with a count of 1, asking for argument 1 gives 0 without reading args[1]. Functions
// that need an argument therefore test count themselves, as they could not tell a missing id from
// an id of 0 afterwards.
int32_t ArgInt(int8_t count, Args args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToS32() : 0;
}
uint32_t ArgUInt(int8_t count, Args args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToU32() : 0;
}
float ArgReal(int8_t count, Args args, int32_t i) {
    return i < count && args[i] != nullptr ? args[i]->ToFloat() : 0.0f;
}
// The callers here pass 0 as the fallback, so a condition written without its mode argument
// behaves as mode 0.
uint8_t ArgByte(int8_t count, Args args, int32_t i, uint8_t fallback) {
    return i < count && args[i] != nullptr ? args[i]->ToU8() : fallback;
}

// A live battle character of the handle, or null.
BtlCharaWork* LiveChara(uint32_t handle) {
    CBattleManager* manager = GetBattleManager();
    // Handle 0 stands for no character and is answered here without asking the manager. Callers
    // have only the one null test to make.
    return manager != nullptr && handle != 0 ? manager->GetChara(handle) : nullptr;
}
BtlCharaWork* Actor() {
    return LiveChara(g_context.actorHandle);
}
// The target functions also need the field world.
BtlCharaWork* Target() {
    return GetScnGameWorld() != nullptr ? LiveChara(g_context.targetHandle) : nullptr;
}
// Takes a null character, so lookups can be nested as DataOf(Actor()). Null comes back for a
// missing character as well as for a missing data table.
BtlCharaData* DataOf(const BtlCharaWork* chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return chara != nullptr && table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
}
bool CarriesStatusKey(const BtlCharaWork* chara, uint32_t key) {
    const BtlCharaData* data = DataOf(chara);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    // A slot of 0 means the character has no status list, so the status table is not asked and the
    // answer is false.
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 &&
           statuses->HasStatusEntry(data->addStatusSlot, key);
}
// The battle character a character aims at, when it is a live one.
BtlCharaWork* CurrentTargetOf(const BtlCharaWork* chara) {
    if (chara == nullptr || chara->target.handle == 0) return nullptr;
    // For both accepted kinds the handle is looked up as a character's, so aiming at a part counts
    // as aiming at a character. With any other kind a non-zero handle still gives null, because it
    // would name something else.
    if (chara->target.kind != kBtlTargetChara && chara->target.kind != kBtlTargetCharaPart) return nullptr;
    return LiveChara(chara->target.handle);
}
// The player-controlled party member's battle character.
BtlCharaWork* Controlled() {
    CBattleManager* manager = GetBattleManager();
    return manager != nullptr ? manager->FindCharaBySide(kBtlSideControlled) : nullptr;
}
// Horizontal distance between two characters' field objects; false without both.
bool DistanceBetween(const BtlCharaWork* a, const BtlCharaWork* b, float* out) {
    // Either character may be null, because callers pass their lookups straight in. On false the
    // output is not written, so callers must test the return value before using it.
    const MapObject* oa = GetBtlCharaMapObject(a);
    const MapObject* ob = GetBtlCharaMapObject(b);
    if (oa == nullptr || ob == nullptr) return false;
    *out = DistXZ(oa->position, ob->position);
    return true;
}
// The battle command the character started last, while the command list still has it.
const BTL_CMD_INFO* CurrentCommandOf(const BtlCharaWork* chara) {
    CBattleManager* manager = GetBattleManager();
    return chara != nullptr && manager != nullptr && chara->lastCmd != 0 ? manager->GetCmdInfo(chara->lastCmd) : nullptr;
}
// Drops the fraction before the result is set: a distance of 3.9 answers 3. A script that asks for
// a distance of at most 3 therefore still accepts 3.9.
void SetTruncated(ConditionValue* result, float value) {
    result->SetResult(varo::TruncToI32(value));
}

// Whether the character stands in one of the layout group's areas (widened by its capsule
// radius): mode 0 answers 1 inside, mode 1 answers 1 outside every area, any other mode 0. A
// group id of 0, an unknown group or a run outside the point list answers 0.
void AnswerLayoutArea(ConditionValue* result, const BtlCharaWork* chara, uint32_t groupId, uint8_t mode) {
    // The 0 goes in first so that the early exits below keep it. This matters for mode 1: a
    // character without a field object or an unknown group does not count as being outside.
    result->SetResult(0);
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return;
    // Without valid capsule sizes the bare position is tested, with no widening.
    const float margin = object->charaSize.valid != 0 ? object->charaSize.radius : 0.0f;
    switch (TestLayoutGroupAreas(groupId, object->position, margin)) {
    case LayoutGroupAreaHit::kUnknown:
        return;
    case LayoutGroupAreaHit::kInside:
        result->SetResult(mode == 0);
        return;
    case LayoutGroupAreaHit::kOutside:
        result->SetResult(mode == 1);
        return;
    }
}

}  // namespace btl_ai_conditions_detail

using namespace btl_ai_conditions_detail;

BtlAiConditionContext& GetBtlAiConditionContext() {
    return g_context;
}

// The handles are copied at once and the pointers are not kept. A null pointer stores 0, which the
// lookups turn into no character. Every field is written on each call, so nothing of the previous
// evaluation carries over.
void SetBtlAiConditionContext(const uint32_t* aiHandle, const uint32_t* actorHandle, int32_t lastStepId,
                              uint8_t phase, const uint32_t* targetHandle) {
    g_context.aiHandle = aiHandle != nullptr ? *aiHandle : 0;
    g_context.actorHandle = actorHandle != nullptr ? *actorHandle : 0;
    g_context.lastStepId = lastStepId;
    g_context.phase = phase;
    g_context.targetHandle = targetHandle != nullptr ? *targetHandle : 0;
}

namespace btl_ai_conditions_detail {

// The common signature of the table's functions; the last parameter has no name because none of
// them uses it. The conditions share one convention: when something they need is missing they
// return without touching result, which then keeps what the caller put there. An explicit
// SetResult(0) or false is thus a different path from an early return.
#define BTL_AI_CONDITION(name) void name(ConditionValue* result, int8_t count, Args args, uint32_t)

// ---- Actor ----

BTL_AI_CONDITION(GetActorHPRate) {
    (void)count, (void)args;
    const BtlCharaData* data = DataOf(Actor());
    // A maximum of 0 answers 0 rather than dividing by it.
    if (data == nullptr || data->maxHp == 0) return;
    // Gives whole percent with the fraction cut off: 299 of 300 HP is 99.67 and answers 99, while
    // 1 of 300 is 0.33 and answers 0. An answer of 0 therefore does not prove that the actor has
    // no HP left. The division is done in float, as an integer one would give 0 below full HP.
    SetTruncated(result, static_cast<float>(data->curHp) / static_cast<float>(data->maxHp) * 100.0f);
}
BTL_AI_CONDITION(GetActorHP) {
    (void)count, (void)args;
    if (const BtlCharaData* data = DataOf(Actor())) result->SetResult(data->curHp);
}
BTL_AI_CONDITION(IsAddStatusId) {
    if (count < 1) return;
    if (BtlCharaWork* actor = Actor()) result->SetResult(CarriesStatusKey(actor, ArgUInt(count, args, 0)));
}
BTL_AI_CONDITION(GetNowPhase) {
    (void)count, (void)args;
    // The phase is widened to 32 bits before it is stored. The braces allow only a conversion that
    // cannot lose bits, so a change to a wider field type would fail to compile instead of being
    // cut.
    result->SetResult(uint32_t{g_context.phase});
}
// Nothing attaches creatures to a character: always 0.
BTL_AI_CONDITION(GetAttachFunyaNum) {
    (void)result, (void)count, (void)args;
}
BTL_AI_CONDITION(GetSummonMonsterNum) {
    (void)count, (void)args;
    BtlCharaWork* actor = Actor();
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (actor == nullptr || generator == nullptr) return;
    // The way to the group goes from the actor's generate id to its generator slot and from there
    // to the slot's group. An actor that the generator does not know gets no answer.
    const GENERATE_CHARA_INFO* slot = generator->FindChara(actor->generateId);
    const GENERATE_GROUP_INFO* group = slot != nullptr ? generator->FindEncounter(slot->groupId) : nullptr;
    if (group == nullptr) return;
    // The group's extra enemies and the summon effects the running commands carry, as a byte.
    CBattleManager* manager = GetBattleManager();
    // A missing manager only drops this part of the sum; the group's extra enemies are still
    // counted.
    const uint32_t summoning = manager != nullptr ? manager->m_cmdList.CountRunningCmdSteffKind7() : 0;
    // The sum is cut to a byte before it is widened again: 250 extras and 10 summons make 260 and
    // answer 4.
    result->SetResult(uint32_t{static_cast<uint8_t>(group->extraAlive + summoning)});
}
// The actor was summoned: an enemy its group brought in as an extra (its summoned byte, which the
// generator sets), or a temporary ally a summon made.
BTL_AI_CONDITION(IsSummonMonster) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor())
        result->SetResult(actor->generateOptions.summoned[0] != 0 || (actor->sideFlags & kBtlSideTemp) != 0);
}
BTL_AI_CONDITION(IsSummonMonsterInDistance) {
    if (count < 2) return;
    CBattleManager* manager = GetBattleManager();
    BtlCharaWork* actor = Actor();
    if (manager == nullptr || actor == nullptr) return;
    // The count is read as signed so that a negative one can be turned into 0 below. Converted
    // directly, -1 would become 4294967295.
    const int32_t n = ArgInt(count, args, 1);
    result->SetResult(manager->CountTrackersInDistance(actor->inUse, ArgReal(count, args, 0),
                                                       n > 0 ? static_cast<uint32_t>(n) : 0u));
}
BTL_AI_CONDITION(IsRegistBattleChara) {
    (void)count, (void)args;
    // Room for one more fighter: the manager's party-side and enemy-side counts (summons count
    // with the party) against the slot table.
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return;
    // One operand is widened to 64 bits so that the sum cannot wrap. The comparison is strict:
    // with one slot left the answer is 1, with none left it is 0.
    result->SetResult(uint64_t{manager->m_partyCount} + manager->m_enemyCount < kBtlCharaCount);
}
BTL_AI_CONDITION(IsBreakPart) {
    if (count < 1) return;
    CBattleManager* manager = GetBattleManager();
    BtlCharaWork* actor = Actor();
    if (manager == nullptr || actor == nullptr) return;
    // inUse is more than a flag here: its value is what the part lookup is keyed by, while
    // CheckBattlePartyDeath reads 0 in it as a free slot. A part id that is not found leaves the
    // result alone, which differs from finding an unbroken part.
    const CBattleCharaPartData* part = manager->FindCharaPartData(actor->inUse, ArgUInt(count, args, 0));
    if (part != nullptr) result->SetResult(part->broken != 0);
}
BTL_AI_CONDITION(IsCommandRun) {
    if (count < 1) return;
    // Compares with the step id handed to SetBtlAiConditionContext and needs no live actor.
    result->SetResult(ArgInt(count, args, 0) == g_context.lastStepId);
}
BTL_AI_CONDITION(GetElapsedPhaseChangedTime) {
    (void)count, (void)args;
    // The phase time belongs to the AI record, so it is found through the AI handle and not
    // through the actor.
    if (const BtlAiChara* record = GetBtlAiManager().Get(g_context.aiHandle)) result->SetResult(record->timeInPhase);
}
BTL_AI_CONDITION(GetNowFPMode) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor(); actor != nullptr && GetBtlCharaMapObject(actor) != nullptr)
        result->SetResult(actor->fpMode);
}
// The creature-hang states are not kept by the battle side yet: 0.
BTL_AI_CONDITION(IsWaitFunyaTrim) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor()) result->SetResult(actor->funyaHangState == 2);
}
BTL_AI_CONDITION(IsFailedFunyaHang) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor()) result->SetResult(actor->funyaHangState == 4);
}
BTL_AI_CONDITION(IsNearSaftyZone) {
    (void)count, (void)args;
    const MapObject* object = GetBtlCharaMapObject(Actor());
    if (object == nullptr || object->charaSize.valid == 0) return;
    result->SetResult(FindSafetyPoint(*object, nullptr));
}
BTL_AI_CONDITION(GetAbsorbFunyaNum) {
    (void)count, (void)args;
    // A byte: the sum wraps past 255.
    if (BtlCharaWork* actor = Actor())
        result->SetResult(uint32_t{static_cast<uint8_t>(actor->absorbedFunya[0] + actor->absorbedFunya[1])});
}
BTL_AI_CONDITION(GetNumMp) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor(); actor != nullptr && DataOf(actor) != nullptr)
        result->SetResult(GetBtlCharaMp(*actor));
}
// The map area pair the character's scripts set on its action parameters (0-based bytes, 255
// for none); null without a field object, a model or its parameters.
const uint8_t* MapAreaOf(BtlCharaWork* actor) {
    // The field object is tested although only the model is used afterwards; a character without
    // one has no map area even if a model could be found.
    if (actor == nullptr || GetBtlCharaMapObject(actor) == nullptr) return nullptr;
    varo::CObject* model = GetBtlCmdOwnerModel(*actor);
    const CCharaActParam* param = model != nullptr ? FindCharaActParam(model) : nullptr;
    return param != nullptr ? param->m_mapArea : nullptr;
}
BTL_AI_CONDITION(GetMapAreaIdx) {
    (void)count, (void)args;
    // Answers the second byte of the pair. An area that was never set comes out as 255, not as a
    // missing answer.
    if (const uint8_t* area = MapAreaOf(Actor())) result->SetResult(uint32_t{area[1]});
}
BTL_AI_CONDITION(IsMapAreaIdx) {
    if (count < 2) return;
    // Both bytes have to match. The arguments stay 32 bits wide, so 256 does not match an area of
    // 0, and the arguments 255 and 255 match a pair that is not set.
    if (const uint8_t* area = MapAreaOf(Actor()))
        result->SetResult(area[0] == ArgUInt(count, args, 0) && area[1] == ArgUInt(count, args, 1));
}

// ---- The controlled member ----

BTL_AI_CONDITION(GetDistanceForCtrlChara) {
    (void)count, (void)args;
    float distance = 0.0f;
    // Two null lookups need no test here, since DistanceBetween refuses them and the result then
    // stays untouched.
    if (DistanceBetween(Controlled(), Actor(), &distance)) SetTruncated(result, distance);
}
BTL_AI_CONDITION(GetDistanceCtrlCharaToTarget) {
    (void)count, (void)args;
    // Looked up once and used twice, as one end of the distance and as the character whose target
    // is the other end. The acting AI character plays no part in this one.
    BtlCharaWork* controlled = Controlled();
    float distance = 0.0f;
    if (DistanceBetween(controlled, CurrentTargetOf(controlled), &distance)) SetTruncated(result, distance);
}
BTL_AI_CONDITION(GetDistanceCtrlCharaTarget) {
    (void)count, (void)args;
    float distance = 0.0f;
    // Measures from the AI's own character to whatever the controlled member aims at, not to the
    // member and not to the AI's own target.
    if (DistanceBetween(Actor(), CurrentTargetOf(Controlled()), &distance)) SetTruncated(result, distance);
}
BTL_AI_CONDITION(IsCtrlCharaTarget) {
    (void)count, (void)args;
    BtlCharaWork* controlled = Controlled();
    if (controlled == nullptr) return;
    result->SetResult(CurrentTargetOf(controlled) == nullptr);
}
BTL_AI_CONDITION(CompareCtrlCharaTargetSize) {
    if (count < 1) return;
    BtlCharaWork* target = CurrentTargetOf(Controlled());
    if (target == nullptr || GetBtlCharaMapObject(target) == nullptr) return;
    const uint32_t side = target->sideFlags;
    // Size 1 needs both an enemy side bit and the standard bit, whereas 2 and 3 look at the rank
    // bit alone. Any other size leaves the result as it was.
    switch (ArgInt(count, args, 0)) {
        case 1: result->SetResult((side & kBtlSideEnemyMask) != 0 && (side & kBtlSideStandard) != 0); break;
        case 2: result->SetResult((side & kBtlSideMidRank) != 0); break;
        case 3: result->SetResult((side & kBtlSideBoss) != 0); break;
        default: break;
    }
}

// ---- Battle-wide ----

BTL_AI_CONDITION(IsExistCmdObj) {
    if (count < 1) return;
    CBattleManager* manager = GetBattleManager();
    if (manager != nullptr) result->SetResult(HasCmdObjOfCmdId(*manager, ArgUInt(count, args, 0)));
}
BTL_AI_CONDITION(IsAvoidArea) {
    (void)count, (void)args;
    // The AI record is only required to exist; the answer comes from the actor's two avoidArea
    // values, either of which is enough.
    if (GetBtlAiManager().Get(g_context.aiHandle) == nullptr) return;
    if (BtlCharaWork* actor = Actor()) result->SetResult(actor->avoidArea[0] != 0 || actor->avoidArea[1] != 0);
}
BTL_AI_CONDITION(IsGuard) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor()) result->SetResult(actor->guarding != 0);
}
BTL_AI_CONDITION(IsAddStatusElement) {
    (void)count, (void)args;
    static constexpr uint32_t kKeys[6] = {"status_fac_0141"_h, "status_fac_0241"_h, "status_fac_0341"_h,
                                          "status_fac_0441"_h, "status_fac_0541"_h, "status_fac_0999"_h};
    BtlCharaWork* actor = Actor();
    if (actor == nullptr) return;
    bool any = false;
    // Once one key is found the short circuit skips the remaining status lookups.
    for (uint32_t key : kKeys) any = any || CarriesStatusKey(actor, key);
    result->SetResult(any);
}
// Whether something is overhead: a query straight up from the middle of the actor's capsule
// with its character collision's filter, a sphere of the radius (the capsule's by default) when
// there is a filter, else a ray.
BTL_AI_CONDITION(IsHitColHead) {
    if (count < 1) return;
    BtlCharaWork* actor = Actor();
    const MapObject* object = GetBtlCharaMapObject(actor);
    if (object == nullptr || object->charaSize.valid == 0) return;
    // The actor needs no null test of its own here: a null one has no field object and has already
    // returned above.
    varo::CObject* model = GetBtlCmdOwnerModel(*actor);
    const CCharaCollision* collision = model != nullptr ? FindCharaCollision(model) : nullptr;
    if (collision == nullptr) return;
    const float distance = ArgReal(count, args, 0);
    // Written as a negated comparison so that a NaN length is turned away together with 0 and
    // negative ones.
    if (!(distance > 0.0f)) return;
    // Leaving the radius out and passing 0 are different requests: without it the capsule's radius
    // is swept, while an explicit 0 makes the query a ray.
    const float radius = count >= 2 ? ArgReal(count, args, 1) : object->charaSize.radius;
    const uint32_t filter = collision->GetMaskWord();
    const uint32_t words[4] = {filter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // The start lies half the capsule height above the object's position, and the length counts
    // from there. With a position at height 10, a capsule height of 2 and a distance of 1, the
    // query runs from 11 to 12, so a distance of half the height is used up before anything above
    // the capsule is reached. A sphere reaches further by its radius.
    varo::InitRaycastQuery(query,
                           varo::TVector4(object->position.x, object->position.y + object->charaSize.height * 0.5f,
                                          object->position.z, 1.0f),
                           varo::TVector4(0.0f, 1.0f, 0.0f, 0.0f), distance, words, varo::kRayOutDistance,
                           radius > 0.0f && filter != 0 ? radius : 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // The hit record has to be prepared for the query, but only whether something was hit is
    // answered.
    result->SetResult(varo::RaycastAny(query, hit));
}
BTL_AI_CONDITION(IsRunNowCmdAllChara) {
    if (count < 1) return;
    CBattleManager* manager = GetBattleManager();
    const int32_t id = ArgInt(count, args, 0);
    // An id of 0 names no action, so it is not looked up and gives no answer, whereas a real id
    // that is not running answers 0.
    if (manager != nullptr && id != 0) result->SetResult(manager->IsAiActionRunning(static_cast<uint32_t>(id)));
}
BTL_AI_CONDITION(GetReactionHitRate) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor()) SetTruncated(result, actor->reactionGauge);
}
BTL_AI_CONDITION(IsTrgMapLayoutHit) {
    if (count < 1) return;
    // This is the target the actor currently aims at, taken from its own work data. It can differ
    // from Target(), which is the candidate stored in the context.
    BtlCharaWork* target = CurrentTargetOf(Actor());
    if (target == nullptr) return;
    AnswerLayoutArea(result, target, ArgUInt(count, args, 0), ArgByte(count, args, 1, 0));
}
BTL_AI_CONDITION(GetBtlByteFlag) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor()) result->SetResult(uint32_t{actor->byteFlag});
}
BTL_AI_CONDITION(GetNowAssistType) {
    (void)count, (void)args;
    BtlCharaWork* actor = Actor();
    GameDataTableSet* data = GetGameDataContainer();
    if (actor == nullptr || data == nullptr) return;
    // Only characters found in the party status have an assist type; for others the result stays
    // untouched.
    if (const PARTY_CHARA_INFO_P* entry = data->partyStatus.FindPartyMember(actor->charaHandle))
        result->SetResult(uint32_t{entry->assistType});
}
BTL_AI_CONDITION(IsTargetAddStatusId) {
    if (count < 1) return;
    if (BtlCharaWork* target = Target()) result->SetResult(CarriesStatusKey(target, ArgUInt(count, args, 0)));
}
BTL_AI_CONDITION(GetCharaLevel) {
    (void)count, (void)args;
    if (const BtlCharaData* data = DataOf(Actor())) result->SetResult(uint32_t{data->level});
}
BTL_AI_CONDITION(IsInMapLayoutArea) {
    if (count < 1) return;
    BtlCharaWork* actor = Actor();
    if (actor != nullptr) AnswerLayoutArea(result, actor, ArgUInt(count, args, 0), ArgByte(count, args, 1, 0));
}
// The height of the actor's model where it is drawn (its world matrix), which a flying or lifted
// model may hold apart from its field object's place.
BTL_AI_CONDITION(CheckOwnGlobalPosY) {
    if (count < 1) return;
    BtlCharaWork* actor = Actor();
    varo::CObject* model = actor != nullptr ? GetBtlCmdOwnerModel(*actor) : nullptr;
    if (model == nullptr) return;
    const float y = ArgReal(count, args, 0);
    // Row 1, column 3 holds the Y part of the translation in this matrix layout.
    const float h = model->GetWorldMatrix().m[1][3];
    // Both comparisons include equality, so at exactly the given height modes 0 and 1 both answer
    // 1.
    switch (ArgByte(count, args, 1, 0)) {
        case 0: result->SetResult(h >= y); break;
        case 1: result->SetResult(h <= y); break;
        default: break;
    }
}
BTL_AI_CONDITION(CheckElementsRegist) {
    // The controlled member is only required to be there; the resistance read below is that of the
    // context's target.
    if (count < 1 || Controlled() == nullptr) return;
    const BtlCharaData* data = DataOf(Target());
    if (data == nullptr) return;
    const uint8_t element = ArgByte(count, args, 0, 0);
    // The index is checked before the call, so only elements 0 to 5 reach the calculation and
    // larger ones answer 0.
    result->SetResult(element < 6 ? CalcBtlCharaElementResist(*data, element) : 0);
}
BTL_AI_CONDITION(CheckBattleElapsedTime) {
    if (count < 1) return;
    if (BtlCharaWork* actor = Actor()) result->SetResult(actor->battleTime >= ArgReal(count, args, 0));
}
// The actor's battle data allows no charged commands (the byte the command list tests too).
BTL_AI_CONDITION(HasDisableChargePassiveSkill) {
    (void)count, (void)args;
    if (const BtlCharaData* data = DataOf(Actor())) result->SetResult(data->cmdPermissions.charged == 0);
}
BTL_AI_CONDITION(CheckBattlePartyDeath) {
    if (count < 1) return;
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return;
    // A rate of 0 switches the question from low HP to death. It has to be in the unit
    // GetBtlCharaHpRate returns, as nothing is rescaled here.
    const float rate = ArgReal(count, args, 0);
    for (uint32_t i = 0; i < kBtlCharaCount; ++i) {
        const BtlCharaWork* chara = manager->GetCharaByIndex(i);
        if (chara == nullptr || chara->inUse == 0 || (chara->sideFlags & kBtlSideParty) == 0) continue;
        const bool dead = chara->dead != 0 || chara->dying != 0;
        // At rate 0 a dead or dying member is enough. At any other rate only living members count,
        // with equality included, so a dead member does not satisfy a low-HP condition. The first
        // match ends the walk; when nobody matches, the result is never written.
        if (rate == 0.0f ? dead : (!dead && GetBtlCharaHpRate(*chara) <= rate)) {
            result->SetResult(true);
            return;
        }
    }
}
BTL_AI_CONDITION(CheckBattleTargetCharge) {
    (void)count, (void)args;
    // The target's last command may already have left the command list. Then there is no answer,
    // while a command still listed in another state answers 0.
    const BTL_CMD_INFO* command = CurrentCommandOf(Target());
    if (command != nullptr) result->SetResult(command->state == kBtlCmdRunning);
}
BTL_AI_CONDITION(CheckBattleTargetAir) {
    (void)count, (void)args;
    if (const MapObject* object = GetBtlCharaMapObject(Target())) result->SetResult(object->drive.airborne != 0);
}
BTL_AI_CONDITION(CheckBattleTargetNoDamege) {
    (void)count, (void)args;
    if (BtlCharaWork* target = Target()) result->SetResult(uint32_t{target->invincible});
}
BTL_AI_CONDITION(CheckBattleIsDown) {
    (void)count, (void)args;
    if (BtlCharaWork* actor = Actor(); actor != nullptr && GetBtlCharaMapObject(actor) != nullptr)
        result->SetResult(uint32_t{actor->down});
}
BTL_AI_CONDITION(CheckAddStateType) {
    if (count < 1) return;
    const BtlCharaData* data = DataOf(Target());
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data == nullptr || statuses == nullptr || data->addStatusSlot == 0) return;
    result->SetResult(statuses->HasStatus(data->addStatusSlot, ArgInt(count, args, 0)));
}
BTL_AI_CONDITION(CheckGuardianBattle) {
    (void)count, (void)args;
    // The phase status keeps the enemy group id of the battle in progress.
    const GameDataTableSet* data = GetGameDataContainer();
    const EnemyGenerateManager* generator = GetEnemyGenerateManager();
    // A battle word of 0 leaves the result untouched, but a group id that the generator no longer
    // finds answers 0 below.
    if (data == nullptr || generator == nullptr || data->phaseStatus.m_battleWord == 0) return;
    const GENERATE_GROUP_INFO* group = generator->FindEncounter(data->phaseStatus.m_battleWord);
    result->SetResult(group != nullptr && group->guardian != 0);
}
BTL_AI_CONDITION(CheckTrgAiConditionCheck) {
    if (count < 1) return;
    const uint32_t id = ArgUInt(count, args, 0);
    BtlCharaWork* target = Target();
    if (id == 0 || target == nullptr || GetBtlCharaMapObject(target) == nullptr) return;
    const GDSBattleAiExpansion* table = LoadedGameTable<GDSBattleAiExpansion>(GameDataSlot::BattleAiExpansion);
    const AiCondListRecord* list = table != nullptr ? table->FindAiCondList(id) : nullptr;
    if (list == nullptr || list->items == nullptr) return;
    bool holds = false;
    // The list is an or: the walk stops at the first item that holds, and an empty list answers 0.
    for (uint32_t i = 0; i < list->itemCount && !holds; ++i) {
        const AiCondItem& item = list->items[i];
        // value selects the kind of test and decides how nameHash is read: as a status key for 0,
        // a mode number for 1 and a command id for 2. Kind 3 ignores it, and an unknown kind never
        // holds.
        switch (item.value) {
            case 0: holds = CarriesStatusKey(target, item.nameHash); break;
            case 1: holds = target->fpMode == item.nameHash; break;
            case 2: {
                const BTL_CMD_INFO* command = CurrentCommandOf(target);
                holds = command != nullptr && command->cmdId == item.nameHash;
                break;
            }
            case 3: {
                const MapObject* object = GetBtlCharaMapObject(target);
                holds = object != nullptr && object->drive.airborne != 0;
                break;
            }
            default: break;
        }
    }
    result->SetResult(holds);
}
BTL_AI_CONDITION(CheckHealAreaExist) {
    if (count < 1) return;
    CBattleManager* manager = GetBattleManager();
    BtlCharaWork* actor = Actor();
    if (manager == nullptr || actor == nullptr) return;
    const bool partySide = (actor->sideFlags & kBtlSidePartyAiMask) != 0;
    // Needed as the place the search writes to; its contents are not read, since only whether an
    // area was found is answered.
    CMD_OBJ_AREA area;
    result->SetResult(FindCmdObjArea(*manager, partySide, 0, area, ArgUInt(count, args, 0)));
}

#undef BTL_AI_CONDITION

// The row's text is made from the function's own identifier, so renaming a condition function also
// changes the name it is looked up by. Odd spellings such as NoDamege have to stay as long as the
// data uses them.
#define BTL_AI_ROW(name) {#name, 0, &name}
// The extra element is the row with a null name that ends every walk over the table. More rows
// than the size allows do not compile, while a size that is too large fills the rest with null
// names. The table is not const because the general rows receive their handlers at run time and
// the binding may reorder it.
ConditionPredicateEntry g_table[kBtlAiConditionCount + 1] = {
    BTL_AI_ROW(GetActorHPRate), BTL_AI_ROW(GetActorHP), BTL_AI_ROW(IsAddStatusId), BTL_AI_ROW(GetNowPhase),
    BTL_AI_ROW(GetAttachFunyaNum), BTL_AI_ROW(GetSummonMonsterNum), BTL_AI_ROW(IsSummonMonster),
    BTL_AI_ROW(IsSummonMonsterInDistance), BTL_AI_ROW(IsRegistBattleChara), BTL_AI_ROW(IsBreakPart),
    BTL_AI_ROW(IsCommandRun), BTL_AI_ROW(GetElapsedPhaseChangedTime), BTL_AI_ROW(GetNowFPMode),
    BTL_AI_ROW(IsWaitFunyaTrim), BTL_AI_ROW(IsFailedFunyaHang), BTL_AI_ROW(IsNearSaftyZone),
    BTL_AI_ROW(GetAbsorbFunyaNum), BTL_AI_ROW(GetNumMp), BTL_AI_ROW(GetMapAreaIdx), BTL_AI_ROW(IsMapAreaIdx),
    BTL_AI_ROW(GetDistanceForCtrlChara), BTL_AI_ROW(GetDistanceCtrlCharaToTarget),
    BTL_AI_ROW(GetDistanceCtrlCharaTarget), BTL_AI_ROW(IsCtrlCharaTarget), BTL_AI_ROW(CompareCtrlCharaTargetSize),
    BTL_AI_ROW(IsExistCmdObj), BTL_AI_ROW(IsAvoidArea), BTL_AI_ROW(IsGuard), BTL_AI_ROW(IsAddStatusElement),
    BTL_AI_ROW(IsHitColHead), BTL_AI_ROW(IsRunNowCmdAllChara), BTL_AI_ROW(GetReactionHitRate),
    BTL_AI_ROW(IsTrgMapLayoutHit), BTL_AI_ROW(GetBtlByteFlag), BTL_AI_ROW(GetNowAssistType),
    BTL_AI_ROW(IsTargetAddStatusId), BTL_AI_ROW(GetCharaLevel), BTL_AI_ROW(IsInMapLayoutArea),
    BTL_AI_ROW(CheckOwnGlobalPosY), BTL_AI_ROW(CheckElementsRegist), BTL_AI_ROW(CheckBattleElapsedTime),
    BTL_AI_ROW(HasDisableChargePassiveSkill), BTL_AI_ROW(CheckBattlePartyDeath), BTL_AI_ROW(CheckBattleTargetCharge),
    BTL_AI_ROW(CheckBattleTargetAir), BTL_AI_ROW(CheckBattleTargetNoDamege), BTL_AI_ROW(CheckBattleIsDown),
    BTL_AI_ROW(CheckAddStateType), BTL_AI_ROW(CheckGuardianBattle), BTL_AI_ROW(CheckTrgAiConditionCheck),
    BTL_AI_ROW(CheckHealAreaExist),
    // The general rows: their functions arrive through LinkBtlAiGeneralConditions.
    {"RandomDangeonGetHappeningFloorType", 0, nullptr},
    {"RandomDangeonIsHappeningFloor", 0, nullptr},
    {"GetTempBitFlag", 0, nullptr},
    {"GetTempByteFlag", 0, nullptr},
    {nullptr, 0, nullptr},
};
#undef BTL_AI_ROW

// Exists for its constructor, which passes the table to the condition function set during static
// initialization.
const ConditionTableLink g_link(GetBtlAiConditionFuncSet(), g_table);

}  // namespace btl_ai_conditions_detail

// Hands out the live table and not a copy. Rows should be found by name and the walk ended at the
// null name, as their order may change.
ConditionPredicateEntry* GetBtlAiConditionTable() {
    return btl_ai_conditions_detail::g_table;
}

void LinkBtlAiGeneralConditions(ConditionPredicateFn floorType, ConditionPredicateFn isFloor,
                                ConditionPredicateFn tempBit, ConditionPredicateFn tempByte) {
    // Handlers and names are paired by index, so the two arrays must keep the same order: isFloor
    // at index 1 goes to the second name. A later call overwrites the handlers, and a null
    // argument empties its row again.
    const ConditionPredicateFn handlers[4] = {floorType, isFloor, tempBit, tempByte};
    static constexpr const char* kNames[4] = {"RandomDangeonGetHappeningFloorType", "RandomDangeonIsHappeningFloor",
                                              "GetTempBitFlag", "GetTempByteFlag"};
    // The rows are found by name: the binding may already have sorted the table.
    for (uint32_t i = 0; i < 4; ++i) {
        // The null name is the only end test, so whatever reorders the table has to leave that row
        // last.
        for (ConditionPredicateEntry* e = btl_ai_conditions_detail::g_table; e->name != nullptr; ++e) {
            if (std::strcmp(e->name, kNames[i]) == 0) e->handler = handlers[i];
        }
    }
}

}  // namespace vesk
