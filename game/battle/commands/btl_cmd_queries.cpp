// Battle command queries over the loaded "BattleCmd" table, the command's camera shake and the pad
// vibration requests it adds.
#include "game/battle/commands/btl_cmd_queries.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/camera/camera_list.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/input/pad_vibration.h"
#include "engine/object/property/param_value.h"
#include "game/battle/ai/battle_ai_types.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/fighters/btl_passives.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/money_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/battle/battle_cmd.h"
#include "game/effect/chr_always_eff.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/loaded_table.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/model/model_controller.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/data/items/item_config.h"
#include "game/world/body_collision.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_cmd_queries_detail {

const GDSBattleCmd* QueryCmdTable() {
    return LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
}

// A non-null result implies that the table is loaded and the id is not 0. Callers rely on this
// when they check the record alone and then dereference the table.
const BtlCmdRecord* QueryCmdRecord(uint32_t cmdId) {
    const GDSBattleCmd* table = QueryCmdTable();
    return table != nullptr && cmdId != 0 ? table->FindBattleCmdRecord(cmdId) : nullptr;
}

BtlCharaData* QueryCharaData(const BtlCharaWork& chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
}

// The camera shake and vibration a command record names. Its values 13 to 22 hold them, the
// shake's length being value 18 (one second unless named); value 9 is the AI's attack distance.
struct CmdShakeFacts {
    int32_t shakeId = 0;  // 1-based preset, 0 none
    int32_t strongShakeId = 0;
    float shakeValue = 0.0f;
    float strongShakeValue = 0.0f;
    uint8_t vibrationPreset = 0;
    uint8_t sideFilter = 0;  // 0, 1, or 2 for both sides
    uint8_t requiresA = 0;
    uint8_t requiresB = 0;
    uint8_t positional = 0;
};

CmdShakeFacts ReadCmdShakeFacts(const BtlCmdRecord& record) {
    CmdShakeFacts facts;
    facts.shakeId = record.value14;
    facts.strongShakeId = record.value15;
    facts.shakeValue = record.value18;
    facts.strongShakeValue = record.value12;
    facts.vibrationPreset = record.value13;
    // The "both sides" flag wins when the two flags are set together.
    facts.sideFilter = record.value20Is2 ? 2 : record.value20Is1 ? 1 : 0;
    facts.requiresA = record.flag19 ? 1 : 0;
    facts.requiresB = record.flag22 ? 1 : 0;
    facts.positional = record.value17;
    return facts;
}

// Vibration presets 0-5: second motor, first motor, duration; normal and strong.
struct VibrationPreset {
    float normal[3];
    float strong[3];
};
// Indexed directly by the preset number. Row 0 stands for "no vibration" and keeps the other rows
// at their own numbers; StartCmdCameraShake doesn't send it.
constexpr VibrationPreset kVibrationPresets[6] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},     {{0.35f, 0.3f, 0.12f}, {0.85f, 0.8f, 0.12f}},
    {{0.55f, 0.5f, 0.12f}, {0.85f, 0.8f, 0.12f}}, {{0.4f, 0.1f, 0.3f}, {0.0f, 0.0f, 0.0f}},
    {{0.75f, 0.7f, 0.12f}, {0.0f, 0.0f, 0.0f}},   {{0.85f, 0.8f, 0.2f}, {0.0f, 0.0f, 0.0f}},
};

