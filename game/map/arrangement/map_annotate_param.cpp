// The map annotation root: its property table, creation, events, enable logic, lights,
// instances, light probes and release.
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrange_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/physics/map_mesh_collider.h"
#include "engine/physics/navi_mesh.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/data/maps/map_placement_config.h"
#include "game/light/sky_sphere.h"
#include "game/map/map_actor_controller.h"
#include "game/map/map_controller.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

using varo::operator""_h;

namespace annotate_detail {

// Carries one placed map model through its life as a property on an object: OnMessage passes
// messages on, HandleEvent picks the handler by hash, and the handlers act on the model object,
// its instances, light slot, effect slots and light probes. Event arguments come as untyped
// pointers that ArgAt reads with a range check but no type check, so the requested type must match
// what the sender stored. CreateRoot supplies the model handle and ids the others rely on, and
// several handlers wait for m_ready or m_complete. Detach gives back registrations and references;
// the destructor frees an owned layout and config. The last part registers the class and links
// light probes to SetShMesh.
template <class T>
const T* ArgAt(void** args, uint32_t count, uint32_t i) {
    return args != nullptr && i < count ? static_cast<const T*>(args[i]) : nullptr;
}

// HideInstances and WriteInstanceMatrices both build their matrices here, so the hide test and the
// drawn instances agree on how a record is read. The result is relative to the model; a caller
// that needs world space multiplies by the model's world matrix itself.
varo::TMatrix34 InstanceMatrix(const MapInstanceRecord& r) {
    return MakeBlockMatrix(r.scale, r.rotation, r.position);
}

}  // namespace annotate_detail

using annotate_detail::ArgAt;

CMapAnnotateParam::CMapAnnotateParam() {
    m_receivesMessages = 1;
    // The scale starts at the float epsilon instead of zero, so the box is practically a point yet
    // has no zero axis before kCtrlOnSetCubemap brings a real one.
    m_cubemapBox.scale = varo::TVector3(1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f);
}

// Works with or without an earlier Detach: that call nulls the probe, LOD and state pointers, so
// releasing them again here does nothing.
CMapAnnotateParam::~CMapAnnotateParam() {
    ReleaseShMeshes();
    delete[] m_lods;
    delete[] m_instanceStates;
    // A layout handed in by kCtrlOnSetMapData is borrowed and must not be deleted here. Detach
    // only empties an owned layout and config; the objects themselves live until this point.
    if (m_ownsLayout != 0) {
        delete m_layout;
        delete m_config;
    }
}

void CMapAnnotateParam::Register() {
    if (varo::CObject* owner = GetObject()) {
        bool found = false;
        // The search compares by dynamic_cast, so a class derived from CMapRsCtrlFromMaterial
        // counts as present too, and the request by name below is skipped for it.
        for (varo::CObjectLink* link = owner->GetFirstProperty(); link != nullptr && !found; link = link->GetNextLink())
            found = dynamic_cast<CMapRsCtrlFromMaterial*>(link) != nullptr;
        if (!found) owner->FindProperty("CMapRsCtrlFromMaterial"_h, true);
    }
}

varo::CObject* CMapAnnotateParam::GetModelObject() const {
    CModelController* models = GetModelController();
    // The model's own object is preferred and the property's owner is the fallback, so a null
    // result means that there is no owner either. The model object and GetObject() may differ,
    // which matters wherever a property is looked up on one of them.
    varo::CObject* object = models != nullptr ? models->GetModelObject(m_model) : nullptr;
    return object != nullptr ? object : GetObject();
}

const MapEffectSlot& CMapAnnotateParam::GetEffectSlot(uint32_t kind, uint32_t index) const {
    // Both indices wrap instead of running past the array: an index equal to
    // kMapEffectSlotsPerKind gives slot 0 of that kind.
    return m_effectSlots[kind % kMapEffectKinds][index % kMapEffectSlotsPerKind];
}

// ---- creation -----------------------------------------------------------------------------------

