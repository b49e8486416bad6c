// The action set (CActCfg) and its records as an action configuration file fills them: actions
// with their motions and the conditions under which each variant applies, kept in descending
// order of action id (variants of one id in descending condition order); sequences of action
// parts; interpolations between actions and motions; knock-back parameters; multi-motion and
// script records; look-at entries; and the set-wide settings that tune turning, walking, idling
// and attacking. Every list has a fixed capacity from its list-begin entry and a key index on its
// records' first field; a full list or record refuses more, nothing grows. The file is read on
// the main thread, one file at a time; all state of a read lives in its load context.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// ---- Actions ------------------------------------------------------------------------------------

// The action numbers of the action names (STAND 1 … FREE 34); 0 for any other name hash.
uint8_t GetActionNumber(uint32_t nameHash);
inline constexpr uint8_t kActionCircle = 11;
inline constexpr uint8_t kActionGuardReactionReflect = 30;

// The condition flags: 0 no requirement, 1 must be false, 2 must be true.
enum ActConditionFlag : uint8_t {
    kActFlagBattle,
    kActFlagLock,
    kActFlagDeath,
    kActFlagGuard,
    kActFlagDown,
    kActFlagHighFall,
    kActFlagLongRangeAtk,
    kActFlagUnused7,
    kActFlagUnused8,
    kActFlagRegistHit,
    kActFlagBreakPart,
    kActFlagHitFunyaSpecial,
    kActFlagGuardBreak,
    kActFlagLastAttackHit,
    kActFlagWorldMap,
    kActFlagAbsorpFunya,
    kActFlagSkillPalletOpen,
    kActFlagGimmickReact,
    kActFlagCritical,
    kActFlagHitCmdAtLeastOnce,
    kActFlagBackWalk,
    kActFlagInWaterField,
    kActFlagChargeBreak,
    kActFlagSlippeSlope,
    kActFlagRevival,
    kActFlagPrevHit,
    kActFlagUnused26,
    kActFlagNpcChara,
    kActFlagReqEndBattleAct,
    kActFlagHitSkill,
    kActFlagCount
};

struct ActCondition {
    uint32_t resId;  // RES_ID
    uint32_t cmdId;  // CMD_ID
    uint8_t moveDir;  // MOVE_DIR bits
    uint8_t turnType;
    uint8_t chrType;  // CHR_TYPE bits
    uint8_t flags[kActFlagCount];
    uint8_t moveLv, airMoveDir, ground, targetDir, changeAct, footType, mode, target, hpRate, priority;
    uint64_t state[2], changeState[2], deleteState[2];  // the readers set bits of word 0
    float targetLength, targetLengthMin, targetDirRot, circleRad, forMoveRot;
    uint8_t damageLv, colState, downType;
    uint32_t longRangeAtkCount;
    uint8_t jump;
    int16_t comboNum;  // -1: any
    uint32_t nowMotName, fpMode, partName, funyaAbsorb, paramId;
};
static_assert(sizeof(ActCondition) == 160);

// A condition that asks for nothing: every field 0, the combo number -1.
void ClearActCondition(ActCondition& condition);
// 1 when a orders after b, -1 before, 0 when every compared key is equal. Integers and hashes
// compare unsigned, the combo number signed, floats as floats, status masks by their high word
// and then their low one. GROUND and the three flag bytes without a name take no part.
int32_t CompareActCondition(const ActCondition& a, const ActCondition& b);

struct ACT_MOT_ENTRY {
    uint32_t nameHash;
    float rate;
    int32_t valueA;
    int32_t valueB;
    uint8_t flag;
};

struct ACT_MESH_SWITCH {
    uint32_t nameHash;
    uint8_t on;
};

// Attribute bits of an action.
inline constexpr uint64_t kActAttrLoop = 0x1, kActAttrRestart = 0x2, kActAttrLockMove = 0x4,
                          kActAttrJump = 0x40, kActAttrUpdateTime = 0x100, kActAttrFly = 0x200,
                          kActAttrLookAtTarget = 0x100000;
