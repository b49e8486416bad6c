// The field scene's held effect textures and shapes and the party's display switch (see
// field_scene_holds.h).
#include "game/scene/field/field_scene_holds.h"

#include "engine/file/class_path_resources.h"
#include "engine/foundation/bad_data.h"
#include "engine/model/model_requests.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/res_texture.h"
#include "game/data/data_groups.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/maps/map_caption_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/model/model_controller.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"

namespace vesk {

// Gives the number of shapes newly accepted, not the table's size: with five records of which two
// are refused by RegisterColShape, the result is 3. A null or unloaded table gives 0 and leaves
// the list untouched.
uint32_t RegisterFieldColShapes(const GDSMapColShapeTypeConfig* table) {
    if (table == nullptr || !table->IsLoaded()) return 0;
    ColShapeList& shapes = GetColShapeList();
    uint32_t added = 0;
    for (uint32_t i = 0; i < table->m_types.GetCount(); ++i) {
        const MapColShapeTypeRecord& record = table->m_types.Data()[i];
        if (RegisterColShape(shapes, record.nameHash, record.text)) ++added;
    }
    return added;
}

namespace field_scene_holds_detail {

// Only the two display bits change; the others in applyFlags stay. No earlier state is kept, so
// showing turns both on whatever they were before the hide.
void SetMapObjectDisplay(MapObject* object, bool shown) {
    constexpr uint32_t kBits = varo::kObjectEnable2 | varo::kObjectDisplay;
    if (object == nullptr) return;
    // The record's bits are what the character update applies each frame (it runs while the
    // field is hidden), so they are switched even when the model object exists already.
    object->applyFlags = shown ? (object->applyFlags | kBits) : (object->applyFlags & ~kBits);
    // Until loading is ready the model is left alone, and the record's bits alone carry the
    // switch.
    varo::CObject* model = object->loadState == kMapObjectLoadReady ? GetModelObject(object->model) : nullptr;
    if (model != nullptr) {
        model->SetFlag(varo::kObjectEnable2, shown);
        model->SetFlag(varo::kObjectDisplay, shown);
    }
}

}  // namespace field_scene_holds_detail

// A slot whose handle finds no map object passes null on, which the helper ignores, so a party
// with gaps needs no check here.
void SetFieldPartyDisplay(CScnGameWorld& world, bool shown) {
    for (uint32_t slot = 0; slot < CScnGameWorld::kPartySlotCount; ++slot)
        field_scene_holds_detail::SetMapObjectDisplay(
            world.GetMapObjects().FindMapObjectByHandle(world.GetPartyHandle(slot)), shown);
}

void SetFieldNpcDisplay(CScnGameWorld& world, bool shown) {
    CCharaNpcController* npcs = GetNpcController();
    if (npcs == nullptr) return;
    uint32_t count = 0;
    for (const CNpcData& npc : npcs->GetNpcs()) {
        // The count is compared before it is raised, so exactly the first kFieldNpcDisplaySlots
        // entries are switched: with a limit of 2, entries 0 and 1 pass and the third ends the
        // loop. Entries without a map object use up a place too, and later NPCs keep their display
        // state.
        if (count++ == kFieldNpcDisplaySlots) break;
        field_scene_holds_detail::SetMapObjectDisplay(
            world.GetMapObjects().FindMapObjectByHandle(npc.mapObjectHandle), shown);
    }
}

}  // namespace vesk
