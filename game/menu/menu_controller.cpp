// The menu controller's screen table, slots and event queue (see menu_controller.h).
#include "game/menu/menu_controller.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/file/file_access.h"
#include "engine/file/res_object.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/class_registry.h"
#include "engine/render/screen_layout.h"
#include "game/save/game_data_container.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/access/sound_queries.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/menu/menu_layout_check.h"
#include "game/menu/menu_screen_factory.h"
#include "game/menu/menu_text_resolve.h"
#include "engine/menu/text/menu_text_variables.h"
#include "game/system/run_trace.h"

namespace vesk {

namespace menu_controller_detail {
CMenuController* g_menuController = nullptr;
CMenuController* g_createdMenuController = nullptr;  // made by CreateMenuController
bool g_menusDisplayed = true;

using varo::operator""_h;

// The first layers of the menus the game waits on, which their menu data will name once it is
// read: a screen opened from this list asks for its layer at once.
struct FIRST_LAYER {
    uint32_t menuId;
    uint32_t layerHash;
};
constexpr FIRST_LAYER kFirstLayers[] = {
    {"save_load_menu"_h, "save_load_list"_h},
    {"option_menu"_h, "option_menu_list"_h},
};

// Layers without whose layout a screen cannot do its work: a list whose rows and view come with
// their layouts, or that waits on its panels' layouts, stands open for good without them, so the
// screen is broken (named and closed) like one whose setting file could not be read.
struct NEEDED_LAYOUT {
    uint32_t menuId;
    uint32_t layerHash;
};
constexpr NEEDED_LAYOUT kNeededLayouts[] = {
    {"battle_item_menu"_h, "battle_item_list"_h},
    {"battle_item_menu"_h, "battle_item_row"_h},
    // The shop's lists and the panels they wait on before they show the goods.
    {"shop_menu"_h, "shop_buy_list"_h},
    {"shop_menu"_h, "shop_sell_list"_h},
    {"shop_menu"_h, "shop_info_equip"_h},
    {"shop_menu"_h, "shop_info_item"_h},
    {"shop_menu"_h, "shop_party_equip_listitem"_h},
};

// The layout file of a needed layer of `screen` that it was set up without, in `out`.
bool FindNeededLayoutUnread(const CLuaMenuObject& screen, char* out, uint32_t capacity) {
    for (const NEEDED_LAYOUT& needed : kNeededLayouts) {
        if (needed.menuId == screen.m_menuId && FindUnreadLayout(screen, needed.layerHash, 0, out, capacity))
            return true;
    }
    return false;
}

// The pointer commands, which address a layer copy under the pointer.
bool IsPointerCommand(uint32_t command) {
    using namespace varo;
    return command == kCmdMouseMove || command == kCmdMouseLDown || command == kCmdMouseLOn ||
           command == kCmdMouseLUp || command == kCmdMouseWheelUp || command == kCmdMouseWheelDown;
}

// The game's screens do nothing with a locked pointer move.
void IgnoreLockedMouseMove(CLuaMenuObject&, bool) {}

const GDSMenuCreateConfig* MenuTable() {
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? static_cast<const GDSMenuCreateConfig*>(root->GetSlot(GameDataSlot::MenuCreateConfig))
                           : nullptr;
}

// The menu table's description of a menu, or null while the table is not loaded.
const MenuCreateRecord* FindMenuRecord(uint32_t nameHash) {
    const GDSMenuCreateConfig* table = MenuTable();
    return table != nullptr ? table->FindMenuCreateRecord(nameHash) : nullptr;
}

// The broken-screen sweep (on in the program, off for the menu tests); with it, a menu of the
// table whose setting file is not in the data is as broken as one whose file could not be read.
// Every menu of the program's data has its file, while the menu tests make screens from tables
// naming files they never write.
bool g_brokenScreenSweep = false;

// The menu's own script when the menu table gives it one and its file is there but empty, in
// `out`: the screen would run without what its script was to answer (its windows, its talk). A
// script that is not there at all is the data's way of giving a screen none. With the sweep only,
// as a missing setting file.
bool FindEmptyMenuScript(const CLuaMenuObject& screen, char* out, uint32_t capacity) {
    if (!g_brokenScreenSweep) return false;
    const GDSMenuCreateConfig* table = MenuTable();
    const MenuCreateRecord* record = FindMenuRecord(screen.m_menuId);
    char path[256];  // the bound of a script path
    if (table == nullptr || record == nullptr || !table->BuildMenuScriptPath(path, sizeof path, record)) return false;
    if (!varo::FileExists(path) || varo::GetFileSize(path) != 0) return false;
    if (out != nullptr && capacity > 0) std::snprintf(out, capacity, "%s", path);
    return true;
}

// Screens named as they closed (each once a run; a new controller starts the list again).
uint32_t g_namedClosing[8] = {};
uint32_t g_namedClosingCount = 0;

// A broken screen its owner closes before the sweep came to it (a window that ends at once
// without its layers) is named as it goes: what it was for went without it. One whose owner
// asked about it (the title, which watches its screens) was named by that owner.
void NameBrokenScreenClosing(CMenuController& menus, uint32_t menuId) {
    CLuaMenuObject* screen = menus.FindScreen(menuId);
    if (!g_brokenScreenSweep || screen == nullptr || screen->m_brokenClaimed != 0) return;
    char file[GDSMenuCreateConfig::kPathBound];
    // One closed in the frame it was made has not set up yet: its setting file may be known
    // missing already.
    if (screen->HasMenuDataFailed() && !screen->IsSettingUpLayers() && !screen->IsRunning()) {
        if (!menus.GetMenuSettingFile(menuId, file, sizeof file)) return;
        screen->m_brokenClaimed = 1;
    } else if (!menus.FindBrokenScreenFile(menuId, file, sizeof file)) {
        return;
    }
    uint32_t* named = g_namedClosing + g_namedClosingCount;
    if (std::find(g_namedClosing, named, menuId) != named) return;
    if (g_namedClosingCount < std::size(g_namedClosing)) g_namedClosing[g_namedClosingCount++] = menuId;
    varo::ReportBadDataStop(file, "the screen cannot be shown without it: it closes");
}

// The menu data of a screen's setting file, requested on `areaId` (screens of one file share it);
// null when the menu has no setting file in the data (`absent` then set).
varo::CResMenuData* RequestMenuData(const MenuCreateRecord* record, uint8_t areaId, bool* absent) {
    const GDSMenuCreateConfig* table = MenuTable();
    char path[GDSMenuCreateConfig::kPathBound];
    *absent = false;
    if (table == nullptr || !table->BuildMenuSettingPath(path, sizeof path, record)) return nullptr;
    if (!varo::FileExists(path)) {
        *absent = true;
        return nullptr;
    }
    return varo::RequestResourceByKey<varo::CResMenuData>(
        varo::CalcNameHash(path), path, nullptr,
        &varo::ResLoadCallback<&varo::SetupResourceKind<varo::CResMenuData>>, areaId);
}

// The screen's text file in the current language, when its menu has text and the table names the
// text folder; a menu without its file in the data goes on without texts.
void RequestMenuTexts(CLuaMenuObject& screen, const MenuCreateRecord* record, uint8_t areaId) {
    const GDSMenuCreateConfig* table = MenuTable();
    char path[GDSMenuCreateConfig::kPathBound];
    if (table == nullptr || !table->BuildMenuTextPath(path, sizeof path, record)) return;
    screen.BindTextResource(path, areaId);
}

// The menu's own script, when its menu has one and the table names the script folder; a menu
// without its file in the data goes on with its group scripts alone.
void RequestMenuScript(CLuaMenuObject& screen, const MenuCreateRecord* record) {
    const GDSMenuCreateConfig* table = MenuTable();
    char path[256];  // the bound of a script path
    if (table == nullptr || !table->BuildMenuScriptPath(path, sizeof path, record)) return;
    screen.BindMenuScript(path);
}

template <class T>
T* AllocMenuArray(uint32_t count, uint8_t areaId) {
    void* memory =
        varo::AllocateFromAllocator(sizeof(T) * count, areaId, {alignof(T) > 16 ? alignof(T) : 16, 0});
    if (memory == nullptr) return nullptr;
    T* array = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i) ::new (&array[i]) T{};
    return array;
}
// The road trace's line of a screen that opens or closes: its name in the menu table or the
// screen classes' table, or its id when neither knows it.
void TraceRoadScreen(uint32_t nameHash, const char* what) {
    if (!IsRoadTraceOn()) return;
    const MenuCreateRecord* record = FindMenuRecord(nameHash);
    const char* name = record != nullptr && record->name != nullptr && record->name[0] != '\0'
                           ? record->name
                           : FindMenuScreenClassName(nameHash);
    if (name != nullptr)
        TraceRoad("menu %s %s", name, what);
    else
        TraceRoad("menu 0x%08X %s", nameHash, what);
}

}  // namespace menu_controller_detail

