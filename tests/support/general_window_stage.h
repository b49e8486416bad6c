// The general window's two screens ("general_window" for timed messages, "general_window_ctrl"
// for those that wait for the player) able to show a window without their menu data: a small
// layer script whose open functions answer one layer, and that layer on the screen. For tests of
// code that waits while a message is on the window. Owns a script list and manager while it
// lives, and gives back the ones it found; the script's state and bytes take the two memory
// areas it is given, which the host's allocator table must hold.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"

namespace vesk::test {

using varo::operator""_h;

class GeneralWindowStage {
public:
    static constexpr uint32_t kLayer = 0x77;

    GeneralWindowStage(uint8_t stateArea, uint8_t chunkArea) : m_stateArea(stateArea), m_chunkArea(chunkArea) {}

    void Start() {
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash(kScriptName));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(kScript));
        void* bytes = varo::AllocateFromAllocator(size, m_chunkArea);
        std::memcpy(bytes, kScript, size);
        ASSERT_TRUE(chunk->SetData(m_chunkArea, bytes, size));
        chunk->SetLoadDone();
        m_started = true;
    }
    // Opens both screens with the script and the layer.
    void OpenScreens() {
        for (const bool input : {false, true}) {
            ASSERT_TRUE(OpenMenuScreen(input ? "general_window_ctrl"_h : "general_window"_h, 1));
            CMenuGeneralWindow* window = GetGeneralWindowMenu(input);
            ASSERT_NE(window, nullptr);
            if (!window->HasLayerScript()) {
                ASSERT_TRUE(window->StartLayerScript(kScriptName, m_stateArea, m_chunkArea));
            }
            if (window->FindLayerObject(kLayer, 0) == nullptr) { ASSERT_NE(window->AddLayerObject(kLayer), nullptr); }
        }
    }
    // Ends what the screens run before the menu controller goes, then gives back the script list
    // and manager.
    void Stop() {
        if (!m_started) return;
        for (const bool input : {false, true}) {
            if (CMenuGeneralWindow* window = GetGeneralWindowMenu(input)) window->Term();
        }
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        m_started = false;
    }

private:
    const uint8_t m_stateArea;
    const uint8_t m_chunkArea;
    static constexpr const char* kScriptName = "general_window_stage.lua";
    static constexpr const char* kScript = R"(
function OpenWindowSingle() return 0x77 end
function OpenWindowYesNo() return 0x77 end
function OpenWindowNumSelect() return 0x77 end
)";

    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
    bool m_started = false;
};

}  // namespace vesk::test
