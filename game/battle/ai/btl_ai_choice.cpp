// Think slots and move slots, their timers, rates and groups, the slot check, the target types
// and the weighted draw. A choice keeps its candidates in a fixed buffer of 96 (as many as there
// are think slots), so it allocates nothing.
#include "game/battle/ai/btl_ai_choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/ai/btl_ai_conditions.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_ai_choice_detail {

// Decides what a battle character's AI does next and to whom. A think set is loaded into slots
// with cool-down timers; ChooseAction walks the slots of one list, finds a target for each, checks
// the slot's condition against that target and draws one of the passing slots by weight. Rate
// entries and groups change the weights or swap the loaded slots for later choices. Within one
// choice the slots share an actor lookup, a roster and a few scan results, held in one snapshot.
// Every draw here uses this channel.
constexpr uint16_t kAiChoiceChannel = 3;
constexpr float kAiPi = 3.14159265f;

// Null until the common table is loaded, so callers treat a table still loading like one that is
// absent.
const GDSBattleAI* AiChoiceCommon() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAI* table = root != nullptr ? root->GetTable<GDSBattleAI>(GameDataSlot::BattleAI) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Handle 0, an unknown handle or a table not yet loaded gives null, and the lookups below then go
// on to the common table.
const GDSBattleAI* AiChoiceOwn(uint64_t configHandle) {
    const BtlAiConfigList* list = configHandle != 0 ? GetBtlAiConfigList() : nullptr;
    const VS_BTL_AI_DATA* entry = list != nullptr ? list->Get(configHandle) : nullptr;
    return entry != nullptr && entry->table != nullptr && entry->table->IsLoaded() ? entry->table : nullptr;
}

// The think set: the character's own table first.
const BattleAiCmdInfo* AiFindThinkSet(uint64_t configHandle, uint32_t id) {
    if (id == 0) return nullptr;
    const GDSBattleAI* own = AiChoiceOwn(configHandle);
    // The own table hides the common one id by id: an id it lacks is still looked for in the
    // common table.
    const BattleAiCmdInfo* found = own != nullptr ? own->FindAiCmdInfo(id) : nullptr;
    if (found != nullptr) return found;
    const GDSBattleAI* common = AiChoiceCommon();
    return common != nullptr ? common->FindAiCmdInfo(id) : nullptr;
}

// Same order as for think sets, so a character's table can replace one common action and leave the
// others in force. The returned record belongs to its table.
const BattleAiCmdSet* AiFindActionOwnFirst(uint64_t configHandle, uint32_t id) {
    if (id == 0) return nullptr;
    const GDSBattleAI* own = AiChoiceOwn(configHandle);
    const BattleAiCmdSet* found = own != nullptr ? own->FindAiCmdSet(id) : nullptr;
    if (found != nullptr) return found;
    const GDSBattleAI* common = AiChoiceCommon();
    return common != nullptr ? common->FindAiCmdSet(id) : nullptr;
}

// The first command step of an action (the command itself for a command).
uint32_t AiFirstCommandOf(uint64_t configHandle, uint32_t actionId, bool* isCommand) {
    BtlAiCmdFacts facts;
    *isCommand = GetBtlAiManager().LookUpCmd(actionId, &facts);
    // The command list is asked first, so an id found there is taken as a command even if an
    // action record has the same id.
    if (*isCommand) return actionId;
    const BattleAiCmdSet* record = AiFindActionOwnFirst(configHandle, actionId);
    if (record == nullptr || record->cmdIds == nullptr) return 0;
    // Steps of other kinds are passed over: kinds 0, 1, 1 give the id of the second step. 0 comes
    // back when no step is a command.
    for (uint32_t i = 0; i < record->cmdIdCount; ++i) {
        if (record->cmdIds[i].kind == 1) return record->cmdIds[i].id;
    }
    return 0;
}

// What a choice reads of a slot's action, looked up once per slot: whether it is a battle
// command, its first command step (the command itself for a command) and that step's target
// class (3 when the step is no command).
struct AiActionFacts {
    bool isCommand = false;
    uint32_t firstCmd = 0;
    uint8_t targetClass = 3;
    uint8_t category = 0;  // of the command (of the first command step)
};
// Tries the id as a command, then the first command step of the action record. When neither gives
// a command, targetClass stays 3, which AiSelectTarget treats as aiming at the opposing side, and
// firstCmd may be 0.
AiActionFacts AiActionFactsOf(uint64_t configHandle, uint32_t actionId) {
    AiActionFacts out;
    BtlAiCmdFacts facts;
    BtlAiManager& manager = GetBtlAiManager();
    out.isCommand = manager.LookUpCmd(actionId, &facts);
    if (out.isCommand) {
        out.firstCmd = actionId;
        out.targetClass = facts.targetClass;
        out.category = facts.category;
        return out;
    }
    out.firstCmd = AiFirstCommandOf(configHandle, actionId, &out.isCommand);
    if (manager.LookUpCmd(out.firstCmd, &facts)) {
        out.targetClass = facts.targetClass;
        out.category = facts.category;
    }
    return out;
}

// The weight a slot returns to when its hold runs out: 1 when the rate part is wholly empty,
// otherwise the base weight, even if that is 0.
int32_t AiBaseWeightOf(const BtlAiSlot& slot) { return slot.rate.rates != nullptr || slot.rate.count != 0 || slot.rate.baseWeight != 0 ? slot.rate.baseWeight : 1; }

// Brings an angle into -pi to pi by whole turns, 4.0 becoming about -2.28, so that its absolute
// value is the smallest turn between two directions and the angle limits can be tested on it.
float AiWrapPi(float a) {
    while (a > kAiPi) a -= 2.0f * kAiPi;
    while (a < -kAiPi) a += 2.0f * kAiPi;
    return a;
}

BtlCharaWork* AiChoiceCharaOf(uint32_t handle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->GetChara(handle) : nullptr;
}

// False also when the character has no data, no status table exists or its addStatusSlot is 0, so
// an exclusion by status drops nobody in those cases.
bool AiHasStatus(const BtlCharaWork& chara, uint32_t status) {
    const BtlCharaData* data = GetBtlCharaDataOf(chara);
    const BtlAddStatusTable* table = GetBtlAddStatusTable();
    return data != nullptr && table != nullptr && data->addStatusSlot != 0 &&
           table->HasStatus(data->addStatusSlot, static_cast<int32_t>(status));
}

bool AiIsLeader(const BtlCharaWork& chara) { return (chara.sideFlags & kBtlSideControlled) != 0; }

}  // namespace btl_ai_choice_detail
using namespace btl_ai_choice_detail;

// ---- Condition record fields --------------------------------------------------------------------

float BtlAiCondView::MinHp() const { return r.floats[0]; }
// Both HP bounds are percents and inclusive, and a negative bound is not tested. With 30 and 60
// the slot passes at 30 and at 60 but not at 61.
float BtlAiCondView::MaxHp() const { return r.floats[1]; }
float BtlAiCondView::MinGauge() const { return r.floats[2]; }
float BtlAiCondView::MinDistance() const { return r.floats[3]; }
// Compared squared, a negative limit meaning none. For target type 24 it is the search range
// instead, with 100 used when it is not above 0.
float BtlAiCondView::MaxDistance() const { return r.floats[4]; }
float BtlAiCondView::MinAngle() const { return r.floats[5]; }
// In degrees. The tested angle is an absolute value, so a maximum of 45 allows 45 to either side,
// 90 in all.
float BtlAiCondView::MaxAngle() const { return r.floats[6]; }
// When set, the angle is taken at the candidate, between its facing and the direction to the
// actor; when clear, at the actor.
bool BtlAiCondView::AngleFromTarget() const { return r.flag12 != 0; }
// Lets a slot be chosen while its timer still runs; the timer itself is not changed.
bool BtlAiCondView::IgnoreCooldown() const { return r.flag9 != 0; }
// Without it the previous choice's id fails. A slot with no condition record behaves that way as
// well.
bool BtlAiCondView::AllowRepeat() const { return r.flag10 != 0; }
bool BtlAiCondView::EnemySideOnly() const { return r.flag11 != 0; }
// A passing slot with this flag ends the scan and wins over the weights and priorities of the
// slots before it.
bool BtlAiCondView::PickAtOnce() const { return r.flag18 != 0; }
// Must equal the context's group exactly; 0 is a group like the others, not a wildcard.
uint8_t BtlAiCondView::Group() const { return r.flag20; }
// 0 is replaced by a default: 2 when the action aims at opponents, else 1.
uint8_t BtlAiCondView::TargetType() const { return r.value14; }
// In percent, compared with the HP rate times 100 by type 5 (at least) and type 6 (at most).
float BtlAiCondView::HpThreshold() const { return r.value15; }
uint32_t BtlAiCondView::ExcludedStatus() const { return r.value16; }

// ---- Loading, timers, rates, groups -------------------------------------------------------------