bool CMapAnnotateParam::CreateRoot(void** args, uint32_t count) {
    // The arguments are, in order, model handle, map id, map name, base path and table entry
    // index. A missing number keeps the member's present value, while a missing string becomes
    // empty.
    if (const auto* model = ArgAt<MDL_HANDLE>(args, count, 0)) m_model = *model;
    if (const auto* id = ArgAt<uint32_t>(args, count, 1)) m_mapId = *id;
    const char* name = ArgAt<char>(args, count, 2);
    // Names longer than the buffer are cut and still terminated, and going through "%s" keeps a
    // percent sign in the name from being read as a format.
    std::snprintf(m_mapName, sizeof m_mapName, "%s", name != nullptr ? name : "");
    const char* base = ArgAt<char>(args, count, 3);
    std::snprintf(m_basePath, sizeof m_basePath, "%s", base != nullptr ? base : "");
    if (const auto* index = ArgAt<uint32_t>(args, count, 4)) m_entryIndex = *index;
    m_created = 1;
    // The loads address the model by m_model, so they must follow the handle's assignment above.
    // Each path is optional, and a null or empty one skips its load.
    if (CModelController* models = GetModelController()) {
        if (m_colMeshPath != nullptr && m_colMeshPath[0] != '\0') models->LoadCollision(m_model, m_colMeshPath);
        if (m_referenceTexturePath != nullptr && m_referenceTexturePath[0] != '\0')
            models->LoadTexture(m_model, m_referenceTexturePath);
        if (m_naviMeshPath != nullptr && m_naviMeshPath[0] != '\0') models->LoadNaviMesh(m_model, m_naviMeshPath, 0);
    }
    const MapTables* tables = GetMapTables();
    // Without tables, or with an index outside them, entry stays null and the bits already in
    // m_enable decide alone.
    const MapEntry* entry = tables != nullptr && m_entryIndex < kMapEntryCount ? &tables->entries[m_entryIndex] : nullptr;
    // The clip bit is remembered, then cleared through SetEnable so that the object flag and the
    // enable switch go off too. The next line puts it back in m_enable only, so the object starts
    // out with clipping off while the member still records the wish.
    const bool clip = (m_enable & kClipBit) != 0;
    SetEnable(0, kClipBit);
    if (clip && (entry == nullptr || entry->enable2 != 0)) m_enable |= kClipBit;
    // Both sides must agree: with the enable bit set but entry->enable at 0, on is false and
    // SetEnable clears the bit and turns off the collider and the navigation mesh.
    const bool on = (m_enable & kEnableBit) != 0 && (entry == nullptr || entry->enable != 0);
    SetEnable(on ? 1 : 0, kEnableBit);
    return true;
}

// ---- enable logic -------------------------------------------------------------------------------

bool CMapAnnotateParam::SetEnable(uint32_t value, uint32_t mask) {
    // Only the bits in mask change: m_enable 1 with mask 2 becomes 3 for a nonzero value and
    // returns to 1 for zero. This comes before the model lookup, so the state is kept even when
    // there is no object and the call returns false.
    m_enable = value != 0 ? (m_enable | mask) : (m_enable & ~mask);
    varo::CObject* model = GetModelObject();
    if (model == nullptr) return false;
    // The mask doubles as the object's flag value, cut to 16 bits, so the bits of m_enable and the
    // object flags have to keep the same meaning.
    model->SetFlag(static_cast<uint16_t>(mask), value != 0);
    if ((mask & kClipBit) != 0) {
        // The switch is looked up on the property's owner, not on the model object that receives
        // the flag.
        if (auto* sw = GetObject() != nullptr ? dynamic_cast<varo::CComponent*>(GetObject()->FindProperty("CObjEnableSwitch"_h)) : nullptr)
            sw->SetEnable(value != 0);
        m_isEnableClip = value != 0;
    }
    // Collision and navigation follow the enable bit alone, so a change of only the clip bit
    // leaves both as they were.
    if ((mask & kEnableBit) != 0) {
        if (auto* collider = dynamic_cast<varo::CPxMapMeshCollider*>(model->FindProperty("CPxMapMeshCollider"_h)))
            collider->SetActive(value != 0);
        if (auto* navi = dynamic_cast<varo::CMapMeshNavi*>(model->FindProperty("CMapMeshNavi"_h)))
            navi->SetEnabled(value != 0);
    }
    return true;
}

// ---- lights -------------------------------------------------------------------------------------

