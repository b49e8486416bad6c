// The root property of a block map: one block of an arranged map, loaded as a map of its own.
// It reads the block's nodes in the arrangement's node table, turns its model, instanced-model and
// gimmick-variant nodes into child maps (each again an entry of the map controller), decides by
// validity which children exist, hands them the block's light slot and cubemap box, and forwards
// the game's map events to them. Children are kept sorted by id; lookups bisect.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/map_controller.h"
#include "engine/object/object_link.h"
#include "game/data/maps/map_placement_config.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/map/arrangement/map_arrange_data.h"
#include "game/map/lights/map_light_data.h"
#include "game/map/map_validity.h"
#include "engine/light/point_light.h"

namespace varo {
class CObject;
}

namespace vesk {

// The variant chosen for one gimmick group of a labyrinth room (mask: 1 << variant bit; 0: none).
struct GimmickGroupChoice {
    uint16_t mask = 0;
    uint8_t highestBit = 0;
    uint8_t group = 0;
};

// What the arrangement hands a block when it creates the block map's root object.
struct MapBlockSetup {
    const char* mapName = nullptr;
    const char* basePath = nullptr;
    const MapArrangeData* data = nullptr;
    uint8_t allocatorId = 0;
    uint16_t nodeIndex = 0xFFFF;
    uint32_t placementVariant = 0;
    uint16_t baseLightSlot = 0xFFFF;
    uint16_t attachedLightSlot = 0xFFFF;
    uint32_t memWord = 0;
    const GimmickGroupChoice* choices = nullptr;
    uint32_t choiceCount = 0;
    bool labyrinth = false;
    void* layoutRecords = nullptr;
    // The map's placed objects, collision boards and point lights; null while that
    // configuration is not loaded.
    const GDSMapPlacementConfig* placement = nullptr;
    const GDSMapPlacementConfig* obstruction = nullptr;
    const GDSMapPointlightConfig* pointLights = nullptr;
    MapValidity validity;
};

inline constexpr uint8_t kBlockChildModel = 1;
inline constexpr uint8_t kBlockChildInstanced = 2;
inline constexpr uint8_t kBlockChildPlaced = 3;
inline constexpr uint8_t kBlockChildGimmick = 4;
inline constexpr uint8_t kBlockChildExists = 0x1;
inline constexpr uint8_t kBlockChildHasCondition = 0x2;
inline constexpr uint8_t kBlockChildBaked = 0x4;

struct BlockChild {
    const MapPlacementTransform* transforms = nullptr;  // placed objects: scale, rotation, position rows
    uint32_t transformCount = 0;
    uint32_t slot = varo::kInvalidMapIndex;
    char name[32] = {};
    uint32_t id = 0;
    uint32_t modelId = 0;
    uint16_t node = 0xFFFF;
    uint8_t kind = 0;
    uint8_t flags = 0;
};

struct BlockGimmickVariant {
    void* resource = nullptr;
    uint32_t id = 0;
    uint8_t group = 0;
    uint8_t bit = 0;
};

struct BlockResource {
    void* resource = nullptr;
    uint32_t id = 0;
};

// A collision board: its shape transforms (the configuration's, or baked copies it owns), the
// shape type (0 "cl_board", 1 "iso_trig", 2 "righttri", 3 "aabb_box", 4 other, no transforms).
struct BlockBoard {
    const MapPlacementTransform* transforms = nullptr;
    uint32_t transformCount = 0;
    MapPlacementTransform* baked = nullptr;
    uint8_t type = 4;
    uint8_t flags = 0;
    bool registered = false;
};

// Reads "rand_mdl" + separator + group character + decimal variant bit (at most 7 digits, up to
// the next '_'). False for a name too short to carry a group.
bool ParseGimmickVariantName(const char* name, uint8_t* group, uint8_t* bit);

class CMapBlockParam : public varo::TAddPropertyCreator<CMapBlockParam, varo::CProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static constexpr uint32_t kChildCapacity = 1152;
    static constexpr uint32_t kBoardCapacity = 16;
    static constexpr uint32_t kEnableVisible = 0x1;
    static constexpr uint32_t kEnableDrawn = 0x4;