void BtlAiThink::Init(uint32_t ai, uint32_t object, uint32_t chara, uint64_t config, uint32_t thinkSetId) {
    // The handles must be in place before the loads: the set lookup reads configHandle, and
    // category entries reach the character's command set through charaHandle.
    aiHandle = ai;
    objectHandle = object;
    charaHandle = chara;
    configHandle = config;
    // The timers are built once for the whole set. The slots are then loaded with withTimers
    // false, as the group changes below also do, so cool-downs run on across groups.
    LoadSlotTimers(thinkSetId);
    LoadThinkSet(thinkSetId, false, 0);
}

// Timer j belongs to entry j of the think set, not to slot j: the slots are packed by group while
// this array keeps the set's order. Entries beyond the 96th get no timer.
void BtlAiThink::LoadSlotTimers(uint32_t thinkSetId) {
    const BattleAiCmdInfo* set = AiFindThinkSet(configHandle, thinkSetId);
    const uint32_t count = set != nullptr && set->data != nullptr ? set->dataCount : 0;
    for (uint32_t j = 0; j < kBtlAiThinkSlotCount; ++j) {
        BtlAiSlotTimer& t = timers[j];
        t = BtlAiSlotTimer{};
        if (j >= count) continue;
        const BattleAiCmdData& entry = set->data[j];
        // Elapsed starts at the full interval, so an entry is ready at once: 8 of 8 is not below
        // the interval.
        t.interval = t.elapsed = t.baseInterval = entry.value3;
        t.restartOnActivation = entry.flag6;
        t.perSlotRestart = entry.flag10;
    }
}

// Rebuilds the slots for one group of the think set. Everything is cleared first, so a missing set
// or a group without entries leaves slotCount 0, and ChooseAction then returns false. The sequence
// counter and a noted group switch are dropped too; a caller that still needs them must save them
// before.
void BtlAiThink::LoadThinkSet(uint32_t thinkSetId, bool withTimers, uint8_t group) {
    if (withTimers) LoadSlotTimers(thinkSetId);
    for (BtlAiSlot& slot : slots) slot = BtlAiSlot{};
    slotCount = 0;
    loadedGroup = group;
    sequenceCounter = 0;
    sequenceMax = 0;
    switchSlot = -1;
    switchPending = 0;
    const BattleAiCmdInfo* set = AiFindThinkSet(configHandle, thinkSetId);
    const uint32_t count = set != nullptr && set->data != nullptr ? std::min<uint32_t>(set->dataCount, kBtlAiThinkSlotCount) : 0;
    for (uint32_t j = 0; j < count; ++j) {
        const BattleAiCmdData& entry = set->data[j];
        if (entry.value8 != group) continue;
        uint32_t id = entry.value1;
        // Ids 1-9 are categories, resolved against the slots filled so far: two entries of
        // category 3 get two different technics, and the second is dropped when only one fits.
        if (id >= 1 && id <= 9) id = ResolveCategoryCommand(id);
        if (id == 0) continue;
        // Only accepted entries advance slotCount, so entries 0, 2 and 5 of a group become slots
        // 0, 1 and 2 with timers 0, 2 and 5.
        BtlAiSlot& slot = slots[slotCount++];
        slot.id = id;
        // Condition and rates stay in the table's memory, so the table must outlive the loaded
        // slots.
        slot.condition = entry.condition;
        slot.rate = BtlAiRatePart{entry.value4, entry.value5, entry.rateCount, entry.rates};
        // Points into this object's own array: a copied BtlAiThink would still use the timers of
        // the one it was copied from.
        slot.timer = &timers[j];
        slot.weight = entry.value5;
        slot.sequenceStep = entry.value9;
        slot.noReplacement = entry.flag11;
        // flag7 makes an entry begin on cool-down. It counts only when this same call rebuilt the
        // timers; otherwise a group change would restart a timer that is running.
        if (withTimers && entry.flag7 != 0) timers[j].elapsed = 0.0f;
        // The highest step in the group, after which IncrementSequence starts over.
        sequenceMax = std::max(sequenceMax, entry.value9);
    }
}

