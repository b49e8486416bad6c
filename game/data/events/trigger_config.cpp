// Trigger rows: the file's readers (one row list, never sorted: file order decides which row
// matches first), the staged loader and the row lookup.
#include "game/data/events/trigger_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Parses the trigger file into a staged list and answers trigger lookups from the installed one.
// The count entry opens the list and each item entry fills the next record of it, so the count has
// to come first in the file. MoveInto then hands the rows and the strings to the table together,
// and FindTriggerRow scans them there.
struct TriggerImage : TableImage {
    static constexpr uint32_t kImageKind = "TriggerConfigImage"_h;
    TRecordList<TriggerRow> rows;
    template <class F>
    void ForEachList(F f) {
        f(rows);
    }
    void MoveInto(GDSTriggerConfig& table) { table.AdoptLoadedLists(rows, strings); }
};

bool LoadTriggerCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadTriggerConfig(static_cast<GDSTriggerConfig*>(table), areaId, data, size);
}

}  // namespace

// A count below 1, or a block that does not come back, leaves the rows as they were.
int32_t ReadTriggerConfig_DATA_COUNT(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->rows, kOpenKeptList) : 0;
}

// The values are taken in the file's column order, which is not the member order of TriggerRow:
// moving one read shifts every value after it. Returns 0 when the image has no further record to
// give.
int32_t ReadTriggerConfig_DATA_ITEM(varo::CParamCursor& cursor) {
    TriggerImage* image = ImageOf<TriggerImage>(cursor);
    TriggerRow* row = image != nullptr ? NextRecord(image->current, image->rows) : nullptr;
    if (row == nullptr) return 0;
    // The casts keep the low bits only, so a kind of 257 is stored as 1.
    row->kind = static_cast<uint8_t>(cursor.GetInt());
    row->id = static_cast<uint32_t>(cursor.GetInt());
    row->argument = static_cast<uint32_t>(cursor.GetInt());
    row->condition = ReadCondition(*image, cursor);
    row->immediateScript = static_cast<uint16_t>(cursor.GetInt());
    row->queueByte = static_cast<uint8_t>(cursor.GetInt());
    row->mainScript = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

bool LoadTriggerConfig(GDSTriggerConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<TriggerImage>(table, areaId, data, size, GetTriggerConfigTagTable(), true,
                                         &ReleaseStagedTable<GDSTriggerConfig>);
}

varo::ResDataLoadFn GDSTriggerConfig::GetLoadCallback() {
    return &LoadTriggerCallback;
}

const TriggerRow* GDSTriggerConfig::FindTriggerRow(uint8_t kind, const uint32_t& id, const uint32_t& argument) const {
    if (!IsLoaded()) return nullptr;
    for (uint32_t i = 0; i < m_rows.GetCount(); ++i) {
        const TriggerRow* row = m_rows.At(static_cast<int32_t>(i));
        // The kind has no wildcard, unlike the id and the argument: a row of kind 0 answers kind 0
        // alone.
        if (row == nullptr || row->kind != kind) continue;
        if (row->id != 0 && row->id != id) continue;
        if (row->argument != 0 && row->argument != argument) continue;
        // Tested last, so only matching rows have their condition evaluated. A condition that
        // fails moves the scan on: with rows (2, 0, 5) and (2, 7, 5), a lookup of 2, 7, 5 reaches
        // the second row only when the first one's condition fails.
        if (EvaluateCondition(row->condition)) return row;
    }
    return nullptr;
}

}  // namespace vesk
