// The game's resource kinds of action data: action configurations (act_cfg.h) and easy routes
// (easy actions are RES_EA_ACT_DATA in easy_action.h). Each sits in its own resource list, which the engine's
// shell creates, sweeps and releases once InstallGameResourceLists has given it the operations.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/chara/easy_action.h"

namespace vesk {

// An easy route: the point array a route file declares.
struct RES_EASY_ROUTE_DATA : varo::CResBase {
    EA_ROUTE_DATA route{};

    ~RES_EASY_ROUTE_DATA() override { Release(); }
    void Release() override { ReleaseEasyRoute(&route); }
    bool IsLoaded() const override { return route.loaded != 0; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override {
        return route.capacity * static_cast<uint32_t>(sizeof(EA_ROUTE_POINT));
    }
};

// Gives the engine's resource-list rows of CActCfg, RES_EA_ACT_DATA and RES_EASY_ROUTE_DATA their
// list operations. Once at start-up, before the lists are created.
void InstallGameResourceLists();

}  // namespace vesk
