// The set-up steps of a map annotation root ("CtrlOnStepToCreate"): waiting for the model and its
// collision, navigation mesh and reference texture, the layout data and configuration set, the
// collision and navigation mesh, the light and its textures, levels of detail, the effect slots
// and the conditional instance entries. A resource whose load failed ends its wait.
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_effect_base.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/physics/map_mesh_collider.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/physics/res_physics_kinds.h"
#include "engine/render/res_texture.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_placement_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_arrange_data.h"
#include "game/map/map_controller.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/world_services.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/map/lights/map_light_data.h"
#include "platform/physics/physics_objects.h"

namespace vesk {

using varo::operator""_h;

// A map record flag: the map's pieces register instance copies of their navigation meshes.
constexpr int32_t kMapRecordInstanceNavi = 0x40;

namespace annotate_setup_detail {
// The first material of a collision file's collection, or null.
plat::physics::Material* FirstAnnotateCollisionMaterial(const plat::physics::Collection* collection) {
    for (uint32_t i = 0; collection != nullptr && i < collection->GetNbObjects(); ++i) {
        plat::physics::Base* object = collection->GetObject(i);
        if (object->GetConcreteType() == plat::physics::kConcreteMaterial) return static_cast<plat::physics::Material*>(object);
    }
    return nullptr;
}
}  // namespace annotate_setup_detail
using annotate_setup_detail::FirstAnnotateCollisionMaterial;

bool CMapAnnotateParam::WaitForResources(varo::CObject* model) {
    CModelController* models = GetModelController();
    if (models != nullptr && models->IsValid(m_model) && models->IsModelLoading(m_model)) return true;
    if (model == nullptr) return true;
    // A request still queued has not made its property (or texture) yet: wait for it too.
    const auto queued = [&](int32_t kind) { return models != nullptr && models->HasQueuedRequest(m_model, kind); };
    const auto set = [](const char* path) { return path != nullptr && path[0] != '\0'; };
    if ((set(m_colMeshPath) && queued(kMdlRequestLoadCollision)) ||
        (set(m_referenceTexturePath) && queued(kMdlRequestLoadTexture)) ||
        (set(m_naviMeshPath) && queued(kMdlRequestLoadNaviMesh)))
        return true;
    if (varo::gmdCObjModel* meshes = set(m_referenceTexturePath) ? varo::GetObjectModel(model) : nullptr) {
        if (meshes->GetTexture() != nullptr && meshes->GetTexture()->IsLoadPending()) return true;
    }
    if (m_colMeshPath != nullptr && m_colMeshPath[0] != '\0') {
        auto* collider = dynamic_cast<varo::CPxMapMeshCollider*>(model->FindProperty("CPxMapMeshCollider"_h));
        if (collider != nullptr && collider->m_pResource != nullptr && collider->m_pResource->IsLoadPending()) return true;
    }
    if (m_naviMeshPath != nullptr && m_naviMeshPath[0] != '\0') {
        auto* navi = dynamic_cast<varo::CMapMeshNavi*>(model->FindProperty("CMapMeshNavi"_h));
        if (navi != nullptr && navi->GetResource() != nullptr && navi->GetResource()->IsLoadPending()) return true;
    }
    return false;
}

void CMapAnnotateParam::SetUpLight(varo::CObject* model) {
    varo::CLightManager* lights = varo::GetLightManager();
    CMapLightData* light = FindMapLightData(model);
    if (m_lightFromOutside == 0 && light != nullptr && lights != nullptr) {
        varo::LIGHT_ADD_DESC desc;
        desc.owner = light->GetOwnLight();
        desc.typeHash = varo::CLightData::GetLightDataTypeHash();
        desc.id = model->GetNameCrc();
        if (desc.owner != nullptr) m_lightSlot = varo::AddOwnedLight(desc, 1);
    }
    if (m_lightSlot == 0xFFFF) m_lightSlot = varo::GetDefaultLightIndex();
    if (light == nullptr) light = FindOrAddMapLightData(model);
    if (light == nullptr) return;
    MapLightTexSet textures{};
    FindMapLightTextures(varo::FindSlotLightData(m_lightSlot), varo::GetObjectModel(model), m_cubemapId, &textures);
    light->Set(m_lightSlot, textures, m_cubemapBox);
}

void CMapAnnotateParam::SetUpInstancedMeshes() {
    varo::gmdCObjModel* model = varo::GetObjectModel(GetModelObject());
    if (model == nullptr || m_instances == nullptr || m_instanceCount == 0) return;
    const uint16_t levels = m_levelCount > 0 ? m_levelCount : 1;
    const auto instances = static_cast<uint16_t>(m_instanceCount > 0xFFFF ? 0xFFFF : m_instanceCount);
    for (uint8_t slot = 0; slot < model->GetSlotCount(); ++slot) {
        varo::MESH_PART_INFO* part = model->GetPart(slot);
        if (part == nullptr) continue;
        // A mesh without an instance buffer gets one draw record per level: level 0 draws every
        // instance, the others none until the first update sorts the instances.
        if (part->m_pInstanceMatrices == nullptr) {
            if (!varo::CreateInstancedDraws(*model, slot, instances, levels)) continue;
            for (uint16_t r = 0; r < part->m_instancedCount; ++r) {
                part->m_pInstanced[r].workingStart = 0;
                part->m_pInstanced[r].workingCount = r == 0 ? instances : 0;
            }
        }
        for (uint32_t i = 0; i < m_instanceCount && i < part->m_instanceCount; ++i)
            part->m_pInstanceMatrices[i] = MakeBlockMatrix(m_instances[i].scale, m_instances[i].rotation,
                                                           m_instances[i].position);
    }
    // Each level shows its own parts: for each run of entries of one part, the part is hidden in
    // every level's set and shown in the set of each level that lists it.
    for (uint32_t i = 0; i < m_lodCount;) {
        uint32_t end = i;
        while (end < m_lodCount && m_lods[end].id == m_lods[i].id) ++end;
        for (uint32_t k = i; k < end; ++k) {
            varo::MESH_PART_INFO* part = model->GetPart(m_lods[k].mesh);
            if (part == nullptr || part->m_pInstanced == nullptr) continue;
            for (uint16_t r = 0; r < part->m_instancedCount; ++r) varo::SetInstancedBit(*part, r, m_lods[k].bit, false);
        }
        for (uint32_t k = i; k < end; ++k) {
            varo::MESH_PART_INFO* part = model->GetPart(m_lods[k].mesh);
            if (part != nullptr && part->m_pInstanced != nullptr && m_lods[k].level >= 1)
                varo::SetInstancedBit(*part, m_lods[k].level - 1u, m_lods[k].bit, true);
        }
        i = end;
    }
}

void CMapAnnotateParam::BuildEffectSlots() {
    ReleaseEffectSlots();
    const MapConfigSet* config = m_layout != nullptr ? m_layout->config : m_config;
    if (config == nullptr || !config->effectObject.IsLoaded()) return;
    const GDSMapEffectObjectConfig& effects = config->effectObject;
    varo::CObject* model = GetModelObject();
    varo::gmdCObjModel* meshes = varo::GetObjectModel(model);
    const uint32_t ownerName = GetObject() != nullptr ? GetObject()->GetNameCrc() : 0;
    const MapTables* tables = GetMapTables();
    const uint32_t dataId =
        tables != nullptr && m_entryIndex < kMapEntryCount ? tables->entries[m_entryIndex].dataId : m_mapId;
    uint32_t used[kMapEffectKinds] = {};
    for (uint32_t list = 0; list < effects.m_objects.GetCount(); ++list) {
        const MapEffectObjectRecord& record = effects.m_objects.Data()[list];
        const uint32_t kind = static_cast<uint32_t>(record.id);
        if (kind >= kMapEffectKinds || record.entries == nullptr) continue;
        for (int32_t r = 0; r < record.entryCount; ++r) {
            const MapEffectObjectEntry& entry = record.entries[r];
            // The match byte is the entry's flag (value 5); value 9 is its matrix flag.
            const bool byName = entry.flag == 0 && entry.names[0] == ownerName;
            const bool byData = entry.flag == 1 && entry.names[0] == dataId;
            const bool boned = meshes != nullptr && meshes->FindBoneIndex(entry.names[1]) != 0xFFFF;
            if (!(byName || byData) || !boned) continue;
            if (used[kind] >= kMapEffectSlotsPerKind) break;  // a full kind keeps its first 16
            MapEffectSlot& slot = m_effectSlots[kind][used[kind]++];
            slot.entry = &entry;
            slot.effectId = entry.names[2];
            slot.listIndex = list;
            slot.recordIndex = r;
            RefreshMapEffectObjectCondition(slot);
            // The effect's resource stays while the slot lasts, so its later starts find it loaded.
            if (varo::CResEffectBase* resource = varo::FindEffectResource(&slot.effectId)) {
                resource->AddRef();
                slot.resourceHeld = 1;
            }
            slot.effect = StartMapEffect(ViewMapEffectEntry(entry), 0.0f, model);
        }
    }
}

void CMapAnnotateParam::ReleaseEffectSlots() {
    for (auto& kind : m_effectSlots) {
        for (MapEffectSlot& slot : kind) {
            if (slot.effect != nullptr && slot.effect->GetObject() != nullptr) slot.effect->GetObject()->RequestDelete();
            // One reference off, as taken (the manager's own release would also drop the effect
            // from its load list, which other users may still rely on).
            if (slot.resourceHeld != 0) {
                if (varo::CResEffectBase* resource = varo::FindEffectResource(&slot.effectId)) resource->DecRef();
            }
            slot = MapEffectSlot();
        }
    }
    for (MapEffectState& state : m_effectStates) state = MapEffectState();
}

void CMapAnnotateParam::SelectLightTextureSet() {
    varo::CObject* model = GetModelObject();
    for (MapLightTexRef& texture : m_selectedTextures) texture = MapLightTexRef();
    m_textureSetSelected = model != nullptr && m_layout != nullptr &&
                                   ::vesk::SelectLightTextureSet(*m_layout, model->GetNameCrc(),
                                                                 varo::GetObjectModel(model), &m_selectedTextures)
                               ? 1
                               : 0;
    ApplyLightTextureSet();
}

void CMapAnnotateParam::ApplyLightTextureSet() {
    CMapLightData* light = FindMapLightData(GetModelObject());
    if (light == nullptr) return;
    WaitForMapLightReaders();
    if (m_textureSetSelected != 0) {
        light->SetTexturesB(m_selectedTextures);
    } else {
        light->ClearTexturesB();
    }
}

bool CMapAnnotateParam::StepToCreate() {
    if (m_complete != 0) return false;
    if (m_created == 0) return false;
    bool waited = false;
    varo::CObject* model = GetModelObject();
    MapTables* tables = GetMapTables();
    const MapEntry* entry = tables != nullptr && m_entryIndex < kMapEntryCount ? &tables->entries[m_entryIndex] : nullptr;
    if (m_ready == 0) {
        if (WaitForResources(model)) return true;
        // 3: the layout data and configuration set of a map entry that has its own record.
        if (m_ownsLayout == 0 && m_layout == nullptr && entry != nullptr && entry->IsUsed() && entry->ready != 0) {
            m_layout = ConstructMapLayoutSet();
            m_config = CreateMapConfigSet();
            m_ownsLayout = 1;
            LoadMapConfigSet(*m_config, GetMemHandle() != 0 ? GetMemHandle() : model->GetMemHandle(), m_basePath, m_mapName);
        }
        // 4: collision.
        if (auto* collider = dynamic_cast<varo::CPxMapMeshCollider*>(model->FindProperty("CPxMapMeshCollider"_h))) {
            varo::MapMeshColliderSetup setup;
            static_assert(sizeof(varo::MapMeshInstance) == sizeof(MapInstanceRecord));
            setup.instances = reinterpret_cast<const varo::MapMeshInstance*>(m_instances);
            setup.instanceCount = m_instances != nullptr ? m_instanceCount : 0;
            if (m_instancing != 0) setup.filterBits[0] |= 0x40000u;
            if (collider->m_pResource != nullptr && collider->m_pResource->IsLoaded()) {
                // The shapes take the surface the collision file gives, or a plain one made for
                // them (their own references keep it; ours goes once they hold it).
                plat::physics::Material* made = nullptr;
                setup.material = FirstAnnotateCollisionMaterial(collider->m_pResource->GetCollection());
                if (setup.material == nullptr) setup.material = made = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.5f);
                collider->Setup(model->GetMemHandle(), setup);
                if (made != nullptr) made->Release();
                collider->SetActive((m_enable & kEnableBit) != 0);
            }
        }
        // 5: navigation mesh: an instance mesh when the current map's record asks for one; once
        // registered, the map's conditional areas and its doors block their links in it.
        if (auto* navi = dynamic_cast<varo::CMapMeshNavi*>(model->FindProperty("CMapMeshNavi"_h))) {
            if (navi->GetResource() != nullptr && navi->GetResource()->IsLoaded() && m_naviId == 0xFFFF) {
                if (InstanceNaviByCurrentMap()) m_instanceNavi = 1;
                navi->SetWorldCopy(m_instanceNavi != 0);
                const uint32_t id = GetNaviMeshManager().RegisterNaviMesh(navi);
                m_naviId = id != kNaviNoMesh ? id : 0xFFFF;
                if (m_naviId != 0xFFFF) ApplyNaviLinkBlocks(m_naviId);
            }
        }
        // 6, 7: light and light textures.
        if (m_lightSetUp == 0) {
            SetUpLight(model);
            m_lightSetUp = 1;
        }
        // 8: levels of detail and instanced meshes.
        if (m_lodBuilt == 0) {
            BuildLevelsOfDetail();
            SetUpInstancedMeshes();
            // A culled map without instances is tested as one box: it takes fresh occlusion
            // slots keyed by its model object, unless the object file keeps the ones it has.
            varo::gmdCObjModel* meshes = varo::GetObjectModel(model);
            if (m_instances == nullptr && m_culling != 0 && !m_noOcclusionCulling && meshes != nullptr)
                meshes->ReacquireMatrixCache(model->GetNameCrc());
            m_lodBuilt = 1;
        }
        // 9.
        if (model->FindProperty("CMapDoor"_h) == nullptr) {
            if (CModelController* models = GetModelController()) models->PlayAnime(m_model, "stand"_h, 0, 0.0f, 0, 0);
        }
        SetEnable((m_enable & kEnableBit) != 0 ? 1 : 0, kEnableBit);
        SetEnable((m_enable & kClipBit) != 0 ? 1 : 0, kClipBit);
        m_ready = 1;
    }
    // 10.
    const MapConfigSet* config = m_ownsLayout != 0 ? m_config : (m_layout != nullptr ? m_layout->config : nullptr);
    if (config != nullptr && IsMapConfigSetLoading(*config)) return true;
    bool filled = m_layout != nullptr;
    if (m_ownsLayout != 0 && m_config != nullptr && m_layout->config == nullptr)
        filled = BuildMapLayoutSet(*m_layout, m_mapId, *m_config);
    if (m_ownsLayout != 0) RegisterMapLayoutSet(m_layout);
    if (filled) {
        BuildEffectSlots();
        SelectLightTextureSet();
    }
    // 11.
    if (waited) return true;
    m_complete = 1;
    CompleteSetUp(config, entry);
    return false;
}