namespace btl_ai_choice_detail {

// Whether a command's type and category fit a think-set category (1-9).
bool AiCategoryFits(uint32_t category, const BtlAiCmdFacts& facts) {
    const bool technic = facts.type == 2;
    switch (category) {
        case 1: return !technic && facts.category == 1;
        case 2: return !technic && facts.category == 2;
        case 3: return technic && facts.category == 1;
        case 4: return technic && facts.category == 2;
        case 5: return technic && facts.category == 5;
        case 6: return technic && facts.category >= 9 && facts.category <= 21;
        case 7: return technic && facts.category == 8;
        case 8: return !technic && facts.category == 23;
        case 9: return !technic && facts.category == 24;
        default: return false;
    }
}

// The nine commands of the character's command set (its enemy record's preset first); null
// without one.
const AiPresetRecord* AiCommandSetOf(uint32_t charaHandle) {
    const BtlCharaWork* chara = AiChoiceCharaOf(charaHandle);
    const CHARA_PARAM_INFO* param = chara != nullptr && chara->charaId != 0 ? GetCharaParam(chara->charaId) : nullptr;
    GameDataRoot* root = GetGameDataRoot();
    const GDSCharaParam* table = root != nullptr ? root->GetTable<GDSCharaParam>(GameDataSlot::CharaParam) : nullptr;
    if (param == nullptr || table == nullptr || !table->IsLoaded()) return nullptr;
    // A negative index means no preset. The battle parameters are tried next, so an enemy record
    // without a preset does not end the search.
    if (param->enemyParams != nullptr && param->enemyParams->aiPresetIndex >= 0)
        return table->GetAiPreset(GDSCharaParam::kEnemyAi, param->enemyParams->aiPresetIndex);
    if (param->battleParams != nullptr && param->battleParams->aiPresetIndex >= 0)
        return table->GetAiPreset(GDSCharaParam::kExtAi, param->battleParams->aiPresetIndex);
    return nullptr;
}

// The answer of one target query apart from its distance limits (everything else a scan
// depends on besides the choice's own constants): slots that differ only in their distance
// limits share one scan, and each takes from its passing candidates those within its limits.
struct AiTargetQuery {
    uint32_t mask;
    uint32_t excludedStatus;
    float minA, maxA, threshold;
    uint8_t type, excludeSelf, angleFromTarget, spare;
};
// 24 bytes leave no padding between the fields. A field added here must also go into AiSameQuery
// and into the key built in AiSelectTarget, or unlike queries would share one result.
static_assert(sizeof(AiTargetQuery) == 24);
// The passing candidates of one scan in scan order, with their squared distances and (for the
// types a best value decides) their values, the range of those distances and the best one.
struct AiTargetMemo {
    AiTargetQuery key;
    uint32_t n = 0;
    // Index into the arrays below; -1 while nobody has passed, and for the types that track no
    // best value.
    int32_t best = -1;
    float minD2 = 0.0f;
    float maxD2 = 0.0f;
    bool unordered = false;  // a distance that is no number: no range to judge by
    uint32_t handles[kBtlCharaCount];
    float d2[kBtlCharaCount];
    float values[kBtlCharaCount];
};
// Takes one kept candidate's squared distance into the memo's range; a distance that is no
// number leaves the range unjudgeable.
inline void AiMemoWidenRange(AiTargetMemo& m, float d2) {
    // Only a NaN differs from itself. It must stay out of min and max, where it could hide a
    // candidate that lies outside the limits.
    if (d2 != d2) {
        m.unordered = true;
    } else if (m.n == 0) {
        // The first candidate sets both ends. This relies on n being still 0, so the range must be
        // widened before the candidate is appended.
        m.minD2 = m.maxD2 = d2;
    } else {
        m.minD2 = std::min(m.minD2, d2);
        m.maxD2 = std::max(m.maxD2, d2);
    }
}
// The three arrays run side by side: index n describes one candidate in each, which is why best
// can be set to n just before this call.
inline void AiMemoAppend(AiTargetMemo& m, uint32_t handle, float d2, float value) {
    m.handles[m.n] = handle;
    m.d2[m.n] = d2;
    m.values[m.n] = value;
    ++m.n;
}
struct AiTargetSnapshot {
    // A ninth distinct query in one choice takes the place of the oldest result.
    static constexpr uint32_t kMemoCount = 8;
    // The pass's roster, or outside a pass the choice's own (left unread until it is filled).
    const BtlAiRoster* roster = nullptr;
    // The union keeps the large roster from being initialised when the pass's roster serves;
    // AiBuildSnapshot constructs it on need. The roster pointer may then point into this object,
    // so a snapshot must not be copied.
    union OwnRoster {
        OwnRoster() {}
        BtlAiRoster r;
    } own;
    // The acting character and its field object, looked up once per choice.
    bool actorLooked = false;
    const BtlCharaWork* actor = nullptr;
    const MapObject* actorObject = nullptr;
    AiTargetMemo memo[kMemoCount];
    uint32_t memoCount = 0;
    uint32_t memoNext = 0;
};

// Keys are compared bit for bit, field by field (the floats by their bits, as a byte
// comparison would).
uint32_t AiBitsOf(float f) {
    // On bits a NaN equals itself, so its query is found again, while 0 and -0 differ, which costs
    // no more than another scan.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
bool AiSameQuery(const AiTargetQuery& a, const AiTargetQuery& b) {
    return a.mask == b.mask && a.excludedStatus == b.excludedStatus && AiBitsOf(a.minA) == AiBitsOf(b.minA) &&
           AiBitsOf(a.maxA) == AiBitsOf(b.maxA) && AiBitsOf(a.threshold) == AiBitsOf(b.threshold) &&
           a.type == b.type && a.excludeSelf == b.excludeSelf && a.angleFromTarget == b.angleFromTarget &&
           a.spare == b.spare;
}

// Only the first memoCount entries have a key; the keys of the rest were never set and must not be
// compared.
AiTargetMemo* AiFindMemo(AiTargetSnapshot& snap, const AiTargetQuery& key) {
    for (uint32_t i = 0; i < snap.memoCount; ++i) {
        if (AiSameQuery(snap.memo[i].key, key)) return &snap.memo[i];
    }
    return nullptr;
}

AiTargetMemo& AiNewMemo(AiTargetSnapshot& snap, const AiTargetQuery& key) {
    // Round robin: with eight filled, memoNext is back at 0 and the first result is overwritten. A
    // pointer to an earlier memo may therefore show another query after this call.
    AiTargetMemo& m = snap.memo[snap.memoNext];
    snap.memoNext = (snap.memoNext + 1) % AiTargetSnapshot::kMemoCount;
    if (snap.memoCount < AiTargetSnapshot::kMemoCount) ++snap.memoCount;
    m.key = key;
    // Count, best and range are reset but the arrays keep their old contents; n tells how much of
    // them holds.
    m.n = 0;
    m.best = -1;
    m.minD2 = 0.0f;
    m.maxD2 = 0.0f;
    m.unordered = false;
    return m;
}

void AiFillRoster(BtlAiRoster& roster) {
    roster.count = 0;
    // Set before the manager is asked, so a pass without one keeps its empty roster and does not
    // try again for each choice.
    roster.built = 1;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    for (const BtlCharaWork& cand : battle->m_charas) {
        if (cand.inUse == 0 || cand.untargetable != 0 || cand.hidden != 0 || cand.erased != 0) continue;
        // The dead and dying stay out unless targetableDown still lets them be aimed at.
        if ((cand.dead != 0 || cand.dying != 0) && cand.targetableDown == 0) continue;
        const MapObject* object = GetBtlCharaMapObject(cand);
        if (object == nullptr) continue;
        roster.entries[roster.count++] = BtlAiRosterEntry{cand.inUse, cand.sideFlags, object->position.x,
                                                          object->position.y, object->position.z, object->GetYaw(), &cand};
    }
}

// The distance and angle filters of one candidate that is no battle character (it has no
// facing of its own: an angle seen from it is its direction alone).
bool AiPassesPlaceFilters(const BtlAiCondView& c, const MapObject& actorObject, const varo::TVector3& at,
                          bool actorParty) {
    const float dx = at.x - actorObject.position.x;
    // Height counts only for an actor on the party's side. For others the distance is flat: a
    // target 3 away and 10 above is at 3.
    const float dy = actorParty ? at.y - actorObject.position.y : 0.0f;
    const float dz = at.z - actorObject.position.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Compared squared, which saves the root. The sign is tested first because a limit of -1 would
    // square to 1.
    if (c.MinDistance() >= 0.0f && d2 < c.MinDistance() * c.MinDistance()) return false;
    if (c.MaxDistance() >= 0.0f && d2 > c.MaxDistance() * c.MaxDistance()) return false;
    const float minA = c.MinAngle() >= 0.0f ? c.MinAngle() * kAiPi / 180.0f : -1.0f;
    const float maxA = c.MaxAngle() >= 0.0f ? c.MaxAngle() * kAiPi / 180.0f : -1.0f;
    if (minA < 0.0f && maxA < 0.0f) return true;
    // atan2(dx, dz) is 0 along +z, as yaw is, so a is 0 straight ahead of the actor and its sign
    // tells the side.
    const float a = AiWrapPi(std::atan2(dx, dz) - actorObject.GetYaw());
    const float b = AiWrapPi(std::atan2(-dx, -dz));
    const float tested = std::fabs(c.AngleFromTarget() ? b : a);
    return !(minA >= 0.0f && tested < minA) && !(maxA >= 0.0f && tested > maxA);
}

// Type 22: the companion creature units (the funya, on the party's side) whose creatures pass
// the distance and angle filters, one drawn on channel 3 when several do; kind 2.
bool AiSelectUnitTarget(BtlAiTarget* out, const BtlAiCondView& c, uint32_t mask, const MapObject& actorObject,
                        bool actorParty) {
    constexpr uint32_t kUnits = 105;
    const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
    CScnGameWorld* world = GetScnGameWorld();
    if (funya == nullptr || world == nullptr || (mask & kBtlSidePartyMask) == 0) return false;
    uint32_t passing[kUnits];
    uint32_t n = 0;
    for (uint32_t i = 0; i < kUnits; ++i) {
        const uint32_t unit = funya->GetUnitHandleAt(i);
        uint32_t objectHandle = 0;
        if (unit == 0 || !funya->GetUnitObject(unit, objectHandle)) continue;
        const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(objectHandle);
        if (object == nullptr || !AiPassesPlaceFilters(c, actorObject, object->position, actorParty)) continue;
        passing[n++] = unit;
    }
    if (n == 0) return false;
    // A single unit is taken without a draw, so the channel is used only when there is a choice to
    // make.
    const uint32_t pick = n > 1 ? varo::NextInt(kAiChoiceChannel, n) : 0;
    *out = BtlAiTarget{passing[pick], 0, kBtlAiTargetFunya, 0};
    return true;
}

// The command whose MP cost a first step costs: for a technic command the equipped technic it
// belongs to (the technic's command itself or its first sub-command), else the step itself.
uint32_t AiCostCommandOf(const BtlCharaWork& actor, uint32_t step) {
    BtlAiManager& manager = GetBtlAiManager();
    BtlAiCmdFacts facts;
    // An unknown command or one that is no technic carries its own cost.
    if (!manager.LookUpCmd(step, &facts) || facts.type != 2) return step;
    const BtlCharaData* data = GetBtlCharaDataOf(actor);
    for (uint32_t s = 0; data != nullptr && s < kBtlSkillSlotCount; ++s) {
        const uint32_t technic = data->skill[s].cmdId;
        if (technic == 0) continue;
        if (technic == step) return technic;
        BtlAiCmdFacts own;
        // Only the first sub-command leads back to its technic; a step that is the second one is
        // not matched here.
        if (manager.LookUpCmd(technic, &own) && own.hasSubRecords != 0 && own.subCmdCount > 0 && own.subCmds[0] == step)
            return technic;
    }
    return step;
}

void AiBuildSnapshot(AiTargetSnapshot& snap) {
    // Within an AI pass the choices share one roster, filled when it is not built yet. Outside a
    // pass the snapshot fills its own, which lives as long as the choice.
    if (BtlAiRoster* pass = GetBtlAiManager().GetPassRoster()) {
        if (pass->built == 0) AiFillRoster(*pass);
        snap.roster = pass;
        return;
    }
    ::new (static_cast<void*>(&snap.own.r)) BtlAiRoster;
    AiFillRoster(snap.own.r);
    snap.roster = &snap.own.r;
}

// `cache`: the slot's kept derivation, used while it fits and renewed when not (null: none).
bool AiSelectTarget(BtlAiTarget* out, const AiActionFacts& facts, const BattleAiCondition* condition,
                    const BtlAiThinkContext& context, AiTargetSnapshot& snap, BtlAiSlotQuery* cache);
bool AiCheckSlot(uint32_t actionId, const BattleAiCondition* condition, const BtlAiThinkContext& context,
                 const BtlAiTarget& target, const BtlCharaWork* actor, const AiActionFacts& facts, ConditionStack& stack);

// The acting character and its field object, looked up once per choice.
void AiLookUpActor(AiTargetSnapshot& snap, uint32_t charaHandle) {
    // The flag, not the pointer, tells that the lookup was done, so an actor that cannot be found
    // is not looked up again for each slot.
    if (snap.actorLooked) return;
    snap.actorLooked = true;
    snap.actor = AiChoiceCharaOf(charaHandle);
    snap.actorObject = GetBtlCharaMapObject(snap.actor);
}

}  // namespace btl_ai_choice_detail

// Turns a category into a concrete id in two stages, the character's command set and then a
// fallback; after 0 LoadThinkSet drops the entry. The result depends on the slots already filled,
// so the order of the think set's entries decides which entry gets which command.
uint32_t BtlAiThink::ResolveCategoryCommand(uint32_t category) const {
    // The character's command set in order; a command already loaded is passed over, and a
    // technic counts only at positions 5-8. An id that is no command is a BattleAI action that
    // fits when one of its command steps does.
    const AiPresetRecord* set = AiCommandSetOf(charaHandle);
    BtlAiManager& manager = GetBtlAiManager();
    for (uint32_t position = 0; set != nullptr && position < 9; ++position) {
        const uint32_t id = set->commands[position];
        if (id == 0 || IsActionLoaded(id)) continue;
        BtlAiCmdFacts facts;
        if (manager.LookUpCmd(id, &facts)) {
            if (facts.type == 2 && position < 5) continue;
            if (AiCategoryFits(category, facts)) return id;
            continue;
        }
        const BattleAiCmdSet* record = AiFindActionOwnFirst(configHandle, id);
        for (uint32_t i = 0; record != nullptr && record->cmdIds != nullptr && i < record->cmdIdCount; ++i) {
            // What is returned is the action's id, not the step's, so the slot names the whole
            // action.
            if (record->cmdIds[i].kind == 1 && manager.LookUpCmd(record->cmdIds[i].id, &facts) && AiCategoryFits(category, facts))
                return id;
        }
    }
    // Nothing in the set. Categories 1 and 2 fall back to the character's default attack and
    // default second command (the latter through its first sub-command when it has them); the
    // others try the commands of the four equipped technics, each through its first sub-command.
    const BtlCharaWork* chara = AiChoiceCharaOf(charaHandle);
    if (category == 1 || category == 2) {
        const CHARA_PARAM_INFO* param = chara != nullptr && chara->charaId != 0 ? GetCharaParam(chara->charaId) : nullptr;
        const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
        // This fallback does not look at the loaded slots, so two entries of category 1 may both
        // end up with the default attack.
        uint32_t id = base == nullptr ? 0 : category == 1 ? base->defaultAttackCmd : base->defaultSecondCmd;
        BtlAiCmdFacts facts;
        if (category == 2 && id != 0 && manager.LookUpCmd(id, &facts) && facts.hasSubRecords != 0 && facts.subCmdCount > 0)
            id = facts.subCmds[0];
        return id;
    }
    const BtlCharaData* data = chara != nullptr ? GetBtlCharaDataOf(*chara) : nullptr;
    for (uint32_t s = 0; data != nullptr && s < kBtlSkillSlotCount; ++s) {
        uint32_t id = data->skill[s].cmdId;
        BtlAiCmdFacts facts;
        if (!manager.LookUpCmd(id, &facts)) continue;
        // The sub-command replaces both id and facts, so the category is judged on the command
        // that is returned, not on its technic.
        if (facts.hasSubRecords != 0 && facts.subCmdCount > 0) {
            id = facts.subCmds[0];
            if (!manager.LookUpCmd(id, &facts)) continue;
        }
        if (!IsActionLoaded(id) && AiCategoryFits(category, facts)) return id;
    }
    return 0;
}

// Works in two phases: holds already running are counted down, then the chosen slot's entries are
// applied. A hold set by this call is therefore first reduced by the next one: a hold of 2
// survives one further call and ends in the second.
void BtlAiThink::ApplyRateChanges(BtlAiSlot* list, uint32_t count, int32_t chosen, bool countDownAll) {
    for (uint32_t i = 0; i < count; ++i) {
        BtlAiSlot& slot = list[i];
        // A slot with countdown 0 keeps its changed weight until a call with countDownAll. A
        // holdCount of 0 means no hold is running, and the weight is left as it is.
        if (slot.id == 0 || slot.holdCount == 0 || (slot.countdown == 0 && !countDownAll)) continue;
        // At 0 the weight returns to its base, whatever changes were stacked on it meanwhile.
        if (--slot.holdCount == 0) {
            slot.weight = AiBaseWeightOf(slot);
            slot.priority = 0;
            slot.countdown = 0;
        }
    }
    // An index of -1 is how a caller asks for the countdown alone.
    if (chosen < 0 || static_cast<uint32_t>(chosen) >= count) return;
    const BtlAiRatePart rate = list[chosen].rate;
    if (rate.rates == nullptr) return;
    for (uint32_t e = 0; e < rate.count; ++e) {
        const BattleAiRate& entry = rate.rates[e];
        if (entry.value1 == 2) continue;  // a group entry
        for (uint32_t i = 0; i < count; ++i) {
            BtlAiSlot& slot = list[i];
            if (slot.id == 0) continue;
            // value1 says how value2 is read: 0 as a slot's tag, 1 as a slot's id. One entry may
            // hit several slots, the chosen one among them.
            const bool match = entry.value1 == 0 ? entry.value2 == slot.rate.tag : entry.value1 == 1 && entry.value2 == slot.id;
            if (!match) continue;
            // When several entries hit one slot, the last one's hold, priority and countdown
            // stand, while operations 1 and 2 build on the weight the earlier ones left.
            slot.holdCount = entry.value5;
            slot.priority = entry.flag6;
            slot.countdown = entry.value7;
            // The fraction is lost first: 1.5 with operation 2 multiplies by 1 and changes
            // nothing.
            const int32_t value = varo::TruncToI32(entry.value4);
            if (entry.value3 == 0) slot.weight = value;
            else if (entry.value3 == 1) slot.weight += value;
            else if (entry.value3 == 2) slot.weight *= value;
            // From 20, operation 1 with -30 gives -10, which is kept at 0. ChooseAction then skips
            // the slot until its weight is raised or its hold ends.
            if (slot.weight < 0) slot.weight = 0;
        }
    }
}

void BtlAiThink::ApplyRateChangesOf(const BtlAiAction& decision) {
    ApplyRateChanges(slots, slotCount, decision.slotIndex, false);
}

// With perSlotRestart the cool-down belongs to the slot alone; without it every loaded slot
// holding the id starts over. An index out of range, such as -1, goes by the id.
void BtlAiThink::ResetSlotTimer(uint32_t id, int32_t slotIndex) {
    if (slotIndex >= 0 && slotIndex < slotCount && slots[slotIndex].timer != nullptr &&
        slots[slotIndex].timer->perSlotRestart != 0) {
        slots[slotIndex].timer->elapsed = 0.0f;
        return;
    }
    if (id == 0) return;
    RestartTimersOf(id);
}

void BtlAiThink::RestartTimersOf(uint32_t id) {
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (slots[i].id == id && slots[i].timer != nullptr) slots[i].timer->elapsed = 0.0f;
    }
}