// Camera event arguments travel as 64-bit words. The float's bit pattern goes into the low half
// with the high half zero, so 1.0f becomes 0x3F800000 and is not converted to the integer 1.
uint64_t ShakeFloatWord(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace btl_cmd_queries_detail

using namespace btl_cmd_queries_detail;

// The gauge kind comes from cmdType, whereas GetBtlCmdClass reads the record's category field.
// They are separate values and must not be swapped.
void ReadBtlCmdKinds(const BtlCmdRecord& record, BTL_HIT_CMD_KINDS& out) {
    out.attackKind = record.value2;
    out.secondKind = record.value3;
    out.elementValue = record.value4;
    out.gaugeKind = record.cmdType;
}

// Takes the whole run or nothing. `*first` is cleared before any check, so a return of 0 leaves it
// null and a caller's loop over the count does nothing. A run that starts at 10 with 3 entries in
// a list of 12 reaches 13 and is dropped whole, not cut to 2.
uint32_t GetBtlCmdSteffRun(const GDSBattleCmd& table, const BtlCmdRecord& record, const BtlCmdSteffRecord** first) {
    *first = nullptr;
    // The negative index has to be caught before the cast below, which would turn -1 into a huge
    // unsigned start.
    if (record.firstSteffIndex < 0 || record.steffCount == 0) return 0;
    const uint32_t begin = static_cast<uint32_t>(record.firstSteffIndex);
    if (begin + record.steffCount > table.m_steffs.GetCount()) {
        varo::ReportBadData({"BattleCmd", varo::kNoDataOffset, "BTL_CMD_DATA_STEFF"},
                            "command 0x%08x names entries %u..%u of %u: read as none", static_cast<uint32_t>(record.cmdId),
                            begin, begin + record.steffCount - 1, table.m_steffs.GetCount());
        return 0;
    }
    *first = table.m_steffs.At(record.firstSteffIndex);
    return *first != nullptr ? record.steffCount : 0;
}

// Follows the same all-or-nothing rule as GetBtlCmdSteffRun. The start index is used as unsigned
// here, so an empty run shows only in the count.
uint32_t GetBtlChargeRun(const GDSBattleCmd& table, const BtlChargeRecord& charge, const BtlChargeInfo** first) {
    *first = nullptr;
    if (charge.infoCount == 0) return 0;
    const uint32_t begin = charge.firstInfo;
    if (begin + charge.infoCount > table.m_chargeInfos.GetCount()) {
        varo::ReportBadData({"BattleCmd", varo::kNoDataOffset, "BTL_CHARGE_DATA"},
                            "charge 0x%08x names entries %u..%u of %u: read as none", static_cast<uint32_t>(charge.chargeId),
                            begin, begin + charge.infoCount - 1, table.m_chargeInfos.GetCount());
        return 0;
    }
    *first = table.m_chargeInfos.At(static_cast<int32_t>(begin));
    return *first != nullptr ? charge.infoCount : 0;
}

// A non-null result is how this module recognises a charged command: GetCmdTargetClass and
// GetCmdUseKind refuse such commands, and CalcCmdMpCost prices them by their first charge entry.
const BtlChargeRecord* FindCmdSubRecord(const BtlCmdRecord& record) {
    const GDSBattleCmd* table = QueryCmdTable();
    // The sub key is the record's second id (the command's own id unless the data names another).
    const uint32_t key = static_cast<uint32_t>(record.secondId != 0 ? record.secondId : record.cmdId);
    return table != nullptr && key != 0 ? table->FindCharge(key) : nullptr;
}

uint8_t GetBtlCmdClass(const BtlCmdRecord& record) {
    return record.category;
}

// The guard flag overrides the stored class, so a guard command reports 3 whatever value2 holds.
uint8_t GetCmdInfoTargetClass(const BtlCmdBaseRecord& info) {
    return (info.flags & kBtlAiCmdGuard) != 0 ? 3 : info.value2;
}

// On false, `out` is left as it was. That happens for an unknown command, one without a base
// record and a charged one.
bool GetCmdTargetClass(uint32_t cmdId, uint8_t* out) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    const BtlCmdBaseRecord* base = record != nullptr ? QueryCmdTable()->GetBase(*record) : nullptr;
    if (base == nullptr || FindCmdSubRecord(*record) != nullptr) return false;
    if (out != nullptr) *out = GetCmdInfoTargetClass(*base);
    return true;
}

MapObject* GetBtlCharaMapObject(const BtlCharaWork& chara) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && chara.objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle)
                                                       : nullptr;
}

bool IsBtlCharaModel(const BtlCharaWork* chara, uint32_t modelHash) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return false;
    // The stored id is tried first; the model file name is hashed only when the id differs.
    // strnlen bounds the read to the array, so a name that fills it without a terminator is still
    // handled.
    return object->modelId == modelHash ||
           (object->modelFile[0] != '\0' &&
            varo::HashName(std::string_view(object->modelFile, strnlen(object->modelFile, MapObject::kModelFileSize))) ==
                modelHash);
}

// An unknown command gives false here and in IsContactCmd, so false from one does not imply true
// from the other.
bool IsShotOrAreaCmd(uint32_t cmdId) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    if (record == nullptr) return false;
    BTL_HIT_CMD_KINDS kinds;
    ReadBtlCmdKinds(*record, kinds);
    return kinds.attackKind == 2 || kinds.attackKind == 4;
}

bool IsContactCmd(uint32_t cmdId) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    if (record == nullptr) return false;
    BTL_HIT_CMD_KINDS kinds;
    ReadBtlCmdKinds(*record, kinds);
    return kinds.attackKind == 1 || kinds.attackKind == 3;
}

bool IsUnisonCostCmd(uint32_t cmdId) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    return record != nullptr && record->value4 == 2;
}

// Takes the sub key itself. Unlike FindCmdSubRecord, it does not go from a command record's
// secondId back to its own id, so the caller has to pass the right key.
bool HasCmdSubRecord(uint32_t subKey) {
    const GDSBattleCmd* table = QueryCmdTable();
    return table != nullptr && table->FindCharge(subKey) != nullptr;
}

bool GetCmdUseKind(uint32_t cmdId, uint8_t* out) {
    const GDSBattleCmd* table = QueryCmdTable();
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    const BTL_HIT_ATTR* attr = record != nullptr ? table->GetHitAttr(*record) : nullptr;
    // A non-null `attr` implies a non-null record, which makes the dereference in the second test
    // valid.
    if (attr == nullptr || FindCmdSubRecord(*record) != nullptr) return false;
    // Flag bit 0 forces kind 3. Otherwise the low byte of the attribute's damageMultiplier is the
    // kind.
    if (out != nullptr) *out = (attr->flags & 0x01u) != 0 ? 3 : static_cast<uint8_t>(attr->damageMultiplier & 0xFF);
    return true;
}

