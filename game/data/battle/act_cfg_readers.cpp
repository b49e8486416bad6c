// The readers of the action configuration file. Each answers 1 when it applied its entry and 0
// when it ignored it (too few values, a full list or record, a filter naming another set, or an
// entry that reached it outside an action-file load). Names become numbers and bits through
// constant tables; a name a table does not hold takes the table's default. Angles are degrees in
// the file and radians in the set (x pi/180 in 32-bit floats).
#include <array>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/act_cfg_internal.h"

namespace vesk {

using varo::CParamCursor;
using varo::operator""_h;
using act_cfg_detail::ActNameValue;
using act_cfg_detail::FindActName;
using act_cfg_detail::HashActNames;

namespace {

constexpr float kDegToRad = 0.017453292f;

// ---- Name tables --------------------------------------------------------------------------------

constexpr auto kActAttributes = HashActNames(std::array<ActNameValue<uint64_t>, 31>{{
    {"LOOP"_h, 0x1},
    {"RESTART"_h, 0x2},
    {"LOCK_MOVE"_h, 0x4},
    {"FORCE_MOVE_SPEED"_h, 0x8},
    {"FORCE_MOVE_ROT_SPEED"_h, 0x10},
    {"FORCE_MOVE"_h, 0x20},
    {"FLY"_h, 0x200},
    {"MOVE_FRONT"_h, 0x400},
    {"MOVE_SPEED_ADJUSTED"_h, 0x800},
    {"NO_CANCEL"_h, 0x1000},
    {"NO_CHANGE_MOT"_h, 0x2000},
    {"NEUTRAL"_h, 0x4000},
    {"QUICK_TURN"_h, 0x8000},
    {"TURN_TARGET"_h, 0x10000},
    {"NO_ATTACK_TURN"_h, 0x20000},
    {"MOVE_TARGET"_h, 0x40000},
    {"ADJUST_MOVE_LENGTH"_h, 0x80000},
    {"LOOK_AT_TARGET"_h, 0x100000},
    {"FORCE_AIR_MOVE_DOWN"_h, 0x200000},
    {"ANI_MOVE_DIR_NOW_ROT"_h, 0x800000},
    {"MOT_MOVE_Y"_h, 0x1000000},
    {"ROT_MOT_TURN"_h, 0x2000000},
    {"DISABLE_MOT_MOVE"_h, 0x4000000},
    {"DISABLE_MOT_MOVE_ROT"_h, 0x8000000},
    {"CHECK_MOT_MOVE_RATE_ROT"_h, 0x10000000},
    {"DISABLE_TARGET_LOOKAT"_h, 0x20000000},
    {"ADJUST_MOVE_LEN_TARGET"_h, 0x40000000},
    {"CHARGE_MOVE"_h, 0x80000000},
    {"ADD_MOT_MOVE"_h, 0x100000000},
    {"INTERP_FORCE_MOVE"_h, 0x200000000},
    {"END_TURN_TARGET"_h, 0x400000000},
}});

constexpr auto kStatuses = HashActNames(std::array<ActNameValue<uint64_t>, 13>{{
    {"PIYORI"_h, 0x1},
    {"WET"_h, 0x4},
    {"SLEEP"_h, 0x200},
    {"FREEZE"_h, 0x400},
    {"GUARD"_h, 0x800000},
    {"ANGRY"_h, 0x40000000},
    {"TRANCE"_h, 0x80000000},
    {"FATIGUE"_h, 0x200000000},
    {"NO_STATUS"_h, 0x1000000000},
    {"BOSS_BARRIER"_h, 0x2000000000},
    {"PETRIF"_h, 0x100000000000000},
    {"INVALID_EXCEPT_SPECIFIC_CMD"_h, 0x800000000000000},
    {"SP_FUNYA_TURRET_LIFE_TIME"_h, 0x1000000000000000},
}});

constexpr auto kSetFlags = HashActNames(std::array<ActNameValue<uint32_t>, 16>{{
    {"NO_TURN"_h, 0x1},
    {"NO_U_TURN"_h, 0x2},
    {"MOVE_PRIORITY_TURN"_h, 0x4},
    {"NO_MOVE_INTERP"_h, 0x8},
    {"NO_ATTACK_TURN"_h, 0x10},
    {"NO_MOVE_ROT_TARGET"_h, 0x20},
    {"WALK_U_TURN"_h, 0x40},
    {"FAR_RANGE_ATTACK"_h, 0x80},
    {"NO_JUMP_ON_MOVE"_h, 0x100},
    {"FIX_POS"_h, 0x200},
    {"ENABLE_CIRCLE"_h, 0x400},
    {"DISABLE_TARGET_LOOKAT"_h, 0x800},
    {"NO_QUICKTURN"_h, 0x1000},
    {"NO_DOWN"_h, 0x40000},
    {"ENABLE_REACT_TURN"_h, 0x80000},
    {"NO_MOVE"_h, 0x100000},
}});

constexpr auto kSeqAttributes = HashActNames(std::array<ActNameValue<uint16_t>, 11>{{
    {"CHECK_HIT"_h, 0x1},
    {"CENTER_TURN"_h, 0x2},
    {"MOVE_FRONT"_h, 0x4},
    {"WAIT_CHARGE"_h, 0x8},
    {"UPDATE_MOVE"_h, 0x10},
    {"CHARGE_EFFECT"_h, 0x20},
    {"ENABLE_CANCEL"_h, 0x40},
    {"QUICK_TURN"_h, 0x80},
    {"UPDATE_ACTION"_h, 0x100},
    {"NEUTRAL"_h, 0x200},
    {"FLY_TOP_Y"_h, 0x400},
}});

constexpr std::array<ActNameValue<uint8_t>, 4> kCharaTypes = {
    {{"PARTY"_h, 0x1}, {"ENEMY"_h, 0x2}, {"BOSS"_h, 0x4}, {"NPC"_h, 0x8}}};
constexpr std::array<ActNameValue<uint8_t>, 8> kGrounds = {{{"NORMAL"_h, 0},
                                                            {"BALANCE"_h, 1},
                                                            {"IN_WATER"_h, 2},
                                                            {"STAIRS"_h, 3},
                                                            {"SLIDER"_h, 4},
                                                            {"NARROW"_h, 5},
                                                            {"BLOWING"_h, 7},
                                                            {"DYING"_h, 8}}};
constexpr std::array<ActNameValue<uint8_t>, 4> kMoveDirs = {
    {{"RIGHT"_h, 0x1}, {"LEFT"_h, 0x2}, {"FRONT"_h, 0x4}, {"BACK"_h, 0x8}}};
constexpr std::array<ActNameValue<uint8_t>, 2> kLeftRight = {{{"LEFT"_h, 1}, {"RIGHT"_h, 2}}};
constexpr std::array<ActNameValue<uint8_t>, 3> kMoveLevels = {{{"STAND"_h, 1}, {"WALK"_h, 2}, {"RUN"_h, 3}}};
constexpr std::array<ActNameValue<uint8_t>, 4> kDamageLevels = {
    {{"S"_h, 1}, {"M"_h, 2}, {"L"_h, 3}, {"LL"_h, 4}}};
constexpr std::array<ActNameValue<uint8_t>, 2> kAirMoveDirs = {{{"UP"_h, 1}, {"DOWN"_h, 2}}};
constexpr std::array<ActNameValue<uint8_t>, 4> kTargetDirs = {
    {{"FRONT"_h, 1}, {"RIGHT"_h, 2}, {"BACK"_h, 3}, {"LEFT"_h, 4}}};
constexpr std::array<ActNameValue<uint8_t>, 3> kColStates = {
    {{"ON_GROUND"_h, 1}, {"IN_AIR"_h, 2}, {"FLYING"_h, 3}}};
constexpr std::array<ActNameValue<uint8_t>, 3> kInterpModes = {
    {{"BLEND"_h, 1}, {"STEP_INTERP"_h, 2}, {"STEP_CONTINUE"_h, 3}}};

constexpr auto kActConditionFlags = HashActNames(std::array<ActNameValue<uint8_t>, 27>{{
    {"BATTLE"_h, kActFlagBattle},
    {"LOCK"_h, kActFlagLock},
    {"DEATH"_h, kActFlagDeath},
    {"GUARD"_h, kActFlagGuard},
    {"DOWN"_h, kActFlagDown},
    {"HIGH_FALL"_h, kActFlagHighFall},
    {"LONG_RANGE_ATK"_h, kActFlagLongRangeAtk},
    {"REGIST_HIT"_h, kActFlagRegistHit},
    {"BREAK_PART"_h, kActFlagBreakPart},
    {"HIT_FUNYA_SPECIAL"_h, kActFlagHitFunyaSpecial},
    {"GUARD_BREAK"_h, kActFlagGuardBreak},
    {"LAST_ATTACK_HIT"_h, kActFlagLastAttackHit},
    {"WORLD_MAP"_h, kActFlagWorldMap},
    {"ABSORP_FUNYA"_h, kActFlagAbsorpFunya},
    {"SKILL_PALLET_OPEN"_h, kActFlagSkillPalletOpen},
    {"GIMMICK_REACT"_h, kActFlagGimmickReact},
    {"CRITICAL"_h, kActFlagCritical},
    {"HIT_CMD_AT_LEAST_ONCE"_h, kActFlagHitCmdAtLeastOnce},
    {"BACK_WALK"_h, kActFlagBackWalk},
    {"IN_WATER_FIELD"_h, kActFlagInWaterField},
    {"CHARGE_BREAK"_h, kActFlagChargeBreak},
    {"SLIPPE_SLOPE"_h, kActFlagSlippeSlope},
    {"REVIVAL"_h, kActFlagRevival},
    {"PREV_HIT"_h, kActFlagPrevHit},
    {"NPC_CHARA"_h, kActFlagNpcChara},
    {"REQ_END_BATTLE_ACT"_h, kActFlagReqEndBattleAct},
    {"HIT_SKILL"_h, kActFlagHitSkill},
}});
constexpr uint8_t kNoFlag = 0xFF;

// ---- Cursor and context helpers -----------------------------------------------------------------

ActCfgLoadContext* ActContextOf(const CParamCursor& cursor) {
    const varo::CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != act_cfg_detail::kLoadFlags || context->object == nullptr) {
        return nullptr;
    }
    auto* load = static_cast<ActCfgLoadContext*>(context->object);
    return load->set != nullptr ? load : nullptr;
}

// The action being built (see ActCfgLoadContext::work).
CBasicActData& Work(ActCfgLoadContext& c) {
    if (c.work == nullptr) {
        c.spare = *c.committed;
        c.work = &c.spare;
    }
    return *c.work;
}

// A free slot of the action list holds a default record, all zeros: of the reset record only
// the fields whose reset value is not zero are left to write.
static_assert(varo::CListDataDataIF<CBasicActData>::kConstructsZeros);
void ResetFreeActSlot(CBasicActData& record) {
    record.moveTurnSpeed = -1.0f;
    record.lookAt = CBasicActData::kNoLookAt;
    record.condition.comboNum = -1;
}

uint32_t NameHash(CParamCursor& cursor) {
    return cursor.GetHash().value;
}
float Radians(CParamCursor& cursor) {
    return cursor.GetFloat() * kDegToRad;
}
// An action number for an action name, else the name hash.
uint32_t ActionOrHash(uint32_t hash) {
    const uint8_t number = GetActionNumber(hash);
    return number != 0 ? number : hash;
}

// The context when the entry has at least `needed` values.
ActCfgLoadContext* NeedValues(const CParamCursor& cursor, uint32_t needed) {
    return cursor.GetCount() >= needed ? ActContextOf(cursor) : nullptr;
}

template <class List>
int32_t MakeListFromCount(CParamCursor& cursor, List CActCfg::*member, bool lowByte) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    int64_t count = cursor.GetInt();
    if (lowByte) count &= 0xFF;
    // A count outside 1..0xFFFE (the list's 16-bit slots) makes no list.
    return c->set->MakeList(c->set->*member, count) ? 1 : 0;
}

