// CMapAnnotateParam: the root property of a map model that is not cut into blocks (a map of its
// own, or a child map of a block). It answers the map's entry in the map controller: it brings
// up the map's collision, navigation mesh, light, levels of detail, instances, configuration
// set, layout records and effect slots, then answers the named map events (enabling, clipping,
// lights, map actors, effects, instances, motions). It also keeps the map's light-probe set: a
// replaced set stays in use until its successor has loaded. Every table it keeps is fixed or
// sized once at set-up; a failed load ends a wait (the map comes up without that piece).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/map_controller.h"
#include "engine/object/object_link.h"
#include "game/map/map_effect_objects.h"
#include "game/map/lights/map_light_data.h"
#include "game/model/model_controller.h"

namespace varo {
class CResShMesh;
class gmdCObjModel;
}  // namespace varo

namespace vesk {

struct MapConfigSet;
struct MapEntry;
struct MapHidePoint;
struct MapLayoutSet;

// One level-of-detail entry: a mesh part shown between two squared distances.
struct MapLodEntry {
    uint8_t mesh = 0;  // the model's mesh slot owning the part
    uint32_t id = 0;  // the part's name hash
    float inner = 0.0f;
    float outer = 0.0f;
    uint16_t bit = 0;  // the part's bit in the slot's visibility set
    uint16_t level = 0;  // 1-based
    uint8_t enabled = 1;
};

// An instance of an instanced map: scale, rotation (quaternion, or Euler angles when the fourth
// value is 10), position.
struct MapInstanceRecord {
    float scale[3] = {1, 1, 1};
    float rotation[4] = {0, 0, 0, 10};
    float position[3] = {0, 0, 0};
};
static_assert(sizeof(MapInstanceRecord) == 40);


class CMapAnnotateParam : public varo::TAddPropertyCreator<CMapAnnotateParam, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static constexpr uint32_t kMaxLevels = 16;
    static constexpr uint32_t kLodWorkCapacity = 1024;
    static constexpr uint32_t kEnableBit = 0x1;
    static constexpr uint32_t kClipBit = 0x4;

    CMapAnnotateParam();
    ~CMapAnnotateParam() override;
    void Detach() override;
    // Finds or adds the owner's alpha-dither switch.
    void Register() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // ---- light probes ----
    // Makes `resource` the map's light probes (a reference is taken; a repeat does nothing). The
    // set it replaces is kept as the predecessor when it had loaded; one that never loaded is let
    // go and the earlier predecessor stays.
    void SetShMesh(varo::CResShMesh* resource);
    // The probes the lighting reads: the current set once loaded, until then its predecessor
    // (null when neither is there). A loaded current set lets its predecessor go.
    varo::CResShMesh* GetShownShMesh();

    // ---- state ----
    bool IsReady() const { return m_ready != 0; }
    bool IsComplete() const { return m_complete != 0; }
    uint32_t GetMapId() const { return m_mapId; }
    uint32_t GetEnableBits() const { return m_enable; }
    uint16_t GetLightSlot() const { return m_lightSlot; }
    uint8_t GetCulling() const { return m_culling; }  // set by "CtrlOnSetCulling"
    MapLayoutSet* GetLayoutData() const { return m_layout; }
    MapConfigSet* GetConfigSet() const { return m_config; }
    const MapCubemapBox& GetCubemapBox() const { return m_cubemapBox; }
    uint32_t GetNaviId() const { return m_naviId; }

    // ---- levels of detail and clipping (map_lod.cpp) ----
    // Builds the table from the model's "LodDataParam" values.
    void BuildLevelsOfDetail();
    // "OnUpdateLodAndClip": 0 until the model object exists and the root is ready, else 1.
    uint8_t UpdateLodAndClip(const varo::TVector3& viewpoint);
    void SetLodMeshVisible(uint32_t meshId, bool visible);
    float GetLevelRange(uint32_t level) const { return level < kMaxLevels ? m_levelRanges[level] : 0.0f; }
    const MapLodEntry* GetLod(uint32_t i) const { return i < m_lodCount ? &m_lods[i] : nullptr; }

    // ---- instances ----
    // A list stored once the root is ready marks the placement changed: the instance buffers
    // still hold the matrices of the list set up before.
    bool SetInstances(const MapInstanceRecord* records, uint32_t count);
    bool IsPlacementChanged() const { return m_placementChanged != 0; }
    // For callers that edit the stored instance records in place.
    void MarkPlacementChanged() { m_placementChanged = 1; }
    // Rewrites every instance's matrix, in order, into the first mesh's instance buffer; the
    // enabled bytes stay (hidden instances stay hidden) and the change mark is cleared. False
    // without an instance list or a model.
    bool RefreshPlacement();
    uint32_t GetInstanceCount() const { return m_instanceCount; }
    uint8_t GetInstanceLevel(uint32_t i) const { return i < m_instanceCount ? m_instanceStates[2 * i] : 0; }
    bool IsInstanceEnabled(uint32_t i) const { return i < m_instanceCount && m_instanceStates[2 * i + 1] != 0; }
    // The hide points disable the instances they catch: word 0 by position within the radius,
    // any other word by the instance's box coming within it.
    bool HideInstances(uint32_t id, const MapHidePoint* records, uint32_t count);