// Returns value1 of the last charge entry whose time the command's charge has reached, or 0 when
// there is no live charged command or even the first entry lies ahead.
uint32_t GetCmdChargeValue(uint32_t cmdHandle) {
    CBattleManager* manager = GetBattleManager();
    const BTL_CMD_INFO* info = manager != nullptr ? manager->GetCmdInfo(cmdHandle) : nullptr;
    const GDSBattleCmd* table = QueryCmdTable();
    if (info == nullptr || info->subRecord == nullptr || table == nullptr) return 0;
    const BtlChargeInfo* entries = nullptr;
    const uint32_t count = GetBtlChargeRun(*table, *info->subRecord, &entries);
    const BtlCharaWork* owner = manager->GetChara(info->owner);
    const BtlCharaData* data = owner != nullptr ? QueryCharaData(*owner) : nullptr;
    const float rate = data != nullptr ? data->totals.generalRate : 1.0f;
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries 0 and 1 keep their table times; the owner's rate scales those from entry 2 on.
        // With times 0, 1 and 3 and a rate of 0.5 the thresholds are 0, 1 and 1.5, so a charge of
        // 1.2 stops at entry 1. CalcCmdChargeLevel applies the same scaling, and the two must stay
        // in step.
        const float time = i > 1 ? entries[i].value2 * rate : entries[i].value2;
        // Stops at the first entry not yet reached, so the entries must be in rising order of
        // time.
        if (time > info->chargeTime) break;
        value = static_cast<uint32_t>(entries[i].value1);
    }
    return value;
}

bool CheckTransMode(uint32_t charaHandle) {
    using varo::operator""_h;
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* chara = manager != nullptr ? manager->GetChara(charaHandle) : nullptr;
    // A dead character gets no data here, so the answer is false even if a trance entry is still
    // in its record.
    const BtlCharaData* data = chara != nullptr && chara->dead == 0 ? QueryCharaData(*chara) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const BTL_ADD_STATUS_CHARA* record = data != nullptr && statuses != nullptr ? statuses->GetChara(data->addStatusSlot) : nullptr;
    if (record == nullptr) return false;
    for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        // An entry that is already ending no longer counts, even though it still holds its slot.
        if (entry.handle != 0 && entry.ending == 0 && entry.addStatusId == "status_trance"_h) return true;
    }
    return false;
}

// Any name other than this one gives null, so the result needs a check before it is called.
BtlComboConditionFn FindComboCondition(uint32_t nameHash) {
    using varo::operator""_h;
    return nameHash == "CheckTransMode"_h ? &CheckTransMode : nullptr;
}

// Returns the command to run in place of `cmdId`, or 0 when no row applies. A row that applies but
// names no result returns `cmdId` itself, so a caller can tell "matched, keep the command" from
// "no match".
uint32_t FindCmdOverride(uint32_t ownerHandle, uint32_t cmdId, uint32_t actionState) {
    using varo::operator""_h;
    const GDSBattleCmd* table = QueryCmdTable();
    if (table == nullptr || cmdId == 0) return 0;
    // The order of this array is the priority: rows under "all" are tried before the command's
    // own, and the first row accepted ends the search.
    const BtlComboRecord* keys[2] = {table->FindCombo("all"_h), table->FindCombo(cmdId)};
    // The hooks get the address of this copy. It is declared outside both loops, so every hook of
    // one search is handed the same variable.
    uint32_t owner = ownerHandle;
    for (const BtlComboRecord* rows : keys) {
        for (uint32_t i = 0; rows != nullptr && rows->infos != nullptr && i < rows->infoCount; ++i) {
            const BtlComboInfo& row = rows->infos[i];
            if (static_cast<uint32_t>(row.matchValue) != actionState) continue;
            if (row.hook != nullptr) {
                const BTL_CMD_OVERRIDE_CALL call{cmdId, row.params,
                                                 std::min<uint32_t>(row.paramCount, kBtlComboHookParamSlots)};
                // A hook that returns 0 rejects only its own row, and the search goes on with the
                // next. A row without a hook applies on the state match alone.
                if (row.hook(GetBattleManager(), &owner, &call) == 0) continue;
            }
            return row.resultId != 0 ? static_cast<uint32_t>(row.resultId) : cmdId;
        }
    }
    return 0;
}

// An override needs a last command that is still live, a built model and an action controller
// whose current part is a battle action. Failing one of these gives 0, the same answer as when no
// row matches.
uint32_t ResolveCmdOverride(const BtlCharaWork& chara, const MapObject* object, uint32_t cmdId) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || chara.lastCmd == 0 || manager->GetCmdInfo(chara.lastCmd) == nullptr) return 0;
    if (object == nullptr || !object->HasModel()) return 0;
    const CCharaAction* action = FindCharaAction(GetModelObject(object->model));
    if (action == nullptr || action->GetCurrentPart().category != kActCategoryBattle) return 0;
    // The inUse field is passed as the owner handle, so it carries a handle value and not just a
    // yes or no.
    return FindCmdOverride(chara.inUse, cmdId, action->GetCurrentPart().actionId);
}

