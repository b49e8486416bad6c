// The character handler rows, expanded from the handler list, split by table and sorted by signed
// id at compile time.
#include "game/chara/chara_handlers.h"

#include <array>

namespace vesk {
namespace chara_handlers_detail {
using varo::DispatchKeyOrder;

// A handler that is not built yet answers "not handled".
static_assert(kCharaNotHandled == 0);

// Expands the handler list into rows tagged with their table, then splits them at compile time
// into four arrays sorted by signed id. A view array indexed by table id exposes them, and
// FindCharaHandler searches the chosen one by id.
struct ListedRow {
    CharaHandlerTableId table;
    int32_t id;
    CharaHandler handler;
};
constexpr ListedRow kListed[] = {
#define CHARA_HANDLER(table, id, name, state) {CharaHandlerTableId::table, id, chara_handler::name},
#include "game/chara/chara_handlers.def"
#undef CHARA_HANDLER
};

// Constant evaluation is required because the result sizes the array type that RowsOf returns.
constexpr uint32_t ListedCount(CharaHandlerTableId table) {
    uint32_t n = 0;
    for (const ListedRow& row : kListed) n += row.table == table ? 1u : 0u;
    return n;
}

// One table's rows in list order, then sorted by signed id.
template <CharaHandlerTableId Table>
consteval std::array<CharaHandlerRow, ListedCount(Table)> RowsOf() {
    std::array<CharaHandlerRow, ListedCount(Table)> rows{};
    uint32_t n = 0;
    for (const ListedRow& row : kListed) {
        // The id is stored unsigned but ordered as signed: -1 is kept as 0xFFFFFFFF and still
        // sorts before 10.
        if (row.table == Table) rows[n++] = {static_cast<uint32_t>(row.id), row.handler};
    }
    varo::SortDispatchRows<DispatchKeyOrder::kSigned>(rows.data(), n);
    return rows;
}
constexpr auto kFirstRows = RowsOf<CharaHandlerTableId::kFirst>();
constexpr auto kSecondRows = RowsOf<CharaHandlerTableId::kSecond>();
constexpr auto kThirdRows = RowsOf<CharaHandlerTableId::kThird>();
constexpr auto kFourthRows = RowsOf<CharaHandlerTableId::kFourth>();
// The lookup searches by signed order, so an unsorted table must stop the build.
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kFirstRows.data(), kFirstRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kSecondRows.data(), kSecondRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kThirdRows.data(), kThirdRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kFourthRows.data(), kFourthRows.size()));
// RowsOf skips rows of other tables, so a row tagged with none of these four would vanish
// silently; comparing the totals catches that.
static_assert(kFirstRows.size() + kSecondRows.size() + kThirdRows.size() + kFourthRows.size() ==
              sizeof(kListed) / sizeof(kListed[0]));

struct CharaTableView {
    const CharaHandlerRow* rows;
    uint32_t count;
};
// The entries must follow the order of CharaHandlerTableId, since the enum value is the index.
constexpr CharaTableView kCharaTables[kCharaHandlerTableCount] = {
    {kFirstRows.data(), kFirstRows.size()},
    {kSecondRows.data(), kSecondRows.size()},
    {kThirdRows.data(), kThirdRows.size()},
    {kFourthRows.data(), kFourthRows.size()},
};
}  // namespace chara_handlers_detail

const CharaHandlerRow* GetCharaHandlerTable(CharaHandlerTableId table, uint32_t* count) {
    const uint32_t index = static_cast<uint32_t>(table);
    // An enum variable can hold a value cast from outside its named entries, so the index is
    // tested before use.
    if (index >= kCharaHandlerTableCount) {
        if (count != nullptr) *count = 0;
        return nullptr;
    }
    if (count != nullptr) *count = chara_handlers_detail::kCharaTables[index].count;
    return chara_handlers_detail::kCharaTables[index].rows;
}

CharaHandler FindCharaHandler(CharaHandlerTableId table, int32_t id) {
    uint32_t count = 0;
    const CharaHandlerRow* rows = GetCharaHandlerTable(table, &count);
    // The cast keeps the bits of a negative id, matching how the rows store it, and the search
    // must use the same signed order as the sort. An unknown table arrives here with a count of 0.
    const CharaHandlerRow* row =
        varo::FindDispatchRow<varo::DispatchKeyOrder::kSigned>(rows, count, static_cast<uint32_t>(id));
    return row != nullptr ? row->handler : nullptr;
}

}  // namespace vesk
