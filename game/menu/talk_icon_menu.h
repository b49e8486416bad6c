// The "talk_icon" menu: the icons shown over the field's characters and points for the current
// frame. Icon classes 2, 4 and 8 use the 15 talk-icon slots, 16, 32 and 64 the 11 marker slots;
// an owner already shown in its family takes its slot again, a new one the first free slot, and
// a full family drops the request. The menu exists while its screen is open. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

inline constexpr uint8_t kTalkIconTypeDefault = 23;

struct TalkIconRequest {
    float position[3] = {};
    uint32_t word = 0;
    uint32_t anchor = 0;  // the field object the icon follows; 0 = none
    uint32_t owner = 0;
    uint32_t iconClass = 0;
    uint32_t showMode = 0;
    float scale = 1.0f;
    uint8_t iconType = kTalkIconTypeDefault;
};

class CTalkIconCtrl {
public:
    static constexpr uint32_t kTalkSlots = 15;
    static constexpr uint32_t kMarkerSlots = 11;

    // The menu's ready test: requests are placed only while it passes.
    bool IsReady() const { return m_ready != 0; }
    void SetReady(bool ready) { m_ready = ready ? 1 : 0; }
    // Stores the request in its family's slot; false when the class is in neither family or no
    // slot is free.
    bool PlaceTalkIcon(const TalkIconRequest& request);
    // The slot showing `owner` in the family of `iconClass`, or null.
    const TalkIconRequest* FindIcon(uint32_t owner, uint32_t iconClass) const;
    uint32_t CountIcons() const;
    void Clear();

    // The quest icons over villagers (classes of the marker family) as the heads-up rebuild keeps
    // them: the owner's icon takes the class and scale (its slot kept, else the first free one);
    // false for another class or when the family is full.
    bool SetMarkerIcon(uint32_t owner, uint32_t iconClass, float scale);
    void RemoveMarkerIcon(uint32_t owner);
    // The owners of the marker slots in use, in slot order; their count.
    uint32_t GetMarkerOwners(uint32_t (&owners)[kMarkerSlots]) const;

private:
    TalkIconRequest m_talk[kTalkSlots];
    uint8_t m_talkUsed[kTalkSlots] = {};
    TalkIconRequest m_markers[kMarkerSlots];
    uint8_t m_markerUsed[kMarkerSlots] = {};
    uint8_t m_ready = 1;
};

// A request at `at`.
TalkIconRequest MakeTalkIconRequest(const varo::TVector3& at, uint32_t anchor, uint32_t owner, uint32_t iconClass,
                                    uint32_t showMode, float scale, uint8_t iconType = kTalkIconTypeDefault);

// The menu while its screen "talk_icon" is open, else null.
CTalkIconCtrl* GetTalkIconMenu();
// An icon over the live field object `anchor` (its position, icon type 23), placed when the menu
// is ready; 0 when the anchor is not live or nothing was placed, else 1.
uint32_t RequestTalkIconAtHandle(CTalkIconCtrl& menu, uint32_t owner, uint32_t anchor, uint32_t iconClass,
                                 uint32_t showMode, float scale);

}  // namespace vesk
