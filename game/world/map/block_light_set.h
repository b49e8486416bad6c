// The world's block light set: it releases, selects and creates the block point lights of one
// zone on the current map through the map's own events. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

// The block point lights of the current map: Reset releases them ("OnReleaseBlockLight"),
// Select names the zone whose lights Apply creates and applies ("OnCreateBlockLight",
// "OnApplyLight"). -1 selects none.
class BlockLightSet {
public:
    void Reset();
    void Select(int32_t zoneIndex) { m_selected = zoneIndex; }
    void Apply();
    // The frame of the applied lights: their time runs on by dt (the map frame's block effects).
    // Released lights have no time: it stays 0 until the next Apply starts it again from 0.
    void Update(float dt);
    // How long the applied lights have been lit, in seconds.
    float GetTime() const { return m_time; }

private:
    int32_t m_selected = -1;
    float m_time = 0.0f;
    uint8_t m_applied = 0;
    friend struct BlockLightSetPeek;  // read accessors only tests use
};

}  // namespace vesk
