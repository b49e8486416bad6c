// The per-part action lists of an event: each part of a playing event has one list of easy-action
// players (160) for its characters that move by actions, with the common event action data. The
// players themselves live with the character actions, above this module; the event player makes,
// steps and releases a part's list through this seam (nothing happens while it is not linked).
// Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CEventPlayer;

inline constexpr uint32_t kEventActionPlayerCount = 160;
inline constexpr const char* kEventActionDataPath = "common/action/funya/act_funya.cfg.bin";

class IEventActionLists {
public:
    virtual ~IEventActionLists() = default;
    // The part's list made anew, its action data registered (its load started).
    virtual void Create(CEventPlayer& player, uint32_t part) const = 0;
    // One frame of every player of the part's list.
    virtual void Update(CEventPlayer& player, uint32_t part, float dt) const = 0;
    // The part's players stopped and its list given back; safe when none was made.
    virtual void Release(CEventPlayer& player, uint32_t part) const = 0;
};

}  // namespace vesk