// The further bits the action player reads (the ACT_ATTR names of the readers' table).
inline constexpr uint64_t kActAttrForceMoveSpeed = 0x8, kActAttrForceRotSpeed = 0x10, kActAttrForceMove = 0x20,
                          kActAttrMoveFront = 0x400, kActAttrSpeedAdjusted = 0x800, kActAttrNoCancel = 0x1000,
                          kActAttrNoChangeMot = 0x2000, kActAttrNeutral = 0x4000, kActAttrQuickTurn = 0x8000,
                          kActAttrTurnTarget = 0x10000, kActAttrNoAttackTurn = 0x20000,
                          kActAttrMoveTarget = 0x40000, kActAttrAdjustMoveLength = 0x80000,
                          kActAttrMotDirNowRot = 0x800000, kActAttrMotMoveY = 0x1000000,
                          kActAttrRotMotTurn = 0x2000000, kActAttrNoMotMove = 0x4000000,
                          kActAttrNoMotRot = 0x8000000, kActAttrCheckMotMoveRateRot = 0x10000000,
                          kActAttrDisableTargetLookAt = 0x20000000, kActAttrChargeMove = 0x80000000,
                          kActAttrAddMotMove = 0x100000000, kActAttrInterpForceMove = 0x200000000,
                          kActAttrEndTurnTarget = 0x400000000;

struct CBasicActData {
    static constexpr uint32_t kMotionCapacity = 8;
    static constexpr uint32_t kMeshSwitchCapacity = 3;
    static constexpr uint8_t kNoLookAt = 255;

    uint32_t actionId;
    ACT_MOT_ENTRY motions[kMotionCapacity];
    float moveSpeed;
    float moveTurnSpeed;  // radians; -1: not set
    uint32_t unused0;
    float addDownSpeed;
    float motMoveRate;
    float updateTime;
    float jumpOrFly;
    uint64_t attributes;
    uint32_t forcedTurn;  // 1 left, 2 right, 3 neither
    uint32_t fpModeHash;
    uint8_t fpModeOn;
    uint8_t unused1[2];
    uint8_t lookAt;  // look-at entry of the set, kNoLookAt none
    uint8_t unused2;
    uint8_t motionCount;
    uint8_t visible;
    uint8_t jumpFlag;
    float jumpC;
    float jumpRate[3];
    uint8_t jumpRateSet;
    float accelStart, accelEnd, accelSlope;
    uint8_t accelSet;
    float downTime;
    ACT_MESH_SWITCH meshSwitches[kMeshSwitchCapacity];
    uint32_t meshSwitchCount;
    ActCondition condition;

    static constexpr auto kListKey = &CBasicActData::actionId;
};
static_assert(sizeof(CBasicActData) == 448);

// What "SET_ACT_BEGIN" resets: the whole record, the jump rate, move acceleration and mesh
// switches with their count included, so that no value of one action leaks into the next.
void ResetActWorkRecord(CBasicActData& record);

struct ACT_LOOK_AT_INFO {
    float points[3][3];
    uint8_t pointCount;
    int8_t target;  // the "SET_LOOK_AT" value, 0 when none was given
};

// ---- Sequences, interpolations and the other lists ----------------------------------------------

struct SEQ_ACT_PART {
    static constexpr uint32_t kPlayAct = 1, kSetVisible = 2;
    uint32_t kind;
    int32_t action;  // the action key, 0 for a visibility step
    float blendFrames;  // the motion blend when the step starts; below 0: the set's default
    uint16_t attributes;  // the "ADD_ATTR" bits
    uint8_t enabled;  // 1 for an action step, the visibility for a visibility step
    uint8_t loopCount;  // the step ends once its motion has wrapped this often; 0: never so
    float stepTime;  // above 0 a time limit in seconds, below 0 held until released
    static constexpr auto kListKey = &SEQ_ACT_PART::action;
};

using SeqActPartList = varo::CListData<SEQ_ACT_PART, unsigned int, varo::CListDataMemory<1>,
                                       varo::CListDataDataIF<SEQ_ACT_PART>>;

struct CSeqAction {
    uint32_t id;
    SeqActPartList parts;

    CSeqAction() = default;
    ~CSeqAction() { parts.Release(); }
    // A sequence is copied into its list as an id only: its parts are made in place.
    CSeqAction(const CSeqAction& other) : id(other.id) {}
    CSeqAction& operator=(const CSeqAction& other) {
        id = other.id;
        return *this;
    }
    static constexpr auto kListKey = &CSeqAction::id;
};

