// The field's part of the world's life (IFieldWorldSteps, game_world.h): the info queues' handlers,
// the visit's map and the leader's look-at.
#include "engine/foundation/math_types.h"
#include "game/chara/action/chara_act_param.h"
#include "game/field/map_data.h"
#include "game/field/hud/world_hud.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace field_world_steps_detail {

class CFieldWorldSteps final : public IFieldWorldSteps {
public:
    void InitInfoQueues(CScnGameWorld& world) const override { vesk::InitInfoQueues(world); }
    void ReleaseActiveFieldMap(CScnGameWorld& world) const override { vesk::ReleaseActiveFieldMap(world); }
    void ClearLeaderLookAt(MapObject& leader) const override {
        if (CCharaActParam* param = FindMapObjectActParam(leader))
            WriteCharaLookAt(*param, kCharaLookAtNone, 0, 0, varo::TVector3());
    }
};

const CFieldWorldSteps g_fieldWorldSteps;
const SeamLink<IFieldWorldSteps> g_fieldWorldStepsLink(g_fieldWorldSteps);

}  // namespace field_world_steps_detail
}  // namespace vesk
