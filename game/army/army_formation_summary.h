// The formation screens' summary of the soldiers placed in the four formation slots: strength,
// vitality and speed totals with their gauges and rank icons, the bonus an incomplete formation
// gets, and the levels of the army research that strengthens them. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CMenuObject;
class CMenuLayerObject;
}  // namespace varo

namespace vesk {

// The placed soldiers' speed counted as a full formation: the average speed of the `placed`
// soldiers taken four times, x 10, truncated (0 with none placed).
int32_t CalcFormationSpeedScore(float speedTotal, uint32_t placed);
// The incomplete-formation bonus text: "x%.1f" of 4 / placed, a decimal comma for languages past
// English (index above 1).
void FormatFormationBonus(char* out, uint32_t capacity, uint32_t placed, int32_t language);

// The summary on `layer` (its parts named by the layer's naming table). False without the menu,
// the layer, its naming table, the game data or the loaded army skill text table.
bool SetupFormationSummary(varo::CMenuObject* menu, varo::CMenuLayerObject* layer);

}  // namespace vesk
