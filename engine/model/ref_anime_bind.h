// The reference-animation binding an animation component embeds: the "Q7RA" resource whose banks
// drive the model when one is bound. The component asks it through the hooks declared with the
// component (animation.h); while nothing is bound every hook answers "not taken".
#pragma once

#include <cstdint>

namespace varo {

class CResBase;

struct REF_ANIME_BIND {
    CResBase* m_pResource = nullptr;  // the bound reference animation (one reference), or null
    uint32_t m_resourceHash = 0;
    uint8_t m_bound = 0;

    bool IsBound() const { return m_bound != 0 && m_pResource != nullptr; }
};

}  // namespace varo