bool CMenuController::Init(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount,
                           uint32_t eventCount) {
    using namespace menu_controller_detail;
    if (IsInitialized() || controllerCount == 0 || eventCount == 0) return false;
    m_namedBrokenCount = 0;
    g_namedClosingCount = 0;
    for (uint32_t& watched : m_watchedBroken) watched = 0;
    // The timers come from the controller's own area; the list is built once.
    if (!m_timers.IsCreated() && !m_timers.Create(areaId, kMenuTimerCapacity)) return false;
    MENU_OPEN_REQUEST* slots = AllocMenuArray<MENU_OPEN_REQUEST>(controllerCount, workAreaId);
    CLuaMenuObject** menus = slots != nullptr ? AllocMenuArray<CLuaMenuObject*>(controllerCount, workAreaId) : nullptr;
    CLuaMenuObject** retired = menus != nullptr ? AllocMenuArray<CLuaMenuObject*>(controllerCount, workAreaId) : nullptr;
    MENU_CTRL_EVENT* events =
        retired != nullptr ? AllocMenuArray<MENU_CTRL_EVENT>(eventCount, workAreaId) : nullptr;
    const bool queues = events != nullptr && m_input.Init(workAreaId, controllerCount) &&
                        m_queue.Init(workAreaId, eventCount) &&
                        m_menuCache.Create(workAreaId, controllerCount) && m_collision.Create(workAreaId, eventCount);
    if (!queues) {
        m_input.Term();
        m_queue.Term();
        m_menuCache.Release();
        m_collision.Release();
        if (events != nullptr) varo::FreeToAllocator(events, workAreaId);
        if (retired != nullptr) varo::FreeToAllocator(retired, workAreaId);
        if (menus != nullptr) varo::FreeToAllocator(menus, workAreaId);
        if (slots != nullptr) varo::FreeToAllocator(slots, workAreaId);
        m_timers.Release();
        return false;
    }
    m_timersRunning = true;
    m_pSlots = slots;
    m_pMenus = menus;
    m_pRetired = retired;
    m_retiredCount = 0;
    m_pEvents = events;
    m_controllerCount = controllerCount;
    m_eventCapacity = eventCount;
    m_eventCount = 0;
    m_areaId = areaId;
    m_workAreaId = workAreaId;
    return true;
}