    // ---- effect slots ----
    const MapEffectSlot& GetEffectSlot(uint32_t kind, uint32_t index) const;
    MapEffectState& GetEffectState(uint32_t index) { return m_effectStates[index % kMapEffectSlotsPerKind]; }
    varo::CObject* GetModelObject() const;

    // Properties.
    const char* m_colMeshPath = nullptr;
    const char* m_naviMeshPath = nullptr;
    bool m_isEnableClip = true;
    float m_nearClip = 0.0f;
    float m_farClip = 0.0f;
    bool m_noOcclusionCulling = false;
    const char* m_referenceTexturePath = nullptr;

private:
    bool HandleEvent(uint32_t hash, void** args, uint32_t count);
    bool CreateRoot(void** args, uint32_t count);
    bool StepToCreate();
    bool SetEnable(uint32_t value, uint32_t mask);
    void ApplyLight();
    void AttachLight(uint16_t slot);
    bool WaitForResources(varo::CObject* model);
    void SetUpLight(varo::CObject* model);
    void SetUpInstancedMeshes();
    void BuildEffectSlots();
    // Chooses the light texture set from the layout data's validity entries and applies it;
    // ApplyLightTextureSet applies the last choice again.
    void SelectLightTextureSet();
    void ApplyLightTextureSet();
    bool InstanceNaviByCurrentMap() const;
    void CompleteSetUp(const MapConfigSet* config, const MapEntry* entry);
    void ReleaseEffectSlots();
    void ReleaseShMeshes();
    uint8_t UpdateInstances(const varo::TVector3& viewpoint, bool clip, float d2Near, float d2Far);
    bool ResetInstanceMatrices();
    bool WriteInstanceMatrices(bool enableAll);
    uint8_t RunEffectOperation(uint32_t hash, void** args, uint32_t count);
    bool SaveResource(void** args, uint32_t count);
    bool PlayMotion(void** args, uint32_t count);
    bool SetMeshVisible(void** args, uint32_t count);

    varo::CResShMesh* m_pShMesh = nullptr;
    varo::CResShMesh* m_pPrevShMesh = nullptr;
    MDL_HANDLE m_model{0, -1};
    uint32_t m_entryIndex = varo::kInvalidMapIndex;
    uint32_t m_naviId = 0xFFFF;
    uint16_t m_lightSlot = 0xFFFF;
    uint32_t m_mapId = 0;
    uint32_t m_enable = kEnableBit | kClipBit;
    uint8_t m_culling = 0;
    uint8_t m_ready = 0;
    uint8_t m_lightFromOutside = 0;
    uint8_t m_levelCount = 0;
    uint8_t m_complete = 0;
    uint8_t m_ownsLayout = 0;
    uint8_t m_instancing = 0;
    uint8_t m_instanceNavi = 0;
    uint8_t m_created = 0;
    uint8_t m_lightSetUp = 0;
    uint8_t m_lodBuilt = 0;
    uint8_t m_placementChanged = 0;
    uint32_t m_cubemapId = 0;
    MapCubemapBox m_cubemapBox;
    MapLightTexSet m_selectedTextures{};
    uint8_t m_textureSetSelected = 0;
    uint32_t m_gimmickId = 0;
    uint32_t m_gimmickPosition = 0;  // its list position + 1, as the gimmick list gave it
    MapLayoutSet* m_layout = nullptr;
    MapConfigSet* m_config = nullptr;
    char m_mapName[16] = {};
    char m_basePath[256] = {};
    float m_levelRanges[kMaxLevels] = {};
    MapEffectSlot m_effectSlots[kMapEffectKinds][kMapEffectSlotsPerKind];
    MapEffectState m_effectStates[kMapEffectSlotsPerKind];
    MapLodEntry* m_lods = nullptr;
    uint32_t m_lodCount = 0;
    const MapInstanceRecord* m_instances = nullptr;
    uint32_t m_instanceCount = 0;
    uint8_t* m_instanceStates = nullptr;
    bool m_reported = false;
    friend struct MapAnnotateParamPeek;  // read accessors only tests use
};

// Gives the class registry's line of the annotation component its creator (the start-up pass
// does this; tests may call it). True when it was completed now.
bool CompleteMapAnnotateParamClass();
CMapAnnotateParam* FindAnnotateParam(varo::CObject* object);

}  // namespace vesk
