// The gradient table of seed 116.
#include "game/save/gradient_noise_table.h"

#include <memory>

#include "engine/model/tiled_noise.h"

namespace vesk {

// Fills the table inside a static initialiser, so simultaneous first callers share one fill; the
// function keeps ownership and callers only borrow the pointer.
const varo::RandomVector* GetGradientNoiseTable() {
    static const std::unique_ptr<varo::RandomVector[]> s_table = [] {
        std::unique_ptr<varo::RandomVector[]> table(new varo::RandomVector[varo::kRandomVectorCount]);
        varo::FillNoiseGradientTable(table.get(), 116);
        return table;
    }();
    return s_table.get();
}

}  // namespace vesk