void CMapAnnotateParam::ApplyLight() {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr) return;
    const varo::LightIndex fallback = varo::GetDefaultLightIndex();
    // The default slot is pointed at the render pipeline's light data first, whether or not this
    // map has a light of its own.
    if (lights->IsUsed(fallback)) lights->GetLight(fallback)->m_pOwner = varo::GetRenderPipeline().m_lightData;
    // 0xFFFF stands for no slot. The default slot is excluded as well, since otherwise this map's
    // light would replace the owner that was just set.
    if (m_lightSlot == 0xFFFF || m_lightSlot == fallback || !lights->IsUsed(m_lightSlot)) return;
    if (CMapLightData* light = FindMapLightData(GetModelObject())) {
        // When the light data has no own light, the slot keeps the owner it had.
        if (varo::CLightData* own = light->GetOwnLight()) lights->GetLight(m_lightSlot)->m_pOwner = own;
    }
}

void CMapAnnotateParam::AttachLight(uint16_t slot) {
    m_lightSlot = slot;
    // Marks the slot as belonging to someone else, which makes Detach leave it in the light
    // manager. The slot is recorded even when the model has no light data to stage it on.
    m_lightFromOutside = 1;
    if (CMapLightData* light = FindMapLightData(GetModelObject())) light->StageLightSlot(slot);
}

// ---- instances ----------------------------------------------------------------------------------

bool CMapAnnotateParam::SetInstances(const MapInstanceRecord* records, uint32_t count) {
    // The old state goes first, so a null or too short list leaves the root with no instances at
    // all.
    delete[] m_instanceStates;
    m_instanceStates = nullptr;
    m_instances = nullptr;
    m_instanceCount = 0;
    if (records == nullptr || count < 2) return true;  // one instance draws as the model itself
    // The records are not copied. The caller's array has to stay alive until the next SetInstances
    // or Detach.
    m_instances = records;
    m_instanceCount = count;
    if (m_ready != 0) m_placementChanged = 1;
    // Two bytes per instance: instance 3 uses bytes 6 and 7. The second is the shown byte, set to
    // 1 here, cleared by HideInstances and set again by ResetInstanceMatrices.
    m_instanceStates = new uint8_t[2u * count];
    for (uint32_t i = 0; i < count; ++i) {
        m_instanceStates[2 * i] = 0;
        m_instanceStates[2 * i + 1] = 1;
    }
    return true;
}

bool CMapAnnotateParam::HideInstances(uint32_t id, const MapHidePoint* records, uint32_t count) {
    if (m_instances == nullptr || records == nullptr) return false;
    // An id of 0 applies to any root. Otherwise the root's table entry must be in use and have a
    // used parent whose nameHash equals the id; a failed step ends the call with nothing hidden.
    if (id != 0) {
        const MapTables* tables = GetMapTables();
        const MapEntry* entry = tables != nullptr && m_entryIndex < kMapEntryCount ? &tables->entries[m_entryIndex] : nullptr;
        const MapEntry* parent = entry != nullptr && entry->IsUsed() && entry->parent < kMapEntryCount
                                     ? &tables->entries[entry->parent]
                                     : nullptr;
        if (parent == nullptr || !parent->IsUsed() || parent->nameHash != id) return false;
    }
    varo::CObject* model = GetModelObject();
    const varo::TMatrix34& world = model != nullptr ? model->GetWorldMatrix() : varo::GetIdentityMatrix34();
    bool hidden = false;
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        varo::TMatrix34 m;
        // Instance records are relative to the model while the hide points are compared in world
        // space, so the model's world matrix goes on the left. With no model object the identity
        // stands in.
        varo::MulMatrix34(m, world, annotate_detail::InstanceMatrix(m_instances[i]));
        // The translation is the fourth column of the 3x4 matrix, which is the instance's origin
        // in world space.
        const varo::TVector3 at(m.m[0][3], m.m[1][3], m.m[2][3]);
        for (uint32_t h = 0; h < count; ++h) {
            const MapHidePoint& record = records[h];
            const varo::TVector3 centre(record.position.x, record.position.y, record.position.z);
            bool caught;
            // A zero word asks for a plain sphere test against the instance's origin; any other
            // value tests against the instance's oriented box, so its extent counts too.
            if (record.word == 0) {
                const float dx = at.x - centre.x;
                const float dy = at.y - centre.y;
                const float dz = at.z - centre.z;
                // Squares are compared to avoid a square root, and the border counts as inside: an
                // offset of (3, 4, 0) with radius 5 gives 25 <= 25 and is caught.
                caught = dx * dx + dy * dy + dz * dz <= record.radius * record.radius;
            } else {
                caught = IsPointNearOrientedBox(m, centre, record.radius);
            }
            if (caught) {
                // This only ever clears the shown byte, so successive calls add up. The result is
                // also true for an instance that an earlier call had already hidden.
                m_instanceStates[2 * i + 1] = 0;
                hidden = true;
            }
        }
    }
    return hidden;
}