struct CActInterpData {
    uint8_t mode;  // 1 BLEND, 2 STEP_INTERP, 3 STEP_CONTINUE, 0 none
    uint8_t kind;  // 0 between actions, 1 between motions
    uint8_t flag;
    uint32_t from;
    uint32_t to;
    uint32_t via;
    float frames;
    float value;
    static constexpr auto kListKey = &CActInterpData::from;
};

struct CActKnockBackParam {
    uint32_t nameHash;
    float a, b, c, f;
    uint8_t d, e;
    static constexpr auto kListKey = &CActKnockBackParam::nameHash;
};

struct ACT_MULTI_MOT_INFO {
    static constexpr uint32_t kMotionCapacity = 8;
    static constexpr uint8_t kSyncRate = 0x1;
    uint32_t id;
    uint32_t handlerName;  // the layer handler
    uint32_t motions[kMotionCapacity];
    float rates[kMotionCapacity];
    uint8_t count;
    uint8_t flags;
    uint32_t reserved;
    static constexpr auto kListKey = &ACT_MULTI_MOT_INFO::id;
};

struct CScriptAction {
    static constexpr uint32_t kArgCapacity = 8;
    struct Arg {
        uint32_t value;  // int, or the bits of a float
        uint32_t type;  // 0 int, 1 float
    };
    uint32_t nameHash;
    uint32_t stringOffset;
    const char* string;  // in the set's string table copy; null without one
    Arg args[kArgCapacity];
    uint32_t argCount;
    static constexpr auto kListKey = &CScriptAction::nameHash;
};

template <class T, class IF = varo::CListDataDataIF<T>>
using ActList = varo::CListData<T, unsigned int, varo::CListDataMemory<1>, IF>;

// Every field of a list record set to 0 (its padding too): the start of each record the loader
// makes for the interpolation, knock-back, multi-motion and script lists. Null stays null.
template <class T>
T* InitActCfgListRecord(T* record) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain list records are cleared whole");
    if (record != nullptr) std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Set-wide flag bits.
inline constexpr uint32_t kActSetEnableCircle = 0x400, kActSetThresholdTurnWalk = 0x8000,
                          kActSetPlayExtMot = 0x10000, kActSetGuardReactionReflect = 0x20000,
                          kActSetNoMove = 0x100000;

// The set-wide settings, with the values a set starts with.
struct ACT_CFG_PARAM {
    uint8_t maxMoveLevel = 3;
    float defaultInterpFrames = 5.0f;
    float defaultMoveTurnSpeed = -1.0f;
    float turnMinAngles[2] = {0.0872665f, 1.3962634f};
    float circleTurnMinAngle = 0.0f;
    float turnWalkThreshold = 0.0f;
    float sideMoveAngle = 0.1745329f;
    float sideMove[2] = {5.0f, 15.0f};
    float frontMove[3] = {1.0f, 5.0f, 10.0f};
    float totalMove = 1.0f;
    float idleTimes[2] = {7.0f, 17.0f};
    float attackAngle = 0.5235988f;
    float quickTurnSpeed = 12.566371f;
    float chargeEffectScale = 1.0f;
    uint32_t modeTexChange = 0;
    uint32_t extMotValue = 0;
    uint32_t flags = 0;
};

// ---- The action set -----------------------------------------------------------------------------

class CActCfg : public varo::CResBase {
public:
    static constexpr uint32_t kLookAtCapacity = 4;
    // A base chain longer than this counts as no base.
    static constexpr uint32_t kMaxBaseDepth = 16;

