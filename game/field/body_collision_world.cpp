// The field's map objects and model collision sets as the body collision objects see them.
#include "game/field/body_collision_world.h"

#include "engine/object/object.h"
#include "game/collision/col_collection.h"
#include "game/model/model_controller.h"
#include "game/world/body_collision.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace body_collision_world_detail {

// Both lookups of FieldBodyColMapObjects come through here, so a missing world, handle 0, a table
// not yet created and an unknown handle all give them the same null.
MapObject* FieldBodyColObject(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || handle == 0 || !world->GetMapObjects().IsCreated()) return nullptr;
    return world->GetMapObjects().FindMapObjectByHandle(handle);
}

// The record's model object while its model is built, else null.
varo::CObject* FieldBodyColModelObject(const MapObject& object) {
    return object.loadState == kMapObjectLoadReady ? GetModelObject(object.model) : nullptr;
}

class FieldBodyColMapObjects final : public IBodyColMapObjects {
public:
    // Active: the record's model object is enabled, not on its way out, and so up its chain.
    bool FindMapObject(uint32_t id, BODY_COL_MAP_OBJECT* out) override {
        // An unknown id returns false and leaves `out` unwritten, so the caller may read it only
        // after true.
        const MapObject* object = FieldBodyColObject(id);
        if (object == nullptr) return false;
        const varo::CObject* model = FieldBodyColModelObject(*object);
        // A record whose model is not built yet is still found: the call returns true with the
        // record's position, and only `active` is false.
        out->active = model != nullptr && model->HasFlag(varo::kObjectEnabled) &&
                      !model->HasFlag(varo::kObjectPendingDelete) && model->IsActiveInHierarchy();
        out->position = object->position;
        return true;
    }
    // The record and its model hold separate positions, so both are written. While the model is
    // not ready only the record moves, and FindMapObject already reports the new position.
    void SetMapObjectPosition(uint32_t id, const varo::TVector3& position) override {
        MapObject* object = FieldBodyColObject(id);
        if (object == nullptr) return;
        object->position = position;
        if (varo::CObject* model = FieldBodyColModelObject(*object)) model->SetLocalPos(position);
    }
};

class FieldBodyColModelShapes final : public IBodyColModelShapes {
public:
    uint32_t GetShapeCount(const void* model) override {
        const CColCollection* set = Collection(model);
        // The count is capped at kColPartMax, the same bound GetWorldShape tests, so an index
        // below this count passes its range check.
        return set != nullptr ? (set->m_ColPartNum < kColPartMax ? set->m_ColPartNum : kColPartMax) : 0;
    }
    bool GetWorldShape(const void* model, uint32_t index, BODY_COL_MODEL_SHAPE* out) override {
        CColCollection* set = Collection(model);
        if (set == nullptr || index >= set->m_ColPartNum || index >= kColPartMax) return false;
        const COL_PART_INFO& part = set->m_ColPartInfo[index];
        COL_PART_WORLD& world = set->m_partWorld[index];
        // The first request for a part while `computed` is 0 places it; later ones reuse the
        // stored result until the flag is cleared again.
        if (world.computed == 0) {
            // The old placement has to be saved before UpdateColShapeWorld gets the record, or
            // `previous` would no longer hold the earlier transform.
            world.previous = world.world;
            varo::TVector3 end;
            UpdateColShapeWorld(&world, &end, part);
            world.endPoint = varo::TVector4(end.x, end.y, end.z, 1.0f);
            world.computed = 1;
        }
        out->transform = world.world;
        out->endPoint = varo::TVector3(world.endPoint.x, world.endPoint.y, world.endPoint.z);
        out->type = part.shapeType;
        for (uint32_t i = 0; i < 4; ++i) out->params[i] = part.params[i];
        return true;
    }

private:
    // The model pointers handed to the table are the models' engine objects.
    static CColCollection* Collection(const void* model) {
        // A cast from void* does no pointer adjustment, so `model` must have been a varo::CObject*
        // when it was turned into void*; a pointer to another base or to a member would be
        // misread.
        return model != nullptr ? FindColCollection(static_cast<varo::CObject*>(const_cast<void*>(model))) : nullptr;
    }
};

FieldBodyColMapObjects g_fieldBodyColMapObjects;
FieldBodyColModelShapes g_fieldBodyColModelShapes;

}  // namespace body_collision_world_detail

IBodyColMapObjects& GetFieldBodyColMapObjects() { return body_collision_world_detail::g_fieldBodyColMapObjects; }
IBodyColModelShapes& GetFieldBodyColModelShapes() { return body_collision_world_detail::g_fieldBodyColModelShapes; }

// Only the addresses are handed over. Both objects are namespace-scope variables, so the pointers
// stay good until the program's static objects are destroyed.
void InstallFieldBodyColServices() {
    SetBodyColMapObjects(&GetFieldBodyColMapObjects());
    SetBodyColModelShapes(&GetFieldBodyColModelShapes());
}

}  // namespace vesk
