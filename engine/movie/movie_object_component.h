// CMovieObjectComponent (start): the part of the movie object component that puts a movie's frame
// on screen. In phase 0x10 of a frame in which its object is active and visible and the movie
// shows a frame, it writes its plane entries, fit mode and fill byte (set when the fit mode is
// not 0) into the movie layer's frame record; otherwise it leaves the record alone.
#pragma once

#include <cstdint>

#include "engine/movie/movie_frame.h"

namespace varo {

class CMovieObjectComponent {
public:
    // The frame the movie shows now: up to four planes (null entries: none), or no frame.
    void SetFrame(const MOVIE_PLANE* const planes[kMoviePlaneCount]);
    void ClearFrame() { m_showsFrame = false; }
    void SetFitMode(uint32_t fitMode) { m_fitMode = fitMode; }
    bool ShowsFrame() const { return m_showsFrame; }

    // Phase 0x10: writes the frame record when the object is active and visible and a frame is
    // shown; true when it wrote.
    bool UpdatePhase10(bool objectActiveAndVisible, MovieFrame* layer);

private:
    MOVIE_PLANE m_planes[kMoviePlaneCount];
    bool m_planeSet[kMoviePlaneCount] = {};
    uint32_t m_fitMode = 1;
    bool m_showsFrame = false;
};

}  // namespace varo
