// The table classes' flag reads through the installed reader.
#include "game/data/table_flags.h"

#include "game/system/seam.h"

namespace vesk {

bool IsTableGlobalBitFlagSet(const uint32_t* hash) {
    const ITableFlagReader* reader = Seam<ITableFlagReader>::Get();
    return reader != nullptr && reader->IsGlobalBitFlagSet(hash);
}

}  // namespace vesk
