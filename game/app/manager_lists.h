// The teardown of the manager lists the start-up's rows create (the custom-parameter row, the
// held-function and movie-object steps, the cloth row, the save-resource row; each reads its own
// capacity and creates and publishes its own list once). A list that could not be created
// refuses every append.
#pragma once

#include <cstdint>

namespace vesk {

// Teardown: the save-resource list is cleared (dropping its references) and released; the movie, held-function, cloth and custom-parameter lists are released.
void ReleaseManagerLists();

}  // namespace vesk