// Judges the whole AI command set by its first command; the other ids in the set are not looked
// at.
bool IsAiCmdFlagged(uint32_t aiCmdId) {
    const GDSBattleAI* ai = aiCmdId != 0 ? LoadedGameTable<GDSBattleAI>(GameDataSlot::BattleAI) : nullptr;
    const BattleAiCmdSet* set = ai != nullptr ? ai->FindAiCmdSet(aiCmdId) : nullptr;
    if (set == nullptr || set->cmdIds == nullptr || set->cmdIdCount == 0) return false;
    const BtlCmdRecord* record = QueryCmdRecord(set->cmdIds[0].id);
    const BTL_HIT_ATTR* attr = record != nullptr ? QueryCmdTable()->GetHitAttr(*record) : nullptr;
    return attr != nullptr && (attr->flags & 0x4000u) != 0;
}

uint8_t GetItemSortClass(uint32_t inventoryHandle, uint32_t first) {
    const ItemHandle handle{inventoryHandle};
    const VS_INVINFO_BASE_P* entry = GetInventoryRecordOfHandle(handle);
    if (entry == nullptr) return 1;
    uint32_t itemId = entry->item_id_crc;
    // With `first` at 0 the class comes from the equipment record's uniqItemId instead of the
    // inventory entry's own item id. A handle without an equipment record then ends in class 1.
    if (first == 0) {
        const VS_INVINFO_EQUIPMENT_P* equipment = GetEquipmentRecordOfHandle(handle);
        itemId = equipment != nullptr ? equipment->status.uniqItemId : 0u;
    }
    const ItemHeader* item = itemId != 0 ? GetItemRecord(itemId) : nullptr;
    if (item == nullptr || item->category < 60 || item->category > 65) return 1;
    // Categories 60 to 65 map to classes 2 to 7 (60 - 58 = 2). Class 1 is left for everything
    // else, missing items included.
    return static_cast<uint8_t>(item->category - 58);
}

void SetFieldEntryByte(uint32_t handle, uint8_t value) {
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetBodyCollisions().SetEnabled(handle, value);
}

// Finds the point of a hit shape that faces `eye`, with a radius for the shape. An unknown kind
// returns false and leaves both outputs untouched; either output may be null.
bool GetHitShapePointToward(const varo::TVector3& eye, varo::TVector3* point, float* radius,
                            const varo::TMatrix34& frame, uint32_t kind, const varo::TVector3& scale, float yaw,
                            const varo::TVector3& offset) {
    using namespace varo;
    TVector3 centre = GetMatrixTranslation(frame);
    float r = 0.0f;
    TVector3 at = centre;
    if (kind == kHitShapeSphere || kind == kHitShapeSphereOffset) {
        // Only this kind applies `offset`. It is added as it stands, without being turned by the
        // frame, and the plain sphere and the box ignore it.
        if (kind == kHitShapeSphereOffset) centre = at = AddVec3(centre, offset);
        r = GetMatrixAxisLength(frame, 0) * scale.x;
        const TVector3 toward = NormalizeVec3(SubVec3(eye, centre));  // zero when the eye is on it
        // The point lies on the sphere's surface: centre (0, 0, 0), radius 2 and an eye at (10, 0,
        // 0) give (2, 0, 0). With the eye on the centre the direction is zero and the point stays
        // at the centre.
        at = AddVec3(centre, ScaleVec3(toward, r));
    } else if (kind == kHitShapeBox) {
        // The box's frame: its axes scaled, then turned by the yaw about the vertical.
        TMatrix34 axes = frame;
        const float s[3] = {scale.x, scale.y, scale.z};
        for (int row = 0; row < 3; ++row) {
            // Scales the columns, which are the frame's axes, so each axis takes its own scale
            // before the yaw turns the result.
            for (int col = 0; col < 3; ++col) axes.m[row][col] *= s[col];
        }
        TMatrix34 box;
        MulMatrix33(box, MakeRotationYMatrix34(yaw), axes);
        TMatrix34 inverse;
        InverseMatrix33(inverse, box);
        // The eye's direction is made unit length in the box's own space and then taken back
        // through the box matrix. The point therefore lies on the ellipsoid that the box's axes
        // span, not on a flat face. With axes of length 1, 2 and 3 and no turn, an eye straight
        // along y gives (0, 2, 0) from the centre.
        const TVector3 local = NormalizeVec3(RotateVectorByMatrix(inverse, SubVec3(eye, centre)));
        at = AddVec3(centre, RotateVectorByMatrix(box, local));
        // A box reports the scaled length of its third axis as the radius, where the spheres use
        // the first axis.
        r = GetMatrixAxisLength(frame, 2) * scale.z;
    } else {
        return false;
    }
    if (point != nullptr) *point = at;
    if (radius != nullptr) *radius = r;
    return true;
}

bool GetHitShapePoint(varo::TVector3* point, float* radius, const varo::TMatrix34& frame, uint32_t kind,
                      const varo::TVector3& scale, float yaw, const varo::TVector3& offset) {
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return false;
    return GetHitShapePointToward(camera->GetEye(), point, radius, frame, kind, scale, yaw, offset);
}