// A set-wide entry's filter: the first name after the `needed` leading values, or the value at
// `index` (the place after every optional value); when given and not 0 it must be the load's
// filter id unless that is 0.
bool FilterPasses(const ActCfgLoadContext& c, const CParamCursor& cursor, uint32_t needed, int32_t index) {
    CParamCursor at = cursor;
    at.SetIndex(static_cast<int32_t>(needed));
    while (at.HasValue() && !at.IsStringValue() && at.GetIndex() < index) at.Skip();
    if (!at.HasValue()) return true;
    const uint32_t filter = NameHash(at);
    return filter == 0 || c.filterId == 0 || filter == c.filterId;
}
ActCfgLoadContext* SettingEntry(const CParamCursor& cursor, uint32_t needed, int32_t filterIndex) {
    ActCfgLoadContext* c = NeedValues(cursor, needed);
    return c != nullptr && (filterIndex < 0 || FilterPasses(*c, cursor, needed, filterIndex)) ? c : nullptr;
}
// An optional number before the filter: present when the value there is a number.
bool OptionalNumber(const CParamCursor& cursor, int32_t filterIndex) {
    return cursor.IsNumber() && cursor.GetIndex() < filterIndex;
}

// The look-at entry of the action being built, made when missing; null when the set has no table
// and none can be made, or when its four entries are taken.
ACT_LOOK_AT_INFO* LookAtEntry(ActCfgLoadContext& c) {
    CActCfg& set = *c.set;
    CBasicActData& w = Work(c);
    if (w.lookAt != CBasicActData::kNoLookAt) {
        return set.m_pLookAts != nullptr && w.lookAt < set.m_lookAtCount
                   ? set.m_pLookAts + w.lookAt
                   : nullptr;
    }
    if (set.m_lookAtCount == 0 && !set.MakeLookAtTable()) return nullptr;
    if (set.m_pLookAts == nullptr || set.m_lookAtCount >= CActCfg::kLookAtCapacity) return nullptr;
    ACT_LOOK_AT_INFO* entry = set.m_pLookAts + set.m_lookAtCount;
    *entry = ACT_LOOK_AT_INFO{};
    w.lookAt = static_cast<uint8_t>(set.m_lookAtCount++);
    return entry;
}