void BtlAiThink::AddIntervalBonus(uint32_t id, float addPercent, float capPercent) {
    for (uint32_t i = 0; i < slotCount; ++i) {
        BtlAiSlotTimer* t = slots[i].timer;
        if (slots[i].id != id || t == nullptr) continue;
        t->intervalBonus = std::min(t->intervalBonus + addPercent, capPercent);
        // Worked out from baseInterval each time, so bonuses add up instead of compounding: base
        // 10 with 25 added twice under a cap of 40 gives 12.5, then 14. elapsed is not touched, so
        // a slot that was ready at 10 of 10 must wait for the missing 2.5.
        t->interval = (1.0f + t->intervalBonus * 0.01f) * t->baseInterval;
    }
}

bool BtlAiThink::IsActionLoaded(uint32_t id) const {
    for (uint32_t i = 0; i < slotCount; ++i) {
        if (slots[i].id == id) return true;
    }
    return false;
}

void BtlAiThink::UpdateTimers(float dt, bool justActivated) {
    // Runs over the timers, not the slots, so entries of groups that are not loaded cool down as
    // well.
    for (BtlAiSlotTimer& t : timers) {
        if (justActivated && t.restartOnActivation != 0) {
            t.elapsed = 0.0f;
        } else if (t.elapsed < t.interval) {
            // Stops once the interval is reached. AddIntervalBonus can lift the interval above it
            // again, and the count then goes on.
            t.elapsed += dt;
        }
    }
}

// Only notes the switch: the first rate entry whose value1 is 2 gives the group in value4, and the
// slots change when ReloadGroup is called. A slot with no such entry leaves an earlier note as it
// is.
void BtlAiThink::NoteGroupSwitch(int32_t slotIndex) {
    if (slotIndex < 0 || slotIndex >= slotCount) return;
    const BtlAiRatePart& rate = slots[slotIndex].rate;
    for (uint32_t e = 0; rate.rates != nullptr && e < rate.count; ++e) {
        if (rate.rates[e].value1 != 2) continue;
        switchPending = 1;
        switchSlot = static_cast<int16_t>(slotIndex);
        pendingGroup = static_cast<uint8_t>(varo::TruncToI32(rate.rates[e].value4));
        return;
    }
}