void SetAlwaysEffBit(varo::CObject* model, int32_t bit) {
    // A negative bit means there is nothing to set. It has to be refused before the cast to
    // unsigned in the call below.
    CChrAlwaysEffComponent* effects = model != nullptr && bit >= 0 ? FindChrAlwaysEffComponent(model) : nullptr;
    if (effects != nullptr) effects->SetFlagBit(static_cast<uint32_t>(bit));
}

const BTL_PAIR_ENTRY* FindPairEntry(const BTL_PAIR_ENTRY (&table)[16], uint32_t a, uint32_t b) {
    for (const BTL_PAIR_ENTRY& entry : table) {
        // The order of the pair matters, and only the low 16 bits of each argument are compared,
        // so 0x00010005 matches an entry that holds 5.
        if (entry.a == (a & 0xFFFFu) && entry.b == (b & 0xFFFFu)) return &entry;
    }
    return nullptr;
}

// Walks the record's conditions in order and returns value2 of the first that holds. The result is
// 0 when none holds, so a condition whose value2 is 0 looks the same as no match.
uint32_t FindCmdExpansionValue(uint32_t key, uint8_t bit, uint32_t cmdHandle) {
    const GDSBattleCmdExpansion* table = LoadedGameTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
    const InputCondRecord* record = table != nullptr ? table->FindInputCond(key) : nullptr;
    if (record == nullptr) return 0;
    for (uint32_t i = 0; i < record->condCount; ++i) {
        const InputCondCondRecord* row = table->m_inputCondConds.At(int32_t{record->firstCond} + static_cast<int32_t>(i));
        if (row == nullptr) break;  // the run leaves the list
        bool holds = false;
        if (row->value1 == 1) {
            const uint32_t c = static_cast<uint32_t>(row->params[0].i);
            // An equality test, not a mask test: parameter 3 holds for a `bit` of 8 but not for
            // 12. The `& 31` keeps the shift within the width of the type.
            holds = (1u << (c & 31u)) == bit;
        } else if (row->value1 == 2) {
            CBattleManager* manager = GetBattleManager();
            const BTL_CMD_INFO* cmd = manager != nullptr ? manager->GetCmdInfo(cmdHandle) : nullptr;
            const BTL_CMD_OBJ* first = cmd != nullptr && cmd->objects[0] != 0 ? GetCmdObj(*manager, cmd->objects[0]) : nullptr;
            // Holds once the first object the command made has begun to end. A stale command
            // handle or an empty first object slot counts as not holding.
            holds = first != nullptr && first->ending != 0;
        }
        if (holds) return static_cast<uint32_t>(row->value2);
    }
    return 0;
}

// Reads the attack kind from the command's own hit block, not from the table, so it reflects the
// record the command was set up with. Kinds 2 and 4 are the ones IsShotOrAreaCmd tests. Charged
// commands give false whatever their kind.
bool IsCmdCostApplied(const BTL_CMD_INFO* info) {
    if (info == nullptr || info->hitParam.cmd == nullptr || info->subRecord != nullptr) return false;
    const uint8_t kind = info->hitParam.kinds.attackKind;
    return kind == 2 || kind == 4 || info->noCost != 0;
}

float GetBtlCmdDeathDelay(uint32_t cmdId) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    return record != nullptr ? record->deathDelay : 0.0f;
}

// Describes a command by its first status effect entry and its hit attribute. The answer is built
// in a local and copied at the end, so a false return leaves `out` unchanged.
bool LookupBtlCmdData(uint32_t cmdId, BTL_CMD_DATA_LOOKUP& out) {
    const GDSBattleCmd* table = QueryCmdTable();
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    const BtlCmdSteffRecord* first = record != nullptr ? table->GetSteff(*record, 0) : nullptr;
    if (first == nullptr) return false;
    BTL_CMD_DATA_LOOKUP found;
    BTL_HIT_CMD_KINDS kinds;
    ReadBtlCmdKinds(*record, kinds);
    found.attackKind = kinds.attackKind;
    if (const BTL_HIT_ATTR* attr = table->GetHitAttr(*record)) {
        found.element = attr->element;
        found.elementSub = attr->elementSub;
    }
    found.effectId = first->steffId;
    // The effect id decides how the parameters are read. Ids 1000 and 1022 give parameter 0 both
    // as an integer and as a float, plus parameter 1; for ids not listed the parameter fields keep
    // their defaults.
    switch (first->steffId) {
    case 1000:
    case 1022:
        found.firstInt = ReadSteffParamInt(*first, 0);
        found.firstFloat = ReadSteffParamFloat(*first, 0);
        found.second = ReadSteffParamInt(*first, 1);
        break;
    case 1002: found.firstInt = ReadSteffParamInt(*first, 0); break;
    case 1003: found.firstFloat = ReadSteffParamFloat(*first, 0); break;
    default: break;
    }
    out = found;
    return true;
}

