// The army battle's gimmick area (see army_gimmicks.h).
#include "game/army/army_gimmicks.h"

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace {
// Keeps the gimmicks' shared action configuration in the area's own easy-action list:
// InitArmyGimmickArea makes the list, LoadArmyGimmickActConfig registers the configuration there,
// and its id then drives the loading query.
constexpr const char* kArmyGimmickActPath = "common/action/army/act_army_gimmic.cfg.bin";
}  // namespace

bool InitArmyGimmickArea(ArmyGimmickArea& area) {
    area.actConfigId = 0;
    area.running = 0;
    return area.actions.InitEaActDataList(kArmyGimmickAreaId, kArmyGimmickActCapacity, 0);
}

void ReleaseArmyGimmickArea(ArmyGimmickArea& area) {
    area.actions.ClearEaActDataList();
    area.actConfigId = 0;
    area.running = 0;
}

bool LoadArmyGimmickActConfig(ArmyGimmickArea& area) {
    if (area.actConfigId == 0) area.actConfigId = area.actions.RegisterEaActData("armyCommonGimmicAct"_h, kArmyGimmickActPath);
    return area.actConfigId != 0;
}

bool IsArmyGimmickActLoading(const ArmyGimmickArea& area) {
    const EA_ACT_DATA* entry = area.actions.FindEaActData(area.actConfigId);
    // An entry without data, or whose data nobody references, counts as not loading, so a caller
    // waiting on this is not held up.
    return entry != nullptr && entry->data != nullptr && entry->data->GetRefCount() != 0 && entry->data->IsLoadPending();
}

}  // namespace vesk
