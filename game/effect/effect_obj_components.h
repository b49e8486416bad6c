// Companions of effect objects. CGameEffectObjComponent rides on every effect object the game's
// effect manager makes and receives the named events sent to that object (the value it keeps is
// handed to the effect light set-up). CEffectLightData holds how an effect takes part in effect
// lighting: distortion, the beam light its particle children take, and map effect light. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"
#include "engine/render/uniform_block.h"

namespace varo {
class CDrawContext;
class CLightData;
}  // namespace varo

namespace vesk {

struct EFFECT_LIGHT_SETTINGS;

class CGameEffectObjComponent
    : public varo::TAddPropertyCreator<CGameEffectObjComponent, varo::TComponent<CGameEffectObjComponent>> {
public:
    static constexpr const char* kClassName = "CGameEffectObjComponent";
    static varo::CComponentType* StaticComponentType();

    CGameEffectObjComponent() { m_receivesMessages = 1; }
    // "MsgReservePlay" (a reserved play has started): the kept map-light flag is applied.
    // "AddResMotEvent" (the handle of the animation's motion-event list): each motion-event file
    // of it gets the pre-build of the effects its events name, queued until the file is ready.
    // Every event counts as handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The request's map-light flag, kept by the manager while the play is reserved and applied
    // at "MsgReservePlay". A byte: the flag is all the light set-up takes from this component.
    uint8_t m_mapLight = 0;
};

// Makes an effect run at another object's step scale: each frame the owner takes the referenced
// object's step scale, and its particles are asked (once accepted) to follow their source's step
// scale too.
class CRefStepScaleComponent
    : public varo::TAddPropertyCreator<CRefStepScaleComponent, varo::TComponent<CRefStepScaleComponent>> {
public:
    static varo::CComponentType* StaticComponentType();

    void SetRefObject(uint32_t handle) { m_refHandle = handle; }
    // Nothing while the referenced object is missing; a refused particle request is asked again
    // next frame.
    void UpdatePhase02() override;

    uint32_t m_refHandle = 0;
    bool m_particleRequestAccepted = false;
};

// Lights an effect object: for each draw of its model or particles it binds a light data set's
// blocks (the map light that covers the object with the map-light flag, else the pipeline's
// current light data) and its own three rows (the object's scale and two beam vectors), and picks
// the "eff_beam" or "map_eff" technique when wanted, back to "main" when such a variant was
// current but is not offered. Particle objects of the effect take its settings through
// "onParticleEffect".
class CEffectLightData
    : public varo::TAddPropertyCreator<CEffectLightData, varo::TComponent<CEffectLightData>> {
public:
    static constexpr const char* kClassName = "CEffectLightData";
    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static constexpr uint32_t kRowCount = 3;

    CEffectLightData() { m_receivesMessages = 1; }
    ~CEffectLightData() override;

    // Joins the type and makes the two blocks of three rows (this property's area, else the
    // owner's).
    void Register() override;
    // Gives both blocks back.
    void Detach() override;
    // "onParticleEffect" (object handle): that object's light data (added when missing) takes the
    // map-light flag, "m_useDistortion" and "m_useMapEff". "uniBlockPropUpdate" and
    // "particleUniBlockUpdate": the rows go to the other block. "gmdCObjectOnRender" (the draw
    // record) and "particleObjOnRender" (the draw context): the binding. Others: not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The particle draw's query "particleObjOnRender" (the draw context), asked on a draw
    // worker: the binding, which only reads what the last upload kept.
    bool OnQuery(const uint32_t* hashBlock, void* argument, int32_t count) override;
    // The map light (with the flag) and the scale row.
    void UpdatePhase04() override;
    // Row 1 from `a` (beam mode 1) or `b` (mode 2, fourth value 1), row 2 from `c`.
    void SetBeamVectors(const varo::TVector3& a, const varo::TVector3& b, const varo::TVector3& c);
    // Takes an effect's light settings: the source's beam mode, then the beam rows from the
    // settings' vectors.
    void Refresh(const EFFECT_LIGHT_SETTINGS& settings);
    // Makes the technique current when the context's shader effect offers it, keeping the
    // sub-index; false (nothing changed) when it does not.
    static bool SetTechniqueIfPresent(varo::CDrawContext& context, uint32_t nameHash);
    // The blocks and technique of one draw; false when there is no light data to draw with.
    bool Bind(varo::CDrawContext* context);

    varo::DoubleUniformBlock m_blocks;
    varo::TVector4 m_rows[kRowCount] = {{1.0f, 1.0f, 1.0f, 0.0f}, {}, {}};
    const varo::CLightData* m_defaultLight = nullptr;
    const varo::CLightData* m_mapLight = nullptr;  // of the cached map light slot
    const varo::CLightData* m_drawLight = nullptr;  // what the draws of this frame use
    uint16_t m_mapLightSlot = 0xFFFF;
    uint16_t m_drawLightSlot = 0xFFFF;
    uint32_t m_mapLightId = 0;
    uint8_t m_mapLightFlag = 0;  // lit by the map light that covers the object
    uint8_t m_hasCharaLight = 0;
    bool m_useDistortion = true;
    uint32_t m_useEffBeam = 0;  // 1 or 2: "eff_beam", and which vector is row 1
    bool m_useMapEff = false;
    friend struct EffectLightDataPeek;  // read accessors only tests use
};

// The light settings an effect hands down to its particle objects: the three beam vectors (as
// SetBeamVectors takes them) and the light data they come from (its beam mode is copied).
struct EFFECT_LIGHT_SETTINGS {
    varo::TVector3 beamA{0.0f, 0.0f, 0.0f};
    varo::TVector3 beamB{0.0f, 0.0f, 0.0f};
    varo::TVector3 beamC{0.0f, 0.0f, 0.0f};
    const CEffectLightData* source = nullptr;
};

// The particle object the particle controller keeps for the effect object `effectHandle`, and
// each of its direct children that is a particle object (carries a CParticleObjComponent), take
// the settings into their light data, which is added where missing. Children without particles
// and grandchildren are left alone; nothing happens when there is no particle object or no source.
void ApplyEffectLightToParticles(const EFFECT_LIGHT_SETTINGS& settings, uint32_t effectHandle);

}  // namespace vesk
