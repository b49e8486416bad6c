// Action data for the army characters' players made in memory and registered under a data id, as
// if its file had loaded: one idle type (and the further named types), and the named sets, each with its start, loop and end
// motions and its loop time. The caller keeps `acts` until the battle's block has
// let go of it, then releases it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/army/army_battle_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/chara/easy_action.h"
#include "tools/cfgwriter/writer.h"

namespace vesk::test {

struct ArmyActionSet {
    std::string name;
    float loopTime = 0.2f;
    std::string start = "s";
    std::string loop = "l";
    std::string end = "e";
};

inline bool InstallArmyActionData(CArmyBattleData& data, uint32_t dataId, const std::vector<ArmyActionSet>& sets,
                                  RES_EA_ACT_DATA& acts, const std::vector<std::string>& types = {}) {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_NUM").Int(static_cast<int32_t>(1 + types.size()));
    w.Entry("ACT_TYPE_BEGIN").Str("idle");
    w.Entry("ACT_TYPE").Int(0).Str("idle0");
    w.Entry("ACT_TYPE_END");
    for (const std::string& type : types) {
        w.Entry("ACT_TYPE_BEGIN").Str(type.c_str());
        w.Entry("ACT_TYPE").Int(0).Str((type + "0").c_str());
        w.Entry("ACT_TYPE_END");
    }
    w.Entry("ACT_SET_BEGIN").Int(static_cast<int32_t>(sets.size()));
    for (const ArmyActionSet& set : sets) {
        w.Entry("ACT_SET")
            .Str(set.name.c_str())
            .Str(set.start.c_str())
            .Str(set.loop.c_str())
            .Str(set.end.c_str())
            .Float(set.loopTime);
    }
    const std::vector<uint8_t> image = w.Build();
    if (!ReadEasyActionData(&acts, image.data(), static_cast<uint32_t>(image.size()), 36)) return false;
    EaActRegistry& registry = data.charaActions.GetRegistry();
    EA_ACT_DATA* entry = registry.GetElement(registry.InsertKey(dataId));
    if (entry == nullptr) return false;
    entry->data = &acts;
    acts.AddRef();
    return true;
}

}  // namespace vesk::test
