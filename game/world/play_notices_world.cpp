// The field world's answers to the play data (IPlayNotices, game/save/play_notices.h), on the
// installed world.
#include "engine/foundation/math_types.h"
#include "game/save/play_notices.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
namespace play_notices_world_detail {

// Answers the play data's calls by fetching the field world afresh each time, so it holds no state
// of its own. Trigger commands and quest marks are dropped while no world is installed. The link
// at the end ties the one instance to the seam.
class CPlayNotices final : public IPlayNotices {
public:
    bool HasWorld() const override { return GetScnGameWorld() != nullptr; }

    uint32_t PushInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) const override {
        return PushWorldInfoMessage(kind, arg0, arg1);
    }

    void QueueTriggerCommand(uint8_t kind, uint32_t id, uint32_t argument) const override {
        // The prefix is needed: inside this method the plain name finds the member, which hides
        // the free function.
        if (CScnGameWorld* world = GetScnGameWorld()) vesk::QueueTriggerCommand(*world, kind, id, argument);
    }

    void FireQuestTrigger(const QuestDataRecord* quest, uint8_t kind, uint32_t id, uint32_t argument) const override {
        if (CScnGameWorld* world = GetScnGameWorld()) FindQuestTrigger(*world, quest, kind, id, argument);
    }

    void MarkQuestListChanged() const override {
        if (CScnGameWorld* world = GetScnGameWorld()) world->SetQuestListChanged(true);
    }

    bool GetControlledPlace(float (&out)[4]) const override {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* leader = world != nullptr ? FindControlledMember(*world) : nullptr;
        // On false, out keeps whatever the caller had in it.
        if (leader == nullptr) return false;
        out[0] = leader->position.x;
        out[1] = leader->position.y;
        out[2] = leader->position.z;
        out[3] = leader->GetYaw();
        return true;
    }

    void TradeObjectPlaces(uint32_t first, uint32_t second) const override {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return;
        MapObject* x = world->GetMapObjects().FindMapObjectByHandle(first);
        MapObject* y = world->GetMapObjects().FindMapObjectByHandle(second);
        // Both handles must find objects, and two different ones, or neither is touched.
        if (x == nullptr || y == nullptr || x == y) return;
        const varo::TVector3 position = x->position;
        const float yaw = x->GetYaw();
        // Only the pending placement is written, not the objects' own positions. With the first at
        // x 1 and the second at x 4, the first is asked to go to 4 and the second to 1.
        x->placedPosition = y->position;
        x->placedYaw = y->GetYaw();
        x->placed = 1;
        y->placedPosition = position;
        y->placedYaw = yaw;
        y->placed = 1;
    }
};

const CPlayNotices g_playNotices;
// Keep this below g_playNotices, which it refers to: objects in one file are built in the order of
// declaration.
const SeamLink<IPlayNotices> g_playNoticesLink(g_playNotices);

}  // namespace play_notices_world_detail
}  // namespace vesk