bool CMapAnnotateParam::ResetInstanceMatrices() {
    // Besides rewriting the matrices, this shows every instance again, undoing all earlier
    // HideInstances calls.
    return WriteInstanceMatrices(true);
}

bool CMapAnnotateParam::RefreshPlacement() {
    // Unlike the reset, this leaves hidden instances hidden. The change flag is cleared below even
    // when there was nothing to write to.
    const bool written = WriteInstanceMatrices(false);
    m_placementChanged = 0;
    return written;
}

bool CMapAnnotateParam::WriteInstanceMatrices(bool enableAll) {
    varo::gmdCObjModel* model = varo::GetObjectModel(GetModelObject());
    // Leaving here also skips the shown bytes, so a reset without a model object changes nothing
    // and reports false.
    if (m_instances == nullptr || model == nullptr) return false;
    varo::MESH_PART_INFO* part = model->GetPart(0);
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        if (enableAll) m_instanceStates[2 * i + 1] = 1;
        // Only part 0 receives matrices, bounded by its own count: with 5 records and room for 3,
        // the first three matrices are written but a reset still sets all five shown bytes.
        if (part != nullptr && part->m_pInstanceMatrices != nullptr && i < part->m_instanceCount)
            part->m_pInstanceMatrices[i] = annotate_detail::InstanceMatrix(m_instances[i]);
    }
    return true;
}

// ---- events -------------------------------------------------------------------------------------

bool CMapAnnotateParam::SaveResource(void** args, uint32_t count) {
    varo::CObject* owner = GetObject();
    if (m_ready == 0 || owner == nullptr) return false;
    const auto* id = ArgAt<uint32_t>(args, count, 0);
    // Without an argument the resources are saved under the map id.
    const uint32_t key = id != nullptr ? *id : m_mapId;
    bool added = false;
    // The compound |= runs each Add regardless of the earlier result, so the skeleton is still
    // added after the object's own resource succeeded.
    if (auto* own = static_cast<varo::CResObject*>(owner->m_pResObject)) added |= varo::CSaveRes::Add(own, key);
    if (varo::gmdCObjModel* model = varo::GetObjectModel(GetModelObject())) {
        if (model->GetSkeleton() != nullptr) added |= varo::CSaveRes::Add(model->GetSkeleton(), key);
    }
    return added;
}

bool CMapAnnotateParam::PlayMotion(void** args, uint32_t count) {
    const auto* motion = ArgAt<uint32_t>(args, count, 0);
    const auto* flags = ArgAt<uint8_t>(args, count, 1);
    const auto* start = ArgAt<int32_t>(args, count, 2);
    CModelController* models = GetModelController();
    if (motion != nullptr && models != nullptr)
        models->PlayAnime(m_model, *motion, flags != nullptr ? *flags : 0, 0.0f, 0, start != nullptr ? *start : 0);
    // The result is false whether or not a motion was started, so it says nothing about success.
    return false;
}

bool CMapAnnotateParam::SetMeshVisible(void** args, uint32_t count) {
    const auto* model = ArgAt<uint32_t>(args, count, 0);
    const auto* mesh = ArgAt<uint32_t>(args, count, 1);
    const auto* visible = ArgAt<uint8_t>(args, count, 2);
    varo::CObject* object = GetModelObject();
    if (object == nullptr || mesh == nullptr || visible == nullptr) return false;
    // A missing or zero id addresses any root; another value must equal this root's map id.
    if (model != nullptr && *model != 0 && *model != m_mapId) return false;
    if (varo::gmdCObjModel* m = varo::GetObjectModel(object)) m->SetMeshVisible(*mesh, *visible != 0);
    // The LOD meshes follow the same visibility, and this happens even when the object has no
    // model to change.
    SetLodMeshVisible(*mesh, *visible != 0);
    return true;
}

