// The point-light fade list: map pieces whose root carries a CFadeMapPointLight register the root
// here and start fades of its lights towards a rate over a time. Each frame's update moves the
// rate of every running fade from the rate in force when it began to its target and applies it
// to the root's lights in the point-light pool (lights whose pool slot was reused are left
// alone). Fixed capacity; main thread.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

struct PointLightFadeEntry {
    varo::CObject* owner = nullptr;  // null: free
    float from = 0.0f;  // taken from the lights' rate at the fade's first update
    float target = 0.0f;
    float time = 0.0f;
    float elapsed = 0.0f;
    uint8_t active = 0;
};

class PointLightFadeList {
public:
    static constexpr uint32_t kCapacity = 64;

    // The entry id + 1 of the new registration; 0 when the owner is already listed, null or the
    // list is full.
    uint32_t Register(varo::CObject* owner);
    void Unregister(const varo::CObject* owner);
    // A fade of entry `id` (as Register returned it) to `target` over `time` (negative counts as
    // 0), from the rate in force at its next update; false for an id naming no entry.
    bool StartFade(uint32_t id, float target, float time);
    // One frame of every running fade (nothing without a point-light pool); a fade whose time is
    // over (or 0) applies its target and ends. An entry whose owner has no fade property stays.
    void Update(float frameTime);
    const PointLightFadeEntry* Get(uint32_t id) const;
    void Clear();

private:
    PointLightFadeEntry m_entries[kCapacity];
};

PointLightFadeList& GetPointLightFadeList();

}  // namespace vesk