template <class Table>
uint64_t OrAll(CParamCursor& cursor, const Table& table) {
    uint64_t bits = 0;
    while (cursor.HasValue()) bits |= FindActName(table, NameHash(cursor), decltype(table[0].value){0});
    return static_cast<uint64_t>(bits);
}

// ---- Condition readers --------------------------------------------------------------------------

using ActConditionReader = int32_t (*)(CParamCursor&, ActCondition&);

#define VESK_CONDITION(name, body)                                         \
    int32_t Condition_##name(CParamCursor& cursor, ActCondition& c) { \
        body;                                                              \
        return 1;                                                          \
    }
VESK_CONDITION(RES_ID, c.resId = NameHash(cursor))
VESK_CONDITION(CMD_ID, c.cmdId = NameHash(cursor))
VESK_CONDITION(CHR_TYPE, {
    uint8_t bits = 0;
    while (cursor.HasValue()) bits |= FindActName(kCharaTypes, NameHash(cursor), uint8_t{0x80});
    c.chrType = bits;
})
VESK_CONDITION(MODE, c.mode = static_cast<uint8_t>(cursor.GetInt()))
VESK_CONDITION(GROUND, c.ground = FindActName(kGrounds, NameHash(cursor), uint8_t{9}))
VESK_CONDITION(MOVE_DIR, c.moveDir |= FindActName(kMoveDirs, NameHash(cursor), uint8_t{0}))
VESK_CONDITION(TURN_TYPE, c.turnType = FindActName(kLeftRight, NameHash(cursor), uint8_t{3}))
VESK_CONDITION(JUMP, c.jump = FindActName(kLeftRight, NameHash(cursor), uint8_t{3}))
VESK_CONDITION(MOVE_LV, c.moveLv = FindActName(kMoveLevels, NameHash(cursor), uint8_t{4}))
VESK_CONDITION(DAMAGE_LV, c.damageLv = FindActName(kDamageLevels, NameHash(cursor), uint8_t{6}))
VESK_CONDITION(TARGET, c.target = static_cast<uint8_t>(NameHash(cursor)))
VESK_CONDITION(STATE, c.state[0] |= OrAll(cursor, kStatuses))
VESK_CONDITION(CHANGE_STATE, c.changeState[0] |= OrAll(cursor, kStatuses))
VESK_CONDITION(DELETE_STATE, c.deleteState[0] |= OrAll(cursor, kStatuses))
VESK_CONDITION(AIR_MOVE_DIR, c.airMoveDir = FindActName(kAirMoveDirs, NameHash(cursor), uint8_t{3}))
VESK_CONDITION(TARGET_DIR, c.targetDir = FindActName(kTargetDirs, NameHash(cursor), uint8_t{0}))
VESK_CONDITION(TARGET_LENGTH, c.targetLength = cursor.GetFloat())
VESK_CONDITION(TARGET_LENGTH_MIN, c.targetLengthMin = cursor.GetFloat())
VESK_CONDITION(TARGET_DIR_ROT, c.targetDirRot = Radians(cursor))
VESK_CONDITION(FOR_MOVE_ROT, c.forMoveRot = Radians(cursor))
VESK_CONDITION(HP_RATE, c.hpRate = static_cast<uint8_t>(cursor.GetInt()))
VESK_CONDITION(PRIORITY, c.priority = static_cast<uint8_t>(cursor.GetInt()))
VESK_CONDITION(COL_STATE, c.colState = FindActName(kColStates, NameHash(cursor), uint8_t{0}))
VESK_CONDITION(CIRCLE_RAD, c.circleRad = Radians(cursor))
VESK_CONDITION(CHANGE_ACT, c.changeAct = GetActionNumber(NameHash(cursor)))
VESK_CONDITION(DOWN_TYPE, c.downType = static_cast<uint8_t>(NameHash(cursor)))
VESK_CONDITION(LONG_RANGE_ATK_COUNT, c.longRangeAtkCount = static_cast<uint32_t>(cursor.GetInt()))
VESK_CONDITION(COMBO_NUM, c.comboNum = static_cast<int16_t>(cursor.GetInt()))
VESK_CONDITION(NOW_MOT_NAME, c.nowMotName = NameHash(cursor))
VESK_CONDITION(FP_MODE, c.fpMode = NameHash(cursor))
VESK_CONDITION(PART_NAME, c.partName = NameHash(cursor))
VESK_CONDITION(FOOT_TYPE, c.footType = NameHash(cursor) == "RIGHT"_h ? 2 : 1)
VESK_CONDITION(FUNYA_ABSORB, c.funyaAbsorb = static_cast<uint32_t>(cursor.GetInt()))
VESK_CONDITION(PARAM_ID, c.paramId = NameHash(cursor))
#undef VESK_CONDITION

// A flag's requirement: 2 (must be true) without a second value or with one not 0, else 1.
int32_t Condition_FLAG(CParamCursor& cursor, ActCondition& c) {
    const uint8_t flag = FindActName(kActConditionFlags, NameHash(cursor), kNoFlag);
    if (flag == kNoFlag) return 0;
    c.flags[flag] = cursor.HasValue() && cursor.GetInt() == 0 ? 1 : 2;
    return 1;
}

