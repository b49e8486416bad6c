// The global movie controller object.
#include "game/movie/movie_controller.h"

namespace vesk {
namespace movie_controller_detail {
CMovieController g_movieController;
}  // namespace movie_controller_detail

CMovieController& GetMovieController() {
    return movie_controller_detail::g_movieController;
}

}  // namespace vesk
