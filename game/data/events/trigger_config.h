// GDSTriggerConfig: one trigger scope's rows (common, map, phase, army mission, random dungeon
// and the quests' tables). A fired trigger finds its row by kind, id and argument (0 in a row
// matches any) and the row's condition; rows stay in file order, so the first match wins.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// One trigger row ("DATA_ITEM"). The immediate script entry (when its number is not 0) runs at
// once; the main one (when not 0) is queued with the row's queue byte.
struct TriggerRow {
    uint8_t kind;
    uint8_t queueByte;
    uint16_t mainScript;
    uint16_t immediateScript;
    uint32_t id;  // 0: any id
    uint32_t argument;  // 0: any argument
    const ConditionBuffer* condition;  // null: always
};
static_assert(sizeof(TriggerRow) == 24);

class GDSTriggerConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSTriggerConfig";

    ~GDSTriggerConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_rows.Clear();
        m_pStringTable = nullptr;
    }
    // Install: takes the parsed rows (by the move rule) and the string table.
    void AdoptLoadedLists(TRecordList<TriggerRow>& rows, const char* strings) {
        varo::MoveRecordList(m_rows, rows);
        m_pStringTable = strings;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_rows);
    }
    // The first row, in file order, of this kind whose id and argument match (0 in the row
    // matches any) and whose condition holds; null when none, or while the table is not loaded.
    const TriggerRow* FindTriggerRow(uint8_t kind, const uint32_t& id, const uint32_t& argument) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TriggerRow> m_rows;
    const char* m_pStringTable = nullptr;
};

// The trigger file loader (staged, with the string-table copy).
bool LoadTriggerConfig(GDSTriggerConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadTriggerConfig_DATA_COUNT(varo::CParamCursor& cursor);
int32_t ReadTriggerConfig_DATA_ITEM(varo::CParamCursor& cursor);

}  // namespace vesk
