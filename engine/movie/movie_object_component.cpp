// CMovieObjectComponent: handing a movie frame to the movie layer.

#include "engine/movie/movie_object_component.h"

namespace varo {

void CMovieObjectComponent::SetFrame(const MOVIE_PLANE* const planes[kMoviePlaneCount]) {
    m_showsFrame = planes != nullptr;
    for (uint32_t i = 0; i < kMoviePlaneCount; ++i) {
        const MOVIE_PLANE* plane = planes != nullptr ? planes[i] : nullptr;
        m_planeSet[i] = plane != nullptr;
        m_planes[i] = plane != nullptr ? *plane : MOVIE_PLANE{};
    }
}

bool CMovieObjectComponent::UpdatePhase10(bool objectActiveAndVisible, MovieFrame* layer) {
    if (!objectActiveAndVisible || !m_showsFrame || layer == nullptr) return false;
    for (uint32_t i = 0; i < kMoviePlaneCount; ++i) layer->planes[i] = m_planeSet[i] ? &m_planes[i] : nullptr;
    layer->fitMode = m_fitMode;
    layer->fill = m_fitMode != 0 ? 1 : 0;
    return true;
}

}  // namespace varo
