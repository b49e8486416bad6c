// The loaded common drop tables lent to a program-level test: its own rows and tables stand in
// for what the sample data loaded (the common battle table) until the end of the scope, which
// puts those back as they were, loaded state and all, so the tests after it draw from the data.
#pragma once

#include <cstdint>

#include "game/data/items/item_config.h"
#include "tests/support/peek/engine/file/res_data_peek.h"

namespace varo::test {

class ItemTableLoan {
public:
    ItemTableLoan(vesk::GDSItemTableConfig& table, vesk::ItemTableRow* rows, uint32_t rowCount,
                  vesk::ItemTableRecord* tables, uint32_t tableCount)
        : m_table(table),
          m_rows(table.m_rows.m_pRecords),
          m_rowCount(table.m_rows.m_count),
          m_rowsSorted(table.m_rows.m_sorted),
          m_tables(table.m_tables.m_pRecords),
          m_tableCount(table.m_tables.m_count),
          m_tablesSorted(table.m_tables.m_sorted),
          m_loaded(table.IsLoaded()),
          m_release(varo::ResDataPeek::GetReleaseCallback(table)),
          m_size(table.GetDataSize()) {
        table.m_rows.Init(rows, rowCount);
        table.m_tables.Init(tables, tableCount);
        table.MarkLoaded(nullptr, 0);
    }
    ~ItemTableLoan() {
        m_table.m_rows.Init(m_rows, m_rowCount);
        m_table.m_rows.m_sorted = m_rowsSorted;
        m_table.m_tables.Init(m_tables, m_tableCount);
        m_table.m_tables.m_sorted = m_tablesSorted;
        if (m_loaded) {
            m_table.MarkLoaded(m_release, m_size);
        } else {
            m_table.ClearLoaded();
        }
    }
    ItemTableLoan(const ItemTableLoan&) = delete;
    ItemTableLoan& operator=(const ItemTableLoan&) = delete;

private:
    vesk::GDSItemTableConfig& m_table;
    vesk::ItemTableRow* m_rows;
    uint32_t m_rowCount;
    uint8_t m_rowsSorted;
    vesk::ItemTableRecord* m_tables;
    uint32_t m_tableCount;
    uint8_t m_tablesSorted;
    bool m_loaded;
    varo::ResDataReleaseFn m_release;
    uint32_t m_size;
};

}  // namespace varo::test
