// The lighting of map models. CMapLightData on a map model object holds the map's light slot, its
// five light textures (set A from the map's set-up, set B from the selected light texture set)
// and the parallax cubemap box, and binds them whenever the model draws. CMapRsCtrlFromMaterial
// switches a fading map model's techniques to their alpha-dither variants. CRefMapLightData (on
// any other object) finds the map light data under its owner each frame and binds that one.
// Values are staged and become current only on "uniBlockPropUpdate", so a frame never shows a
// change half-way. Main thread, except the draw binding, which runs on draw-context threads and
// only reads the current copies.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_link.h"

namespace varo {
class CLightData;
class CResTexture;
class gmdCObjModel;
}  // namespace varo

namespace vesk {

// One light texture: a texture pack and the texture's index in it (null pack: none).
struct MapLightTexRef {
    varo::CResTexture* pack = nullptr;
    uint16_t index = 0;
};
inline constexpr uint32_t kMapLightTextureCount = 5;
using MapLightTexSet = MapLightTexRef[kMapLightTextureCount];

// The parallax-corrected cubemap box: scale, rotation (quaternion), position.
struct MapCubemapBox {
    varo::TVector3 scale{1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f};
    varo::TVector4 rotation{0, 0, 0, 1};
    varo::TVector3 position{0, 0, 0};
};

// The 29 shader classes of map materials (CRC-32 of the shader name -> the part texture the
// class binds in place of the first light texture); 255 when the name has no class.
uint8_t FindMapMaterialClass(uint32_t shaderNameHash);

// The frame's draws read the map lights (their light slots, textures and values) on the draw
// workers while the main thread runs the next frame's first phases: a change to what they read
// from outside the frame-safe commit waits for that draw to finish first.
void WaitForMapLightReaders();

class CMapLightData : public varo::TAddPropertyCreator<CMapLightData, varo::CProperty> {
public:
    static constexpr uint8_t kNoClass = 255;

    CMapLightData();
    ~CMapLightData() override;
    void Detach() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // Slot, textures A and the box into both copies (a box whose volume squared is below 1e-4
    // takes the scale 2^-23 on every axis); builds the material class table once when the model
    // has parts.
    void Set(uint16_t slot, const MapLightTexSet& textures, const MapCubemapBox& box);
    // Textures B, staged and current at once (the light texture set selection).
    void SetTexturesB(const MapLightTexSet& textures);
    void ClearTexturesB();
    // The staged slot (becomes current on the next commit).
    void StageLightSlot(uint16_t slot) { m_stagedSlot = slot; }
    // The staged cubemap box (current on the next commit), with the small-box rule of Set.
    void StageCubemapBox(const MapCubemapBox& box);
    // The light data of the current slot when it is valid and of light-data type, else null.
    varo::CLightData* GetOwnLight() const;
    uint16_t GetLightSlot() const { return m_currentSlot; }
    const MapLightTexRef& GetTextureA(uint32_t i) const { return m_currentA[i % kMapLightTextureCount]; }
    const MapLightTexRef& GetTextureB(uint32_t i) const { return m_currentB[i % kMapLightTextureCount]; }
    const MapCubemapBox& GetCubemapBox() const { return m_currentBox; }
    bool IsEnabled() const { return m_enabled != 0; }
    const uint8_t* GetMaterialClasses() const { return m_classes; }
    uint32_t GetMaterialClassCount() const { return m_classCount; }

    // The draw binding of one drawn mesh primitive.
    void Bind(varo::MODEL_RENDER_EVENT& event) const;
    // "uniBlockPropUpdate": the staged slot, textures and box become current.
    void Commit();

private:
    void BuildMaterialClasses();
    varo::gmdCObjModel* OwnModel() const;

    MapLightTexSet m_stagedA{};
    MapLightTexSet m_currentA{};
    MapLightTexSet m_stagedB{};
    MapLightTexSet m_currentB{};
    uint16_t m_currentSlot = 0xFFFF;
    uint16_t m_stagedSlot = 0xFFFF;
    MapCubemapBox m_stagedBox;
    MapCubemapBox m_currentBox;
    uint8_t* m_classes = nullptr;  // per mesh slot, per primitive
    uint32_t m_classCount = 0;
    uint16_t m_classFirst[8] = {};  // first class byte of each mesh slot
    uint8_t m_enabled = 0;
};

class CMapRsCtrlFromMaterial : public varo::TAddPropertyCreator<CMapRsCtrlFromMaterial, varo::CProperty> {
public:
    CMapRsCtrlFromMaterial() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The technique switch of one draw, while dithering.
    void SwitchTechnique(varo::MODEL_RENDER_EVENT& event);

private:
    uint32_t m_base[3] = {};  // the base technique remembered per pass kind
    uint8_t m_ditherOn = 0;
    friend struct MapRsCtrlFromMaterialPeek;  // read accessors only tests use
};

// What the per-frame lookup of CRefMapLightData found.
struct RefMapLightFound {
    CMapLightData* light = nullptr;
    varo::CLightData* further = nullptr;  // the actor's slot's light when it differs
    uint32_t value = 0;  // of the active-map record
    int32_t cubemapIndex = -1;
    uint16_t slot = 0xFFFF;  // the light that lights the draws: the actor's, else the map's
};

class CRefMapLightData : public varo::TAddPropertyCreator<CRefMapLightData, varo::TComponent<CRefMapLightData>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    CRefMapLightData() { m_receivesMessages = 1; }
    static varo::CComponentType* StaticComponentType();
    void UpdatePhase04() override;
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The per-frame lookup at the owner's world position.
    void Lookup();
    void Commit();
    void Bind(varo::MODEL_RENDER_EVENT& event) const;
    const RefMapLightFound& GetCurrent() const { return m_current; }

    uint32_t m_refCubemapTexNameCRC = 0;
    bool m_isBuiltAreaOnly = false;
    bool m_useLastEnableParam = false;

private:
    RefMapLightFound m_found;
    RefMapLightFound m_last;
    RefMapLightFound m_current;
    bool m_foundThisFrame = false;
};

struct MapLayoutSet;

// The five light textures of a map model for a light: when the model has a texture pack and the
// light names its five textures (gradation, cloud, wind, light, cubemap; `cubemap` overrides
// the fifth when not 0), each is looked up in the model's pack chain (a missing one is none);
// otherwise all five are the model's own pack. False (all none) without a model or pack.
bool FindMapLightTextures(const varo::CLightData* light, varo::gmdCObjModel* model, uint32_t cubemap,
                          MapLightTexSet* out);
// The light texture set of a light data's owner: the first enabled flag record of the layout set
// whose id is the owner's name hash; its four values name the textures of positions 5, 1, 2 and
// 3, looked up in the model's pack chain. False when no record applies (out all none).
bool SelectLightTextureSet(const MapLayoutSet& set, uint32_t ownerNameHash, varo::gmdCObjModel* model,
                           MapLightTexSet* out);

// The first property of the object of the run-time type, or null.
CMapLightData* FindMapLightData(varo::CObject* object);
CMapLightData* FindOrAddMapLightData(varo::CObject* object);

bool CompleteMapLightDataClasses();

}  // namespace vesk
