// The frame a movie shows, as the movie component hands it to the screen: the addresses of its
// four texture holders (luma, Cb, Cr, alpha) and its display value with an enable flag; the
// render pipeline's movie pass turns them into the plane textures, the fit mode (the display
// value) and the fill byte it draws. The pipeline's movie layer is this record plus what it
// needs to draw it; the component writes it on the main thread, the draw only reads it.
#pragma once

#include <cstdint>

namespace varo {

class CTextureView;
struct VIDEO_TEXTURE_HOLDER;

// One plane texture of a movie frame.
struct MOVIE_PLANE {
    const void* texture = nullptr;
    const CTextureView* view = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

inline constexpr uint32_t kMoviePlaneCount = 4;

struct MovieFrame {
    const MOVIE_PLANE* planes[kMoviePlaneCount] = {};
    uint32_t fitMode = 0;  // 0 none, 1 contain, 2 fit width, 3 fit height, 4 cover, 5 pixel exact
    uint8_t fill = 0;  // draw the black quad under the picture
    // What the movie component handed over this frame (holders null: nothing).
    const VIDEO_TEXTURE_HOLDER* holders = nullptr;
    uint32_t displayValue = 0;
    bool enabled = false;
    // The UI stage appends the draw only when the first two planes are set.
    bool IsShowing() const { return planes[0] != nullptr && planes[1] != nullptr; }
    void ClearFrame() {
        for (const MOVIE_PLANE*& plane : planes) plane = nullptr;
        fitMode = 0;
        fill = 0;
        holders = nullptr;
        displayValue = 0;
        enabled = false;
    }
};

// The movie pass's frame record that the movie components write (the pipeline installs its
// layer at set-up; null: no movie pass, nothing is handed over).
void SetMoviePassFrame(MovieFrame* frame);
MovieFrame* GetMoviePassFrame();

}  // namespace varo