constexpr auto kActConditions = HashActNames(std::array<ActNameValue<ActConditionReader>, 36>{{
    {"RES_ID"_h, &Condition_RES_ID},
    {"CMD_ID"_h, &Condition_CMD_ID},
    {"CHR_TYPE"_h, &Condition_CHR_TYPE},
    {"MODE"_h, &Condition_MODE},
    {"MODE_TYPE"_h, &Condition_MODE},
    {"GROUND"_h, &Condition_GROUND},
    {"MOVE_DIR"_h, &Condition_MOVE_DIR},
    {"TURN_TYPE"_h, &Condition_TURN_TYPE},
    {"FLAG"_h, &Condition_FLAG},
    {"JUMP"_h, &Condition_JUMP},
    {"MOVE_LV"_h, &Condition_MOVE_LV},
    {"DAMAGE_LV"_h, &Condition_DAMAGE_LV},
    {"TARGET"_h, &Condition_TARGET},
    {"STATE"_h, &Condition_STATE},
    {"CHANGE_STATE"_h, &Condition_CHANGE_STATE},
    {"DELETE_STATE"_h, &Condition_DELETE_STATE},
    {"AIR_MOVE_DIR"_h, &Condition_AIR_MOVE_DIR},
    {"TARGET_DIR"_h, &Condition_TARGET_DIR},
    {"TARGET_LENGTH"_h, &Condition_TARGET_LENGTH},
    {"TARGET_LENGTH_MIN"_h, &Condition_TARGET_LENGTH_MIN},
    {"TARGET_DIR_ROT"_h, &Condition_TARGET_DIR_ROT},
    {"FOR_MOVE_ROT"_h, &Condition_FOR_MOVE_ROT},
    {"HP_RATE"_h, &Condition_HP_RATE},
    {"PRIORITY"_h, &Condition_PRIORITY},
    {"COL_STATE"_h, &Condition_COL_STATE},
    {"CIRCLE_RAD"_h, &Condition_CIRCLE_RAD},
    {"CHANGE_ACT"_h, &Condition_CHANGE_ACT},
    {"DOWN_TYPE"_h, &Condition_DOWN_TYPE},
    {"LONG_RANGE_ATK_COUNT"_h, &Condition_LONG_RANGE_ATK_COUNT},
    {"COMBO_NUM"_h, &Condition_COMBO_NUM},
    {"NOW_MOT_NAME"_h, &Condition_NOW_MOT_NAME},
    {"FP_MODE"_h, &Condition_FP_MODE},
    {"PART_NAME"_h, &Condition_PART_NAME},
    {"FOOT_TYPE"_h, &Condition_FOOT_TYPE},
    {"FUNYA_ABSORB"_h, &Condition_FUNYA_ABSORB},
    {"PARAM_ID"_h, &Condition_PARAM_ID},
}});

// ---- Interpolation entries ----------------------------------------------------------------------

int32_t ReadInterp(CParamCursor& cursor, uint8_t kind, bool between) {
    ActCfgLoadContext* c = NeedValues(cursor, 3);
    if (c == nullptr) return 0;
    CActInterpData record;
    InitActCfgListRecord(&record);
    record.kind = kind;
    record.from = ActionOrHash(NameHash(cursor));
    if (between) record.via = NameHash(cursor);
    record.to = ActionOrHash(NameHash(cursor));
    record.frames = cursor.GetFloat();
    if (cursor.HasValue()) record.mode = FindActName(kInterpModes, NameHash(cursor), uint8_t{0});
    if (cursor.HasValue()) record.value = cursor.GetFloat();
    if (cursor.HasValue()) record.flag = cursor.GetInt() != 0 ? 1 : 0;
    return c->set->m_interps.CopyInsert(record) != nullptr ? 1 : 0;
}

// The multi-motion record the entries of the current id fill (the first of that id).
ACT_MULTI_MOT_INFO* CurrentMultiMotion(ActCfgLoadContext& c) {
    return c.set->m_multiMotions.FindByKey(c.multiMotionId);
}

}  // namespace

// ---- The order of the listed actions --------------------------------------------------------------
//
// The actions of the list in their order: ids descending; within an id each action goes, in the
// order listed, to the boundary between the actions that order after it and the rest (of equal
// ones the later first), sought from the action listed just before it when that one has the same
// id, else from the first of the id. Actions the list held already (a set read again) head their
// id's chain in their order. Each action is placed as it ends, while its record and its
// neighbours' are still in cache; the list's chain stays in the order listed until the file has
// been read, when the key index is made over it (equal ids in the order listed) and the chain
// takes the groups' order. Without memory for the work the index is still made and the actions
// stay in the order listed.