    CMapBlockParam();
    ~CMapBlockParam() override;
    // The block's creator: the area byte it was made with and its enable byte set.
    static varo::CProperty* Create(uint8_t allocatorId, void* memory, varo::CObject* owner,
                                   varo::CResProperty* resProperty);
    void Detach() override;
    // The point-light handle array: one handle per point-light pool entry.
    void Register() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The set-up data of the block; the memory word becomes `blockMemSize`.
    void Setup(const MapBlockSetup& setup);
    bool IsSetUp() const { return m_setUp; }
    bool IsReady() const { return m_ready; }
    uint32_t GetMemSize() const { return blockMemSize; }
    // True while no child map reports loading.
    bool AreChildrenLoaded() const;
    bool IsGimmickVariantChosen(uint8_t group, uint8_t bit) const;
    uint32_t GetChildCount() const { return m_childCount; }
    const BlockChild* GetChild(uint32_t index) const { return index < m_childCount ? &m_children[index] : nullptr; }
    const BlockChild* FindChild(uint32_t id) const;
    uint32_t GetEnableBits() const { return m_enable; }
    int32_t GetFloorNumber() const { return floorNum; }
    // The inverse of the floor range box's matrix: a point lies in the range when its image is
    // inside the unit box.
    const varo::TMatrix34& GetFloorRangeInverse() const { return m_floorInverse; }
    // "CtrlOnAttachLight": the block's attached light slot changes; the effective slot goes on
    // to the root's map light data and every child map.
    void AttachLight(uint16_t slot);
    // The named slot when known, else the attached slot, else the base slot.
    uint16_t GetEffectiveLightSlot() const;
    uint16_t GetNamedLightSlot() const { return m_namedSlot; }
    uint32_t GetBoardCount() const { return m_boardCount; }
    const BlockBoard* GetBoard(uint32_t i) const { return i < m_boardCount ? &m_boards[i] : nullptr; }
    uint32_t GetPointLightCount() const { return m_lightCount; }
    uint32_t GetPointLightHandle(uint32_t i) const { return i < m_lightCount ? m_lightHandles[i] : 0xFFFFFFFFu; }
    uint32_t GetFadeEntry() const { return m_fadeEntry; }
    // The model resource kept for a child's model id (null when none was requested).
    const void* GetModelResource(uint32_t modelId) const;
    // The model path of a child: false when the id is in neither resource list or the path
    // does not fit.
    bool GetModelPath(char* out, uint32_t capacity, const char* name, uint32_t id) const;

    uint32_t lightName = 0;
    uint32_t cubemapTexName = 0;
    varo::TVector3 parallaxCubemap_scl;
    varo::TVector4 parallaxCubemap_rot;
    varo::TVector3 parallaxCubemap_pos;
    int32_t floorNum = 1;
    varo::TVector3 floorRange_scl;
    varo::TVector4 floorRange_rot;
    varo::TVector3 floorRange_pos;
    uint32_t blockMemSizeCrc = 0;
    uint32_t blockMemSize = 0;
    bool m_is_enable_map_lighting = false;

private:
    bool HandleEvent(uint32_t hash, void** args, uint32_t count);
    bool BuildChildren(uint32_t ownSlot, bool creating);
    void AddPlacedObjects();
    bool AddChild(const BlockChild& child);
    BlockChild* FindChildMutable(uint32_t id);
    void CreateChildMap(BlockChild& child);
    void ReleaseChildMap(BlockChild& child);
    bool ChildExists(const BlockChild& child) const;
    void EvaluateCondition(BlockChild& child);
    void CheckValidity();
    uint8_t Forward(uint32_t hash, void** args, uint32_t count);
    void SetEnable(bool on, uint32_t bits);
    void ApplyEnableToRoot();
    void InitChild(uint32_t slot);
    void ApplyLightSlotToRoot(uint16_t slot);
    // Lights and boards (map_block_lights.cpp).
    void SetUpLightSlots();
    void LookUpNamedSlot();
    float PointLightFadeFactor() const;
    void CreatePointLights();
    void ApplyPointLights();
    void SetPointLightsEnabled(bool on);
    bool FadePointLights(uint32_t nameHash, float target, float time);
    void CheckPointLightCondition();
    void ReleaseLights();
    void SetUpLightData(varo::CObject* target, varo::CObject* childModel);
    void ChildSetup(uint32_t slot);
    void ChooseLightTextures();
    void ApplyPendingChoice();
    void BuildBoards();
    void RegisterBoards();
    void ReleaseBoards();
    bool SaveResource(void** args, uint32_t count);
    void ReleaseResources();

    MapBlockSetup m_setup;
    bool m_setUp = false;
    bool m_ready = false;
    uint32_t m_ownSlot = varo::kInvalidMapIndex;
    uint32_t m_enable = kEnableVisible | kEnableDrawn;
    BlockChild* m_children = nullptr;
    uint32_t m_childCount = 0;
    BlockResource* m_resources = nullptr;
    uint32_t m_resourceCount = 0;
    BlockGimmickVariant* m_variants = nullptr;
    uint32_t m_variantCount = 0;
    varo::TMatrix34 m_floorInverse;
    MapPlacementTransform* m_baked = nullptr;  // world-space copies of baked placements
    uint16_t m_namedSlot = 0xFFFF;
    BlockBoard m_boards[kBoardCapacity];
    uint32_t m_boardCount = 0;
    uint32_t* m_lightHandles = nullptr;
    varo::POINT_LIGHT_DESC* m_lightDescs = nullptr;
    uint32_t m_lightCount = 0;
    uint32_t m_lightCapacity = 0;
    uint32_t m_fadeEntry = 0;
    MapLightTexSet m_pendingTextures{};
    bool m_pendingChoice = false;
    bool m_pendingFound = false;
    friend struct MapBlockParamPeek;  // read accessors only tests use
};

uint32_t CompleteMapBlockParamClass();

// The first component of the object's property list whose run-time type is T; with `add`, one
// made by class name through the class registry when there is none. Null without an object or
// when nothing could be made.
template <class T>
T* FindOrAddComponent(varo::CObject* object, bool add);
template <>
CMapBlockParam* FindOrAddComponent<CMapBlockParam>(varo::CObject* object, bool add);

}  // namespace vesk