uint8_t CMapAnnotateParam::RunEffectOperation(uint32_t hash, void** args, uint32_t count) {
    // Runs once, ahead of the loop, so a changed placement is reapplied before any effect is
    // updated.
    if (hash == map_event::kOnUpdateEffectObject) ReapplyDirtyMapPlacement(*this);
    for (uint32_t i = 0; i < kMapEffectSlotsPerKind; ++i) {
        MapEffectSlot& slot = m_effectSlots[0][i];
        // Slots are filled from the front, so the first negative recordIndex ends the list. Only
        // kind 0 is handled in this loop.
        if (slot.recordIndex < 0) break;
        MapEffectState& state = m_effectStates[i];
        if (hash == map_event::kOnUpdateEffectObject) {
            const auto* reference = ArgAt<varo::TVector3>(args, count, 0);
            UpdateMapEffectObject(*this, slot, state, reference != nullptr ? *reference : varo::TVector3());
        } else if (hash == map_event::kOnSetDrawEffectObject) {
            // A flag mask and its on byte: the playing effects keep running, only their object
            // flags change (the field hides them this way while a menu covers it).
            const auto* mask = ArgAt<uint32_t>(args, count, 0);
            const auto* on = ArgAt<uint8_t>(args, count, 1);
            const auto* object = ArgAt<uint32_t>(args, count, 2);
            const auto* bone = ArgAt<uint32_t>(args, count, 3);
            const auto* effect = ArgAt<uint32_t>(args, count, 4);
            // Without a mask nothing changes, and a missing on byte means off. The missing object,
            // bone and effect ids are passed as 0.
            if (mask != nullptr)
                SetMapEffectObjectFlags(slot, state, *mask, on != nullptr && *on != 0, object != nullptr ? *object : 0,
                                        bone != nullptr ? *bone : 0, effect != nullptr ? *effect : 0);
        } else if (hash == map_event::kOnSetDrawMapEffect) {
            const auto* show = ArgAt<uint8_t>(args, count, 0);
            const auto* object = ArgAt<uint32_t>(args, count, 1);
            const auto* bone = ArgAt<uint32_t>(args, count, 2);
            const auto* effect = ArgAt<uint32_t>(args, count, 3);
            // Here a missing first argument means shown, the opposite of the default in the mask
            // form above.
            SetMapEffectObjectDraw(slot, state, show == nullptr || *show != 0, object != nullptr ? *object : 0,
                                   bone != nullptr ? *bone : 0, effect != nullptr ? *effect : 0);
        } else if (hash == map_event::kOnResetDrawMapEffect) {
            ShowMapEffectObject(slot, state);
        } else if (hash == map_event::kOnPlayMapEffect) {
            const auto* effect = ArgAt<uint32_t>(args, count, 0);
            const auto* start = ArgAt<float>(args, count, 1);
            if (effect != nullptr) SpawnMapEffectObject(slot, *effect, start != nullptr ? *start : 0.0f, GetModelObject());
        }
    }
    return 1;
}

