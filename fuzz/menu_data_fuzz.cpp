// A menu screen's setting file, as the menu controller's request parses it into a menu data
// resource: every table read by index and by key (each record's key finds a record of that key,
// each range stays inside its table, each string ends), a second load over the first, and the
// release of everything.
#include <cstring>

#include "engine/menu/res_menu_data.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_menu_data {

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void Read(const char* text) {
    if (text != nullptr) (void)std::strlen(text);
}

void WalkTables(const varo::CResMenuData& menu) {
    using namespace varo;
    for (uint32_t i = 0; i < menu.GetLayerInfoCount(); ++i) {
        const MENU_LAYER_INFO* info = menu.GetLayerInfo(static_cast<int32_t>(i));
        Check(info != nullptr);
        Read(info->objectName);
        Read(info->resourcePath);
        if (info->layerHash != 0) Check(menu.FindLayerInfo(info->layerHash)->layerHash == info->layerHash);
    }
    for (uint32_t i = 0; i < menu.GetLayerGroupCount(); ++i) {
        const MENU_LAYER_GROUP* group = menu.GetLayerGroup(static_cast<int32_t>(i));
        Check(group != nullptr && uint32_t{group->firstBase} + group->baseCount <= menu.GetLayerGroupBaseCount());
        Read(group->name);
        for (uint32_t b = 0; b < group->baseCount; ++b) Check(menu.GetLayerGroupBase(group->firstBase + b) != nullptr);
        uint32_t index = 0;
        // The first named group of the hash: this one when it is named (an unnamed one, its
        // hash given as a number, may have a named one of the same hash after it).
        if (menu.FindLayerGroupIndex(group->nameHash, &index)) {
            Check(index < menu.GetLayerGroupCount() && menu.GetLayerGroup(static_cast<int32_t>(index))->nameHash == group->nameHash);
            Check(group->name == nullptr || index <= i);
        }
        if (group->nameHash != 0) Check(menu.FindLayerGroup(group->nameHash) != nullptr);
    }
    (void)menu.GetCommonGroup();
    (void)menu.GetStartGroup();
    for (uint32_t i = 0; i < menu.GetFocusGroupCount(); ++i) {
        const MENU_FOCUS_GROUP* group = menu.GetFocusGroup(static_cast<int32_t>(i));
        Check(group != nullptr && uint32_t{group->firstEntry} + group->entryCount <= menu.GetFocusBaseInfoCount());
        if (group->nameHash == 0) continue;
        Check(menu.FindFocusGroup(group->nameHash)->nameHash == group->nameHash);
        Check(menu.GetFocusGroupIndex(group->nameHash) < menu.GetFocusGroupCount());
        for (int32_t n = -1; n <= group->entryCount; ++n) (void)menu.GetFocusEntry(group->nameHash, n);
    }
    for (uint32_t i = 0; i < menu.GetCmdInfoCount(); ++i) Read(menu.GetCmdInfo(static_cast<int32_t>(i))->name);
    int64_t covered = 0;
    for (uint32_t i = 0; i < menu.GetCmdGroupCount(); ++i) {
        const MENU_CMD_GROUP* group = menu.GetCmdGroup(static_cast<int32_t>(i));
        Check(group != nullptr && group->firstCommand >= 0 && group->commandCount > 0);
        Check(int64_t{group->firstCommand} + group->commandCount <= menu.GetCmdInfoCount());
        Check(menu.FindCmdGroup(group->groupHash) != nullptr);
        covered += group->commandCount;
    }
    Check(covered == menu.GetCmdInfoCount() || menu.GetCmdGroupCount() == 0);
    (void)menu.GetDefaultCmdGroup();
}

}  // namespace

VARO_FUZZ_TARGET(menu_data) {
    using namespace varo;
    // A list head takes the count it announces, zero-filled, and the walk reads every record of
    // both loads: the budget bounds what an announced count costs (a screen's tables hold a few
    // hundred records; 4 MB holds over a hundred thousand). At the default budget inputs that
    // announced tens of megabytes made the harness run 130 inputs a second instead of 2,400.
    fuzz::SetUpEnvironment(4u << 20);
    const uint64_t before = fuzz::LiveBlocks();
    {
        constexpr uint8_t kArea = 28;
        CResMenuData menu;
        if (CResMenuData::Parse(&menu, kArea, data, static_cast<uint32_t>(size))) {
            Check(menu.IsLoaded());
            WalkTables(menu);
            // A second load over the first gives the first tables back.
            if (CResMenuData::Parse(&menu, kArea, data, static_cast<uint32_t>(size))) WalkTables(menu);
        }
        menu.Release();
        Check(!menu.IsLoaded());
    }
    fuzz::ExpectLiveBlocks(before, "menu data file");
    return 0;
}

}  // namespace fuzz_menu_data