// Drops the fraction, so 12.9 counts as 12. The test for a positive value comes before the cast
// because converting a negative float to unsigned is undefined.
uint32_t GetBtlCharaMp(const BtlCharaWork& chara) {
    const BtlCharaData* data = QueryCharaData(chara);
    return data != nullptr && data->curMp > 0.0f ? static_cast<uint32_t>(data->curMp) : 0u;
}

// Picks the command a skill turns into for this character: a learnt content skill first, then the
// highest level variant whose requirements are met, else `cmdId` itself. `requirements` and
// `level` are written only when a variant is accepted, so callers must initialise them.
uint32_t ResolveSkillCmdByLevel(const BtlCharaWork& chara, uint32_t cmdId, uint32_t (*requirements)[6],
                                uint8_t* level) {
    if (cmdId == 0) return 0;
    const GDSBattleCmd* table = QueryCmdTable();
    // A learnt content skill of the command replaces it outright, when its command exists.
    if (const DodivLearnCfgRecord* skill = table != nullptr ? GetContentSkillOfCmd(chara.charaHandle, cmdId, true) : nullptr) {
        const uint32_t replacement = GetContentSkillReplacementCmd(*skill);
        if (replacement != 0 && table->FindBattleCmdRecord(replacement) != nullptr) return replacement;
    }
    const BtlCmdLevelRecord* list = table != nullptr ? table->FindCmdLevelList(cmdId) : nullptr;
    const BtlCharaData* data = QueryCharaData(chara);
    if (list == nullptr || data == nullptr) return cmdId;
    const bool waived = IsBtlCharaMainWeaponCharged(*data);
    const bool withBonus = GetBattleGlobalParam().isExecCmdNotLoop;
    const uint32_t count = std::min<uint32_t>(list->variantCount, kBtlSkillVariantMax);
    // Runs from the last variant down to the first, so the highest level that passes wins. The
    // decrement inside the condition lets the unsigned index stop at 0 without wrapping.
    for (uint32_t v = count; v-- > 0;) {
        const BtlSkillVariant& variant = list->variants[v];
        // A flag of 0 means the variant needs no unlocking.
        if (variant.unlockFlag != 0 && !GetGlobalBitFlag(&variant.unlockFlag)) continue;
        uint32_t needed[6] = {};
        bool accepted = true;
        const uint32_t reqCount = std::min<uint32_t>(variant.requirementCount, kBtlSkillCategoryCount);
        for (uint32_t r = 0; r < reqCount && accepted; ++r) {
            const uint32_t c = variant.requirements[r].category;
            // A requirement with an unknown category is passed over and does not block the
            // variant. The test also keeps the index inside the six-entry arrays.
            if (c >= kBtlSkillCategoryCount) continue;
            const uint8_t have = static_cast<uint8_t>(chara.skillPoints[c] + (withBonus ? chara.skillBonus[c] : 0));
            // An unlocked category needs a single point in place of the listed number.
            const uint32_t n = chara.skillUnlock[c] != 0 ? 1u : variant.requirements[r].points;
            int64_t d = int64_t{have} - data->totals.sixWay[c];
            // A difference of exactly 0 counts as 1. With 5 points and a sixWay of 2 the value is
            // 3, so a need of 3 passes and 4 fails; with 2 and 2 it becomes 1, enough for a need
            // of 1. A negative difference stays negative and fails.
            if (d == 0) d = 1;
            needed[c] = n;
            // A charged main weapon waives the test, but the need has already been noted above, so
            // the caller still gets the variant's requirements.
            if (!waived && int64_t{n} > d) accepted = false;
        }
        if (!accepted) continue;
        if (requirements != nullptr) std::copy(needed, needed + 6, *requirements);
        if (level != nullptr) *level = static_cast<uint8_t>(v + 1);
        return static_cast<uint32_t>(variant.cmdId);
    }
    return cmdId;
}

// Chooses one of the character's command words from the selector bits. kCharaCmdSelD is tested
// first, then C, then B, so extra bits do not combine but fall to the earlier one. G picks the
// alternate word for C and for the default case, and has no effect once D or B has decided.
uint32_t GetCharaCmdId(const BtlCharaWork& chara, uint32_t selector) {
    using varo::operator""_h;
    enum : uint32_t { kA = 0, kB = 1, kC = 3, kD = 4, kE = 5, kF = 6, kG = 8, kH = 9 };
    const BtlCharaData* data = QueryCharaData(chara);
    // A tuning byte of 0 takes the word away; unset (-1) keeps it.
    const auto tuned = [&](uint32_t word, uint32_t byte) {
        // Only a byte of exactly 0 suppresses the word, and a character without data keeps it. The
        // tuning applies to the three words under kCharaCmdSelD alone.
        return data != nullptr && data->aiTuning.bytes[byte] == 0 ? 0u : chara.cmdWords[word];
    };
    if ((selector & kCharaCmdSelD) != 0) {
        if ((selector & kCharaCmdSelC) != 0) return tuned(kE, 13);
        return (selector & kCharaCmdSelB) != 0 ? tuned(kF, 14) : tuned(kD, 11);
    }
    if ((selector & kCharaCmdSelC) != 0) return chara.cmdWords[(selector & kCharaCmdSelG) != 0 ? kH : kC];
    if ((selector & kCharaCmdSelB) != 0) {
        // This one character, while in this mode, gets a fixed command in place of its stored
        // word.
        if (chara.charaId == "para_cp00020"_h && chara.fpMode == "ALWAYS_WEAPON_MODE"_h) return "cp00020_shot02"_h;
        return chara.cmdWords[kB];
    }
    return chara.cmdWords[(selector & kCharaCmdSelG) != 0 ? kG : kA];
}

