// The animation component's side of the reference animation: the hooks the plays, the loading
// steps and the per-frame tick call. Until a "Q7RA" resource is bound they answer that nothing is
// taken, so motions go through the kind lists.
#include "engine/file/res_base.h"
#include "engine/model/animation.h"

namespace varo {

uint8_t gmdCAnimation::GetReferenceBankOffset(uint32_t, uint8_t, uint8_t) const {
    return 0;
}

bool gmdCAnimation::ReferenceTakesEntry(PLAY_MANAGE_INFO*) {
    return false;
}

bool gmdCAnimation::GetReferenceEventWords(const PLAY_MANAGE_INFO*, uint32_t*) const {
    return false;
}

void gmdCAnimation::BindReferenceAnime(CResBase*) {}

void gmdCAnimation::ReleaseReferenceBinding() {
    if (m_refBind.m_pResource != nullptr && m_refBind.m_bound != 0) m_refBind.m_pResource->DecRef();
    m_refBind = REF_ANIME_BIND{};
}

void gmdCAnimation::ApplyPose() {}

void gmdCAnimation::Evaluate() {}

}  // namespace varo
