// The point-light fade list: map pieces whose root carries a CFadeMapPointLight register the root
// here and start fades of its lights towards a value over a time. The list keeps each fade's
// start, target and time; the map objects' controller advances them. Fixed capacity; main thread.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

struct PointLightFadeEntry {
    varo::CObject* owner = nullptr;  // null: free
    float from = 0.0f;
    float target = 0.0f;
    float time = 0.0f;
    float elapsed = 0.0f;
};

class PointLightFadeList {
public:
    static constexpr uint32_t kCapacity = 64;

    // The entry id + 1 of the new registration; 0 when the owner is already listed, null or the
    // list is full.
    uint32_t Register(varo::CObject* owner);
    void Unregister(const varo::CObject* owner);
    // A fade of entry `id` (as Register returned it) to `target` over `time` (negative counts as
    // 0); false for an id naming no entry.
    bool StartFade(uint32_t id, float target, float time);
    const PointLightFadeEntry* Get(uint32_t id) const;
    void Clear();

private:
    PointLightFadeEntry m_entries[kCapacity];
};

PointLightFadeList& GetPointLightFadeList();

}  // namespace vesk