void CMenuController::Shutdown() {
    RemoveAllMenus();
    varo::ClearMenuTextVariables();
    m_menuCache.CloseRegisteredMenus(*this);
    m_menuCache.Release();
    m_collision.Release();
    m_queue.Term();
    m_input.Term();
    if (m_pSlots != nullptr) varo::FreeToAllocator(m_pSlots, m_workAreaId);
    m_pRunning = nullptr;
    DestroyRetiredMenuObjects();
    if (m_pMenus != nullptr) varo::FreeToAllocator(m_pMenus, m_workAreaId);
    if (m_pRetired != nullptr) varo::FreeToAllocator(m_pRetired, m_workAreaId);
    if (m_pEvents != nullptr) varo::FreeToAllocator(m_pEvents, m_workAreaId);
    m_pSlots = nullptr;
    m_pMenus = nullptr;
    m_pRetired = nullptr;
    m_pEvents = nullptr;
    m_controllerCount = 0;
    m_eventCapacity = 0;
    m_eventCount = 0;
    m_timers.Release();
}

bool CMenuController::UpdatePhase(uint32_t phase, float stepTime) {
    if (!IsInitialized()) return false;
    if ((phase & 0x1) != 0) {
        DestroyRetiredMenuObjects();
        // An event may post another; those wait for the next step.
        const uint32_t count = m_eventCount;
        for (uint32_t i = 0; i < count; ++i) {
            const MENU_CTRL_EVENT& event = m_pEvents[i];
            if (event.kind == MenuEventKind::kOpen) {
                OpenScreen(event.nameHash, event.value);
            } else {
                CloseScreen(event.nameHash);
            }
        }
        for (uint32_t i = count; i < m_eventCount; ++i) m_pEvents[i - count] = m_pEvents[i];
        m_eventCount -= count;
        // The input of the frame, as the screens' last step left their readiness; the pointer's
        // hit test first, so the layers' hit results are this frame's.
        m_pointerFeedback = 0;
        const bool pointerOver = m_collision.HitTest();
        m_input.Translate(m_queue, pointerOver);
    }
    if ((phase & 0x2) != 0) {
        // A screen waiting for its timer learns that it fired before its records come.
        if (m_timersRunning) m_timers.UpdateTimers(stepTime);
        DispatchEvents();
        StepAllMenus();
        // The fonts' own step follows the screens' step that created and changed their strings.
        varo::UpdateFontList();
    }
    if ((phase & 0x4) != 0) PostStepAllMenus();
    if ((phase & 0x8) != 0) UpdateAllMenuLayers();
    if ((phase & 0x40) != 0) LateUpdateAllMenus();
    return true;
}

template <class Call>
void CMenuController::CallInto(CLuaMenuObject& screen, Call call) {
    CLuaMenuObject* outer = m_pRunning;
    m_pRunning = &screen;
    ++screen.m_callDepth;
    call(screen);
    --screen.m_callDepth;
    m_pRunning = outer;
    if (screen.m_callDepth != 0 || screen.m_resetOwed == 0) return;
    // Closed from its own call: its scripts go now that none of them runs. Its input went with
    // the close, so the id is cleared first and a screen opened again under it keeps its own.
    screen.m_resetOwed = 0;
    screen.Term();
    screen.m_menuId = 0;
    screen.Reset(0);
}

template <class Call>
void CMenuController::WalkScreens(Call call) {
    // A screen closed by a call is only retired (never destroyed while it runs), and its place
    // is read again for each step, so a walk never reaches a freed screen.
    for (uint32_t i = 0; m_pMenus != nullptr && i < m_controllerCount; ++i) {
        CLuaMenuObject* screen = m_pMenus[i];
        if (screen == nullptr || !screen->IsInUse()) continue;
        CallInto(*screen, call);
    }
}

void CMenuController::StepAllMenus() {
    WalkScreens([](CLuaMenuObject& screen) { screen.Update(); });
    CloseBrokenScreens();
}

bool CMenuController::SetBrokenScreenWatched(uint32_t menuId, bool watched) {
    if (menuId == 0) return false;
    uint32_t* found = std::find(std::begin(m_watchedBroken), std::end(m_watchedBroken), menuId);
    if (!watched) {
        if (found != std::end(m_watchedBroken)) *found = 0;
        return true;
    }
    if (found != std::end(m_watchedBroken)) return true;
    uint32_t* free = std::find(std::begin(m_watchedBroken), std::end(m_watchedBroken), 0u);
    if (free == std::end(m_watchedBroken)) return false;
    *free = menuId;
    return true;
}

void CMenuController::EnableBrokenScreenSweep(bool on) {
    menu_controller_detail::g_brokenScreenSweep = on;
}