void BtlAiThink::ReloadGroup(uint32_t thinkSetId) {
    // Saved before the load, which sets loadedGroup and zeroes the counter. One level is kept:
    // entering a second group replaces what the first one saved.
    savedGroup = loadedGroup;
    savedSequenceCounter = sequenceCounter;
    LoadThinkSet(thinkSetId, false, pendingGroup);
    // A group without usable entries would leave nothing to choose from, so group 0 is loaded
    // instead.
    if (slotCount == 0) LoadThinkSet(thinkSetId, false, 0);
}

bool BtlAiThink::EnterGroup(int32_t slotIndex, uint32_t thinkSetId) {
    if (slotIndex < 0 || slotIndex >= slotCount) return false;
    const BtlAiRatePart& rate = slots[slotIndex].rate;
    bool hasGroup = false;
    for (uint32_t e = 0; rate.rates != nullptr && e < rate.count; ++e) hasGroup = hasGroup || rate.rates[e].value1 == 2;
    // Nothing has been changed up to here, so false leaves the slots, timers and notes as they
    // were.
    if (!hasGroup) return false;
    // Restarted before ReloadGroup, after which slotIndex no longer names this slot.
    ResetSlotTimer(thinkSetId, slotIndex);
    NoteGroupSwitch(slotIndex);
    ReloadGroup(thinkSetId);
    return true;
}

bool BtlAiThink::ReturnGroup(uint32_t thinkSetId) {
    // current.slotIndex is read against the group still loaded, so this too must come before the
    // load.
    ResetSlotTimer(thinkSetId, current.slotIndex);
    pendingGroup = savedGroup;
    const uint8_t counter = savedSequenceCounter;
    LoadThinkSet(thinkSetId, false, pendingGroup);
    // Put back after the load has zeroed it, so the sequence goes on at the step where it was
    // left.
    sequenceCounter = counter;
    return true;
}

void BtlAiThink::ClearGroupSwitch() {
    switchPending = 0;
    switchSlot = -1;
}

void BtlAiThink::IncrementSequence() {
    // With sequenceMax 3 the counter runs 0, 1, 2, 0 for steps 1, 2, 3. In a group without steps
    // sequenceMax is 0 and the counter stays 0.
    if (++sequenceCounter >= sequenceMax) sequenceCounter = 0;
}

// ---- The choice ---------------------------------------------------------------------------------

bool BtlAiChara::ChooseAction(BtlAiAction* out, uint32_t previousChoice, uint8_t list, uint8_t group) {
    *out = BtlAiAction{};
    // Scans one list of slots and fills out with the drawn one; false leaves out empty. A call may
    // also advance the sequence, count down holds and store lookups in the slots, so calling it
    // twice is not the same as calling it once. The rate changes and cool-down of the chosen slot
    // are left to the caller.
    BtlAiThinkContext context;
    FillThinkContext(context, list, group);
    context.previousChoice = previousChoice;
    // The fixed target.
    const BtlAiChara* engagedRecord = engagedTarget != 0 ? GetBtlAiManager().Get(engagedTarget) : nullptr;
    // The engaged target goes first for moves of a nonzero group. Otherwise the target is carried
    // over from the current action or the previous move, which lets target type 19 stay on it.
    if (list == 1 && group != 0 && engagedRecord != nullptr) {
        context.fixedTarget = BtlAiTarget{engagedRecord->charaHandle, 0, kBtlAiTargetChara, 0};
    } else if (list == 0) {
        const BtlAiAction& source = think.current;
        context.fixedTarget = BtlAiTarget{source.targetHandle, source.targetPart, source.targetKind, source.targetFlag};
    } else {
        const BtlAiMoveEntry& source = move.previous;
        context.fixedTarget = BtlAiTarget{source.targetHandle, source.targetPart, source.targetKind, 0};
    }
    BtlAiSlot* slotList = list == 0 ? think.slots : move.slots;
    const uint32_t count = list == 0 ? think.slotCount : move.slotCount;
    if (count == 0) return false;
    // The first slot decides for the whole list whether steps count; move slots are not run as a
    // sequence.
    const bool sequence = list == 0 && slotList[0].sequenceStep != 0;
    // Filled before it is read: the buffer is left uninitialised.
    union CandidateBuffer {
        CandidateBuffer() {}
        BtlAiCandidate items[kBtlAiThinkSlotCount];
    } buffer;
    BtlAiCandidate* const candidates = buffer.items;
    uint32_t candidateCount = 0;
    AiTargetSnapshot snapshot;
    AiLookUpActor(snapshot, context.charaHandle);
    // One condition stack for every slot: the machine reads no value at or above the stack's
    // count, so between runs only its header needs clearing.
    ConditionStack stack;
    ResetConditionStack(stack);
    int64_t total = 0;
    int64_t priorityTotal = 0;
    bool anyPriority = false;
    int32_t pickedAtOnce = -1;
    for (uint32_t i = 0; i < count && candidateCount < kBtlAiThinkSlotCount; ++i) {
        BtlAiSlot& slot = slotList[i];
        if (slot.id == 0) continue;
        // Counter 0 lets step 1 through. Slots of other steps, step 0 included, are passed over in
        // this choice.
        if (sequence && slot.sequenceStep != think.sequenceCounter + 1) continue;
        // Only noted here: AiCheckSlot decides, since a condition may ignore the cool-down. A slot
        // without a timer counts as ready.
        context.onCooldown = slot.timer != nullptr && slot.timer->elapsed < slot.timer->interval ? 1 : 0;
        // Besides taking the slot out of the draw, this keeps every candidate's weight at 1 or
        // more, so the running sum below grows with each one.
        if (slot.weight <= 0) continue;
        BtlAiTarget target;
        AiActionFacts facts;
        // The stored facts exist only for slots whose id is itself a command, which is why
        // isCommand can be set without asking. Action records are looked up again in each choice.
        if (slot.factsFirstCmd != 0) {
            facts.isCommand = true;
            facts.firstCmd = slot.factsFirstCmd;
            facts.targetClass = slot.factsTargetClass;
            facts.category = slot.factsCategory;
        } else {
            facts = AiActionFactsOf(context.configHandle, slot.id);
            if (facts.isCommand && facts.firstCmd != 0) {
                slot.factsFirstCmd = facts.firstCmd;
                slot.factsTargetClass = facts.targetClass;
                slot.factsCategory = facts.category;
            }
        }
        // The target comes before the check because the condition buffer is run with it. The
        // return value is not needed: a failed search leaves kind 0, which the next test drops.
        AiSelectTarget(&target, facts, slot.condition, context, snapshot, &slot.query);
        if (!AiCheckSlot(slot.id, slot.condition, context, target, snapshot.actor, facts, stack) || target.kind == 0)
            continue;
        ::new (static_cast<void*>(&candidates[candidateCount++]))
            BtlAiCandidate{static_cast<uint16_t>(i), slot.id, slot.weight, slot.priority, slot.noReplacement, target};
        total += slot.weight;
        // One passing candidate with a priority is enough to shut those without one out of the
        // draw, whatever their weights.
        if (slot.priority != 0) {
            priorityTotal += slot.weight;
            anyPriority = true;
        }
        if (slot.condition != nullptr && BtlAiCondView(*slot.condition).PickAtOnce()) {
            pickedAtOnce = static_cast<int32_t>(candidateCount - 1);
            break;
        }
    }
    // Advances whether or not a slot passed, so a step whose slots all fail is given up and the
    // next choice tries the following one.
    if (sequence) think.IncrementSequence();
    if (candidateCount == 0) {
        // Holds keep running down when a think choice finds nothing; otherwise weights held at 0
        // could make every later choice fail too.
        if (list == 0) think.ApplyRateChanges(think.slots, think.slotCount, -1, false);
        return false;
    }
    uint32_t pick = 0;
    if (pickedAtOnce >= 0) {
        pick = static_cast<uint32_t>(pickedAtOnce);
    } else if (candidateCount > 1 && total > 1) {
        const int64_t n = (anyPriority ? priorityTotal : total) - 1;
        // r runs from 0 to the sum less 1. With weights 10, 30 and 60 the sum is 100, and r = 35
        // passes the first at 10 and stops at the second at 40. If only the third has a priority,
        // the sum is 60 and the third is picked for every r.
        const int64_t r = n > 0 ? varo::NextInt(kAiChoiceChannel, static_cast<uint32_t>(n + 1)) : 0;
        int64_t acc = 0;
        for (uint32_t i = 0; i < candidateCount; ++i) {
            if (anyPriority && candidates[i].priority == 0) continue;
            acc += candidates[i].weight;
            if (acc > r) {
                pick = i;
                break;
            }
        }
    }
    const BtlAiCandidate& chosen = candidates[pick];
    BtlAiCmdFacts facts;
    out->id = chosen.id;
    out->kind = GetBtlAiManager().LookUpCmd(chosen.id, &facts) ? 1 : 0;
    out->targetHandle = chosen.target.handle;
    out->targetPart = chosen.target.part;
    out->targetKind = chosen.target.kind;
    out->targetFlag = chosen.target.flag;
    // The index holds only while this group stays loaded; ApplyRateChangesOf and ResetSlotTimer
    // find the slot again by it.
    out->slotIndex = static_cast<int16_t>(chosen.slotIndex);
    out->noReplacement = chosen.noReplacement;
    return true;
}

