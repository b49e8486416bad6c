// The parts hit check table: sorted by the compiler, bisected by hash. Each check takes the
// battle character slot it is asked about; a missing character, map object, controller or record,
// and fewer arguments than a check reads, answer false.
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/parts_hit_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/chara/action/chara_act_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace {

// Answers yes-or-no conditions about one battle character, each selected by the CRC-32 of its
// name. FindPartHitCheck turns a hash into a function pointer; the caller then invokes it with the
// character and a positional argument array. The check casts the untyped pointer back, reads its
// arguments through the two helpers and compares them with current battle state. That pointer has
// to be a BtlCharaWork or null, since the cast cannot verify the type.
const BtlCharaWork* HitCheckChara(const void* battleChara) {
    return static_cast<const BtlCharaWork*>(battleChara);
}

// An absent argument reads as 0.
int32_t HitCheckInt(const varo::ParamValue* params, uint32_t count, uint32_t index) {
    // A null array reads as 0 even with a nonzero count; with a count of 1, index 1 also gives 0
    // instead of reading past the end.
    return params != nullptr && index < count ? params[index].GetInt() : 0;
}

float HitCheckFloat(const varo::ParamValue* params, uint32_t count, uint32_t index) {
    return params != nullptr && index < count ? params[index].GetFloat() : 0.0f;
}

bool PartHitCheckHitFpMode(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    if (chara == nullptr || count < 1) return false;
    const MapObject* object = GetBtlCharaMapObject(*chara);
    const CCharaActParam* param = object != nullptr ? FindMapObjectActParam(*object) : nullptr;
    if (param == nullptr) return false;
    // An omitted second argument means "must match" here, so the count is tested before the helper
    // could turn the absence into 0. Arguments (2) and (2, 1) pass in mode 2; (2, 0) passes in
    // every other mode.
    const bool expected = count < 2 || HitCheckInt(params, count, 1) != 0;
    return (param->m_fpMode == static_cast<uint32_t>(HitCheckInt(params, count, 0))) == expected;
}

bool PartHitCheckHPUnder(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    if (chara == nullptr || count < 1 || GetBtlCharaDataOf(*chara) == nullptr) return false;
    // The argument is a percentage, scaled to compare with the HP rate: 50 becomes 0.5, so a rate
    // of 0.4 passes. The comparison is strict, which leaves equality to PartHitCheckHPOver.
    return GetBtlCharaHpRate(*chara) < HitCheckFloat(params, count, 0) * 0.01f;
}

bool PartHitCheckHPOver(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    if (chara == nullptr || count < 1 || GetBtlCharaDataOf(*chara) == nullptr) return false;
    return GetBtlCharaHpRate(*chara) >= HitCheckFloat(params, count, 0) * 0.01f;
}

bool PartHitCheckEnableParts(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    CBattleManager* manager = GetBattleManager();
    if (chara == nullptr || manager == nullptr || count < 1) return false;
    // The character's inUse value is the lookup key here, not just an occupied flag.
    const CBattleCharaPartData* part =
        manager->FindCharaPartData(chara->inUse, static_cast<uint32_t>(HitCheckInt(params, count, 0)));
    if (part == nullptr) return false;
    // Only exactly 1 asks for an enabled part; any other value, or no second argument, asks for a
    // disabled one.
    return HitCheckInt(params, count, 1) == 1 ? part->disabled == 0 : part->disabled != 0;
}

bool PartHitCheckIsAddStatusId(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (chara == nullptr || statuses == nullptr || count < 1) return false;
    const uint32_t handle = GetAddStatusHandle(*chara);
    // Without a status handle the answer is false even when the arguments ask for the status to be
    // absent.
    if (handle == 0) return false;
    const bool held = statuses->HasStatusEntry(handle, static_cast<uint32_t>(HitCheckInt(params, count, 0)));
    // The second argument is the wanted state: nonzero passes while the status is held, zero or
    // omitted passes while it is not.
    return held == (HitCheckInt(params, count, 1) != 0);
}

bool PartHitCheckIsControlCharaLength(const void* battleChara, const varo::ParamValue* params, uint32_t count) {
    const BtlCharaWork* chara = HitCheckChara(battleChara);
    CBattleManager* manager = GetBattleManager();
    if (chara == nullptr || manager == nullptr || count < 2) return false;
    const BtlCharaWork* controlled = manager->FindCharaBySide(kBtlSideControlled);
    const MapObject* own = GetBtlCharaMapObject(*chara);
    const MapObject* other = controlled != nullptr ? GetBtlCharaMapObject(*controlled) : nullptr;
    if (own == nullptr || other == nullptr) return false;
    const float dx = own->position.x - other->position.x;
    const float dy = own->position.y - other->position.y;
    const float dz = own->position.z - other->position.z;
    // Height counts too: this is the full 3D distance, so offsets of 3, 0 and 4 give 5.
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float length = static_cast<float>(HitCheckInt(params, count, 0));
    // At distance 5 and length 5, a nonzero second argument passes and zero fails, so the two
    // modes never overlap.
    return HitCheckInt(params, count, 1) != 0 ? distance >= length : distance < length;
}

struct HitCheckRow {
    uint32_t hash;
    PartsHitCheckFn check;
};

consteval std::array<HitCheckRow, 6> SortedChecks() {
    std::array<HitCheckRow, 6> rows = {{
        {varo::ConstCrc32("CheckHitFpMode"), &PartHitCheckHitFpMode},
        {varo::ConstCrc32("CheckHPUnder"), &PartHitCheckHPUnder},
        {varo::ConstCrc32("CheckHPOver"), &PartHitCheckHPOver},
        {varo::ConstCrc32("CheckEnableParts"), &PartHitCheckEnableParts},
        {varo::ConstCrc32("CheckIsAddStatusId"), &PartHitCheckIsAddStatusId},
        {varo::ConstCrc32("CheckIsControlCharaLength"), &PartHitCheckIsControlCharaLength},
    }};
    // Ascending unsigned hash order is what the binary search in FindPartHitCheck relies on; both
    // comparisons must change together.
    std::sort(rows.begin(), rows.end(), [](const HitCheckRow& a, const HitCheckRow& b) { return a.hash < b.hash; });
    return rows;
}

constexpr std::array<HitCheckRow, 6> kChecks = SortedChecks();

}  // namespace

PartsHitCheckFn FindPartHitCheck(uint32_t nameHash) {
    const auto it = std::lower_bound(kChecks.begin(), kChecks.end(), nameHash,
                                     [](const HitCheckRow& row, uint32_t hash) { return row.hash < hash; });
    // lower_bound yields the first row whose hash is not smaller, which may be the end or a
    // different name, so both are ruled out before the pointer is returned.
    return it != kChecks.end() && it->hash == nameHash ? it->check : nullptr;
}

}  // namespace vesk