void CMenuController::CloseBrokenScreens() {
    if (!menu_controller_detail::g_brokenScreenSweep) return;
    uint32_t broken[kMenuOpenCapacity];
    uint32_t count = 0;
    for (uint32_t i = 0; m_pMenus != nullptr && i < m_controllerCount && count < kMenuOpenCapacity; ++i) {
        CLuaMenuObject* screen = m_pMenus[i];
        if (screen == nullptr || !screen->IsInUse() || screen->m_brokenClaimed != 0 || !IsScreenOpen(screen->m_menuId) ||
            std::find(std::begin(m_watchedBroken), std::end(m_watchedBroken), screen->m_menuId) != std::end(m_watchedBroken))
            continue;
        const bool settled = screen->IsSettingUpLayers() || screen->IsRunning();
        char script[4];
        if (!settled || (!screen->HasMenuDataFailed() && !screen->FindFailedGroupScript(script, sizeof script) &&
                         !menu_controller_detail::FindNeededLayoutUnread(*screen, script, sizeof script) &&
                         !menu_controller_detail::FindEmptyMenuScript(*screen, script, sizeof script))) {
            screen->m_brokenSteps = 0;
            continue;
        }
        if (++screen->m_brokenSteps >= kBrokenScreenGrace) broken[count++] = screen->m_menuId;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char file[GDSMenuCreateConfig::kPathBound];
        if (!FindBrokenScreenFile(broken[i], file, sizeof file)) continue;
        uint32_t* named = m_namedBroken + m_namedBrokenCount;
        if (std::find(m_namedBroken, named, broken[i]) == named) {
            if (m_namedBrokenCount < std::size(m_namedBroken)) m_namedBroken[m_namedBrokenCount++] = broken[i];
            varo::ReportBadDataStop(file, "the screen cannot be shown without it: it closes");
        }
        CloseScreen(broken[i]);
    }
}

void CMenuController::PostStepAllMenus() {
    // The layers' frame: their set-up checks, tracks and pending events.
    WalkScreens([](CLuaMenuObject& screen) { screen.PostStep(); });
}

void CMenuController::UpdateAllMenuLayers() {
    WalkScreens([](CLuaMenuObject& screen) { screen.UpdateLayers(); });
}

void CMenuController::LateUpdateAllMenus() {
    WalkScreens([](CLuaMenuObject& screen) { screen.LateUpdate(); });
}

void CMenuController::SetAllMenusVisible(bool visible) {
    menu_controller_detail::g_menusDisplayed = visible;
    ForEachMenuLayerObject(
        [](varo::CMenuLayerObject& layer, uint32_t, void* user) {
            layer.SetHidden(*static_cast<const bool*>(user), varo::CMenuLayerObject::kBitMenusOff);
        },
        &visible);
}

void CMenuController::RefreshAllCtrlTexts() {
    ForEachMenuLayerObject(
        [](varo::CMenuLayerObject& layer, uint32_t, void*) {
            if (CMenuCtrlTextComponent* text = FindMenuCtrlText(layer.GetModelObject())) text->RequestRefresh();
        },
        nullptr);
}

bool AreMenusDisplayed() {
    return menu_controller_detail::g_menusDisplayed;
}

bool CMenuController::RemoveMenu(uint32_t menuId) {
    return CloseScreen(menuId);
}

void CMenuController::DestroyMenu(uint32_t menuId) {
    if (!IsInitialized() || menuId == 0) return;
    m_menuCache.CloseCachedMenusOf(*this, menuId);
    RemoveMenu(menuId);
    // Also for an id without a registration: a control kept under the id goes.
    m_input.Unregister(menuId);
    m_collision.RemoveMenu(menuId);
}

void CMenuController::DispatchEvents() {
    using varo::MENU_EVENT_DATA;
    // Records queued while one is handled join this drain, up to a queue's worth more.
    uint32_t budget = m_queue.GetCount() + m_queue.GetCapacity();
    while (m_queue.GetCount() != 0 && budget-- != 0) {
        // The record stays queued while it is handled, so an identical copy is refused meanwhile.
        const MENU_EVENT_DATA record = *m_queue.At(0);
        if (CLuaMenuObject* screen = FindScreen(record.menu)) {
            CallInto(*screen, [&](CLuaMenuObject& s) { DispatchEvent(s, record); });
        }
        m_queue.PopFront();
    }
}

