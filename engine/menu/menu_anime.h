// CMenuAnimation: the component through which a menu layer plays the animations of its layout
// model. Animation n of a motion set is the play entry on (track n, set) of the model's animation
// player; its motion is the open ("in"), idle ("loop") or close ("out") motion of the layer track
// that started it. Once nothing plays any more, a finished open motion is followed by the idle one
// and a finished close motion's entry is reset. Every operation does nothing (IsEnd answers true)
// while the owner, its animation component or the entry is missing, so callers waiting for an
// animation never block. The layout models name no motion sets: the default set is set 0. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CMenuSimpleAnimation;
class CObject;
class gmdCAnimation;
class gmdCShareObjAnimeList;

class CMenuAnimation : public TAddPropertyCreator<CMenuAnimation, TComponent<CMenuAnimation>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase02;
    static constexpr uint16_t kNoSet = 0xFFFF;

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CMenuAnimation();
    // Chains a finished open motion into the idle one and resets finished close motions.
    void UpdatePhase02() override;

    // The owner's animation component (kept once found), or null.
    gmdCAnimation* GetAnimation();
    // Index of the motion set (0 for the default set, hash 0 or "Default"); kNoSet when absent.
    uint16_t FindMotionSet(uint32_t setHash);
    // Starts animation n of the set on the track's motion (tracks 0 and 2 play once) and hands the
    // start to the layer's simple animations.
    void Play(uint32_t n, uint32_t track, uint16_t set);
    void PlayBySetName(uint32_t n, uint32_t track, uint32_t setHash);
    // Restarts an ended animation, then puts it on its last frame and poses the model now.
    void SetEndFrame(uint32_t n, uint32_t track, uint32_t setHash);
    // Resets the play entry of animation n of the set.
    void Stop(uint32_t n, uint32_t setHash);
    // True when the animation is not playing the track's motion any more (or cannot play).
    bool IsEnd(uint32_t n, uint32_t track, uint16_t set);
    // Animation n of the set plays a looping motion (one that never reaches its end by itself).
    bool IsLooping(uint32_t n, uint16_t set);
    // Something still plays on the model (or its animation is not ready).
    bool IsBusy();
    // Evaluates and applies the pose now.
    void Refresh();
    // The activity byte of animation n's play entry in the default set; 0 without one.
    uint8_t GetEntryFlag(uint32_t n);
    // The animation component's hold and ramp times (its ramp restarts).
    void SetPlaybackValues(float first, float second);
    // Position of the motion in the model's motion name table (its size when absent); false
    // without motion data.
    bool FindMotionIndex(uint32_t motionHash, uint16_t* index);
    // The model's motions hold one of that name.
    bool HasMotion(uint32_t motionHash);
    uint32_t GetTrackName(uint32_t track) const { return track < 3 ? m_nameMotOpen[track] : 0; }
    // Element `element` of the value named `nameHash` in the owner's parameter group
    // "CMenuAnimation" as an integer (a float truncated, a text parsed); 0 when missing.
    int32_t GetParam(uint32_t nameHash, uint32_t element) const;

    uint32_t m_nameMotOpen[3];

private:
    gmdCAnimation* m_pAnimation = nullptr;
};

// The object's simple animations: the one it has, else one made through the class registry;
// null when none can be made.
CMenuSimpleAnimation* AddMenuSimpleAnimation(CObject* object);

}  // namespace varo
