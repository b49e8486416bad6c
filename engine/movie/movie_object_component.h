// CMovieObjectComponent: the component of a full-screen movie's object (component type
// "CMovieObjectComponent", phases 0x2 and 0x10). It keeps the decoder's handle and the four
// texture holders the decoder fills. Phase 0x2 follows the decoder until the movie is ready (a
// ready movie without a play request is paused again) or has failed; phase 0x10 hands the movie
// pass its holders and display value while the movie is ready, started, playing and its object is
// drawn. Finish makes the component release itself in its next show step.
#pragma once

#include <cstdint>

#include "engine/movie/movie_frame.h"
#include "engine/movie/video_decoder.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CMovieObjectComponent
    : public TAddPropertyCreator<CMovieObjectComponent, TComponent<CMovieObjectComponent>> {
public:
    static CComponentType* StaticComponentType();

    // Leaves the type, closes the movie in the decoder and releases the holders.
    void Detach() override;
    void UpdatePhase02() override { Follow(); }
    void UpdatePhase10() override { Show(GetMoviePassFrame()); }

    // Phase 0x2: readiness, failure and the pause of a movie that waits for its play request.
    void Follow();
    // Phase 0x10: writes the movie pass's record; true when it did.
    bool Show(MovieFrame* pass);

    // Decoder resume, the display value kept, started set.
    void StartPlay(uint32_t displayValue);
    // Releases the holders, clears the display value and marks the object for deletion.
    void Release();
    void Finish() { m_finished = 1; }

    void SetMovie(MovieHandle movie) { m_movie = movie; }
    MovieHandle GetMovie() const { return m_movie; }
    VIDEO_TEXTURE_HOLDER* GetHolders() { return m_holders; }
    uint32_t GetDisplayValue() const { return m_displayValue; }
    bool IsReady() const { return m_ready != 0; }
    bool IsStarted() const { return m_started != 0; }
    bool IsFailed() const { return m_failed != 0; }

private:
    MovieHandle m_movie;
    VIDEO_TEXTURE_HOLDER m_holders[kVideoPlaneCount];
    uint32_t m_displayValue = 0;
    uint8_t m_ready = 0;
    uint8_t m_started = 0;
    uint8_t m_failed = 0;
    uint8_t m_finished = 0;
};

}  // namespace varo