bool CMapAnnotateParam::InstanceNaviByCurrentMap() const {
    const MapTables* tables = GetMapTables();
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t current = maps != nullptr ? maps->GetCurrentMap() : varo::kInvalidMapIndex;
    if (tables == nullptr || current >= kMapEntryCount || !tables->entries[current].IsUsed()) return false;
    const MAP_DATA_INFO* record = FindMapConfigData(tables->entries[current].dataId);
    return record != nullptr && (record->flags & kMapRecordInstanceNavi) != 0;
}

void CMapAnnotateParam::CompleteSetUp(const MapConfigSet* config, const MapEntry* entry) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // The conditional instance entries of this object.
    if (config != nullptr && config->colMeshFlag.IsLoaded()) {
        const GDSColMeshFlagConfig& table = config->colMeshFlag;
        for (uint32_t i = 0; i < table.m_bases.GetCount(); ++i) {
            const ColMeshFlagBase& row = table.m_bases.Data()[i];
            if (row.names[1] != owner->GetNameCrc()) continue;
            const bool flag = row.condition == nullptr || EvaluateCondition(row.condition);
            GetMapInstanceOverrides().SetInstanceOverride(row.names[1], row.names[2], flag, row.names[0]);
        }
    }
    // The map's gimmick and its door.
    auto* gimmick = dynamic_cast<CMapGimmick*>(owner->FindProperty("CMapGimmick"_h));
    if (gimmick != nullptr && gimmick->m_gimmickType[0] != '\0' && m_gimmickId == 0) {
        char type[sizeof gimmick->m_gimmickType + 1] = {};
        std::memcpy(type, gimmick->m_gimmickType, sizeof gimmick->m_gimmickType);
        m_gimmickPosition = AddMapGimmick(owner->GetNameCrc(), owner->GetSearchHandle(), type);
        if (m_gimmickPosition != 0) m_gimmickId = owner->GetNameCrc();
    }
    if (auto* door = dynamic_cast<CMapDoor*>(owner->FindProperty("CMapDoor"_h))) {
        ApplyMapDoorSound(*door, varo::CalcNameHash(m_mapName));  // the sounds of the door's model
        AddMapDoor(*owner, *door);
    }
    // The function points of the map entry: those of its data id, then those of its own model.
    if (m_layout != nullptr) {
        const int32_t index = m_entryIndex < kMapEntryCount ? static_cast<int32_t>(m_entryIndex) : -1;
        const varo::TVector3& origin = owner->GetLocalPos();
        PlaceMapFuncPoints(*m_layout, entry != nullptr ? entry->dataId : m_mapId, index, origin);
        PlaceMapFuncPoints(*m_layout, owner->GetNameCrc(), index, origin);
    }
}

}  // namespace vesk
