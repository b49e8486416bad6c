// The movie controller pointer and the frame step through it.
#include "engine/movie/movie_controller.h"

namespace varo {
namespace movie_controller_detail {
IMovieController* g_controller = nullptr;
}  // namespace movie_controller_detail

using movie_controller_detail::g_controller;

void SetMovieController(IMovieController* controller) {
    g_controller = controller;
}

IMovieController* GetMovieControllerInterface() {
    return g_controller;
}

bool StepMovieController(uint32_t phase) {
    return g_controller != nullptr && g_controller->OnFrame(phase);
}

}  // namespace varo