namespace {

constexpr uint16_t kNoSlot = varo::kListNone;

void EndOrderWork(ActCfgLoadContext& c) {
    if (c.order.block != nullptr) varo::FreeToAllocator(c.order.block, c.set->GetAreaId());
    c.order = ActCfgLoadContext::OrderWork{};
}

// 1 with the work ready for the action list's capacity, 2 without memory for it.
uint8_t BeginOrderWork(ActCfgLoadContext& c) {
    EndOrderWork(c);
    const uint32_t capacity = c.set->m_actions.GetCapacity();
    const uint32_t sortWords = ActList<CBasicActData>::KeyIndexScratchWords(capacity);
    uint32_t mapSize = 2;
    while (mapSize < 2u * capacity) mapSize *= 2u;
    // u64 sort words, then the u32 keys by slot and map ids, then the u16 arrays (six by slot or
    // group, one by map).
    const uint64_t bytes = uint64_t{sortWords} * 8u + uint64_t{mapSize} * 6u + uint64_t{capacity} * 16u;
    auto* block = static_cast<uint64_t*>(
        varo::AllocateFromAllocator(bytes, c.set->GetAreaId(), varo::ALLOC_ALIGN{16}));
    if (block == nullptr) return 2;
    ActCfgLoadContext::OrderWork& w = c.order;
    w.block = block;
    w.sortScratch = block;
    w.sortWords = sortWords;
    w.mapMask = mapSize - 1u;
    w.keyOf = reinterpret_cast<uint32_t*>(block + sortWords);
    w.mapIds = w.keyOf + capacity;
    w.mapGroups = reinterpret_cast<uint16_t*>(w.mapIds + mapSize);
    w.prev = w.mapGroups + mapSize;
    w.next = w.prev + capacity;
    w.groupOf = w.next + capacity;
    w.first = w.groupOf + capacity;
    w.head = w.first + capacity;
    w.tail = w.head + capacity;
    std::memset(w.mapGroups, 0xFF, sizeof(uint16_t) * mapSize);
    w.groups = 0;
    w.lastSlot = kNoSlot;
    return 1;
}

// The group of the id, made when the id is new.
uint16_t GroupOfId(ActCfgLoadContext::OrderWork& w, uint32_t id) {
    uint32_t i = (id * 0x9E3779B1u) >> 7 & w.mapMask;
    while (w.mapGroups[i] != kNoSlot) {
        if (w.mapIds[i] == id) return w.mapGroups[i];
        i = (i + 1u) & w.mapMask;
    }
    const uint16_t group = w.groups++;
    w.mapIds[i] = id;
    w.mapGroups[i] = group;
    w.first[group] = w.head[group] = w.tail[group] = kNoSlot;
    return group;
}

// Places the listed action of `slot` in its id's chain: an action of this load (`fresh`) at its
// boundary, one the list held before at the chain's tail.
void PlaceListedAction(ActCfgLoadContext& c, uint16_t slot, bool fresh) {
    ActCfgLoadContext::OrderWork& w = c.order;
    const ActList<CBasicActData>& list = c.set->m_actions;
    const CBasicActData* record = list.GetElementAt(slot);
    const uint32_t id = record->actionId;
    const uint16_t last = w.lastSlot;
    const uint16_t group = last != kNoSlot && list.GetElementAt(last)->actionId == id ? w.groupOf[last]
                                                                                     : GroupOfId(w, id);
    w.groupOf[slot] = group;
    w.keyOf[slot] = id;
    uint16_t before = kNoSlot;  // the action goes directly before this one (none: at the tail)
    if (w.head[group] != kNoSlot && fresh) {
        const ActCondition& condition = record->condition;
        auto ordersAfter = [&](uint16_t other) {
            return CompareActCondition(list.GetElementAt(other)->condition, condition) > 0;
        };
        const uint16_t start = last != kNoSlot && w.groupOf[last] == group ? last : w.first[group];
        before = start;
        if (ordersAfter(start)) {
            do before = w.next[before];
            while (before != kNoSlot && ordersAfter(before));
        } else {
            while (w.prev[before] != kNoSlot && !ordersAfter(w.prev[before])) before = w.prev[before];
        }
    }
    if (w.first[group] == kNoSlot) w.first[group] = slot;
    const uint16_t after = before == kNoSlot ? w.tail[group] : w.prev[before];
    w.prev[slot] = after;
    w.next[slot] = before;
    if (after == kNoSlot) {
        w.head[group] = slot;
    } else {
        w.next[after] = slot;
    }
    if (before == kNoSlot) {
        w.tail[group] = slot;
    } else {
        w.prev[before] = slot;
    }
}

// The key index is made over the chain as listed, then the chain takes the groups' order: ids
// descending (the index's runs from its end), each group's actions in their chain.
void OrderListedActions(ActCfgLoadContext& c) {
    ActList<CBasicActData>& list = c.set->m_actions;
    const uint32_t n = list.GetCount();
    ActCfgLoadContext::OrderWork& w = c.order;
    if (c.ordering != 1 || w.block == nullptr) {
        list.BuildKeyIndex(nullptr, 0);
        if (c.ordering == 2 && n != 0) {
            varo::ReportBadData({"action configuration file"},
                                "no memory to order %u actions: they stay in the file's order", n);
        }
        return;
    }
    list.BuildKeyIndex(w.sortScratch, w.sortWords, w.keyOf);
    const uint16_t* index = list.GetKeyIndex();
    auto* order = reinterpret_cast<uint16_t*>(w.sortScratch);  // the sort is done with its words
    uint32_t placed = 0;
    uint16_t emitted = kNoSlot;
    for (uint32_t p = n; p > 0; --p) {
        const uint16_t group = w.groupOf[index[p - 1]];
        if (group == emitted) continue;
        emitted = group;
        for (uint16_t q = w.head[group]; q != kNoSlot && placed < n; q = w.next[q]) order[placed++] = q;
    }
    list.RelinkUsedChain(order, static_cast<uint16_t>(placed));
}

}  // namespace

// ---- Action list --------------------------------------------------------------------------------

int32_t ReadActCfg_BASE_ACT_CFG(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    c->set->m_baseActCfg = NameHash(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_LIST_BEGIN(CParamCursor& cursor) {
    // An entry without its count changes nothing: the list and its actions' order stand.
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    // The list is made afresh: an action being built in a slot of the old one moves to the spare
    // record, and an entry after this one still finds the action as it stands.
    CBasicActData& work = Work(*c);
    if (&work != &c->spare) {
        c->spare = work;
        c->work = &c->spare;
    }
    c->workNode = nullptr;
    c->committed = nullptr;
    EndOrderWork(*c);
    c->listMade = static_cast<uint8_t>(MakeListFromCount(cursor, &CActCfg::m_actions, false));
    c->listedBefore = 0;
    c->ordering = c->set->m_actions.DeferKeyIndex() ? BeginOrderWork(*c) : 0;
    return c->listMade;
}

int32_t ReadActCfg_ACT_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_SET_ACT_BEGIN(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    if (c->workNode != nullptr) {
        ResetActWorkRecord(*c->work);  // an action begun again before its end starts afresh
    } else {
        ActList<CBasicActData>& list = c->set->m_actions;
        varo::ListNode* node = list.IsCreated() ? list.PopFreeNode() : nullptr;
        if (node != nullptr) {
            c->workNode = node;
            c->work = list.GetElement(node);
            ResetFreeActSlot(*c->work);
        } else {
            c->work = &c->spare;  // no room: built aside, dropped at its end
            ResetActWorkRecord(c->spare);
        }
    }
    const uint32_t hash = NameHash(cursor);
    const uint8_t number = GetActionNumber(hash);
    Work(*c).actionId = number != 0 ? number : hash;
    if (number == kActionCircle) c->set->m_settings.flags |= kActSetEnableCircle;
    if (number == kActionGuardReactionReflect) c->set->m_settings.flags |= kActSetGuardReactionReflect;
    return 1;
}

int32_t ReadActCfg_MOT_NAME(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    // The record holds eight motions: a ninth is ignored.
    if (c == nullptr || Work(*c).motionCount >= CBasicActData::kMotionCapacity) return 0;
    ACT_MOT_ENTRY& motion = Work(*c).motions[Work(*c).motionCount];
    motion.nameHash = NameHash(cursor);
    motion.rate = cursor.HasValue() ? cursor.GetFloat() : 1.0f;
    motion.valueA = cursor.HasValue() ? cursor.GetInt() : 0;
    motion.valueB = cursor.HasValue() ? cursor.GetInt() : 0;
    motion.flag = cursor.HasValue() && cursor.GetInt() == 1 ? 1 : 0;
    ++Work(*c).motionCount;
    return 1;
}

int32_t ReadActCfg_MOVE_SPEED(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).moveSpeed = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_MOVE_ROT_SPEED(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).moveTurnSpeed = Radians(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_ATTR(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).attributes |= OrAll(cursor, kActAttributes);
    return 1;
}

int32_t ReadActCfg_SET_UPDATE_TIME(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).updateTime = cursor.GetFloat();
    Work(*c).attributes |= kActAttrUpdateTime;
    return 1;
}

namespace {
int32_t SetAttributeWhenNotZero(CParamCursor& cursor, uint64_t bit) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    if (cursor.GetInt() != 0) Work(*c).attributes |= bit;
    return 1;
}
}  // namespace