// Gives 0 for a command without a charge record. For other commands postAttackEvent chooses
// between a level taken from the skill variants and one counted from the time charged.
uint16_t CalcCmdChargeLevel(const BtlCharaWork& chara, const BTL_CMD_INFO& info) {
    const GDSBattleCmd* table = QueryCmdTable();
    if (info.subRecord == nullptr || table == nullptr) return 0;
    const BtlChargeInfo* entries = nullptr;
    const uint32_t count = GetBtlChargeRun(*table, *info.subRecord, &entries);
    const BtlCharaData* data = QueryCharaData(chara);
    if (info.postAttackEvent != 0) {
        // A charged special: its level is the level of the first charge entry that resolves to a
        // skill variant, a level up when its owner starts a level up.
        const uint16_t base = chara.skillLevel != 0 || (data != nullptr && IsBtlCharaMainWeaponCharged(*data)) ? 1 : 0;
        for (uint32_t i = 0; i < count; ++i) {
            // Reset for each entry because ResolveSkillCmdByLevel leaves it alone when it returns
            // without choosing a variant.
            uint8_t level = 0;
            const uint32_t resolved = ResolveSkillCmdByLevel(chara, static_cast<uint32_t>(entries[i].value1), nullptr, &level);
            if (resolved != info.cmdId) return static_cast<uint16_t>(base + level);
        }
        return base;
    }
    const float rate = data != nullptr ? data->totals.generalRate : 1.0f;
    uint16_t level = 0;
    // Counting starts at entry 1, so entry 0 is level 0. With thresholds of 1 and 1.5 after it, a
    // charge of 1.2 gives level 1 and a charge of 2 gives level 2.
    for (uint32_t i = 1; i < count; ++i) {
        const float time = i > 1 ? entries[i].value2 * rate : entries[i].value2;
        if (time > info.chargeTime) break;
        ++level;
    }
    return level;
}

// The cost depends on the owner in three ways: a passive can waive it, cost type 2 is adjusted by
// the owner's totals and capped at maximum MP, and cost type 1 is capped at current MP. Without an
// owner or its data the plain table cost comes back.
uint32_t CalcCmdMpCost(const BtlHitParam& given, const BtlCharaWork* owner) {
    // A charged command costs what its first charge entry's command costs.
    const BtlHitParam* block = &given;
    BtlHitParam charged;
    const GDSBattleCmd* table = QueryCmdTable();
    const BtlChargeRecord* sub = given.cmd != nullptr && table != nullptr ? FindCmdSubRecord(*given.cmd) : nullptr;
    if (sub != nullptr) {
        const BtlChargeInfo* entries = nullptr;
        const uint32_t count = GetBtlChargeRun(*table, *sub, &entries);
        SetBtlHitParamCommand(charged, count != 0 ? static_cast<uint32_t>(entries[0].value1) : 0u);
        // `charged` is declared at function level so that this pointer stays valid for the rest of
        // the calculation.
        block = &charged;
    }
    if (block->attr == nullptr) return 0;
    int64_t cost = block->attr->mpCost;
    const BtlCharaData* data = owner != nullptr ? QueryCharaData(*owner) : nullptr;
    if (data == nullptr) return static_cast<uint32_t>(cost);
    // Comes before the cost types, so this passive makes every kind of command free.
    if (data->statusPassiveOn != 0) return 0;
    if (block->attr->costType == 2) {
        // A command that is free in the table stays free. Without this the floor below would raise
        // its 0 to one point's worth.
        if (cost == 0) return 0;
        const int64_t perPoint = GetBattleGlobalParam().unisonGuagePerPoint;
        const uint8_t kind = block->kinds.gaugeKind;
        if (kind >= 2 && kind <= 7) cost += perPoint * data->totals.kind4[0];
        if (kind == 8) cost += perPoint * data->totals.kind4[1];
        // Reductions stop at the price of one point unless they are very large. With 100 per point
        // and a base of 300, a total of -2 gives 100; -3 gives 0, which is raised to 100; -60
        // gives -5700, which is below -5000 and becomes free.
        if (cost < -5000) {
            cost = 0;
        } else if (cost <= 0) {
            cost = perPoint;
        }
        // The cap is maximum MP, not what is left, so this cost can still be more than the owner
        // has at the moment.
        const int64_t maxMp = GetBtlCharaMaxMp(*owner);
        return static_cast<uint32_t>(cost < maxMp ? cost : maxMp);
    }
    if (block->attr->costType == 1) {
        const int64_t mp = GetBtlCharaMp(*owner);
        // Capped at the MP left, so a cost of 50 with 30 remaining comes out as 30 and can be
        // paid.
        return static_cast<uint32_t>(cost < mp ? cost : mp);
    }
    return static_cast<uint32_t>(cost);
}