void CMenuController::DispatchEvent(CLuaMenuObject& screen, const varo::MENU_EVENT_DATA& record) {
    using namespace varo;
    if (screen.IsWaitingForData()) return;
    screen.CheckCtrlPriority(m_input.GetTopPriority());
    // A screen waiting for its callback timer takes no command or focus input.
    const bool free = screen.IsTimerFree();
    if (record.event == kMevInputCmnd) {
        const bool accepted =
            free && (screen.CanAcceptCommand() ||
                     (record.command == kCmdFunction && record.flag != 0 && screen.CanAcceptFocus()));
        if (!accepted) {
            // A pointer move the screen cannot take now is still told to it (locked).
            if (record.command == kCmdMouseMove && screen.m_lockedMouseMoveHook != nullptr)
                screen.m_lockedMouseMoveHook(screen, true);
            return;
        }
    } else if (record.event == kMevInputFocus && !(free && screen.CanAcceptFocus())) {
        return;
    }
    switch (record.event) {
        case kMevSetupMenu: screen.OnSetupMenu(); return;
        case kMevOpenMenu: screen.OnOpenMenu(); return;
        case kMevCloseMenu: screen.OnCloseMenu(); return;
        case kMevResumeMenu: screen.OnResumeMenu(0); return;
        case kMevSuspendMenu: screen.OnSuspendMenu(0); return;
        case kMevOpenLayer: screen.OpenLayerOnEvent(record.value1, record.value2); return;
        case kMevCloseLayer: screen.CloseLayerOnEvent(record.value1, record.value2); return;
        case kMevOpenEndLayer: screen.OnOpenEndLayer(record.value1, record.value2); return;
        case kMevCloseEndLayer: screen.OnCloseEndLayer(record.value1, record.value2); return;
        case kMevInputCmnd: {
            // A list view on the named layer takes the decide itself, and swallows every command
            // while it cannot take input.
            varo::CMenuLayerObject* layer = screen.FindLayerInstance(record.target, 0);
            if (CMenuListView* list = layer != nullptr ? layer->m_listView : nullptr) {
                if (!list->CanInput()) return;
                if (record.command == kCmdEnter) {
                    screen.m_inputHandled = 1;
                    if (list->Decide()) return;
                }
            }
            if (menu_controller_detail::IsPointerCommand(record.command)) {
                // The pointer commands address one layer copy (value1, value2) that has hit
                // areas; moves and presses leave the frame's input to the screen (a move marks
                // it handled itself when it moved the focus), the wheel takes it.
                varo::CMenuLayerObject* hit = screen.FindLayerInstance(record.value1, record.value2);
                if (hit == nullptr || !hit->HasCollisionAreas()) return;
                if (record.command == kCmdMouseMove) {
                    screen.OnMouseMove(record.value1, record.value2);
                } else if (record.command == kCmdMouseLDown) {
                    screen.OnMouseLDown(record.value1, record.value2);
                } else if (record.command == kCmdMouseLOn) {
                    screen.OnMouseLOn(record.value1, record.value2);
                } else if (record.command == kCmdMouseLUp) {
                    screen.OnMouseLUp(record.value1, record.value2);
                } else if (record.command == kCmdMouseWheelUp) {
                    screen.m_inputHandled = 1;
                    screen.OnMouseWheelUp(record.value1, record.value2);
                } else {
                    screen.m_inputHandled = 1;
                    screen.OnMouseWheelDown(record.value1, record.value2);
                }
                return;
            }
            if (record.command == kCmdBack) {
                screen.m_inputHandled = 1;
                screen.OnBack(record.target);
            } else if (record.command == kCmdEnter) {
                screen.m_inputHandled = 1;
                screen.OnEnter(record.target);
            } else if (record.command == kCmdFunction) {
                screen.m_inputHandled = 1;
                screen.OnFunction(record.target, record.value1, record.value2);
            } else if (record.command == kCmdSubEnter) {
                screen.m_inputHandled = 1;
                screen.OnSubEnter(record.target, record.value1, record.value2);
            }
            return;
        }
        case kMevInputFocus: {
            const bool fresh = !m_input.IsCommandRepeat(record.command);
            // A list view on the named layer moves its own cursor and turns its own pages.
            varo::CMenuLayerObject* layer = screen.FindLayerInstance(record.target, 0);
            if (CMenuListView* list = layer != nullptr ? layer->m_listView : nullptr) {
                const bool next = record.command == kCmdFcsNext || record.command == kCmdFcsPageNext;
                if (record.command == kCmdFcsBack || record.command == kCmdFcsNext) {
                    screen.m_inputHandled = 1;
                    list->MoveCursor(next, !fresh);
                    return;
                }
                if (record.command == kCmdFcsPageBack || record.command == kCmdFcsPageNext) {
                    screen.m_inputHandled = 1;
                    list->MovePage(next);
                    return;
                }
            }
            if (record.command == kCmdFcsBack) {
                screen.m_inputHandled = 1;
                screen.MoveFocusDec(record.target, fresh);
            } else if (record.command == kCmdFcsNext) {
                screen.m_inputHandled = 1;
                screen.MoveFocusInc(record.target, fresh);
            }
            return;
        }
        case kMevDecideFocus:
            screen.m_inputHandled = 1;
            screen.OnDecideFocus(record.value1, record.value2);
            return;
        case kMevChangeLayerGroup:
            screen.OnChangeFocus(record.target, record.value1);
            screen.ChangeLayerGroup(record.value1);
            return;
        case kMevChangeFocus: screen.OnChangeFocus(record.target, record.value1); return;
        case kMevChangeCtrlFocus: screen.OnChangeCtrlFocus(record.value1); return;
        case kMevSetupLayer: screen.SetupLayer(record.value1, record.value2); return;
        case kMevUpdateLayer: screen.OnUpdateLayer(record.value1, record.value2); return;
        case kMevListCtrlMenu: screen.OnListCtrlEvent(record.target, record.value1, record.value2); return;
        case kMevEndMenu: DestroyMenu(record.menu); return;
        default: return;
    }
}

void CMenuController::OnMenuEvent(uint32_t eventId, varo::CMenuObject* owner, uint32_t arg0, uint32_t a, uint32_t b) {
    CMenuController* controller = GetMenuController();
    if (controller == nullptr || owner == nullptr) return;
    // A layer set up with pointer areas joins the pointer's list.
    if (eventId == varo::kMevSetupLayer) {
        varo::CMenuLayerObject* layer = owner->FindLayerInstance(a, b);
        if (layer != nullptr && layer->HasCollisionAreas()) controller->m_collision.Add(layer, owner->m_menuId);
    }
    controller->m_queue.AddIfNew({owner->m_menuId, arg0, eventId, 0, a, b, 0});
}

bool CMenuController::QueueCommand(uint32_t menuId, uint32_t target, uint32_t command, uint32_t value1,
                                   uint32_t value2) {
    return varo::QueueInputEvent(m_queue, target, menuId, command, value1, value2, 0);
}

CLuaMenuObject* CMenuController::FindScreen(uint32_t menuId) {
    if (m_pMenus == nullptr || menuId == 0) return nullptr;
    for (uint32_t i = 0; i < m_controllerCount; ++i) {
        if (m_pMenus[i] != nullptr && m_pMenus[i]->m_menuId == menuId) return m_pMenus[i];
    }
    return nullptr;
}

