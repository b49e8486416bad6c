// The characters' answer when a gimmick lets one go (IGimmickCharaRelease,
// game/map/gimmicks/map_gimmick_ref.h): its body collision back (with a collision reset of its record),
// its move control on, its non-animated movers off (the root rotation they drove on the
// character's IK given back).
#include "engine/object/object.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/chara_move_nanim.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace gimmick_chara_release_detail {

class CGimmickCharaRelease final : public IGimmickCharaRelease {
public:
    void RestoreBody(MapObject& record, varo::CObject* object, uint32_t fieldFilter) const override {
        if (CCharaCollision* body = FindCharaCollision(object)) {
            body->SetEnable(true);
            if (body->GetMaskWord() != fieldFilter) {
                body->SetCharaControllerFilter(fieldFilter);
                body->RequestWarpToOwner();
            }
            RequestMapObjectCollisionReset(record);
        }
    }
    void EnableMoveControl(MapObject& record) const override {
        if (record.components.moveCtrl != nullptr) record.components.moveCtrl->SetEnable(true);
    }
    void StopMovers(varo::CObject* object) const override {
        for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
            if (auto* mover = dynamic_cast<CCharaMoveNAnimComp*>(link)) mover->Finish();
        }
    }
};

const CGimmickCharaRelease g_gimmickCharaRelease;
const SeamLink<IGimmickCharaRelease> g_gimmickCharaReleaseLink(g_gimmickCharaRelease);

}  // namespace gimmick_chara_release_detail
}  // namespace vesk