// ---- Camera shake and pad vibration.

bool StartCmdCameraShake(uint32_t cmdId, uint8_t side, bool conditionA, bool conditionB, const float* position,
                         bool strong) {
    const BtlCmdRecord* record = QueryCmdRecord(cmdId);
    if (record == nullptr) return false;
    const CmdShakeFacts facts = ReadCmdShakeFacts(*record);
    // The strong preset counts only for a strong call. A command that names just that one does not
    // shake on a normal call, though its vibration may still run.
    const bool shakes = facts.shakeId != 0 || (strong && facts.strongShakeId != 0);
    if (!shakes && facts.vibrationPreset == 0) return false;
    // A filter of 2 accepts both sides; otherwise the caller's side has to be equal to it.
    if (facts.sideFilter != side && facts.sideFilter != 2) return false;
    if ((facts.requiresA != 0 && !conditionA) || (facts.requiresB != 0 && !conditionB)) return false;
    if (shakes) {
        const bool useStrong = strong && facts.strongShakeId != 0;
        // Presets are 1-based in the data and 0-based in the event: a stored 3 is sent as 2.
        // Because `shakes` holds, the id chosen here is not 0.
        const int32_t preset = (useStrong ? facts.strongShakeId : facts.shakeId) - 1;
        // The strength value follows the preset that was chosen, so a strong call without a strong
        // preset uses the normal pair.
        const float value = useStrong ? facts.strongShakeValue : facts.shakeValue;
        uint64_t words[3] = {ShakeFloatWord(value), static_cast<uint64_t>(static_cast<int64_t>(preset)), 0};
        int32_t count = 2;
        float at[3] = {};
        if (facts.positional != 0 && position != nullptr) {
            at[0] = position[0];
            at[1] = position[1];
            at[2] = position[2];
            // The event gets a pointer to the local `at`, which is valid only inside this block.
            // The position is a third argument, and the count stays at 2 without one.
            words[count++] = varo::ParamValue::FromPointer(at);
        }
        using varo::operator""_h;
        varo::SendMainCameraEvent("CameraCtrlShake"_h, words, count);
    }
    // The range test guards the table index. A preset outside 1 to 5 adds no vibration, but the
    // function still returns true.
    if (facts.vibrationPreset >= 1 && facts.vibrationPreset <= 5) {
        const VibrationPreset& row = kVibrationPresets[facts.vibrationPreset];
        const float* v = strong ? row.strong : row.normal;
        // The request takes the row back to front, duration first: normal preset 1 is sent as
        // 0.12, 0.3, 0.35.
        GetPadVibrationRequests().Add({v[2], v[1], v[0], 0});
    }
    return true;
}

// ---- Tension points and binds a command's hits settle

namespace {
// Funya squads carry no tension rate of their own yet: every squad earns the plain points.
float CmdSquadTensionRate(int16_t squad) {
    (void)squad;
    return 1.0f;
}
constexpr uint32_t kHitAttrEndsBind = 0x10;
}  // namespace

void AddCmdTensionPoints(BTL_CMD_INFO& cmd) {
    if (cmd.tensionAdded != 0) return;
    // Set before the squad test, so a command outside squads 1 to 5 is marked too, and the many
    // hits of one command earn points at most once.
    cmd.tensionAdded = 1;
    if (cmd.funyaSquad < 1 || cmd.funyaSquad > 5) return;
    AddTensionPointsOfKind(cmd.ordered != 0 ? 0u : 1u, CmdSquadTensionRate(cmd.funyaSquad));
}

bool EndBindOnCmd(const BTL_CMD_INFO& cmd) {
    // The hit attribute record takes precedence; the flags kept in the hit block serve when there
    // is no record.
    const uint32_t flags = cmd.hitParam.attr != nullptr ? cmd.hitParam.attr->flags : cmd.hitParam.attrFlags;
    if ((flags & kHitAttrEndsBind) == 0) return false;
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* owner = manager != nullptr ? manager->GetChara(cmd.owner) : nullptr;
    CBtlCharaDataTable* charas = GetBtlCharaDataTable();
    const BtlCharaData* data = owner != nullptr && charas != nullptr ? charas->GetBtlCharaData(owner->dataHandle) : nullptr;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    BTL_ADD_STATUS_CHARA* record = data != nullptr && statuses != nullptr ? statuses->GetChara(data->addStatusSlot) : nullptr;
    if (record == nullptr) return false;
    bool ended = false;
    // Goes through the whole record without stopping at the first match, so every timed bind still
    // running on the owner is ended by one call.
    for (BTL_ADD_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle == 0 || entry.ending != 0 || entry.statusId != kBindStatusId) continue;
        if (statuses->GetTimers().Get(entry.timer) == nullptr) continue;  // an untimed status stays
        // The bind is ended through its timer; this function does not clear the status entry
        // itself.
        statuses->GetTimers().End(entry.timer, true);
        ended = true;
    }
    return ended;
}

}  // namespace vesk