bool CMenuController::FindBrokenScreenFile(uint32_t menuId, char* out, uint32_t capacity) {
    CLuaMenuObject* screen = FindScreen(menuId);
    if (screen == nullptr || (!screen->IsSettingUpLayers() && !screen->IsRunning())) return false;
    if (screen->FindFailedGroupScript(out, capacity) ||
        menu_controller_detail::FindNeededLayoutUnread(*screen, out, capacity) ||
        menu_controller_detail::FindEmptyMenuScript(*screen, out, capacity)) {
        screen->m_brokenClaimed = 1;
        return true;
    }
    if (!screen->HasMenuDataFailed()) return false;
    screen->m_brokenClaimed = 1;
    const GDSMenuCreateConfig* table = menu_controller_detail::MenuTable();
    const MenuCreateRecord* record = menu_controller_detail::FindMenuRecord(menuId);
    char path[GDSMenuCreateConfig::kPathBound];
    if (table == nullptr || !table->BuildMenuSettingPath(path, sizeof path, record)) path[0] = '\0';
    if (out != nullptr && capacity > 0) std::snprintf(out, capacity, "%s", path[0] != '\0' ? path : "its setting file");
    return true;
}

bool CMenuController::GetMenuSettingFile(uint32_t menuId, char* out, uint32_t capacity) {
    const GDSMenuCreateConfig* table = menu_controller_detail::MenuTable();
    const MenuCreateRecord* record = menu_controller_detail::FindMenuRecord(menuId);
    char path[GDSMenuCreateConfig::kPathBound];
    if (table == nullptr || record == nullptr || out == nullptr || capacity == 0 ||
        !table->BuildMenuSettingPath(path, sizeof path, record))
        return false;
    std::snprintf(out, capacity, "%s", path);
    return true;
}

varo::CMenuObject* CMenuController::GetMenuObject(uint32_t menuId) {
    return FindScreen(menuId);
}

uint32_t CMenuController::GetMenuCount() const {
    return m_pSlots != nullptr ? m_openCount : 0;
}

varo::CMenuObject* CMenuController::GetMenuAt(uint32_t index) {
    return index < GetMenuCount() ? FindScreen(m_pSlots[index].nameHash) : nullptr;
}

void CMenuController::OnSetupMenuObject(varo::CObject* object, const void* setupRecord) {
    AttachMotionSounds(object, setupRecord);
    AttachSliceProperty(object);
}

void CMenuController::AttachMotionSounds(varo::CObject* object, const void* entries) {
    using varo::operator""_h;
    const auto* list = static_cast<const varo::ResObjectPropertyList*>(entries);
    if (object == nullptr || list == nullptr || list->records == nullptr) return;
    constexpr uint32_t kMenuMotionSounds = 2;  // the menus' motion-sound table
    for (uint32_t i = 0; i < list->count; ++i) {
        const varo::ResObjectProperty& entry = list->records[i];
        if (entry.nameHash != "Anime"_h) continue;
        const varo::ParamValue& value = entry.value;
        const char* path = value.m_type == varo::kParamText ? value.GetText() : nullptr;
        if (path == nullptr) continue;
        // The file name: after the last folder separator, up to the first '.' after it.
        const char* name = path;
        for (const char* c = path; *c != '\0'; ++c) {
            if (*c == '/' || *c == '\\') name = c + 1;
        }
        const char* dot = std::strchr(name, '.');
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
        char base[128];
        if (length == 0 || length >= sizeof base) continue;
        std::memcpy(base, name, length);
        base[length] = '\0';
        const MotionSoundModel* record = FindMotionSeRecord(kMenuMotionSounds, varo::CalcNameHash(base));
        if (record == nullptr) continue;
        auto* sounds = dynamic_cast<CMotionSoundComponent*>(
            varo::CreateRegisteredObject(object, 0, "CMotionSoundComponent"_h));
        if (sounds != nullptr) sounds->BindSoundSet(record, nullptr);
    }
}

void CMenuController::AttachSliceProperty(varo::CObject* object) {
    using varo::operator""_h;
    // Allocator 0: the property's memory comes from the object's own area.
    if (object != nullptr) varo::CreateRegisteredObject(object, 0, "CMenuSliceProperty"_h);
}

const char* CMenuController::GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) {
    const CLuaMenuObject* screen = textId != 0 ? FindScreen(menuId) : nullptr;
    return screen != nullptr ? screen->FindMenuText(textId, index) : nullptr;
}

void CMenuController::MakeMenuObject(uint32_t nameHash) {
    for (uint32_t i = 0; i < m_controllerCount; ++i) {
        if (m_pMenus[i] != nullptr) continue;
        CLuaMenuObject* screen = CreateMenuScreenObject(nameHash, m_areaId);
        if (screen == nullptr) return;
        m_pMenus[i] = screen;
        CLuaMenuObject& menu = *screen;
        menu.Reset(nameHash);
        menu.m_eventCallback = &CMenuController::OnMenuEvent;
        menu.m_textCallback = &ResolveMenuText;
        menu.m_commandCallback = &PlayMenuEventSound;
        menu.m_pointerCallback = &CMenuController::OnMenuPointer;
        menu.m_lockedMouseMoveHook = &menu_controller_detail::IgnoreLockedMouseMove;
        if (const MenuCreateRecord* record = menu_controller_detail::FindMenuRecord(nameHash)) {
            menu.m_category = record->value8;
            menu.m_ctrlPriority = static_cast<uint16_t>(record->value4);
            menu.m_ctrlOrder = static_cast<uint16_t>(record->value5);
            bool absent = false;
            menu.SetMenuData(menu_controller_detail::RequestMenuData(record, m_areaId, &absent));
            // Named and closed by the sweep, as a file that could not be read.
            if (absent && menu_controller_detail::g_brokenScreenSweep) menu.m_dataFailed = 1;
            menu_controller_detail::RequestMenuTexts(menu, record, m_areaId);
            menu_controller_detail::RequestMenuScript(menu, record);
        }
        for (const menu_controller_detail::FIRST_LAYER& first : menu_controller_detail::kFirstLayers) {
            if (first.menuId == nameHash) menu.SetLayerOpen(first.layerHash, 0, true);
        }
        return;
    }
}