// The slot check for a single action with a target the caller already has. It looks up actor and
// action itself and uses a stack of its own, so it needs no running choice; cool-down and group
// are taken from the context as given.
bool CheckAiActionCondition(uint32_t actionId, const BattleAiCondition* condition, const BtlAiThinkContext& context,
                            const BtlAiTarget& target) {
    ConditionStack stack;
    ResetConditionStack(stack);
    return AiCheckSlot(actionId, condition, context, target, AiChoiceCharaOf(context.charaHandle),
                       AiActionFactsOf(context.configHandle, actionId), stack);
}

// Every test must pass, and the condition buffer runs last, after the plain fields. Without a
// condition record the one rule is that the action differs from the previous choice; cool-down and
// cost are then not looked at.
bool btl_ai_choice_detail::AiCheckSlot(uint32_t actionId, const BattleAiCondition* condition,
                                       const BtlAiThinkContext& context, const BtlAiTarget& target,
                                       const BtlCharaWork* actor, const AiActionFacts& facts, ConditionStack& stack) {
    if (condition == nullptr) return actionId != context.previousChoice;
    const BtlAiCondView c(*condition);
    if (c.Group() != context.group) return false;
    if (actionId == context.previousChoice && !c.AllowRepeat()) return false;
    if (actor == nullptr) return false;
    // Slots that name a command directly skip the cost test, and so do actions without a command
    // step.
    if ((actor->sideFlags & kBtlSidePartyAiMask) != 0 && !facts.isCommand && facts.firstCmd != 0) {
        // A party member must afford the first command step of a BattleAI action, and a step
        // that is its variant command waits until the attack was kept.
        const uint32_t first = facts.firstCmd;
        BtlHitParam block;
        // A first step that is a technic's first sub-command is priced by the equipped technic it
        // belongs to.
        SetBtlHitParamCommand(block, AiCostCommandOf(*actor, first));
        if (CalcCmdMpCost(block, actor) > GetBtlCharaMp(*actor)) return false;
        if (actor->aiVariantCmd != 0 && first == actor->aiVariantCmd && context.attackKept == 0) return false;
    }
    if (context.onCooldown != 0 && !c.IgnoreCooldown()) return false;
    if (c.EnemySideOnly() && (actor->sideFlags & kBtlSideEnemyMask) == 0) return false;
    if (c.MinHp() >= 0.0f && context.hpPercent < c.MinHp()) return false;
    if (c.MaxHp() >= 0.0f && context.hpPercent > c.MaxHp()) return false;
    if (c.MinGauge() >= 0.0f && context.gauge < c.MinGauge()) return false;
    if (condition->condition == nullptr) return true;
    // Only a battle character is handed on; for a point or a creature unit the condition sees 0.
    const uint32_t conditionTarget = target.kind == kBtlAiTargetChara ? target.handle : 0;
    SetBtlAiConditionContext(&context.aiHandle, &context.charaHandle, static_cast<int32_t>(context.lastStepId),
                             context.phase, &conditionTarget);
    if (condition->condition->kind != 0) return false;
    // The stack is shared by the slots of a choice, so what the last slot's run left in the header
    // must not reach this one.
    stack.count = 0;
    stack.registry = nullptr;
    stack.broken = 0;
    stack.depth = 0;
    // A run that fails counts as a condition not met, so the slot is dropped rather than taken by
    // default.
    if (!RunConditionBuffer(stack, condition->condition, &GetBtlAiConditionFuncSet())) return false;
    return ConditionStackTopToBool(stack);
}

// Returns the intactHandle of the nearest active, unbroken prop, or 0 when none lies within range;
// a prop exactly at range counts. Unlike in the target scan, height is part of the distance for
// every caller.
uint32_t FindNearestBattlePoint(const varo::TVector3& position, float range) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObjectTables* tables = world != nullptr ? std::as_const(world->GetMapObjects()).GetTables() : nullptr;
    if (tables == nullptr) return 0;
    uint32_t best = 0;
    float bestD2 = 0.0f;
    // The clamp keeps a count above the table's capacity from reading past its records.
    const uint32_t count = std::min<uint32_t>(tables->hitables.count, HitableObjTable::kCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        const HitableObjInfo& prop = tables->hitables.records[i];
        if (prop.active == 0 || prop.broken != 0) continue;
        const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(prop.intactHandle);
        if (object == nullptr) continue;
        const float dx = object->position.x - position.x;
        const float dy = object->position.y - position.y;
        const float dz = object->position.z - position.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // best tells whether bestD2 holds a distance yet: it starts at 0, and no distance could be
        // below that.
        if (d2 > range * range || (best != 0 && d2 >= bestD2)) continue;  // the first of equals stays
        bestD2 = d2;
        best = prop.intactHandle;
    }
    return best;
}

// Summed in 64 bits and then held to 0-255: 200 + 100 gives 255 instead of wrapping to 44, and a
// sum of -5 gives 0.
uint8_t HateRankWeight(int64_t tableValue, int64_t leaderBonus) {
    const int64_t sum = tableValue + leaderBonus;
    return static_cast<uint8_t>(sum <= 0 ? 0 : sum > 255 ? 255 : sum);
}

// Draws by hate rank, not by the amount of hate. Hates of 50, 50, 20 and 0 have ranks 0, 0, 1 and
// 2. If the table gave 60 for rank 0 and 30 for rank 1, the weights would be 60, 60, 30 and 0; a
// draw of 125 out of 150 passes 60 and 120 and lands on the third.
uint32_t PickTargetByHate(const BtlCharaWork& actor, const uint32_t* candidates, uint32_t count, bool leaderBonus,
                          uint64_t configHandle) {
    constexpr uint32_t kMax = kBtlCharaCount;
    struct Entry {
        uint32_t handle;
        float value;
    } entries[kMax];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && n < kMax; ++i) {
        if (AiChoiceCharaOf(candidates[i]) == nullptr) continue;
        // The low 16 bits of the handle index the actor's hate values; handles that find nobody
        // were dropped before.
        entries[n++] = Entry{candidates[i], actor.hate[candidates[i] & 0xFFFFu]};
    }
    // Highest hate first, as the ranks below need. The stable sort leaves equals in scan order, so
    // the same draw picks the same one.
    std::stable_sort(entries, entries + n, [](const Entry& a, const Entry& b) { return a.value > b.value; });
    // The hate-rank weights: the own table when it gives any, else the common one.
    const GDSBattleAI* own = AiChoiceOwn(configHandle);
    const GDSBattleAI* table = own != nullptr && own->m_balanceParams.GetCount() > 0 ? own : AiChoiceCommon();
    uint8_t weights[kMax];
    uint32_t sum = 0;
    uint32_t rank = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (i > 0 && entries[i].value < entries[i - 1].value) ++rank;
        // Ranks beyond the fourth share the last weight, index 3; index 4 holds the leader's
        // bonus.
        const uint32_t index = rank > 3 ? 3 : rank;
        const int64_t base = table != nullptr ? table->GetBalanceTypeParam(static_cast<uint8_t>(index)) : 0;
        const BtlCharaWork* chara = AiChoiceCharaOf(entries[i].handle);
        const int64_t bonus =
            leaderBonus && chara != nullptr && AiIsLeader(*chara) && table != nullptr ? table->GetBalanceTypeParam(4) : 0;
        // No hate means no weight, even for a leader with a bonus.
        weights[i] = entries[i].value > 0.0f ? HateRankWeight(base, bonus) : 0;
        sum += weights[i];
    }
    // Nobody is hated or every weight is 0. The caller then ends without a target, and no number
    // is drawn from an empty range.
    if (sum == 0) return 0;
    const uint32_t r = varo::NextInt(kAiChoiceChannel, sum);
    uint32_t acc = 0;
    for (uint32_t i = 0; i < n; ++i) {
        acc += weights[i];
        if (r < acc) return entries[i].handle;
    }
    return n > 0 ? entries[0].handle : 0;
}

bool SelectAiTarget(BtlAiTarget* out, uint32_t actionId, const BattleAiCondition* condition,
                    const BtlAiThinkContext& context) {
    // The snapshot ends with the call and no slot keeps the derivation, so nothing is reused
    // between calls.
    AiTargetSnapshot snapshot;
    return AiSelectTarget(out, AiActionFactsOf(context.configHandle, actionId), condition, context, snapshot, nullptr);
}