bool CMapAnnotateParam::HandleEvent(uint32_t hash, void** args, uint32_t count) {
    // Each case supplies its own defaults for absent arguments, and a hash without a case returns
    // false.
    switch (hash) {
        case map_event::kCtrlOnCreate:
            return CreateRoot(args, count);
        case map_event::kCtrlOnStepToCreate:
            return StepToCreate();
        case map_event::kOnSetEnable: {
            const auto* value = ArgAt<uint8_t>(args, count, 0);
            const auto* mask = ArgAt<uint8_t>(args, count, 1);
            // With no arguments this clears bit 1, because the value defaults to 0 and the mask to
            // 1.
            return SetEnable(value != nullptr ? *value : 0, mask != nullptr ? *mask : 1u);
        }
        case map_event::kOnSetClipEnable: {
            const auto* on = ArgAt<uint8_t>(args, count, 0);
            // Changes the clip state member alone; m_enable, the object flags and the enable
            // switch are left to kOnSetEnable.
            m_isEnableClip = on != nullptr && *on != 0;
            return true;
        }
        case map_event::kOnSetLodEnable: {
            const auto* on = ArgAt<uint8_t>(args, count, 0);
            if (varo::gmdCObjModel* model = varo::GetObjectModel(GetModelObject()))
                model->m_lodEnabled = on != nullptr && *on != 0 ? 1 : 0;
            return true;
        }
        case map_event::kCtrlOnCalcActors: {
            MapTables* tables = GetMapTables();
            if (m_complete == 0 || tables == nullptr) return false;
            MapRootActorInfo info;
            info.object = GetObject();
            info.mapId = m_mapId;
            info.ready = m_ready;
            info.lightSlot = m_lightSlot;
            return AnswerMapRootCalcActors(*tables, info, args, count);
        }
        case map_event::kOnApplyLight:
            if (m_complete != 0) ApplyLight();
            return true;
        case map_event::kCtrlOnAttachLight: {
            const auto* slot = ArgAt<uint16_t>(args, count, 0);
            if (slot != nullptr) AttachLight(*slot);
            return true;
        }
        case map_event::kOnUpdateLodAndClip: {
            const auto* view = ArgAt<varo::TVector3>(args, count, 0);
            return view != nullptr && UpdateLodAndClip(*view) != 0;
        }
        case map_event::kOnUpdateEffectObject:
        case map_event::kOnSetDrawEffectObject:
        case map_event::kOnPlayMapEffect:
        case map_event::kOnSetDrawMapEffect:
        case map_event::kOnResetDrawMapEffect:
            return RunEffectOperation(hash, args, count) != 0;
        case map_event::kOnCheckValidCondition:
            // All three kinds are rechecked here, each up to its first empty slot. The light
            // texture set is chosen last, after the layout's conditions have been refreshed, and
            // kUniBlockPropUpdate later reapplies that choice.
            for (MapEffectSlot* kind : {m_effectSlots[0], m_effectSlots[1], m_effectSlots[2]}) {
                for (uint32_t i = 0; i < kMapEffectSlotsPerKind && kind[i].recordIndex >= 0; ++i)
                    RefreshMapEffectObjectCondition(kind[i]);
            }
            if (m_layout != nullptr && m_layout->config != nullptr) RefreshMapLayoutConditions(*m_layout);
            SelectLightTextureSet();
            return true;
        case map_event::kCtrlOnSetInstances: {
            const auto* records = ArgAt<MapInstanceRecord>(args, count, 0);
            const auto* n = ArgAt<uint32_t>(args, count, 1);
            SetInstances(records, n != nullptr ? *n : 0);
            // The answer tells whether an instance list is in place, not whether the call worked:
            // one record gives false here although SetInstances itself returns true.
            return m_instances != nullptr;
        }
        case map_event::kUniBlockPropUpdate:
            // The set chosen by the last condition check, applied again (no new choice here).
            if (m_ready != 0) ApplyLightTextureSet();
            return true;
        case map_event::kOnPlayMotion:
            return PlayMotion(args, count);
        case map_event::kCtrlOnSetCulling: {
            const auto* on = ArgAt<uint8_t>(args, count, 0);
            m_culling = on != nullptr ? *on : 0;
            return true;
        }
        case map_event::kOnStuffInstance:
            return true;
        case map_event::kOnSetMeshVisible:
            return SetMeshVisible(args, count);
        case map_event::kCtrlOnSetCubemap: {
            // Each value is optional and an absent one keeps its earlier setting; the light data
            // then receives the merged box, not just the parts that changed.
            if (const auto* id = ArgAt<uint32_t>(args, count, 0)) m_cubemapId = *id;
            if (const auto* scale = ArgAt<varo::TVector3>(args, count, 1)) m_cubemapBox.scale = *scale;
            if (const auto* rotation = ArgAt<varo::TVector4>(args, count, 2)) m_cubemapBox.rotation = *rotation;
            if (const auto* position = ArgAt<varo::TVector3>(args, count, 3)) m_cubemapBox.position = *position;
            if (CMapLightData* light = FindMapLightData(GetModelObject())) light->StageCubemapBox(m_cubemapBox);
            return true;
        }
        case map_event::kCtrlOnSetMapData:
            // An owned layout is never replaced, because the destructor deletes m_layout whenever
            // m_ownsLayout is set and would otherwise free a set that belongs to the sender. For a
            // borrowed one, no argument resets the pointer to null.
            if (m_ownsLayout == 0) m_layout = args != nullptr && count > 0 ? static_cast<MapLayoutSet*>(args[0]) : nullptr;
            return true;
        case map_event::kOnSetSkyModelInfo: {
            // Only a ready root that owns its layout may change the sky.
            if (m_ready == 0 || m_ownsLayout == 0) return false;
            const char* name = ArgAt<char>(args, count, 0);
            const auto* time = ArgAt<float>(args, count, 1);
            const float fade = time != nullptr ? *time : 0.0f;
            CScnGameWorld* world = GetScnGameWorld();
            if (world == nullptr) return false;
            CSkySphere& sky = world->GetFieldMap().sky;
            // When the sky does not take the model, the current one is faded out over the same
            // time and the event reports false.
            if (sky.SetSkyModel(name, fade)) return true;
            sky.FadeOutSky(fade);
            return false;
        }
        case map_event::kOnUpdateMapGameData:
            if (m_complete != 0 && m_layout != nullptr && m_layout->config != nullptr) {
                // Conditions are refreshed before the active state, both on the same layout.
                RefreshMapLayoutConditions(*m_layout);
                RefreshLayoutActive(*m_layout);
            }
            return true;
        case map_event::kOnUpdateHideInstances: {
            const auto* id = ArgAt<uint32_t>(args, count, 0);
            const auto* records = ArgAt<MapHidePoint>(args, count, 1);
            const auto* n = ArgAt<uint32_t>(args, count, 2);
            return HideInstances(id != nullptr ? *id : 0, records, n != nullptr ? *n : 0);
        }
        case map_event::kOnResetInstancesMtx:
            return ResetInstanceMatrices();
        case map_event::kOnSaveResource:
            return SaveResource(args, count);
        case map_event::kOnInstanceNaviMesh: {
            const auto* on = ArgAt<uint8_t>(args, count, 0);
            m_instanceNavi = on != nullptr ? *on : 0;
            return true;
        }
        case map_event::kOnSetInstancingObj: {
            const auto* on = ArgAt<uint8_t>(args, count, 0);
            m_instancing = on != nullptr ? *on : 0;
            return true;
        }
        case map_event::kOnSetLodMeshVisible: {
            const auto* mesh = ArgAt<uint32_t>(args, count, 0);
            const auto* visible = ArgAt<uint8_t>(args, count, 1);
            if (mesh != nullptr) SetLodMeshVisible(*mesh, visible != nullptr && *visible != 0);
            return true;
        }
        default:
            return false;
    }
}