void CMenuController::ReleaseMenuObject(uint32_t nameHash) {
    for (uint32_t i = 0; m_pMenus != nullptr && nameHash != 0 && i < m_controllerCount; ++i) {
        CLuaMenuObject* screen = m_pMenus[i];
        if (screen == nullptr || screen->m_menuId != nameHash) continue;
        ResetOrDeferScreen(*screen);
        m_pMenus[i] = nullptr;
        RetireMenuObject(screen);
        return;
    }
}

void CMenuController::ResetOrDeferScreen(CLuaMenuObject& screen) {
    if (screen.m_callDepth == 0) {
        screen.Reset(0);
        return;
    }
    // A script of the screen is running (the close came from it, or from something it called):
    // the reset would end that script under it, so it waits for the call to return; the input
    // goes now.
    if (m_input.IsRegistered(screen.m_menuId)) m_input.Unregister(screen.m_menuId);
    screen.m_resetOwed = 1;
}

void CMenuController::RetireMenuObject(CLuaMenuObject* screen) {
    // More closes in one step than places: every retired object but the running one goes now.
    if (m_retiredCount >= m_controllerCount) DestroyRetiredMenuObjects();
    if (screen->m_callDepth == 0 && m_retiredCount >= m_controllerCount) {
        DestroyMenuScreenObject(screen, m_areaId);
        return;
    }
    m_pRetired[m_retiredCount++] = screen;
}

void CMenuController::DestroyRetiredMenuObjects() {
    uint32_t kept = 0;
    for (uint32_t i = 0; m_pRetired != nullptr && i < m_retiredCount; ++i) {
        CLuaMenuObject* screen = m_pRetired[i];
        if (screen->m_callDepth != 0) {
            m_pRetired[kept++] = screen;
        } else {
            DestroyMenuScreenObject(screen, m_areaId);
        }
    }
    m_retiredCount = kept;
}

void CMenuController::OnMenuPointer(uint8_t kind) {
    CMenuController* controller = GetMenuController();
    if (controller != nullptr && kind > controller->m_pointerFeedback) controller->m_pointerFeedback = kind;
}

bool CMenuController::PostEvent(uint32_t nameHash, MenuEventKind kind, uint8_t value) {
    if (!IsInitialized() || nameHash == 0 || m_eventCount >= m_eventCapacity) return false;
    m_pEvents[m_eventCount++] = {nameHash, kind, value};
    return true;
}

int32_t CMenuController::FindOpen(uint32_t nameHash) const {
    for (uint32_t i = 0; i < m_openCount; ++i) {
        if (m_pSlots[i].nameHash == nameHash) return static_cast<int32_t>(i);
    }
    return -1;
}

const MENU_OPEN_REQUEST* CMenuController::GetOpenScreens() const {
    static const MENU_OPEN_REQUEST kNoOpenScreens[1] = {};
    return m_pSlots != nullptr ? m_pSlots : kNoOpenScreens;
}

bool CMenuController::OpenScreen(uint32_t nameHash, uint8_t value) {
    if (!IsInitialized() || nameHash == 0) return false;
    if (FindOpen(nameHash) >= 0) return true;
    if (m_openCount >= kMenuOpenCapacity) return false;
    if (m_openCount >= m_controllerCount) return false;  // every controller slot is in use
    m_pSlots[m_openCount++] = {nameHash, value};
    MakeMenuObject(nameHash);
    menu_controller_detail::TraceRoadScreen(nameHash, "opens");
    return true;
}

bool CMenuController::CreateMenu(uint32_t menuId, const MENU_CREATE_PARAM& param) {
    if (!IsInitialized() || menu_controller_detail::FindMenuRecord(menuId) == nullptr) return false;
    if (CLuaMenuObject* screen = FindScreen(menuId)) {
        if (param.preload != 0) return true;
        const int32_t index = FindOpen(menuId);
        if (index >= 0) m_pSlots[index].value = static_cast<uint8_t>(param.openParam);
        const MenuCreateRecord* record = menu_controller_detail::FindMenuRecord(menuId);
        if (record->tenthFlag != 0 && param.noInputRegistration == 0) screen->RegisterControl();
        if (screen->IsSettingUpLayers() || screen->IsRunning()) screen->Reopen();
        screen->SetPreload(false);
        screen->m_holdOpen = 0;
        screen->WakeFromPark();
        return true;
    }
    if (!OpenScreen(menuId, static_cast<uint8_t>(param.openParam))) return false;
    CLuaMenuObject* screen = FindScreen(menuId);
    if (screen == nullptr) {
        CloseScreen(menuId);  // no object could be made: nothing is left in the table
        return false;
    }
    if (param.noInputRegistration != 0) screen->m_ctrlPriority = 0;
    screen->SetPreload(param.preload != 0);
    return true;
}

bool CMenuController::IsScreenOpen(uint32_t nameHash) const {
    return nameHash != 0 && FindOpen(nameHash) >= 0;
}

bool CMenuController::CloseScreen(uint32_t nameHash) {
    const int32_t index = nameHash != 0 ? FindOpen(nameHash) : -1;
    if (index < 0) return false;
    menu_controller_detail::TraceRoadScreen(nameHash, "closes");
    menu_controller_detail::NameBrokenScreenClosing(*this, nameHash);
    ReleaseMenuObject(nameHash);
    for (uint32_t i = static_cast<uint32_t>(index) + 1; i < m_openCount; ++i) m_pSlots[i - 1] = m_pSlots[i];
    --m_openCount;
    m_pSlots[m_openCount] = {};
    return true;
}