    explicit CActCfg(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CActCfg() override { Release(); }
    CActCfg(const CActCfg&) = delete;
    CActCfg& operator=(const CActCfg&) = delete;

    // The load and its retries: the file's records are read once (the set's name hash is the
    // filter id), into memory area `allocatorId`; then the base the file names is looked up and,
    // once it is loaded, held and merged. True when the set is complete (merged, or without a
    // base); false for no data and while the base is missing or still loading, in which case the
    // next call only retries the base. The file's bytes stay the caller's.
    bool Load(uint8_t allocatorId, const void* data, uint32_t size);
    void Release() override;
    bool IsLoaded() const override { return m_loaded != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_dataSize; }

    // The list makers (a count outside 1..0xFFFE makes no list): each releases a list made
    // before, then makes it with room for `capacity` records and a key index in the set's area.
    template <class List>
    bool MakeList(List& list, int64_t capacity) {
        list.Release();
        return capacity > 0 && capacity <= 0xFFFE && list.Create(m_areaId, static_cast<uint32_t>(capacity), true);
    }
    // The look-at table: a table made before is freed, four zeroed entries taken; false when no
    // block came.
    bool MakeLookAtTable();
    uint8_t GetAreaId() const { return m_areaId; }
    void SetAreaId(uint8_t areaId) { m_areaId = areaId; }

    // ---- lookups: this set first, then its base chain ----
    // The first variant of the key (in list order) whose condition matches the state (the
    // default state of a null one); null when neither this set nor a base holds any action.
    const CBasicActData* FindBasicAct(uint32_t actionKey, const ActCondition* state) const;
    // A key and a motion hash: what an action part stands for in an interpolation lookup.
    struct InterpKey {
        uint32_t actionKey = 0;
        uint32_t motionHash = 0;
    };
    // The interpolation from the source to the target: under the source's motion hash, then its
    // action key, then 0, the first record whose target is 0 or the target's motion (motion
    // records) or action key (action records).
    const CActInterpData* FindInterp(const InterpKey& source, const InterpKey& target) const;
    const CSeqAction* FindSeqAction(uint32_t key) const;
    // Keyed by the key's low 8 bits.
    const CActKnockBackParam* FindKnockBackParam(uint32_t key) const;
    const ACT_MULTI_MOT_INFO* FindMultiMotInfo(uint32_t key) const;
    const CScriptAction* FindScriptAction(uint32_t key) const;

    // The settings the file left at their built-in defaults take the base's values (every field
    // as a whole, the turn-walk threshold like the rest); the merged mark is set.
    void MergeBaseParams(const ACT_CFG_PARAM& base);
    // The merge with the base the file names, once that base is loaded; a set without a base
    // counts as merged. A base whose chain comes back to this set, or runs deeper than
    // kMaxBaseDepth, is no base. True once merged.
    bool TryMergeBase();
    // The base this set holds a reference on once merged with it; null before, or without one.
    const CActCfg* GetBase() const { return m_pBase; }
    const ACT_CFG_PARAM& GetParams() const { return m_settings; }
    const ACT_CFG_PARAM& GetDefaultParams() const { return m_defaultParams; }

    // The records of this set and of its bases, the chain followed as far as it is held.
    uint32_t CountBasicActs() const;
    uint32_t CountInterps() const;
    uint32_t CountSeqActions() const;
    // The look-at entry of the index, or null past the count.
    const ACT_LOOK_AT_INFO* GetLookAtInfo(uint32_t index) const {
        return m_pLookAts != nullptr && index < m_lookAtCount ? &m_pLookAts[index] : nullptr;
    }
    uint32_t GetLookAtCount() const { return m_lookAtCount; }

    ActList<CBasicActData> m_actions;
    ActList<CActInterpData> m_interps;
    ActList<CSeqAction, varo::CListDataRefIF<CSeqAction>> m_sequences;
    ActList<CActKnockBackParam> m_knockBacks;
    ActList<ACT_MULTI_MOT_INFO> m_multiMotions;
    ActList<CScriptAction> m_scripts;
    ACT_LOOK_AT_INFO* m_pLookAts = nullptr;
    uint32_t m_lookAtCount = 0;
    ACT_CFG_PARAM m_settings;
    ACT_CFG_PARAM m_defaultParams;  // the built-in values the merge compares with
    uint32_t m_baseActCfg = 0;  // name hash of the base set, 0 none
    char* m_pStringTable = nullptr;  // the file's string table copy
    uint32_t m_stringTableSize = 0;
    uint32_t m_dataSize = 0;
    uint8_t m_areaId = 0;
    uint8_t m_loaded = 0;
    uint8_t m_merged = 0;
    CActCfg* m_pBase = nullptr;  // one reference held; dropped by Release
    friend struct ActCfgPeek;  // read accessors only tests use
};

// ---- Handles: a pointer to a set that holds one reference ---------------------------------------

// The key of a set: the CRC-32 of its file's base name (the part of the path behind its last '/'
// or '\\'); 0 for an empty name.
uint32_t ActCfgKeyOfPath(const char* path);
// Takes a reference on the listed set of the path's key (the handle's old one dropped), or lists
// a new set and starts its load in memory area `allocatorId`. False for an empty name, a full
// list, a load already on its way under that name, or a full load manager.
bool RequestActCfg(CActCfg*& handle, const char* path, uint8_t allocatorId);
// The listed set of the key, with a new reference (the handle's old one dropped); false and the
// handle unchanged when no set of that key is listed.
bool AcquireActCfg(CActCfg*& handle, uint32_t key);
// Drops the handle's reference and clears it.
void ReleaseActCfgRef(CActCfg*& handle);
// The set when it is loaded and referenced, else null.
CActCfg* GetReadyActCfg(CActCfg* handle);
// The load completion of a set's file. No data: the load entry goes and the request is done.
// Otherwise the set loads; only when it is complete does its load entry go (true); while its base
// is missing the answer is false, and the loader asks again with the same bytes.
bool OnActCfgFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user);
// The completion's work once the request's memory area is known: the same answer; an owned
// buffer (bit 7 of the allocator id clear) is freed when the request ends.
bool CompleteActCfgLoad(CActCfg* config, uint8_t allocatorId, void* buffer, uint32_t size);