bool CMapAnnotateParam::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    return map_event::DispatchMapMessage(hash, argument, count,
                                         [this](uint32_t h, void** a, uint32_t c) { return HandleEvent(h, a, c); });
}

// ---- release ------------------------------------------------------------------------------------

void CMapAnnotateParam::Detach() {
    // An owned layout leaves the registry before it is emptied, so the registry does not list a
    // cleared set. A borrowed layout is left untouched.
    if (m_ownsLayout != 0) {
        UnregisterMapLayoutSet(m_layout);
        if (m_layout != nullptr) ClearMapLayoutSet(*m_layout);
        if (m_config != nullptr) ReleaseMapConfigSet(*m_config);
    }
    varo::CLightManager* lights = varo::GetLightManager();
    // The slot is removed only if it did not come through AttachLight, is not the shared default
    // and is still in use.
    if (lights != nullptr && m_lightFromOutside == 0 && m_lightSlot != varo::GetDefaultLightIndex() &&
        lights->IsUsed(m_lightSlot))
        lights->RemoveLight(m_lightSlot);
    // The pointers are nulled after freeing because the destructor deletes them again. m_instances
    // is only dropped, as its records belong to the caller.
    delete[] m_instanceStates;
    m_instanceStates = nullptr;
    m_instances = nullptr;
    m_instanceCount = 0;
    delete[] m_lods;
    m_lods = nullptr;
    m_lodCount = 0;
    ReleaseEffectSlots();
    // 0xFFFF means that no navigation mesh is registered, and setting it afterwards keeps a second
    // Detach from unregistering the id twice.
    if (m_naviId != 0xFFFF) GetNaviMeshManager().UnregisterNaviMesh(m_naviId);
    m_naviId = 0xFFFF;
    // The object's own gimmick goes by the list position it was given; a gimmick of the same id
    // that another object listed since (which replaced this one) is not this object's to remove.
    if (m_gimmickPosition != 0) {
        const MAP_GIMMICK_INFO* listed = FindMapGimmickAt(m_gimmickPosition);
        varo::CObject* owner = GetObject();
        if (listed != nullptr && owner != nullptr && listed->objectHandle == owner->GetSearchHandle())
            RemoveMapGimmickAt(m_gimmickPosition);
    }
    m_gimmickId = 0;
    m_gimmickPosition = 0;
    // The door record points at this object's door property: it goes with it.
    if (varo::CObject* owner = GetObject(); owner != nullptr && owner->FindProperty("CMapDoor"_h) != nullptr)
        RemoveMapDoor(owner->GetNameCrc());
    ReleaseShMeshes();
    // The base class step comes last, since the steps above still use GetObject().
    CProperty::Detach();
}

