// The option tables of the options screen installed in the game-data root for a test: one
// OPTION_DATA record and one BIND_DATA record per row (option id and bind name from the row's
// bind name), listed in item list 0 and 1 in the given order. A row with no property has a bind
// record whose property the system save data does not have; a row with no bind name has an
// option record without bind record. The lists are cleared when the scope ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/menus/menu_tables.h"

namespace vesk::test {

using varo::operator""_h;

struct OptionRowSpec {
    const char* bind;  // "" : a row without bind record
    const char* property;  // "" : a property the system save data does not have
    uint8_t kind = 0;
    int32_t def = 0;
    int32_t min = 0;
    int32_t max = 1;
    uint8_t enabled = 1;
};

inline uint32_t OptionIdOf(const char* bind) {
    return varo::CalcNameHash((std::string("opt_") + bind).c_str());
}

class OptionTablesScope {
public:
    OptionTablesScope(GameDataRoot& root, const std::vector<OptionRowSpec>& rows, const char* padBind = nullptr)
        : m_options(root.GetTable<GDSOptionConfig>(GameDataSlot::OptionConfig)),
          m_binds(root.GetTable<GDSMenuBindConfig>(GameDataSlot::OptionBindConfig)) {
        for (const OptionRowSpec& row : rows) Add(row, varo::CalcNameHash(row.bind[0] != '\0' ? row.bind : "no_bind"));
        if (padBind != nullptr) {
            bindRecords.push_back({varo::CalcNameHash(padBind), varo::CalcNameHash("ScreenSize"), 0, 0, 0, 0, 2});
            optionRecords.push_back({"option_pad_data_01"_h, 0, varo::CalcNameHash(padBind), 1});
        }
        for (const OptionRowSpec& row : rows) menu.push_back({OptionIdOf(row.bind)});
        m_options->m_options.Init(optionRecords.data(), static_cast<uint32_t>(optionRecords.size()));
        m_options->m_options.SortOnce();
        for (auto& list : m_options->m_menus) list.Init(menu.data(), static_cast<uint32_t>(menu.size()));
        m_binds->m_bindings.Init(bindRecords.data(), static_cast<uint32_t>(bindRecords.size()));
        m_binds->m_bindings.SortOnce();
        m_options->MarkLoaded(nullptr, 0);
        m_binds->MarkLoaded(nullptr, 0);
    }
    ~OptionTablesScope() {
        m_options->ClearLists();
        m_binds->ClearLists();
        m_options->ClearLoaded();
        m_binds->ClearLoaded();
    }
    OptionTablesScope(const OptionTablesScope&) = delete;
    OptionTablesScope& operator=(const OptionTablesScope&) = delete;

    std::vector<OptionDataRecord> optionRecords;
    std::vector<OptionMenuRecord> menu;
    std::vector<MenuBindRecord> bindRecords;

private:
    void Add(const OptionRowSpec& row, uint32_t bindName) {
        optionRecords.push_back({OptionIdOf(row.bind), 0, bindName, row.enabled});
        if (row.bind[0] == '\0') return;
        const uint32_t property = varo::CalcNameHash(row.property[0] != '\0' ? row.property : "NoSuchProperty");
        bindRecords.push_back({bindName, property, 0, row.kind, row.def, row.min, row.max});
    }

    GDSOptionConfig* m_options;
    GDSMenuBindConfig* m_binds;
};

}  // namespace vesk::test