// The action-set list's release: every set first lets go of its base, so that no set reaches a
// base the release has already destroyed; then the list goes.
void ReleaseActCfgList();

// The state of one file read: the parser's user data.
struct ActCfgLoadContext {
    static constexpr uint32_t kSeqPartCapacity = 32;
    CActCfg* set;
    uint32_t filterId;  // set-wide entries naming another id are skipped
    uint8_t listMade;  // the result of the last "ACT_LIST_BEGIN"
    // The actions are listed at the tail as they end and put in their order once the file is
    // read (FinishActCfgLoad): the list's key index waits until then. `listedBefore` counts the
    // actions the list held, already in order, when this load began adding to it.
    uint16_t listedBefore;
    // 0: the index is not deferred by this load; 1: the actions are put in order as they end
    // (`order`); 2: they are, but there was no memory for the work: they stay in file order.
    uint8_t ordering;
    // The order of the actions being listed, kept as each ends while its record is still in
    // cache: per id (a group) the chain of its actions in their order, by slot. One block from
    // the set's area, sized by the list's capacity.
    struct OrderWork {
        uint64_t* block;
        uint64_t* sortScratch;  // the key index's sort, then the final order
        uint32_t sortWords;
        uint32_t mapMask;  // id -> group table (open addressing)
        uint32_t* mapIds;
        uint16_t* mapGroups;  // kListNone: an empty entry
        uint16_t* prev;      // by slot: the neighbours in the group's chain
        uint16_t* next;
        uint16_t* groupOf;   // by slot
        uint32_t* keyOf;     // by slot: the action id, the list's key
        uint16_t* first;     // by group: the action listed first (where a walk starts)
        uint16_t* head;
        uint16_t* tail;
        uint16_t groups;
        uint16_t lastSlot;  // the action this load listed last, or kListNone
    } order;
    // The action being built. "SET_ACT_BEGIN" takes it a slot of the action list (`workNode`, off
    // both chains until "SET_ACT_END" lists it), so the record is written where it stays; with no
    // slot to take it is `spare`. Null after "SET_ACT_END": the record as it stands is then the
    // one just listed, copied into `spare` when an entry writes to it before the next begin.
    CBasicActData* work;
    varo::ListNode* workNode;
    const CBasicActData* committed;  // the action listed last, while `work` is null
    CBasicActData spare;
    SEQ_ACT_PART parts[kSeqPartCapacity];  // the sequence being built
    uint32_t partCount;
    int32_t sequenceId;
    uint32_t multiMotionId;  // the multi-motion record the next entries fill
};

