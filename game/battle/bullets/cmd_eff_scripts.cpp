// The resident command effect script references (see cmd_eff_scripts.h).
#include "game/battle/bullets/cmd_eff_scripts.h"

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "game/data/battle/battle_config.h"
#include "game/save/game_data_container.h"

namespace vesk {

namespace cmd_eff_scripts_detail {

// Null covers a missing root, a missing table and one not loaded yet, so callers need a single
// test.
const GDSCmdEffConfig* LoadedCmdEffTable() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return nullptr;
    const auto* table = root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// A name listed twice is visited twice. Taking and dropping references both use this walk, so
// their counts match as long as the table names the same scripts at both times.
template <class F>
void ForEachCmdEffScriptName(const GDSCmdEffConfig& table, F f) {
    const TRecordList<CmdEffScriptDef>* lists[2] = {&table.m_scriptDefines, &table.m_bulletScriptDefines};
    for (const TRecordList<CmdEffScriptDef>* list : lists) {
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            const char* name = list->At(static_cast<int32_t>(i))->name;
            if (name != nullptr && name[0] != '\0') f(name);
        }
    }
}

}  // namespace cmd_eff_scripts_detail

void AcquireCmdEffScripts() {
    using namespace cmd_eff_scripts_detail;
    const GDSCmdEffConfig* table = LoadedCmdEffTable();
    if (table == nullptr) return;
    ForEachCmdEffScriptName(*table, [](const char* name) {
        // A script that gives no resource is passed over and the walk goes on with the next name.
        if (varo::CResLua* script = varo::LoadResource(kCmdEffScriptArea, name, 1)) script->AddRef();
    });
}

void ReleaseCmdEffScripts() {
    using namespace cmd_eff_scripts_detail;
    const GDSCmdEffConfig* table = LoadedCmdEffTable();
    // Releasing looks only in the list of scripts already present, so it cannot start a load.
    varo::TResList<varo::CResLua>* scripts = varo::TResListRegistry<varo::CResLua>::GetCurrentList();
    if (table == nullptr || scripts == nullptr) return;
    ForEachCmdEffScriptName(*table, [scripts](const char* name) {
        // Scripts are found by the hash of their name; one that is not in the list is skipped.
        if (varo::CResLua* script = scripts->FindByHash(varo::CalcNameHash(name))) script->DecRef();
    });
}

}  // namespace vesk
