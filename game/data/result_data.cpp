// The static result file's readers and staged loader: openings take any count, records advance
// the shared index, a run entry fills the result read last.
#include "game/data/result_data.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Holds the lists while the file is being read. The readers fill this image and not the table, and
// MoveInto hands the finished lists over.
struct ResultImage : TableImage {
    static constexpr uint32_t kImageKind = "ResultDataImage"_h;
    TRecordList<ResultRecord> results;
    TRecordList<int32_t> items;
    // Has to name each list of the image, since code that goes through it sees no others; a new
    // list belongs here and in MoveInto.
    template <class F>
    void ForEachList(F f) {
        f(results);
        f(items);
    }
    void MoveInto(GDSResultData& table) {
        MoveRecordList(table.m_results, results);
        MoveRecordList(table.m_items, items);
    }
};

bool ResLoadResultCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadResultData(static_cast<GDSResultData*>(table), areaId, data, size);
}

}  // namespace

// Items and results are counted with the same current index, so one list must be read to its end
// before the other is opened.
int32_t ReadResultData_RESULT_ITEM_LIST_BEG(varo::CParamCursor& cursor) {
    ResultImage* image = ImageOf<ResultImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->items, kOpenUntestedCount) : 0;
}
int32_t ReadResultData_RESULT_ITEM(varo::CParamCursor& cursor) {
    ResultImage* image = ImageOf<ResultImage>(cursor);
    if (image == nullptr) return 0;
    int32_t* record = NextRecord(image->current, image->items);
    if (record == nullptr) return 0;
    *record = cursor.GetInt();
    return 1;
}
int32_t ReadResultData_RESULT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ResultImage* image = ImageOf<ResultImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->results, kOpenUntestedCount) : 0;
}
int32_t ReadResultData_RESULT_DATA(varo::CParamCursor& cursor) {
    ResultImage* image = ImageOf<ResultImage>(cursor);
    if (image == nullptr) return 0;
    ResultRecord* record = NextRecord(image->current, image->results);
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->amount = cursor.GetInt();
    return 1;
}
// Finds its result through current, so it has to come after the RESULT_DATA it belongs to and
// before the next one.
int32_t ReadResultData_RESULT_DATA_REF_ITEM(varo::CParamCursor& cursor) {
    ResultImage* image = ImageOf<ResultImage>(cursor);
    if (image == nullptr) return 0;
    ResultRecord* record = LastRecord(image->current, image->results);
    if (record == nullptr) return 0;
    // Start and length index the item list by position and are cut to 16 bits.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// Leaves the results in file order; nothing is sorted here.
int32_t ReadResultData_RESULT_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ResultImage>(cursor) != nullptr ? 1 : 0;
}

// Clears out first, so a caller that ignores the return value reads 0 after a failure.
bool GDSResultData::GetResultItem(const ResultRecord* result, uint32_t n, int32_t* out) const {
    if (out != nullptr) *out = 0;
    // n is checked against the run, and At below checks the position against the list. With first
    // 4 and count 2, n = 1 reads item 5 and n = 2 fails.
    if (!IsLoaded() || result == nullptr || n >= result->count) return false;
    const int32_t* item = m_items.At(static_cast<int32_t>(result->first + n));
    if (item == nullptr) return false;
    if (out != nullptr) *out = *item;
    return true;
}

bool LoadResultData(GDSResultData* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ResultImage>(table, areaId, data, size, GetResultDataTagTable(), false,
                                        &ReleaseStagedTable<GDSResultData>);
}

varo::ResDataLoadFn GDSResultData::GetLoadCallback() {
    return &ResLoadResultCallback;
}

}  // namespace vesk