// The end of a file's read: an action begun and never ended gives its slot back, and the actions
// the file listed take their order with the key index made over them (see SET_ACT_END).
void FinishActCfgLoad(ActCfgLoadContext& context);

// Reads an action configuration file (either form) into the set with the filter id. The set's
// lists are made by the file's list-begin entries in the set's area; its string table is copied
// into that area (a table starting with a zero byte is not copied: the script names are dropped
// and the fault reported). False for a null set or no data, and for a set that holds a file's
// string table already (release it first: the names read before point into that table).
bool LoadActCfg(CActCfg* set, uint32_t filterId, const void* data, uint32_t size);

// The readers of the action configuration file's tags.
#define VESK_ACT_CFG_READERS(X)                                                                              \
    X(BASE_ACT_CFG)                                                                                          \
    X(ACT_LIST_BEGIN)                                                                                        \
    X(ACT_LIST_END) X(SET_ACT_BEGIN) X(MOT_NAME) X(MOVE_SPEED) X(MOVE_ROT_SPEED) X(ACT_ATTR) X(              \
        SET_UPDATE_TIME) X(IS_LOOP) X(IS_LOCK_MOVE) X(IS_RESTART) X(ACT_VISIBLE) X(SET_FP_MODE)              \
        X(MESH_SWITCH) X(ACT_MOT_MOVE_RATE) X(SET_LOOK_AT) X(SET_LOOK_AT_POS) X(KNOCK_BACK) X(ACT_JUMP) X(   \
            ACT_JUMP_RATE) X(ACT_FLY) X(ACT_FORCE_TURN) X(ADD_DOWN_SPEED) X(DOWN_TIME) X(CONDITION)          \
            X(SET_ACT_END) X(ACT_SEQ_LIST_BEGIN) X(ACT_SEQ_LIST_END) X(ACT_SEQ_BEGIN) X(PLAY_ACT) X(         \
                SET_VISIBLE) X(ADD_ATTR) X(ACT_SEQ_END) X(ACT_INTERP_LIST_BEGIN) X(ACT_INTERP_LIST_END)      \
                X(ACT_INTERP_ACT) X(ACT_INTERP_MOT) X(ACT_INTERP_BETWEEN_MOT) X(ACT_KNOCK_BACK_PARAM_BEGIN)  \
                    X(ACT_KNOCK_BACK_PARAM) X(ACT_KNOCK_BACK_PARAM_END) X(ACT_MULTI_MOT_INFO_LIST_BEGIN)     \
                        X(ACT_MULTI_MOT_INFO_LIST_END) X(SET_MULTI_MOT_INFO_BEGIN) X(SET_MULTI_MOT_INFO_END) \
                            X(MUTL_MOT_NAME) X(MUTL_MOT_ATTR) X(ACT_SCRIPT_INFO_LIST_BEGIN)                  \
                                X(ACT_SCRIPT_INFO_LIST_END) X(SET_SCRIPT_NAME) X(ACT_MAX_MOVE_LEVEL)         \
                                    X(ACT_DEFAULT_INTERP_FRAME) X(ACT_DEFAULT_MOVE_ROT_SPEED)                \
                                        X(ACT_TURN_ROT_MIN_ANGLE) X(ACT_THRESHOLD_TURN_WALK_ANGLE) X(        \
                                            SET_ACT_FLAG) X(ACT_CIRCLE_ROT_MIN_ANGLE) X(ACT_MOVE_SIDE_PARAM) \
                                            X(ACT_MOVE_FRONT_PARAM) X(ACT_MOVE_TOTAL_PARAM) X(ACT_IDLE_TIME) \
                                                X(ACT_ATTACK_ANGLE) X(ACT_QUICK_TURN_ROT_SPEED)              \
                                                    X(ACT_CHARGE_EFFECT_SCALE) X(ACT_MODE_TEX_CHANGE)        \
                                                        X(ACT_PLAY_EXT_MOT_NAME) X(ACT_MOVE_ACCEL)
#define VESK_DECLARE_ACT_CFG_READER(TAG) int32_t ReadActCfg_##TAG(varo::CParamCursor& cursor);
VESK_ACT_CFG_READERS(VESK_DECLARE_ACT_CFG_READER)
#undef VESK_DECLARE_ACT_CFG_READER

}  // namespace vesk