int32_t ReadActCfg_IS_LOOP(CParamCursor& cursor) {
    return SetAttributeWhenNotZero(cursor, kActAttrLoop);
}
int32_t ReadActCfg_IS_LOCK_MOVE(CParamCursor& cursor) {
    return SetAttributeWhenNotZero(cursor, kActAttrLockMove);
}
int32_t ReadActCfg_IS_RESTART(CParamCursor& cursor) {
    return SetAttributeWhenNotZero(cursor, kActAttrRestart);
}

int32_t ReadActCfg_ACT_VISIBLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).visible = 1;
    return 1;
}

int32_t ReadActCfg_SET_FP_MODE(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).fpModeHash = NameHash(cursor);
    Work(*c).fpModeOn = cursor.HasValue() ? (cursor.GetInt() != 0 ? 1 : 0) : 1;
    return 1;
}

int32_t ReadActCfg_MESH_SWITCH(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr || Work(*c).meshSwitchCount >= CBasicActData::kMeshSwitchCapacity) return 0;
    ACT_MESH_SWITCH& mesh = Work(*c).meshSwitches[Work(*c).meshSwitchCount++];
    mesh.nameHash = NameHash(cursor);
    mesh.on = cursor.HasValue() && cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

int32_t ReadActCfg_ACT_MOT_MOVE_RATE(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).motMoveRate = static_cast<float>(cursor.GetInt()) * kDegToRad;
    return 1;
}

int32_t ReadActCfg_SET_LOOK_AT(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    if (cursor.HasValue()) {
        const int32_t target = cursor.GetInt();
        if (target >= 0 && target <= 127) {
            if (ACT_LOOK_AT_INFO* entry = LookAtEntry(*c)) entry->target = static_cast<int8_t>(target);
        }
    }
    Work(*c).attributes |= kActAttrLookAtTarget;
    return 1;
}

int32_t ReadActCfg_SET_LOOK_AT_POS(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 3);
    if (c == nullptr) return 0;
    ACT_LOOK_AT_INFO* entry = LookAtEntry(*c);
    if (entry == nullptr || entry->pointCount >= 3) return 0;
    float* point = entry->points[entry->pointCount++];
    for (uint32_t i = 0; i < 3; ++i) point[i] = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_KNOCK_BACK(CParamCursor& cursor) {
    return ActContextOf(cursor) != nullptr && cursor.HasValue() ? 1 : 0;
}

int32_t ReadActCfg_ACT_JUMP(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).attributes |= kActAttrJump;
    Work(*c).jumpOrFly = cursor.HasValue() ? cursor.GetFloat() : 0.5f;
    Work(*c).jumpFlag = cursor.HasValue() && cursor.GetInt() != 0 ? 1 : 0;
    Work(*c).jumpC = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    return 1;
}

int32_t ReadActCfg_ACT_JUMP_RATE(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).jumpRate[0] = cursor.HasValue() ? cursor.GetFloat() : 1.0f;
    Work(*c).jumpRate[1] = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    Work(*c).jumpRate[2] = cursor.HasValue() ? cursor.GetFloat() : 1.0f;
    Work(*c).jumpRateSet = 1;
    return 1;
}

int32_t ReadActCfg_ACT_FLY(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).attributes |= kActAttrFly;
    Work(*c).jumpOrFly = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    return 1;
}

int32_t ReadActCfg_ACT_FORCE_TURN(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    Work(*c).forcedTurn = FindActName(kLeftRight, NameHash(cursor), uint8_t{3});
    return 1;
}

int32_t ReadActCfg_ADD_DOWN_SPEED(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).addDownSpeed = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_DOWN_TIME(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    Work(*c).downTime = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_MOVE_ACCEL(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    if (cursor.GetCount() <= 2) return 1;
    const float start = cursor.GetFloat();
    const float end = cursor.GetFloat();
    const float time = cursor.GetFloat();
    Work(*c).accelStart = start;
    Work(*c).accelEnd = end;
    Work(*c).accelSlope = (end - start) / time;
    Work(*c).accelSet = 1;
    return 1;
}

int32_t ReadActCfg_CONDITION(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 2);
    if (c == nullptr) return 0;
    const ActConditionReader reader =
        FindActName(kActConditions, NameHash(cursor), ActConditionReader{nullptr});
    if (reader == nullptr) return 0;
    // The walk's own cursor, not a copy: copying it right after the walk wrote it costs more
    // than the condition's read, and the walk makes a new one for the next entry.
    return reader(cursor, Work(*c).condition);
}

// The action is listed at the tail; its place is found when the file has been read. There the
// action goes before the first action of a smaller id, or of the same id whose conditions do not
// order after its own; so of two equal variants the later one comes first.
int32_t ReadActCfg_SET_ACT_END(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    ActList<CBasicActData>& list = c->set->m_actions;
    if (!list.IsCreated()) return 0;
    // A list this load did not make (a set read again without its release) holds its actions in
    // order already: those stay, the new ones are placed among them.
    if (c->ordering == 0 && list.DeferKeyIndex()) {
        c->ordering = BeginOrderWork(*c);
        c->listedBefore = list.GetCount();
        if (c->ordering == 1) {
            const varo::ListNode* links = list.GetLinks();
            for (uint16_t slot = list.GetUsedHead(); slot < list.GetCapacity(); slot = links[slot].next)
                PlaceListedAction(*c, slot, false);
        }
    }
    // The record built in its slot, or one built aside (an end without its begin, or a begin
    // that found the list full) copied into a slot when one is free; a full list drops it.
    varo::ListNode* fresh = c->workNode;
    if (fresh == nullptr) {
        fresh = list.PopFreeNode();
        if (fresh == nullptr) return 0;
        *list.GetElement(fresh) = Work(*c);
    }
    list.InsertNode(fresh, list.GetTailNode());
    if (c->ordering == 1) {
        const uint16_t slot = list.GetSlot(fresh);
        PlaceListedAction(*c, slot, true);
        c->order.lastSlot = slot;
    }
    c->workNode = nullptr;
    c->work = nullptr;
    c->committed = list.GetElement(fresh);
    return 1;
}

