// GDSTriggerConfig: one trigger scope's rows (common, map, phase, army mission, random dungeon
// and the quests' tables). A fired trigger finds its row by kind, id and argument (0 in a row
// matches any) and the row's condition; rows stay in file order, so the first match wins.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/event/event_condition.h"

namespace vesk {

// One trigger row; the row's script data follows these fields in the file's record.
struct TriggerRow {
    uint8_t kind;
    uint32_t id;  // 0: any id
    uint32_t argument;  // 0: any argument
    const ConditionBuffer* condition;  // null: always
};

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
    // The first row, in file order, of this kind whose id and argument match (0 in the row
    // matches any) and whose condition holds; null when none, or while the table is not loaded.
    const TriggerRow* FindTriggerRow(uint8_t kind, const uint32_t& id, const uint32_t& argument) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSTriggerConfig>; }

    TRecordList<TriggerRow> m_rows;
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk
