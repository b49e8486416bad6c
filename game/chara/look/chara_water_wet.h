// CCharaWaterWetComponent: a character that wades into water gets wet up to the water line and
// dries again over "m_dryTime" seconds. The component keeps a profile of 64 height bands from the
// feet (band 0) to the top of the character, raised each frame (phase 0x2) from the water level
// measured under the character (or from a forced wetting, SetWet) and lowered by the frame's share
// of the dry time; it is uploaded into the current one of two GPU buffers every frame (phase 0x8),
// which the character light data binds at pixel slot 19 when the character draws. On
// "charaLightUpdateUniform" it writes its colour rows into the owner's light data.
//
// Values from data that would divide by zero fall back: a fade length below 1e-4 counts as 1e-4,
// a height that is not above 0 as 1.5 and a dry time that is not above 0 as 5 seconds.
// Main thread; draw threads only read the buffer that was current when their draws were recorded.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_interface.h"
#include "engine/object/property/property.h"
#include "engine/render/uniform_block.h"
#include "game/light/chara_light_data.h"
#include "platform/physics/clothing.h"

namespace vesk {

class CCharaWaterWetComponent
    : public varo::TAddPropertyCreator<
          CCharaWaterWetComponent,
          varo::TObjectInterface<varo::CModelObject, varo::TComponent<CCharaWaterWetComponent>>>,
      public ICharaWetBufferSource {
public:
    static constexpr uint32_t kBandCount = 64;
    static constexpr float kDefaultHeight = 1.5f;
    static constexpr float kDefaultDryTime = 5.0f;
    static constexpr float kMinFadeLength = 1e-4f;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CCharaWaterWetComponent"; }

    CCharaWaterWetComponent();
    ~CCharaWaterWetComponent() override;
    CCharaWaterWetComponent(const CCharaWaterWetComponent&) = delete;
    CCharaWaterWetComponent& operator=(const CCharaWaterWetComponent&) = delete;

    // Joins the type, takes the character's height and makes the two buffers.
    void Register() override;
    // Leaves the type, then gives both buffers back.
    void Detach() override;
    // "charaLightUpdateUniform": the wet rows of the owner's light data (false without one);
    // "CharaStateFreeze": the next update dries with the unscaled frame time;
    // "physicsClothVertexUpdate" (six arguments: vertex data, &vertex count, element list,
    // &element count, cloth mesh, &channel name hash): while still wet, WriteClothWetHeights with
    // the character's height. Anything else answers false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase02() override;
    void UpdatePhase08() override;

    // A forced wetting: for `seconds` the level is (height + fade length) x ratio.
    void SetWet(float seconds, float ratio) {
        m_forcedTime = seconds;
        m_forcedRatio = ratio;
    }

    // Dry at once: no level, no forced wetting, an empty profile (a cut starts its characters
    // from a clean state).
    void ClearState() {
        m_currentLevel = m_measuredLevel = m_forcedTime = m_forcedRatio = 0.0f;
        for (float& band : m_profile) band = 0.0f;
        m_stillWet = 0;
    }

    const varo::CUniformBlock* GetCurrentWetBuffer() const override { return m_buffers.current; }
    float GetCurrentLevel() const { return m_currentLevel; }
    float GetHeight() const { return m_height; }
    bool IsFrozen() const { return m_frozen != 0; }

    // Properties.
    float m_wetFadeLen = 0.1f;
    varo::CVector2 m_diffuseMulParam{1.0f, 1.0f};
    varo::TVector3 m_diffuseClr{0.65f, 0.6f, 0.75f};
    varo::TVector3 m_specularClr{0.5f, 0.5f, 0.6f};
    float m_dryTime = 5.0f;

private:
    void ReleaseBuffers();

    float m_currentLevel = 0.0f;
    float m_measuredLevel = 0.0f;
    float m_height = kDefaultHeight;
    float m_forcedTime = 0.0f;
    float m_forcedRatio = 0.0f;
    float m_profile[kBandCount] = {};
    varo::DoubleUniformBlock m_buffers;
    uint8_t m_stillWet = 0;
    uint8_t m_frozen = 0;
    friend struct CharaWaterWetComponentPeek;  // read accessors only tests use
};

// The height along the body of each cloth vertex, for the wetness the shaders draw: the vertex
// data holds one block per element in list order (the element's size byte x the vertex count;
// elements of 8 bytes: kind byte, size at byte 3, usage index word at byte 4); in the block of
// the element of kind 10 and usage index 2 the fourth float of vertex k becomes the second float
// of entry k of the mesh's channel named by the hash, divided by `height`. False, nothing
// written, without that element (or with a kind-10 element of another usage), without such a
// channel, when the channel's count is not the vertex count, or when an entry is too small.
bool WriteClothWetHeights(uint8_t* vertices, uint32_t vertexCount, const uint8_t* elements, uint32_t elementCount,
                          const plat::physics::ClothingAsset* mesh, uint32_t channelHash, float height);

// The object's wetness component, or null; FindOrAdd makes one by class name when it has none.
CCharaWaterWetComponent* FindCharaWaterWetComponent(varo::CObject* object);
CCharaWaterWetComponent* FindOrAddCharaWaterWetComponent(varo::CObject* object);

// Gives the class registry's line its creator (the start-up pass does this; tests may call it).
bool CompleteCharaWaterWetClass();

}  // namespace vesk
