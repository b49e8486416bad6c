// The questions the battle code asks of the battle command table again and again: what a command
// costs, whether its start takes that cost, how far a charged command has charged, and the camera
// shake and pad vibration a command's hit or shot starts. Also where a command record's runs into
// the table's other lists are checked. Every query answers 0, null or false when a table, record
// or handle is missing. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
struct TMatrix34;
struct TVector3;
}

namespace vesk {

class GDSBattleCmd;
struct BtlChargeInfo;
struct BtlChargeRecord;
struct BtlCharaWork;
struct BtlCmdBaseRecord;
struct BtlCmdRecord;
struct BtlCmdSteffRecord;
struct BtlHitParam;
struct BtlHookParam;
struct MapObject;
struct BTL_CMD_INFO;
struct BTL_HIT_CMD_KINDS;

// The kinds a command record carries (attack kind, second kind byte, element value, command kind),
// read from the loaded record's fields. The one place that says which field is which.
void ReadBtlCmdKinds(const BtlCmdRecord& record, BTL_HIT_CMD_KINDS& out);

// The status-effect run of a command: its first entry and the entry count. A run that does not lie
// wholly in the loaded list reads as empty (null, 0) and is reported with the command's id.
uint32_t GetBtlCmdSteffRun(const GDSBattleCmd& table, const BtlCmdRecord& record, const BtlCmdSteffRecord** first);
// The charge entries of a sub-record, checked the same way.
uint32_t GetBtlChargeRun(const GDSBattleCmd& table, const BtlChargeRecord& charge, const BtlChargeInfo** first);

// The charge level a charging command has reached: how many of its charge entries after the
// first its charge time has passed (from the third on their times scaled by the owner's general
// rate); 0 without charge entries. A charged special (`postAttackEvent`) takes its level from its
// skill variants: 1 to start with when the owner's skill-level byte is set or its main weapon is
// fully charged, plus the level of the first charge entry whose command resolves to a variant.
uint16_t CalcCmdChargeLevel(const BtlCharaWork& chara, const BTL_CMD_INFO& info);
// The sub-record (charge entries) of a command: the record of its sub key; null without one.
const BtlChargeRecord* FindCmdSubRecord(const BtlCmdRecord& record);
// The command's class: 1 a step of the combo chain, 2 a charged special; 0 otherwise.
uint8_t GetBtlCmdClass(const BtlCmdRecord& record);
// The class of battle character a command info aims at: its first byte, except that a guard (bit 0
// of its flag word) is always aimed at the opponents (class 3). The one place for that rule.
uint8_t GetCmdInfoTargetClass(const BtlCmdBaseRecord& info);
// The class of battle character a command aims at, from its base record (GetCmdInfoTargetClass).
// False when the command is not in the loaded table, has no base record, or has a sub-record (its
// charge entries decide).
bool GetCmdTargetClass(uint32_t cmdId, uint8_t* out);

// What a battle character may use, kept in its battle data. Everything is permitted until the
// character's skills say otherwise.
struct BTL_CMD_PERMISSIONS {
    uint8_t inputKind4 = 1;  // commands of categories 5-8 input as kind 4
    uint8_t inputKind12 = 1;  // ... as kinds 1 and 2
    uint8_t inputKind8 = 1;  // ... as kind 8
    int32_t special = 1;  // categories 5-8 at all (0 or below: none)
    uint8_t charged = 1;  // charged commands of categories 5-8
    uint8_t skillInputKind4 = 1;  // other commands input as kind 4
};

// The field object of a battle character: null without one, without a field world, or for a handle
// that no longer names it.
MapObject* GetBtlCharaMapObject(const BtlCharaWork& chara);
// The same for a character that may be absent: null for none.
inline MapObject* GetBtlCharaMapObject(const BtlCharaWork* chara) {
    return chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
}
// Whether the character's field object shows the model of the name (by its model id or file);
// false without a character or its field object.
bool IsBtlCharaModel(const BtlCharaWork* chara, uint32_t modelHash);

// A command the character's learnt content skill of it replaces (a building technique linked to
// the command, its replacement present in "BattleCmd") is returned as it is, the outs untouched.
// Otherwise the highest skill variant of the command (its level list) the character qualifies for: from
// the last variant down, the first one it has unlocked whose every requirement {category,
// points} its points meet (its points of the category, plus the bonus points while the battle
// tuning "isExecCmdNotLoop" is set, less its passives' six-way total of the category; a
// difference of 0 counts as 1; an unlocked category asks only one point; a fully charged main
// weapon waives the points). That variant's command is returned, its level (position + 1) and
// requirements (points per category) written; without one the command itself, the outs as they
// were. 0 for command 0; the command itself without a level list or battle data.
uint32_t ResolveSkillCmdByLevel(const BtlCharaWork& chara, uint32_t cmdId, uint32_t (*requirements)[6],
                                uint8_t* level);

// One of the character's basic commands (its command words A-H) by selector bits: bit 1 asks
// for word D (with bit 0: F; with bit 2: E), each 0 while the AI tuning byte that goes with it
// (11, 14, 13) is 0; without bit 1, bit 2 gives C (with bit 3: H), bit 0 gives B, bit 3 gives G,
// none gives A. The shooter "para_cp00020" in its always-weapon mode shoots "cp00020_shot02" for
// word B. 0 when the word is empty.
enum BtlCharaCmdSelector : uint32_t {
    kCharaCmdSelB = 0x1,
    kCharaCmdSelD = 0x2,
    kCharaCmdSelC = 0x4,
    kCharaCmdSelG = 0x8,
};
uint32_t GetCharaCmdId(const BtlCharaWork& chara, uint32_t selector);

// The command's cost is paid from the unison gauge (cost type 2); false without a record.
bool IsUnisonCostCmd(uint32_t cmdId);
// Whether the command table holds a sub-record (charge entries) of the sub key.
bool HasCmdSubRecord(uint32_t subKey);
// How a command is used from the menus: 3 when its hit attribute's flags have bit 0x01, else the
// low byte of the attribute's damage multiplier. False (out as it was) without the command or its
// attribute, or for a command with a sub-record.
bool GetCmdUseKind(uint32_t cmdId, uint8_t* out);
// The value of the charge entry a running command's charge has reached: the last entry (in run
// order) whose time, from the third on scaled by the owner's general rate, the charge time has
// passed; 0 without such an entry, a sub-record or the command.
uint32_t GetCmdChargeValue(uint32_t cmdHandle);
// Whether the battle character is in trance: live, with a used entry of its added statuses that
// is not ending and is the status "status_trance".
bool CheckTransMode(uint32_t charaHandle);
// The combo step conditions by name: "CheckTransMode" (the combo's owner in trance); null for any
// other name.
using BtlComboConditionFn = bool (*)(uint32_t charaHandle);
BtlComboConditionFn FindComboCondition(uint32_t nameHash);
// A table of 16 key pairs: the first record whose two keys equal a and b taken as 16-bit values;
// null when none does.
struct BTL_PAIR_ENTRY {
    uint32_t a = 0;
    uint32_t b = 0;
};
const BTL_PAIR_ENTRY* FindPairEntry(const BTL_PAIR_ENTRY (&table)[16], uint32_t a, uint32_t b);

// The value of the first row of the command expansion's input condition record of the key whose
// condition holds: a row of kind 1 holds when 1 << (its condition value & 31) is the bit; a row
// of kind 2 when the command of the handle has a first command object that is ending; other
// kinds never hold. A row is {kind: value 1, condition: its first parameter, value: value 2}.
// 0 without the table, the record or a row that holds.
uint32_t FindCmdExpansionValue(uint32_t key, uint8_t bit, uint32_t cmdHandle);

// A command's override in its owner's present action: the override rows (the combo rows of the
// command table) of the key "all" first, then those of the command; a row applies when its match
// value is the action state and it has no condition hook or its hook answers non-zero for the
// owner. The row's command, or the command itself when the row names none; 0 when no row applies.
// A hook is called with (the battle manager, a pointer to the owner's handle, this call record).
struct BTL_CMD_OVERRIDE_CALL {
    uint32_t cmdId = 0;
    const BtlHookParam* params = nullptr;
    uint32_t paramCount = 0;
};
uint32_t FindCmdOverride(uint32_t ownerHandle, uint32_t cmdId, uint32_t actionState);
// The override of a command for a character that has a last command and whose field object's
// action player is in a battle command's action (its current action of category 3): the override
// found for that action's id (FindCmdOverride). 0 otherwise.
uint32_t ResolveCmdOverride(const BtlCharaWork& chara, const MapObject* object, uint32_t cmdId);
// Whether the command set of the AI action `aiCmdId` in the common "BattleAI" table names, as its
// first command step, a command whose hit attribute has flag 0x4000. False without the table, the
// set or the command.
bool IsAiCmdFlagged(uint32_t aiCmdId);
// The sort class of an inventory entry's item: classes 2-7 for the weapon categories 60-65, 1 for
// any other item or a missing entry. A non-zero `first` takes the entry's item (its item id), zero
// its second item word: the unique variant an equipment entry carries.
uint8_t GetItemSortClass(uint32_t inventoryHandle, uint32_t first);
// Sets the enabled byte of a body of the field world's body collision table (552 bodies) while the
// handle still names it; nothing without a field world.
void SetFieldEntryByte(uint32_t handle, uint8_t value);

// Raises bit `bit` (0-63) of the model's always-on effect mask for this frame, so the effects tied
// to it play while the caller keeps raising it. Nothing for a negative bit, one above 63 or a model
// without always-on effects.
void SetAlwaysEffBit(varo::CObject* model, int32_t bit);

// The point of a hit shape that faces the main camera, and the shape's radius there (a hit mark
// shown on the shape is put at that point). Kinds: 1 a sphere at the frame's origin, 7 a sphere
// moved by `offset`: the point lies toward the camera at the radius (the frame's first axis length
// times scale.x); 8 a box: the camera's direction taken into the box's frame (turned by `yaw`, its
// axes scaled by `scale`), made unit there and taken back out, the radius its third axis length
// times scale.z. False, nothing written, for any other kind or without a main camera. A camera on
// the shape's centre gives the centre.
enum : uint32_t { kHitShapeSphere = 1, kHitShapeSphereOffset = 7, kHitShapeBox = 8 };
bool GetHitShapePoint(varo::TVector3* point, float* radius, const varo::TMatrix34& frame, uint32_t kind,
                      const varo::TVector3& scale, float yaw, const varo::TVector3& offset);
// The same toward a given eye point.
bool GetHitShapePointToward(const varo::TVector3& eye, varo::TVector3* point, float* radius,
                            const varo::TMatrix34& frame, uint32_t kind, const varo::TVector3& scale, float yaw,
                            const varo::TVector3& offset);

// The command's attack kind is a shot or an area (2 or 4); false without a record.
bool IsShotOrAreaCmd(uint32_t cmdId);
// The command's attack kind is a contact (1 or 3); false without a record.
bool IsContactCmd(uint32_t cmdId);
// Whether starting the command takes its cost: a shot or area command, or a continuation
// (`noCost`), and never a command with a sub-record. False without the info or its record.
bool IsCmdCostApplied(const BTL_CMD_INFO* info);

// What a command costs its owner (`block` is the command's hit parameter block): a command with a
// sub-record costs what its first charge entry's command costs; the cost is its hit attribute's
// (0 without one). A live owner whose passives are off pays nothing; cost type 2 (the unison gauge)
// adds the owner's passive modifiers for command kinds 2-8, treats a cost below -5000 as 0 and one
// from -5000 to 0 as one gauge point, and is capped at the owner's maximum MP; cost type 1 is
// capped at the owner's current MP.
uint32_t CalcCmdMpCost(const BtlHitParam& block, const BtlCharaWork* owner);
// What the menus read of a command: its attack kind, its hit attribute's element and second
// byte, and its first status effect entry's id with that entry's values by id (1000 and 1022:
// the first parameter as typed and the second as an integer; 1002: the first as an integer;
// 1003: the first as a float; other ids: nothing more).
struct BTL_CMD_DATA_LOOKUP {
    uint8_t attackKind = 0;
    uint8_t element = 0;
    uint8_t elementSub = 0;
    int32_t effectId = 0;
    int32_t firstInt = 0;
    float firstFloat = 0.0f;
    int32_t second = 0;
};
// The seconds a character the command fells by its own self-destruct or erase stays dying before
// it is dead; 0 for command 0, one the table lacks or one without a delay.
float GetBtlCmdDeathDelay(uint32_t cmdId);
// False, `out` as it was, for command 0, a command the table lacks or one without effect entries.
bool LookupBtlCmdData(uint32_t cmdId, BTL_CMD_DATA_LOOKUP& out);
// The battle character's current MP (truncated), 0 without battle data.
uint32_t GetBtlCharaMp(const BtlCharaWork& chara);

// The command's camera shake and pad vibration: the record must name a shake (a strong shake only
// counts when `strong`) or a vibration preset, its side filter must be `side` or 2 (both), and the
// conditions it requires must hold. The shake goes to the main camera's shake controller (with the
// position when the record says so); presets 1-5 add a pad vibration. False when nothing started.
bool StartCmdCameraShake(uint32_t cmdId, uint8_t side, bool conditionA, bool conditionB, const float* position,
                         bool strong);

// Once per command: a funya squad's command (squad 1-5) earns tension points, those of an order
// skill when the player ordered it, else those of an automatic support, scaled by the squad's
// tension rate. Every other command earns none.
void AddCmdTensionPoints(BTL_CMD_INFO& cmd);
// A command whose hit attribute lets go of binds ends every bind status (29) of its owner through
// that status's timer, end callback included; true when one was ended.
bool EndBindOnCmd(const BTL_CMD_INFO& cmd);

}  // namespace vesk