void FinishActCfgLoad(ActCfgLoadContext& c) {
    ActList<CBasicActData>& list = c.set->m_actions;
    if (c.workNode != nullptr) {
        const uint16_t slot = list.GetSlot(c.workNode);
        if (slot != varo::kListNone) {
            list.ClearElement(slot);
            list.PushFreeNode(c.workNode);
        }
        c.workNode = nullptr;
        c.work = &c.spare;
    }
    if (list.IsKeyIndexDeferred()) OrderListedActions(c);
    EndOrderWork(c);
    c.ordering = 0;
}

// ---- Sequences ----------------------------------------------------------------------------------

int32_t ReadActCfg_ACT_SEQ_LIST_BEGIN(CParamCursor& cursor) {
    return MakeListFromCount(cursor, &CActCfg::m_sequences, false);
}

int32_t ReadActCfg_ACT_SEQ_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_ACT_SEQ_BEGIN(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    c->sequenceId = cursor.GetInt();
    c->partCount = 0;
    return 1;
}

int32_t ReadActCfg_PLAY_ACT(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr || c->partCount >= ActCfgLoadContext::kSeqPartCapacity) return 0;
    SEQ_ACT_PART& part = c->parts[c->partCount++];
    part = SEQ_ACT_PART{};
    part.kind = SEQ_ACT_PART::kPlayAct;
    part.action = cursor.GetInt();
    part.blendFrames = cursor.HasValue() ? cursor.GetFloat() : -1.0f;
    part.enabled = 1;
    part.loopCount = cursor.HasValue() ? static_cast<uint8_t>(cursor.GetInt()) : 0;
    part.stepTime = cursor.HasValue() ? cursor.GetFloat() : 0.0f;
    return 1;
}

int32_t ReadActCfg_SET_VISIBLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr || c->partCount >= ActCfgLoadContext::kSeqPartCapacity) return 0;
    SEQ_ACT_PART& part = c->parts[c->partCount++];
    part = SEQ_ACT_PART{};
    part.kind = SEQ_ACT_PART::kSetVisible;
    part.blendFrames = -1.0f;
    part.enabled = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

int32_t ReadActCfg_ADD_ATTR(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr || c->partCount == 0) return 0;
    c->parts[c->partCount - 1].attributes |= static_cast<uint16_t>(OrAll(cursor, kSeqAttributes));
    return 1;
}

int32_t ReadActCfg_ACT_SEQ_END(CParamCursor& cursor) {
    ActCfgLoadContext* c = ActContextOf(cursor);
    if (c == nullptr) return 0;
    CSeqAction sequence;
    sequence.id = static_cast<uint32_t>(c->sequenceId);
    // No room for another sequence: the sequence is dropped.
    CSeqAction* made = c->set->m_sequences.GetElement(c->set->m_sequences.CopyInsert(sequence));
    if (made == nullptr) return 0;
    const uint32_t count = c->partCount < ActCfgLoadContext::kSeqPartCapacity
                               ? c->partCount
                               : ActCfgLoadContext::kSeqPartCapacity;
    if (count == 0) return 1;
    if (!made->parts.Create(c->set->GetAreaId(), count, true)) return 0;
    for (uint32_t i = 0; i < count; ++i) made->parts.CopyInsert(c->parts[i]);
    return 1;
}

// ---- Interpolations, knock-backs, multi-motions and scripts -------------------------------------

int32_t ReadActCfg_ACT_INTERP_LIST_BEGIN(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 2);
    if (c == nullptr) return 0;
    int64_t count = cursor.GetInt();
    count += cursor.GetInt();
    if (cursor.HasValue()) count += cursor.GetInt();
    return c->set->MakeList(c->set->m_interps, count) ? 1 : 0;
}

int32_t ReadActCfg_ACT_INTERP_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_ACT_INTERP_ACT(CParamCursor& cursor) {
    return ReadInterp(cursor, 0, false);
}
int32_t ReadActCfg_ACT_INTERP_MOT(CParamCursor& cursor) {
    return ReadInterp(cursor, 1, false);
}
int32_t ReadActCfg_ACT_INTERP_BETWEEN_MOT(CParamCursor& cursor) {
    return ReadInterp(cursor, 1, true);
}

int32_t ReadActCfg_ACT_KNOCK_BACK_PARAM_BEGIN(CParamCursor& cursor) {
    return MakeListFromCount(cursor, &CActCfg::m_knockBacks, true);
}

int32_t ReadActCfg_ACT_KNOCK_BACK_PARAM(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 3);
    if (c == nullptr) return 0;
    CActKnockBackParam record;
    InitActCfgListRecord(&record);
    const bool full = cursor.GetCount() >= 6;
    record.nameHash = NameHash(cursor);
    record.a = cursor.GetFloat();
    record.b = cursor.GetFloat();
    if (full) {
        record.d = static_cast<uint8_t>(cursor.GetInt());
        record.e = static_cast<uint8_t>(cursor.GetInt());
        record.f = cursor.GetFloat();
    }
    return c->set->m_knockBacks.CopyInsert(record) != nullptr ? 1 : 0;
}

int32_t ReadActCfg_ACT_KNOCK_BACK_PARAM_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_ACT_MULTI_MOT_INFO_LIST_BEGIN(CParamCursor& cursor) {
    return MakeListFromCount(cursor, &CActCfg::m_multiMotions, true);
}

int32_t ReadActCfg_ACT_MULTI_MOT_INFO_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_SET_MULTI_MOT_INFO_BEGIN(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    if (c == nullptr) return 0;
    ACT_MULTI_MOT_INFO record;
    InitActCfgListRecord(&record);
    record.id = NameHash(cursor);
    record.handlerName = cursor.HasValue() ? NameHash(cursor) : 0;
    for (float& rate : record.rates) rate = -1.0f;
    c->set->m_multiMotions.CopyInsert(record);  // a full list appends nothing
    c->multiMotionId = record.id;
    return 1;
}