void CMapAnnotateParam::ReleaseShMeshes() {
    // Each pointer holds its own reference, so both are dropped separately; nulling them makes a
    // repeated call harmless.
    if (m_pShMesh != nullptr) m_pShMesh->DecRef();
    if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
    m_pShMesh = nullptr;
    m_pPrevShMesh = nullptr;
}

void CMapAnnotateParam::SetShMesh(varo::CResShMesh* resource) {
    if (resource == m_pShMesh) return;
    // The new reference is taken before the old set is let go.
    if (resource != nullptr) resource->AddRef();
    varo::CResShMesh* old = m_pShMesh;
    m_pShMesh = resource;
    if (old == nullptr) return;
    // A loaded old set stays on as the previous one while its successor loads. Example: A is
    // loaded and B is set, so A moves to the previous slot; if C is set before B has loaded, B is
    // released and A remains. If the old set already sits in the previous slot, its extra
    // reference is dropped below instead.
    if (old->IsLoaded() && old != m_pPrevShMesh) {
        if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
        m_pPrevShMesh = old;  // keeps the reference the current slot held
        return;
    }
    old->DecRef();
}

// More than a getter: once the current set is loaded, the previous one is released, so a pointer
// from an earlier call may be gone afterwards. No reference is added for the caller, and the
// result is null when neither set can be shown.
varo::CResShMesh* CMapAnnotateParam::GetShownShMesh() {
    if (m_pShMesh != nullptr && m_pShMesh->IsLoaded()) {
        if (m_pPrevShMesh != nullptr) m_pPrevShMesh->DecRef();
        m_pPrevShMesh = nullptr;
        return m_pShMesh;
    }
    return m_pPrevShMesh;
}

CMapAnnotateParam* FindAnnotateParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // The first match by type wins, and derived classes count.
        if (auto* annotation = dynamic_cast<CMapAnnotateParam*>(link)) return annotation;
    }
    return nullptr;
}

// clang-format off
VARO_PROPERTY_TABLE(CMapAnnotateParam, varo::CProperty::PropertyTable()){
    // The table extends that of CProperty. The three path members listed here are the ones
    // CreateRoot loads from when they are not empty.
    VARO_PROP(m_colMeshPath),
    VARO_PROP(m_naviMeshPath),
    VARO_PROP(m_isEnableClip),
    VARO_PROP(m_nearClip),
    VARO_PROP(m_farClip),
    VARO_PROP(m_noOcclusionCulling),
    VARO_PROP(m_referenceTexturePath),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CompleteMapAnnotateParamClass() {
    return varo::CompleteAndBindClass<CMapAnnotateParam>("CMapAnnotateParam"_h);
}

namespace map_annotate_param_detail {
void Complete() {
    CompleteMapAnnotateParamClass();
}
// The class is completed through this startup record, which hands Complete to the start-up code
// under the class registration kind.
VARO_STARTUP_RECORD(kMapAnnotateParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &Complete, nullptr, nullptr);
}  // namespace map_annotate_param_detail

namespace map_annotate_param_detail {

// The model controller hands a map root's light-probe set to its annotation.
class CMapLightProbes final : public IMapLightProbes {
public:
    // An object without the annotation, or a null one, is declined.
    bool TakesLightProbes(varo::CObject* object) const override { return Annotation(object) != nullptr; }
    void SetLightProbes(varo::CObject* object, varo::CResShMesh* resource) const override {
        // Reference counting is left to SetShMesh, and an object without the annotation is
        // silently ignored.
        if (CMapAnnotateParam* annotation = Annotation(object)) annotation->SetShMesh(resource);
    }

private:
    static CMapAnnotateParam* Annotation(varo::CObject* object) {
        // The property is found by its name hash, and the cast then confirms the type before it is
        // used.
        return object != nullptr ? dynamic_cast<CMapAnnotateParam*>(object->FindProperty("CMapAnnotateParam"_h))
                                 : nullptr;
    }
};

const CMapLightProbes g_mapLightProbes;
// Has to stay below g_mapLightProbes: objects in one source file are constructed in order of
// definition and destroyed in reverse, so the link does not outlive the object it refers to.
const SeamLink<IMapLightProbes> g_mapLightProbesLink(g_mapLightProbes);

}  // namespace map_annotate_param_detail

}  // namespace vesk
