// The field's behaviour world answers the funya's object-world seam: a squad leader's record is
// an entity of the world, its parts the world's own.
#include "game/field/behavior/behavior_world.h"
#include "game/funya/funya_object_world.h"
#include "game/system/seam.h"

namespace vesk {
namespace funya_object_world_detail {

class CFunyaObjectWorld final : public IFunyaObjectWorld {
public:
    uint32_t AddObject(uint32_t key) const override {
        CBehaviorWorld* world = GetBehaviorWorld();
        return world != nullptr && world->IsCreated() ? world->AddWorldObject(key) : 0;
    }
    void ReleaseObject(uint32_t handle) const override {
        CBehaviorWorld* world = GetBehaviorWorld();
        if (world != nullptr && handle != 0 && world->FindEntity(handle) != nullptr) world->DestroyEntity(handle);
    }
    void* GetOrAddPart(uint32_t handle, uint32_t type) const override {
        CBehaviorWorld* world = GetBehaviorWorld();
        return world != nullptr && handle != 0 ? world->GetOrAddObjectPart(world->FindEntity(handle), type) : nullptr;
    }
    void* FindPart(uint32_t handle, uint32_t type) const override {
        const CBehaviorWorld* world = GetBehaviorWorld();
        return world != nullptr && handle != 0 ? world->FindPart(handle, type) : nullptr;
    }
};

const CFunyaObjectWorld g_funyaObjectWorld;
const SeamLink<IFunyaObjectWorld> g_funyaObjectWorldLink(g_funyaObjectWorld);

}  // namespace funya_object_world_detail
}  // namespace vesk