void CMenuController::DestroyAllMenus() {
    DropPostedEvents();
    ClearEvents();
    m_menuCache.CloseRegisteredMenus(*this);
    RemoveAllMenus();
    // A screen's reset may have queued its last records: they have no screen to reach.
    ClearEvents();
    m_input.UnregisterAll();
    m_collision.Clear();
}

void CMenuController::RemoveAllMenus() {
    for (uint32_t i = 0; i < m_openCount && m_pSlots != nullptr; ++i)
        menu_controller_detail::TraceRoadScreen(m_pSlots[i].nameHash, "closes");
    m_openCount = 0;
    for (uint32_t i = 0; i < m_controllerCount && m_pSlots != nullptr; ++i) m_pSlots[i] = {};
    for (uint32_t i = 0; i < m_controllerCount && m_pMenus != nullptr; ++i) {
        if (CLuaMenuObject* screen = m_pMenus[i]) {
            m_pMenus[i] = nullptr;
            ResetOrDeferScreen(*screen);
            RetireMenuObject(screen);
        }
    }
}

TimerHandle CMenuController::AddTimer(const TIMER_PARAM& param) {
    const TimerHandle handle = m_timers.Set(param, true);
    m_timers.Start(handle);
    return handle;
}

void CMenuController::StopTimer(const TimerHandle& handle) {
    m_timers.Stop(handle);
}

void CMenuController::RestartTimer(const TimerHandle& handle) {
    m_timers.Start(handle);
}

void CMenuController::EndTimerNow(const TimerHandle& handle) {
    m_timers.End(handle, false);
}

TimerHandle AddMenuTimer(const TIMER_PARAM& param) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->AddTimer(param) : kInvalidTimerHandle;
}

void StopMenuTimer(const TimerHandle& handle) {
    if (CMenuController* controller = GetMenuController()) controller->StopTimer(handle);
}

void RestartMenuTimer(const TimerHandle& handle) {
    if (CMenuController* controller = GetMenuController()) controller->RestartTimer(handle);
}

void EndMenuTimerNow(const TimerHandle& handle) {
    if (CMenuController* controller = GetMenuController()) controller->EndTimerNow(handle);
}

bool IsMouseActive() {
    static bool s_screenFit = false;
    const varo::CMouse* mouse = varo::GetMouse();
    if (mouse == nullptr) return false;
    const bool screenFit = varo::GetScreenFitSwitch();
    if (screenFit != s_screenFit) {
        s_screenFit = screenFit;
        return false;
    }
    if (mouse->GetHeldButtons() != 0) return true;
    if (const varo::MouseCursorPos* motion = mouse->GetCursorMotion()) {
        const int32_t x = motion->x, y = motion->y;
        if (x * x > 1 || y * y > 1) return true;
    }
    return mouse->GetWheel() != mouse->GetPreviousWheel();
}

bool IsKeyboardActive() {
    const varo::CKeyboard* keyboard = varo::GetKeyboard();
    return keyboard != nullptr && keyboard->IsAnyKeyOn();
}

bool IsPadActive() {
    const varo::CPad* pad = varo::GetFirstPadArray();
    if (pad == nullptr) return false;
    if (pad->GetHeld() != 0) return true;
    for (uint32_t axis = 0; axis < varo::kPadAxisCount; ++axis) {
        const float value = pad->GetAxis(axis);
        if (value < -0.01f || value > 0.01f) return true;
    }
    return false;
}

bool UpdateMenuController(uint32_t phase, float stepTime) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr && controller->UpdatePhase(phase, stepTime);
}

CLuaMenuObject* FindMenuScreen(uint32_t menuId) {
    CMenuController* controller = GetMenuController();
    return controller != nullptr ? controller->FindScreen(menuId) : nullptr;
}

void CallMenuScreenFunction(uint32_t menuId, const char* name, const varo::ScriptValue* args, int32_t count) {
    CLuaMenuObject* screen = FindMenuScreen(menuId);
    if (screen != nullptr && screen->HasLayerScript()) screen->CallLayerFunction(name, args, count);
}

void SetMenuController(CMenuController* controller) {
    menu_controller_detail::g_menuController = controller;
    varo::SetCurrentMenuController(controller);
}

bool CreateMenuController(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount, uint32_t eventCount) {
    using namespace menu_controller_detail;
    if (g_menuController != nullptr) return true;
    void* memory = varo::AllocateFromAllocator(
        sizeof(CMenuController), areaId, {alignof(CMenuController) > 16 ? alignof(CMenuController) : 16, 0});
    if (memory == nullptr) return false;
    CMenuController* controller = ::new (memory) CMenuController();
    if (!controller->Init(areaId, workAreaId, controllerCount, eventCount)) {
        controller->~CMenuController();
        varo::FreeToAllocator(memory, areaId);
        return false;
    }
    SetMenuController(controller);
    g_createdMenuController = controller;
    return true;
}

void DestroyMenuController() {
    using namespace menu_controller_detail;
    CMenuController* controller = g_menuController;
    if (controller == nullptr) return;
    SetMenuController(nullptr);  // nothing reaches it while it goes
    controller->Shutdown();
    if (controller != g_createdMenuController) return;  // published by its owner, who frees it
    g_createdMenuController = nullptr;
    const uint8_t areaId = controller->GetAreaId();
    controller->~CMenuController();
    varo::FreeToAllocator(controller, areaId);
}

}  // namespace vesk
