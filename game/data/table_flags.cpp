// The installed flag reader of the table classes.
#include "game/data/table_flags.h"

namespace vesk {
namespace table_flags_detail {

const ITableFlagReader* g_reader = nullptr;

}  // namespace table_flags_detail

TableFlagReaderLink::TableFlagReaderLink(const ITableFlagReader& reader) {
    table_flags_detail::g_reader = &reader;
}

bool IsTableGlobalBitFlagSet(const uint32_t* hash) {
    const ITableFlagReader* reader = table_flags_detail::g_reader;
    return reader != nullptr && reader->IsGlobalBitFlagSet(hash);
}

}  // namespace vesk
