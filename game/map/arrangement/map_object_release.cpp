// The map's part of releasing the world's object tables (IMapObjectRelease,
// game/world/objects/map_object_manager.h).
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/map_effect_points.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
namespace map_object_release_detail {

class CMapObjectRelease final : public IMapObjectRelease {
public:
    void ReleaseMapParts(CMapObjectManager& manager, MapObjectTables& tables) const override {
        ReleaseMapEffectPointEffects(tables);
        ReleaseCollisionPointEffects(tables);
        ClearFunyaGimmickObjects(manager, tables);
        // The breakable props' entries in the battle collision list go with the map.
        for (HitableObjInfo& prop : tables.hitables.records) DropHitableCollision(prop);
    }
};

const CMapObjectRelease g_mapObjectRelease;
const SeamLink<IMapObjectRelease> g_mapObjectReleaseLink(g_mapObjectRelease);

}  // namespace map_object_release_detail
}  // namespace vesk