// Works in three stages: a plan derived from condition, target class and side, or taken from the
// slot; the passing candidates of a scan, or of a memo with the same query; then the slot's
// distance limits and the pick. Some cases answer while the plan is derived and store none. out is
// emptied first, and false leaves its kind 0.
bool btl_ai_choice_detail::AiSelectTarget(BtlAiTarget* out, const AiActionFacts& facts,
                                          const BattleAiCondition* condition, const BtlAiThinkContext& context,
                                          AiTargetSnapshot& snap, BtlAiSlotQuery* cache) {
    *out = BtlAiTarget{};
    const uint8_t targetClass = facts.targetClass;
    CBattleManager* battle = GetBattleManager();
    AiLookUpActor(snap, context.charaHandle);
    const BtlCharaWork* actor = snap.actor;
    const MapObject* actorObject = snap.actorObject;
    if (actor == nullptr || actorObject == nullptr) return false;
    const bool actorParty = (actor->sideFlags & kBtlSidePartyMask) != 0;
    BtlAiSlotQuery local;
    const BtlAiSlotQuery* plan = cache;
    // sideFlags are compared as a whole, so any change in them renews the plan, gaining or losing
    // the controlled flag included.
    if (plan == nullptr || plan->valid == 0 || plan->side != actor->sideFlags || plan->list != context.list ||
        plan->targetClass != targetClass) {
        const uint32_t opponents = actorParty ? kBtlSideEnemyMask : kBtlSidePartyMask;
        const uint32_t own = actorParty ? kBtlSidePartyMask : kBtlSideEnemyMask;
        // 2. The target class of the action (of its first command step), from the caller.
        uint32_t mask = 0x7F;
        bool opponentMode = false;
        bool excludeSelf = false;
        // Move slots aim at opponents whatever the action's class says.
        if (context.list == 1) {
            mask = opponents;
            opponentMode = true;
        } else if (targetClass < 2) {
            *out = BtlAiTarget{actor->inUse, 0, kBtlAiTargetChara, 0};
            return true;
        } else if (targetClass == 3 || targetClass == 5 || targetClass == 7) {
            // opponentMode sets more than the side: the default target type, the fallback target
            // and whether type 21 draws by hate all depend on it.
            mask = opponents;
            opponentMode = true;
        } else if (targetClass == 2 || targetClass == 4 || targetClass == 6 || targetClass == 10) {
            mask = own;
            excludeSelf = targetClass == 10;
        } else {
            // The remaining classes keep the starting mask instead of one side's; class 9 leaves
            // out the actor.
            excludeSelf = targetClass == 9;
        }
        // 4. No condition record.
        const BtlAiTarget currentTarget{actor->target.handle, actor->target.part,
                                        actor->target.handle != 0 ? kBtlAiTargetChara : 0u, 0};
        if (condition == nullptr) {
            // With no record to ask, the fixed target wins, then the actor's current target for an
            // action against opponents, then the actor itself.
            if (context.fixedTarget.kind != 0) *out = context.fixedTarget;
            else if (opponentMode) *out = currentTarget;
            else *out = BtlAiTarget{actor->inUse, 0, kBtlAiTargetChara, 0};
            return out->kind != 0;
        }
        const BtlAiCondView c(*condition);
        uint8_t type = c.TargetType();
        // Type 2 keeps to the target the actor already has; type 1 draws among the whole side.
        if (type == 0) type = opponentMode ? 2 : 1;
        if (type == 24) {
            const float range = c.MaxDistance() > 0.0f ? c.MaxDistance() : 100.0f;
            // A command aims at a point through its engine object (target kind 5).
            const varo::CObject* point = GetMapObjectEngineObject(FindNearestBattlePoint(actorObject->position, range));
            if (point == nullptr) return false;
            *out = BtlAiTarget{point->GetSearchHandle(), 0, kBtlAiTargetPoint, 0};
            return true;
        }
        if (type == 22) return AiSelectUnitTarget(out, c, mask, *actorObject, actorParty);
        // Type 19 repeats the fixed target; with none to repeat, it answers as if there were no
        // condition record.
        if (type == 19 && context.fixedTarget.kind == 0) {
            if (opponentMode) *out = currentTarget;
            else *out = BtlAiTarget{actor->inUse, 0, kBtlAiTargetChara, 0};
            return out->kind != 0;
        }
        local.mask = mask;
        local.excludedStatus = c.ExcludedStatus();
        local.minA = c.MinAngle() >= 0.0f ? c.MinAngle() * kAiPi / 180.0f : -1.0f;
        local.maxA = c.MaxAngle() >= 0.0f ? c.MaxAngle() * kAiPi / 180.0f : -1.0f;
        local.threshold = c.HpThreshold();
        local.type = type;
        local.excludeSelf = excludeSelf ? 1 : 0;
        local.angleFromTarget = c.AngleFromTarget() ? 1 : 0;
        local.minD = c.MinDistance();
        local.maxD = c.MaxDistance();
        // The distance types measure every candidate and test the limits on the nearest or
        // farthest; the others pass only candidates within the limits.
        const bool distance = type == 13 || type == 14;
        // Limits of 5 and 20 become 25 and 400, ready to be compared with squared distances.
        local.minD2 = local.minD >= 0.0f && !distance ? local.minD * local.minD : -1.0f;
        local.maxD2 = local.maxD >= 0.0f && !distance ? local.maxD * local.maxD : -1.0f;
        local.opponentMode = opponentMode ? 1 : 0;
        // Types 15-18 need the angle for their sector test even without limits.
        local.angles = local.minA >= 0.0f || local.maxA >= 0.0f || (type >= 15 && type <= 18) ? 1 : 0;
        switch (type) {
            // lower asks for the smallest value: hate for 3, HP rate for 7, HP for 9, maximum HP
            // for 11, distance for 13. Types 8, 10, 12 and 14 take the largest of the last four.
            case 3: case 7: case 9: case 11: case 13: local.tracked = 1; local.lower = 1; break;
            case 8: case 10: case 12: case 14: local.tracked = 1; break;
            default: break;
        }
        local.side = actor->sideFlags;
        local.list = context.list;
        local.targetClass = targetClass;
        // Set after every early return, so a plan marked valid is complete.
        local.valid = 1;
        // The fixed type answers by the context's fixed target: it is derived afresh each time.
        if (cache != nullptr && type != 19) *cache = local;
        plan = &local;
    }
    if (battle == nullptr) return false;
    const uint32_t mask = plan->mask;
    const uint8_t type = plan->type;
    const bool opponentMode = plan->opponentMode != 0;
    const bool excludeSelf = plan->excludeSelf != 0;
    const bool fixedMode = type == 19;
    const float minD = plan->minD;
    const float maxD = plan->maxD;
    const float minA = plan->minA;
    const float maxA = plan->maxA;
    const float yaw = actorObject->GetYaw();
    // Built as late as this, so a choice whose slots all answered above does not read the
    // characters at all.
    if (snap.roster == nullptr) AiBuildSnapshot(snap);
    AiTargetQuery key;
    std::memset(&key, 0, sizeof key);
    key.mask = mask;
    key.excludedStatus = plan->excludedStatus;
    key.minA = minA;
    key.maxA = maxA;
    key.threshold = plan->threshold;
    key.type = type;
    key.excludeSelf = plan->excludeSelf;
    key.angleFromTarget = plan->angleFromTarget;
    // The key has no distance limits, so slots with limits of 0 to 5 and 5 to 20 but otherwise
    // equal queries share one scan. The fixed type depends on the context and is not shared.
    AiTargetMemo* hit = fixedMode ? nullptr : AiFindMemo(snap, key);
    const bool angles = plan->angles != 0;
    const bool distanceType = type == 13 || type == 14;
    const float minD2 = plan->minD2;
    const float maxD2 = plan->maxD2;
    // Both limits are inclusive. A NaN fails neither comparison and so counts as within.
    const auto withinLimits = [minD2, maxD2](float d2) {
        return !(minD2 >= 0.0f && d2 < minD2) && !(maxD2 >= 0.0f && d2 > maxD2);
    };
    const bool tracked = plan->tracked != 0;  // a best value decides
    const bool lower = plan->lower != 0;
    // With no part data at all the aimed part is taken as 0, which opens the short scan and spares
    // a lookup per candidate.
    const uint32_t aimedPart = battle->m_partDataList.GetCount() != 0 ? actor->target.part : 0u;
    if (hit == nullptr) {
        // The fixed type answers from its first passing candidate and keeps no memo.
        AiTargetMemo* m = fixedMode ? nullptr : &AiNewMemo(snap, key);
        const BtlAiRoster& roster = *snap.roster;
        // The types that take every candidate of the side, with no angle, status or part to
        // judge, need only the side and the distance: the common scan, kept apart from the
        // general one so that it carries none of its per-candidate choices.
        const bool takeAll = (type == 1 || type == 21 || type == 25) && !angles && plan->excludedStatus == 0 &&
                             aimedPart == 0;
        // 0 makes the test below hold for everybody; type 25 demands the controlled flag.
        const uint32_t sideNeeded = type == 25 ? kBtlSideControlled : 0u;
        const uint32_t self = excludeSelf ? actor->inUse : 0u;
        const float ax = actorObject->position.x;
        const float ay = actorObject->position.y;
        const float az = actorObject->position.z;
        for (uint32_t e = 0; takeAll && e < roster.count; ++e) {
            const BtlAiRosterEntry& entry = roster.entries[e];
            if ((entry.side & mask) == 0 || (entry.side & sideNeeded) != sideNeeded) continue;
            if (self != 0 && entry.handle == self) continue;
            const float dx = entry.x - ax;
            const float dy = actorParty ? entry.y - ay : 0.0f;
            const float dz = entry.z - az;
            const float d2 = dx * dx + dy * dy + dz * dz;
            AiMemoWidenRange(*m, d2);
            AiMemoAppend(*m, entry.handle, d2, 0.0f);
        }
        for (uint32_t e = 0; !takeAll && e < roster.count; ++e) {
            const BtlAiRosterEntry& entry = roster.entries[e];
            if ((entry.side & mask) == 0) continue;
            if (excludeSelf && entry.handle == actor->inUse) continue;
            if (type == 25 && (entry.side & kBtlSideControlled) == 0) continue;
            varo::TVector3 at(entry.x, entry.y, entry.z);
            // Measured to the part the actor aims at, on a candidate that has it.
            if (aimedPart != 0) {
                if (const CBattleCharaPartData* part = battle->FindCharaPartData(entry.handle, aimedPart))
                    at = GetBtlPartPosition(*battle, *part, at);
            }
            const float dx = at.x - actorObject->position.x;
            const float dy = actorParty ? at.y - actorObject->position.y : 0.0f;
            const float dz = at.z - actorObject->position.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            // The fixed type keeps no memo to filter later, so its distance limits must be applied
            // during the scan.
            if (fixedMode && !withinLimits(d2)) continue;
            uint32_t sector = 0;
            if (angles) {
                const float a = AiWrapPi(std::atan2(dx, dz) - yaw);
                const float b = AiWrapPi(std::atan2(-dx, -dz) - entry.yaw);
                const float tested = std::fabs(plan->angleFromTarget != 0 ? b : a);
                if (minA >= 0.0f && tested < minA) continue;
                if (maxA >= 0.0f && tested > maxA) continue;
                // Two independent pairs: 1 or 2 by the sign of a, 4 or 8 by whether it lies within
                // 90 degrees. a = 0.5 gives 5, a = -2 gives 10, and types 15-18 each test one bit.
                // The sector is seen from the actor even when the limits use the candidate's view.
                sector = (a > 0.0f ? 1u : 2u) | (std::fabs(a) <= kAiPi * 0.5f ? 4u : 8u);
            }
            const BtlCharaWork& cand = *entry.chara;
            if (plan->excludedStatus != 0 && AiHasStatus(cand, plan->excludedStatus)) continue;
            if (fixedMode) {
                // The fixed target as soon as one candidate passes the filters.
                *out = context.fixedTarget;
                return true;
            }
            uint32_t maxHp = 0;
            uint32_t hp = 0;
            const bool hpType = type >= 5 && type <= 12;
            // Read for the HP types alone; the other types leave hp at 0 and do not ask for alive.
            if (hpType) GetBtlRecordHitPoints(cand, maxHp, hp);
            const bool alive = hp != 0;
            const float rate = hpType ? GetBtlCharaHpRate(cand) : 0.0f;
            const bool hateType = type == 3 || type == 4;
            const float hate = hateType ? actor->hate[cand.inUse & 0xFFFFu] : 0.0f;
            bool take = false;
            float value = 0.0f;
            switch (type) {
                case 1: case 21: case 25: take = true; break;
                // The current target must still pass the side, angle and status tests; if it fails
                // one, this type finds no target.
                case 2: take = cand.inUse == actor->target.handle; break;
                // Hate of 0 or less does not count, so the lowest is sought among those hated at
                // all.
                case 3: take = hate > 0.0f; value = hate; break;
                case 4: take = hate > 0.0f; break;
                case 5: take = alive && rate * 100.0f >= plan->threshold; break;
                case 6: take = alive && rate * 100.0f <= plan->threshold; break;
                case 7: case 8: take = alive; value = rate; break;
                case 9: case 10: take = alive; value = static_cast<float>(hp); break;
                case 11: case 12: take = alive; value = static_cast<float>(maxHp); break;
                case 13: case 14: take = true; value = d2; break;
                case 15: take = (sector & 4) != 0; break;
                case 16: take = (sector & 8) != 0; break;
                case 17: take = (sector & 1) != 0; break;
                case 18: take = (sector & 2) != 0; break;
                // Takes anyone but the fixed target; when that is no battle character, nobody is
                // left out.
                case 20: take = !(context.fixedTarget.kind == kBtlAiTargetChara && cand.inUse == context.fixedTarget.handle); break;
                case 23: take = (cand.aiMarker & 1) != 0; break;
                default: take = false; break;
            }
            if (!take) continue;
            AiMemoWidenRange(*m, d2);
            // Ties go to the later candidate.
            if (tracked && (m->best < 0 || (lower ? value <= m->values[m->best] : value >= m->values[m->best])))
                m->best = static_cast<int32_t>(m->n);
            AiMemoAppend(*m, cand.inUse, d2, value);
        }
        if (fixedMode) return false;
        // The memo just filled is the one before memoNext. Adding 8 keeps the unsigned index from
        // going below 0: memoNext 0 gives 7.
        hit = &snap.memo[(snap.memoNext + AiTargetSnapshot::kMemoCount - 1) % AiTargetSnapshot::kMemoCount];
    }
    const AiTargetMemo& m = *hit;
    // The candidates within this slot's distance limits, in scan order: all of them when the
    // limits take in the whole range of the scan.
    const bool all = m.n == 0 || (!m.unordered && withinLimits(m.minD2) && withinLimits(m.maxD2));
    uint32_t result = 0;
    if (tracked) {
        // The scan's best may lie outside this slot's limits, so it is used only when all
        // candidates lie within them; otherwise the best is sought again with the same tie rule.
        int32_t best = all ? m.best : -1;
        for (uint32_t i = 0; !all && i < m.n; ++i) {
            if (!withinLimits(m.d2[i])) continue;
            if (best < 0 || (lower ? m.values[i] <= m.values[best] : m.values[i] >= m.values[best])) best = static_cast<int32_t>(i);
        }
        if (best < 0) return false;
        // The limits judge the winner only: if the nearest stands at 2 and the minimum is 5, there
        // is no target, even with another candidate at 8.
        if (distanceType) {
            const float d2 = m.d2[best];
            if (minD >= 0.0f && d2 < minD * minD) return false;
            if (maxD >= 0.0f && d2 > maxD * maxD) return false;
        }
        result = m.handles[best];
    } else {
        uint32_t filtered[kBtlCharaCount];
        const uint32_t* list = m.handles;
        uint32_t n = m.n;
        if (!all) {
            n = 0;
            // With distances 3, 8 and 12 and a maximum of 10, the range test fails at 144 against
            // 100, and the first two are copied.
            for (uint32_t i = 0; i < m.n; ++i) {
                if (withinLimits(m.d2[i])) filtered[n++] = m.handles[i];
            }
            list = filtered;
        }
        if (n == 1) {
            result = list[0];
        } else if (n > 1) {
            if (type == 21 && opponentMode) {
                // The leader's bonus applies only for an enemy choosing among the party's side.
                const bool bonus = (actor->sideFlags & kBtlSideEnemyMask) != 0 && mask == kBtlSidePartyMask;
                result = PickTargetByHate(*actor, list, n, bonus, context.configHandle);
            } else {
                uint32_t i = varo::NextInt(kAiChoiceChannel, n);
                // Type 4 moves off the current target: of three candidates, a draw of 2 that hits
                // it goes on to 0. With a single candidate this is not reached, and the current
                // target may stay.
                if (type == 4 && list[i] == actor->target.handle) i = (i + 1) % n;
                result = list[i];
            }
        }
    }
    if (result == 0) return false;
    *out = BtlAiTarget{result, 0, kBtlAiTargetChara, 0};
    // The part is chosen afresh for the result, apart from the part used to measure distances. It
    // stays 0 when there is no part data or none is chosen.
    if (battle->m_partDataList.GetCount() != 0) {
        if (const BtlCharaWork* chosen = battle->GetChara(result)) {
            const CBattleCharaPartData* part =
                ChooseBtlTargetPart(*battle, *chosen, actorObject->position, facts.category == 2);
            if (part != nullptr) out->part = part->partId;
        }
    }
    return true;
}

}  // namespace vesk
