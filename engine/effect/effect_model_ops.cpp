// The effect model operations over the animation component: see the header.
#include "engine/effect/effect_model_ops.h"

#include "engine/effect/effect_manager.h"
#include "engine/file/res_base.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"

namespace varo {
namespace effect_model_ops_detail {

// Effect objects and their components live in the effect object area.
constexpr uint8_t kEffectObjectArea = 23;
// Motions of effect stages start on the first motion set and track of the object.
constexpr uint8_t kEffectMotionTrack = 0;

gmdCAnimation* EffectObjectAnimation(CObject* object) {
    return object != nullptr ? dynamic_cast<gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h)) : nullptr;
}

bool EffectAttachAnimation(CObject* object, CResBase* pack) {
    if (object == nullptr || pack == nullptr) return false;
    gmdCAnimation* animation = EffectObjectAnimation(object);
    if (animation == nullptr) {
        animation = dynamic_cast<gmdCAnimation*>(
            CreateRegisteredObject(object, kEffectObjectArea, "gmdCAnimation"_h));
    }
    if (animation == nullptr) return false;
    animation->AddAnimationResource(pack, pack->GetNameHash());
    return true;
}

bool EffectHasAnimation(CObject* object) {
    return EffectObjectAnimation(object) != nullptr;
}

// An animation without a motion table takes any motion; one with a table only the motions it
// lists on the first track or among the object's own files (the player would otherwise keep an
// entry for a motion that has no data).
bool EffectCanPlayMotion(CObject* object, uint32_t motionHash) {
    gmdCAnimation* animation = EffectObjectAnimation(object);
    if (animation == nullptr) return false;
    if (animation->GetAnimeList(kEffectMotionTrack) == nullptr) return true;
    return animation->FindTrackMotion(nullptr, kEffectMotionTrack, motionHash) != 0 ||
           animation->FindTrackMotion(nullptr, gmdCAnimation::kOwnSlot, motionHash) != 0;
}

uint32_t EffectPlayMotion(CObject* object, uint32_t motionHash, uint32_t flags) {
    gmdCAnimation* animation = EffectObjectAnimation(object);
    if (animation == nullptr || motionHash == 0) return 0;
    uint32_t handle = 0;
    const uint32_t anyResource = 0;
    animation->PlayAnime(&handle, motionHash, flags, kEffectMotionTrack, 0, anyResource);
    return handle;
}

}  // namespace effect_model_ops_detail

EFFECT_MODEL_OPS MakeModelEffectOps() {
    EFFECT_MODEL_OPS ops;
    ops.attachAnimation = &effect_model_ops_detail::EffectAttachAnimation;
    ops.hasAnimation = &effect_model_ops_detail::EffectHasAnimation;
    ops.canPlayMotion = &effect_model_ops_detail::EffectCanPlayMotion;
    ops.playMotion = &effect_model_ops_detail::EffectPlayMotion;
    return ops;
}

void InstallModelEffectOps() {
    const EFFECT_MODEL_OPS ops = MakeModelEffectOps();
    SetEffectModelOps(&ops);
}

}  // namespace varo
