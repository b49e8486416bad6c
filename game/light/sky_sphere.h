// CSkySphere: the field world's sky, shown as ordinary models of the model controller that stand
// under the camera. Up to three sky models stay loaded in three slots; when the map asks for
// another sky the new one fades in while the others fade out, so that a change of map block or an
// event never pops. The weights of all shown skies are kept adding up to 1. Models stay loaded
// after they fade out; a slot's old model is released only when the slot is taken for another sky,
// and all three go when the sphere is detached or destroyed. One per field world (the world's map
// state holds it); main thread only.
//
// CSkyParam: the uniform-block property a sky model carries; it hands the current light data's sky
// colour to the sky shader (pixel-stage slot 11).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_link.h"
#include "engine/render/uniform_block_property.h"
#include "game/model/model_controller.h"

namespace varo {
class CObject;
class gmdCObjModelComponent;
}  // namespace varo

namespace vesk {

// One slot's fade: a quadratic ease in and out from `start` to `target` over `duration` seconds
// (times the global fade time scale).
struct SKY_BLEND_INFO {
    float duration = 1.0f;
    float start = 0.0f;
    float target = 0.0f;
    float elapsed = 0.0f;
    float current = 0.0f;
    float speed = 1.0f;  // multiplier of the time step
    uint8_t active = 0;  // the fade is running
    uint8_t rank = 0;  // 0..2: place of this slot when the slots are ordered by ascending weight

    // Advances the fade by `dt` seconds and computes `current`.
    void Step(float dt);
};

struct SKY_MODEL_SLOT {
    varo::CObject* object = nullptr;  // resolved from the handle every update, not owned
    varo::gmdCObjModelComponent* component = nullptr;  // found once and cached
    MDL_HANDLE handle;  // serial 0: the slot is empty
};

class CSkySphere : public varo::TAddPropertyCreator<CSkySphere, varo::CProperty> {
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr uint32_t kNoSlot = 3;
    enum State : uint32_t { kIdle = 0, kSwitchRequested = 1, kFading = 2 };

    CSkySphere() = default;
    ~CSkySphere() override;

    // Releases the three models, then lets go of the owner.
    void Detach() override;

    // Shows the sky model `name` fading in over `fadeTime` seconds. A sky a slot already holds is
    // faded back in without a second load. False for a null name, without the "MapSkyModel" path
    // template of "DataNamedPath", when no slot can be taken or the model controller cannot add
    // the model.
    bool SetSkyModel(const char* name, float fadeTime);
    // Stops showing a current sky: the sky shown last fades out over `fadeTime` seconds.
    void FadeOutSky(float fadeTime);
    // Every sky weight becomes 0 on the next update, with no fade.
    void HideAll();
    // The per-frame step (`dt` in seconds): the slots follow their handles and stand at the sky
    // position; with dt > 0 the switch and the fades advance.
    void Update(float dt);
    // Sets or clears the display flag of every loaded sky model.
    void SetDrawSky(bool draw);
    // Queues a release of every slot's model with the model controller (dropped when its request
    // array is full) and empties the slots.
    void ReleaseModels();

    // The slot the cyclic search hands out next (see the source); advances the next-slot index.
    uint32_t ChooseSlot();
    // Slot `slot` becomes the current one fading in over `fadeTime`; an idle previous slot is
    // made ready to fade out.
    void StartBlend(float fadeTime, uint32_t slot);
    // Writes each slot's place in the ascending order of the blends' current weights.
    void RankSlots();
    // Scales the weights of the skies other than the current one so that all add up to 1.
    void NormalizeWeights();
    // Plays "stand" on the object's animation component, when it has one.
    static void PlayStandMotion(varo::CObject* object);

    // The point the sky models stand on: the camera's x and z at height 0, written every frame.
    void SetCentre(float x, float z) { m_position = varo::TVector4(x, 0.0f, z, 0.0f); }
    const varo::TVector4& GetPosition() const { return m_position; }
    // The next switch jumps to its end instead of fading (cleared once it has done so).
    void RequestSnap() { m_snapRequest = 1; }
    // The world's environment reset at a map change: the place and a pending snap go back to
    // their constructed values. The loaded skies and their fades stay, as a map change only hides
    // them, so that the next map can take one of them back without a load.
    void Clear() {
        m_position = varo::TVector4();
        m_snapRequest = 0;
    }

    void SetAllocatorId(uint8_t id) { m_allocatorId = id; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    uint32_t GetState() const { return m_state; }
    uint32_t GetCurrentSlot() const { return m_currentSlot; }
    uint32_t GetNextSlot() const { return m_nextSlot; }
    const SKY_BLEND_INFO& GetBlend(uint32_t slot) const { return m_blends[slot < kSlotCount ? slot : 0]; }
    const SKY_MODEL_SLOT& GetSlot(uint32_t slot) const { return m_slots[slot < kSlotCount ? slot : 0]; }
    // The model weight (opacity) of the slot's object; 0 without one.
    float GetWeight(uint32_t slot) const;

private:
    // Step 3 of the update (state 1): false while the current model still loads.
    bool PrepareSwitch();
    void EmptySlot(uint32_t slot);

    varo::TVector4 m_position;
    SKY_BLEND_INFO m_blends[kSlotCount];
    SKY_MODEL_SLOT m_slots[kSlotCount];
    uint32_t m_previousSlot = kNoSlot;
    uint32_t m_currentSlot = kNoSlot;  // also all bits set (none) after FadeOutSky
    uint32_t m_nextSlot = 0;
    uint32_t m_state = kIdle;
    uint8_t m_allocatorId = 0;
    uint8_t m_firstFill = 1;  // while set, new skies take slots 0, 1, 2 in order
    uint8_t m_snapRequest = 0;
    friend struct SkySpherePeek;  // read accessors only tests use
};

class CSkyParam : public varo::TAddPropertyCreator<CSkyParam, varo::CUniformBlockProperty> {
public:
    VARO_PROPERTY_TABLE_DECLARE();

    static constexpr uint8_t kBlockArea = 19;
    static constexpr uint32_t kBlockBytes = 16;
    static constexpr uint32_t kPixelSlot = 11;

    CSkyParam() { m_receivesMessages = 1; }

    // Allocates the 16-byte copy once (area 19).
    void Register() override;
    // "gmdCObjectOnRender" binds the block (and, in the depth pass while the pipeline asks for it,
    // lets the sky pass every depth test); "uniBlockPropUpdate" takes the current light data's sky
    // colour. Both answer true; anything else false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    varo::TVector4 m_skyAmbient{1.0f, 1.0f, 1.0f, 1.0f};
};

// Gives the class registry's "CSkySphere" and "CSkyParam" lines their creators (the start-up pass
// does this; tests may call it). False when one was already given.
bool CompleteSkyClasses();

}  // namespace vesk
