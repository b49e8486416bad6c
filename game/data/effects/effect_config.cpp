// Effect and sound table queries.
#include "game/data/effects/effect_config.h"

#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "game/data/table_query.h"

namespace vesk {

// ---- Sound tables -------------------------------------------------------------------------------

bool GDSMotionSoundConfig::BuildRecordPath(const MotionSoundModel* record, char* out, uint32_t capacity) {
    // The null test must come first: && stops there, so the path parts are read only from an
    // existing record, and BuildTablePath's answer becomes the result.
    return record != nullptr && BuildTablePath(out, capacity, record->basePath, record->name);
}

}  // namespace vesk
