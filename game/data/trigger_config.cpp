// Trigger row lookup.
#include "game/data/trigger_config.h"

namespace vesk {

// Walks one table's rows in file order and returns the first whose kind, id, argument and
// condition all agree.
const TriggerRow* GDSTriggerConfig::FindTriggerRow(uint8_t kind, const uint32_t& id, const uint32_t& argument) const {
    if (!IsLoaded()) return nullptr;
    for (uint32_t i = 0; i < m_rows.GetCount(); ++i) {
        const TriggerRow* row = m_rows.At(static_cast<int32_t>(i));
        if (row == nullptr || row->kind != kind) continue;
        if (row->id != 0 && row->id != id) continue;
        if (row->argument != 0 && row->argument != argument) continue;
        // Tested last, so a condition is evaluated only for a row that already matches otherwise.
        if (EvaluateCondition(row->condition)) return row;
    }
    return nullptr;
}

}  // namespace vesk