int32_t ReadActCfg_SET_MULTI_MOT_INFO_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_MUTL_MOT_NAME(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    ACT_MULTI_MOT_INFO* record = c != nullptr ? CurrentMultiMotion(*c) : nullptr;
    // The record holds eight motions: a ninth is ignored.
    if (record == nullptr || record->count >= ACT_MULTI_MOT_INFO::kMotionCapacity) return 0;
    record->motions[record->count] = NameHash(cursor);
    if (cursor.HasValue()) record->rates[record->count] = cursor.GetFloat();
    ++record->count;
    return 1;
}

int32_t ReadActCfg_MUTL_MOT_ATTR(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 1);
    ACT_MULTI_MOT_INFO* record = c != nullptr ? CurrentMultiMotion(*c) : nullptr;
    if (record == nullptr) return 0;
    while (cursor.HasValue()) {
        if (NameHash(cursor) == "SYNC_RATE"_h) record->flags |= ACT_MULTI_MOT_INFO::kSyncRate;
    }
    return 1;
}

int32_t ReadActCfg_ACT_SCRIPT_INFO_LIST_BEGIN(CParamCursor& cursor) {
    return MakeListFromCount(cursor, &CActCfg::m_scripts, true);
}

int32_t ReadActCfg_ACT_SCRIPT_INFO_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadActCfg_SET_SCRIPT_NAME(CParamCursor& cursor) {
    ActCfgLoadContext* c = NeedValues(cursor, 2);
    if (c == nullptr) return 0;
    const CActCfg& set = *c->set;
    CScriptAction record;
    InitActCfgListRecord(&record);
    record.nameHash = NameHash(cursor);
    record.stringOffset = cursor.GetStringOffset();
    // The name must lie inside the table copy and end there; else the record keeps no name.
    const bool inside = set.m_pStringTable != nullptr && record.stringOffset < set.m_stringTableSize &&
                        std::memchr(set.m_pStringTable + record.stringOffset, '\0',
                                    set.m_stringTableSize - record.stringOffset) != nullptr;
    record.string = inside ? set.m_pStringTable + record.stringOffset : nullptr;
    const uint32_t given = cursor.GetCount() - 2;
    // The record holds eight arguments; a string value ends the reading.
    record.argCount = given < CScriptAction::kArgCapacity ? given : CScriptAction::kArgCapacity;
    for (uint32_t i = 0; i < record.argCount; ++i) {
        if (cursor.IsInt()) {
            record.args[i] = {static_cast<uint32_t>(cursor.GetInt()), 0};
        } else if (cursor.IsFloat()) {
            const float value = cursor.GetFloat();
            std::memcpy(&record.args[i].value, &value, sizeof value);
            record.args[i].type = 1;
        } else {
            break;
        }
    }
    return c->set->m_scripts.CopyInsert(record) != nullptr ? 1 : 0;
}

// ---- Set-wide settings --------------------------------------------------------------------------

int32_t ReadActCfg_ACT_MAX_MOVE_LEVEL(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.maxMoveLevel = FindActName(kMoveLevels, NameHash(cursor), uint8_t{3});
    return 1;
}

int32_t ReadActCfg_ACT_DEFAULT_INTERP_FRAME(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.defaultInterpFrames = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_DEFAULT_MOVE_ROT_SPEED(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.defaultMoveTurnSpeed = Radians(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_TURN_ROT_MIN_ANGLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 2);
    if (c == nullptr) return 0;
    float* angles = c->set->m_settings.turnMinAngles;
    angles[0] = Radians(cursor);
    angles[1] = OptionalNumber(cursor, 2) ? Radians(cursor) : angles[0];
    return 1;
}

int32_t ReadActCfg_ACT_CIRCLE_ROT_MIN_ANGLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, -1);
    if (c == nullptr) return 0;
    c->set->m_settings.circleTurnMinAngle = Radians(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_THRESHOLD_TURN_WALK_ANGLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, -1);
    if (c == nullptr) return 0;
    c->set->m_settings.turnWalkThreshold = Radians(cursor);
    c->set->m_settings.flags |= kActSetThresholdTurnWalk;
    return 1;
}

int32_t ReadActCfg_SET_ACT_FLAG(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 2);
    if (c == nullptr) return 0;
    const uint32_t bit = FindActName(kSetFlags, NameHash(cursor), uint32_t{0});
    if (bit == 0) return 0;
    const bool on = !OptionalNumber(cursor, 2) || cursor.GetInt() != 0;
    uint32_t& flags = c->set->m_settings.flags;
    flags = on ? (flags | bit) : (flags & ~bit);
    return 1;
}

int32_t ReadActCfg_ACT_MOVE_SIDE_PARAM(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 3);
    if (c == nullptr) return 0;
    ACT_CFG_PARAM& s = c->set->m_settings;
    s.sideMoveAngle = Radians(cursor);
    if (OptionalNumber(cursor, 3)) s.sideMove[0] = cursor.GetFloat();
    if (OptionalNumber(cursor, 3)) s.sideMove[1] = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_MOVE_FRONT_PARAM(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 3);
    if (c == nullptr) return 0;
    float* front = c->set->m_settings.frontMove;
    front[0] = cursor.GetFloat();
    if (OptionalNumber(cursor, 3)) front[1] = cursor.GetFloat();
    if (OptionalNumber(cursor, 3)) front[2] = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_MOVE_TOTAL_PARAM(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.totalMove = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_IDLE_TIME(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 2, 2);
    if (c == nullptr) return 0;
    c->set->m_settings.idleTimes[0] = cursor.GetFloat();
    c->set->m_settings.idleTimes[1] = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_ATTACK_ANGLE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.attackAngle = Radians(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_QUICK_TURN_ROT_SPEED(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.quickTurnSpeed = Radians(cursor);
    return 1;
}

int32_t ReadActCfg_ACT_CHARGE_EFFECT_SCALE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    c->set->m_settings.chargeEffectScale = cursor.GetFloat();
    return 1;
}

int32_t ReadActCfg_ACT_MODE_TEX_CHANGE(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, 1);
    if (c == nullptr) return 0;
    const int32_t n = cursor.GetInt();
    if (n < 1 || n > 32) return 0;
    c->set->m_settings.modeTexChange |= 1u << (n - 1);
    return 1;
}

int32_t ReadActCfg_ACT_PLAY_EXT_MOT_NAME(CParamCursor& cursor) {
    ActCfgLoadContext* c = SettingEntry(cursor, 1, -1);
    if (c == nullptr) return 0;
    c->set->m_settings.extMotValue = static_cast<uint32_t>(cursor.GetInt());
    // An int other than 0, or a float whose integer part is not 0.
    if (cursor.IsNumber() && cursor.GetInt() != 0) c->set->m_settings.flags |= kActSetPlayExtMot;
    return 1;
}

}  // namespace vesk
