// The main menu screen made by the menu controller: its close steps with the menu scene's answer,
// the open sound and its one-open silence, "main_back" against Back on the command list, the item
// selection's request and result, and the page selection commands as a layer script calls them.
#include "game/chara/look/chara_reflection_probe.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/main_menu_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/runtime/thread_utility.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/items/item_config.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/main/main_menu_screen.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_ctrl_text.h"
#include "game/object/property_values.h"
#include "game/save/items/inventory_status.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/main/inventory_view_peek.h"
#include "tests/support/peek/game/menu/main/main_menu_peek.h"
#include "tests/support/peek/game/sound/game_sound_manager_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk::test {
namespace {

using varo::operator""_h;

// OnBack answers `back_answer`; Cmd runs one main menu command and hands its results back (CmdN
// with any arguments, the strings "T" and "F" passed as booleans).
constexpr const char* kLayerScript = R"(
back_answer = 0
backs = 0
function OnBack(layer) backs = backs + 1 return back_answer end
function Cmd(hash, a, b) return funcLuaMainMenuCommand(hash, a, b) end
function Cmd1(hash, a) return funcLuaMainMenuCommand(hash, a) end
function Cmd0(hash) return funcLuaMainMenuCommand(hash) end
function CmdFalse(hash) return funcLuaMainMenuCommand(hash, false) end
local function Arg(v) if v == "T" then return true elseif v == "F" then return false end return v end
local function Args(n, v, ...) if n == 0 then return end return Arg(v), Args(n - 1, ...) end
function CmdN(...) return funcLuaMainMenuCommand(Args(select("#", ...), ...)) end
function MenuN(...) return funcLuaMenuCommand(Args(select("#", ...), ...)) end
moves = 0
move_enable = 0
area_instance = -1
area_value = -1
function OnMouseMove(layer, instance) moves = moves + 1 end
function OnMouseMoveArea(layer, instance, value) area_instance = instance area_value = value end
function CallBack_IsMouseMoveEnable() return move_enable end
function DropMoveGate() CallBack_IsMouseMoveEnable = nil end
)";

// A list view that records the list events and decides it gets; it has `items` items.
class RecordingListView : public varo::CMenuListView {
public:
    bool OnListEvent(uint32_t eventHash, int32_t value) override {
        lastEvent = eventHash;
        lastValue = value;
        ++events;
        return true;
    }
    bool Decide() override {
        ++decides;
        return true;
    }
    int32_t GetItemCount() override { return items; }
    uint32_t lastEvent = 0;
    int32_t lastValue = 0;
    int32_t events = 0;
    int32_t decides = 0;
    int32_t items = 4;
};

class MainMenuTest : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        ASSERT_TRUE(varo::InitThreadSystem());
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        ASSERT_TRUE(PropertyValues::Create(4));
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(m_list.CreateResourceList(7, 8));
        m_previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&m_list);
        m_previousManager = varo::CObjLuaManager::SetInstance(&m_manager);
        varo::CResLua* chunk = m_list.AddWithKey(varo::CalcNameHash("main.lua"));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(kLayerScript));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, kLayerScript, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
        ASSERT_TRUE(GetMenuController()->OpenScreen(kMainMenuName, 1));
        menu = FindMainMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->StartLayerScript("main.lua", kStateArea, kChunkArea));
        menu->GetLayerScript().WithState(&funcLuaMainMenuCommand);
        ASSERT_TRUE(menu->SetLayerOpen("main_bg"_h, 0, true));
        ASSERT_TRUE(menu->SetLayerOpen("main_cmd"_h, 0, true));
        Frames(3);
    }
    void TearDown() override {
        if (menu != nullptr) menu->Term();
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(m_previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        PropertyValues::Release();
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
        GetMainMenuScreen() = MAIN_MENU_SCREEN{};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) GetMenuController()->UpdatePhase(CMenuController::kPhaseMask, 1.0f / 60.0f);
    }
    // The sound played since `before` plays, or 0.
    static uint32_t LastSoundSince(uint32_t before) {
        const CGameSoundManager* sound = GetGameSoundManager();
        return sound->GetPlayCount() != before ? vesk::GameSoundManagerPeek::GetLastPlay(*sound).soundId : 0;
    }
    static uint32_t Plays() { return GetGameSoundManager()->GetPlayCount(); }
    void SetScriptNumber(const char* name, float value) {
        ASSERT_TRUE(menu->GetLayerScript().SetGlobal(name, CLuaMenuObject::Number(value)));
    }
    int32_t ScriptInt(const char* name) {
        const varo::ScriptValue v = menu->GetLayerScript().GetGlobal(name);
        return v.type == varo::kScriptFloat ? static_cast<int32_t>(v.value.f) : v.value.i;
    }
    // A command through the script: its first result as an integer (a boolean as 0 or 1).
    int32_t Command(const char* name, const varo::ScriptValue* args, int32_t count) {
        varo::ScriptValue call[3] = {CLuaMenuObject::Unsigned(varo::CalcNameHash(name))};
        for (int32_t i = 0; i < count; ++i) call[i + 1] = args[i];
        static const char* const kFunctions[3] = {"Cmd0", "Cmd1", "Cmd"};
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call(kFunctions[count], call, count + 1, &result, 1)) << name;
        if (result.type == varo::kScriptFloat) return static_cast<int32_t>(result.value.f);
        return result.value.i;
    }
    // A script boolean for CommandN.
    static varo::ScriptValue Flag(bool on) {
        varo::ScriptValue v{};
        v.value.s = on ? "T" : "F";
        v.type = varo::kScriptString;
        v.count = 1;
        return v;
    }
    // A command with up to seven arguments of any script type.
    int32_t CommandN(const char* name, std::initializer_list<varo::ScriptValue> args) {
        varo::ScriptValue call[8] = {CLuaMenuObject::Unsigned(varo::CalcNameHash(name))};
        int32_t count = 1;
        for (const varo::ScriptValue& arg : args) call[count++] = arg;
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("CmdN", call, count, &result, 1)) << name;
        if (result.type == varo::kScriptFloat) return static_cast<int32_t>(result.value.f);
        return result.value.i;
    }
    int32_t Command(const char* name, float a) {
        const varo::ScriptValue args[1] = {CLuaMenuObject::Number(a)};
        return Command(name, args, 1);
    }

    PlayDataRootFixture data;
    CMainMenu* menu = nullptr;

private:
    varo::TResList<varo::CResLua> m_list;
    varo::TResList<varo::CResLua>* m_previousList = nullptr;
    varo::CObjLuaManager m_manager;
    varo::CObjLuaManager* m_previousManager = nullptr;
};

TEST_F(MainMenuTest, BackOnTheCommandListClosesInStepsThatWaitForTheMenuScene) {
    ASSERT_TRUE(menu->IsRunning());
    const uint32_t before = Plays();
    menu->OnBack("main_cmd"_h);
    EXPECT_EQ(LastSoundSince(before), "sy0006"_h);
    EXPECT_EQ(ScriptInt("backs"), 0);  // the command list does not ask the script
    EXPECT_EQ(menu->GetCloseState(), CMainMenu::kCloseWaitParty);
    EXPECT_EQ(menu->m_inputEnable, 0);
    // One step a frame up to the menu scene's step, which holds.
    for (uint8_t expected : {CMainMenu::kCloseFadeOut, CMainMenu::kCloseWaitFade, CMainMenu::kCloseWaitScene,
                             CMainMenu::kCloseWaitScene, CMainMenu::kCloseWaitScene}) {
        Frames(1);
        EXPECT_EQ(menu->GetCloseState(), expected);
    }
    EXPECT_NE(menu->FindLayerObject("main_bg"_h, 0), nullptr);
    menu->OnBack("main_cmd"_h);  // a second close while closing starts nothing
    EXPECT_EQ(menu->GetCloseState(), CMainMenu::kCloseWaitScene);

    menu->FinishClose();
    Frames(1);
    EXPECT_EQ(menu->GetCloseState(), CMainMenu::kCloseIdle);
    EXPECT_FALSE(vesk::MainMenuPeek::IsClosing(*menu));
    EXPECT_EQ(menu->m_inputEnable, 1);
    EXPECT_EQ(menu->m_updatePartyOnClose, 0);
    Frames(1);
    EXPECT_EQ(menu->FindLayerObject("main_bg"_h, 0), nullptr);
    EXPECT_EQ(menu->FindLayerObject("main_cmd"_h, 0), nullptr);
}

TEST_F(MainMenuTest, MainBackAsksTheScriptAndCanBeSwitchedOffWhileBackStillCloses) {
    SetScriptNumber("back_answer", 1);
    menu->OnFunction("main_cmd"_h, "main_back"_h, 0);
    EXPECT_EQ(ScriptInt("backs"), 1);
    EXPECT_FALSE(vesk::MainMenuPeek::IsClosing(*menu));  // the script handled it

    const varo::ScriptValue hash = CLuaMenuObject::Unsigned(varo::CalcNameHash("SET_MAIN_BACK_ENABLE"));
    ASSERT_TRUE(menu->GetLayerScript().Call("CmdFalse", &hash, 1, nullptr, 0));
    EXPECT_EQ(menu->m_mainBackEnabled, 0);
    SetScriptNumber("back_answer", 0);
    menu->OnFunction("main_cmd"_h, "main_back"_h, 0);
    EXPECT_EQ(ScriptInt("backs"), 1);  // not even asked
    EXPECT_FALSE(vesk::MainMenuPeek::IsClosing(*menu));
    menu->OnBack("main_cmd"_h);
    EXPECT_TRUE(vesk::MainMenuPeek::IsClosing(*menu));
}

TEST_F(MainMenuTest, MainBackClosesWhenTheScriptLeavesIt) {
    menu->OnFunction("main_cmd"_h, "main_back"_h, 0);
    EXPECT_EQ(ScriptInt("backs"), 1);
    EXPECT_TRUE(vesk::MainMenuPeek::IsClosing(*menu));
}

// A kind-1 selection sounds at once and silences the next open only.
TEST_F(MainMenuTest, AnItemSelectionOfKindOneSilencesOneOpen) {
    auto reopen = [this] {
        menu->SetLayerOpen("main_bg"_h, 0, false);
        Frames(1);
        const uint32_t before = Plays();
        menu->SetLayerOpen("main_bg"_h, 0, true);
        Frames(2);
        return LastSoundSince(before);
    };
    EXPECT_EQ(reopen(), "sy0001"_h);
    const uint32_t before = Plays();
    ASSERT_TRUE(OpenItemSelectMenu(0, nullptr, nullptr, 1, -1, -1, 0, 0, 0, 0, 0));
    EXPECT_EQ(LastSoundSince(before), "sy0029"_h);
    EXPECT_EQ(reopen(), 0u);
    EXPECT_EQ(reopen(), "sy0001"_h);
}

struct CallbackLog {
    int calls = 0;
    uint32_t handle = 0;
    uint32_t id = 0;
};
void RecordSelection(const uint32_t* handle, const uint32_t* id, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->calls;
    log->handle = *handle;
    log->id = *id;
}

TEST_F(MainMenuTest, AnItemSelectionPublishesItsRequestAndCallsBackOnce) {
    constexpr uint32_t kProperty = "INVENTORY_SELECT_SINGLE_ITEMID"_h;
    CallbackLog log;
    // Nothing asked for: no request published, but the callback is armed.
    ASSERT_TRUE(OpenItemSelectMenu(0, &RecordSelection, &log, 0, -1, -1, 0, 0, 0, 0, 1));
    EXPECT_EQ(PropertyValues::Get(kProperty), nullptr);
    EXPECT_TRUE(menu->IsItemSelectActive());

    ASSERT_TRUE(OpenItemSelectMenu(42, &RecordSelection, &log, 19, 3, 9, 0, 1, 0, 0, 1));
    const PROPERTY_VALUE* value = PropertyValues::Get(kProperty);
    ASSERT_NE(value, nullptr);
    const auto* request = static_cast<const ITEM_SELECT_REQUEST*>(value->m_value.GetPointer());
    EXPECT_EQ(request->itemId, 42u);
    EXPECT_EQ(request->selectKind, 19);
    EXPECT_EQ(request->maxLevel, 9);
    EXPECT_EQ(value->m_group, static_cast<int32_t>(kMainMenuName));
    // A second request replaces the entry rather than adding one.
    ASSERT_TRUE(OpenItemSelectMenu(43, &RecordSelection, &log, 0, -1, -1, 0, 0, 0, 0, 0));
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 1u);

    EXPECT_EQ(SetItemSelectResult(0x1234, 43), 1);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.handle, 0x1234u);
    EXPECT_EQ(log.id, 43u);
    EXPECT_FALSE(menu->IsItemSelectActive());
    SetItemSelectResult(0x9999, 7);
    EXPECT_EQ(log.calls, 1);  // the callback was used up
    EXPECT_EQ(menu->GetItemSelectResultId(), 7u);

    // The screen's end takes its request back: nothing is left pointing into it.
    menu->Term();
    EXPECT_EQ(PropertyValues::Get(kProperty), nullptr);
}

TEST_F(MainMenuTest, AFullPropertyListRefusesTheRequestAndKeepsTheOthersValues) {
    for (uint32_t i = 0; i < 4; ++i) ASSERT_TRUE(PropertyValues::Put(100 + i, 0, varo::ParamValue::Int(1)));
    CallbackLog log;
    EXPECT_FALSE(OpenItemSelectMenu(42, &RecordSelection, &log, 0, -1, -1, 0, 0, 0, 0, 0));
    EXPECT_NE(PropertyValues::Get(100), nullptr);
    EXPECT_FALSE(menu->IsItemSelectActive());
    SetItemSelectResult(1, 2);
    EXPECT_EQ(log.calls, 0);
}

TEST_F(MainMenuTest, WithoutTheScreenTheItemSelectionIsRefused) {
    GetMenuController()->CloseScreen(kMainMenuName);
    menu = nullptr;
    EXPECT_FALSE(OpenItemSelectMenu(42, nullptr, nullptr, 0, -1, -1, 0, 0, 0, 0, 0));
    EXPECT_EQ(SetItemSelectResult(1, 2), 0);
}

// The field's battle item key opens the screen at the battle item page: the screen arms the
// battle selection (kind 21) itself, unless a selection is armed already.
TEST_F(MainMenuTest, OpenedAtTheBattleItemPageTheScreenArmsTheBattleSelection) {
    constexpr uint32_t kProperty = "INVENTORY_SELECT_SINGLE_ITEMID"_h;
    menu->SetStartGroup("inventory_itembtl"_h);
    menu->OnSetupMenu();
    EXPECT_TRUE(menu->IsItemSelectActive());
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).selectKind, kItemSelectBattle);
    const PROPERTY_VALUE* value = PropertyValues::Get(kProperty);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<const ITEM_SELECT_REQUEST*>(value->m_value.GetPointer())->selectKind, kItemSelectBattle);

    ASSERT_TRUE(OpenItemSelectMenu(42, nullptr, nullptr, 19, -1, -1, 0, 0, 0, 0, 1));
    menu->OnSetupMenu();
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).selectKind, 19);
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).itemId, 42u);
}

// A script arms the item selection with its optional limits, reads its answer back once a piece
// was chosen, and sends away the first piece over its category's capacity (nothing while none is).
TEST_F(MainMenuTest, TheScriptItemSelectionArmsTheMainMenuAndReadsItsAnswer) {
    LuaCommandRunner general(&funcLuaCommand, "funcLuaCommand");
    EXPECT_EQ(general.Run("CMND_INVENTORY_SELECT_OPEN", ", 42, 19, 3, 9, 2, true, 77, true"), "true");
    EXPECT_TRUE(menu->IsItemSelectActive());
    const ITEM_SELECT_REQUEST& request = vesk::MainMenuPeek::GetItemSelectRequest(*menu);
    EXPECT_EQ(request.itemId, 42u);
    EXPECT_EQ(request.selectKind, 19);
    EXPECT_EQ(request.minLevel, 3);
    EXPECT_EQ(request.maxLevel, 9);
    EXPECT_EQ(request.requiredValue, 2);
    EXPECT_EQ(request.skipSpecial, 1);
    EXPECT_EQ(request.requestId, 77u);
    EXPECT_EQ(request.strict, 1);
    EXPECT_EQ(general.Run("CMND_GET_INVENTORY_SELECT_DONE"), "true 0 0");
    SetItemSelectResult(0x1234, 42);
    EXPECT_EQ(general.Run("CMND_GET_INVENTORY_SELECT_DONE"), "false 4660 42");
    // No arguments ask for nothing: the request armed before stays as it was.
    EXPECT_EQ(general.Run("CMND_INVENTORY_SELECT_OPEN"), "true");
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).maxLevel, 9);

    EXPECT_EQ(general.Run("CMND_EXE_THROW_MENU_TO_OVER_ITEM"), "false");
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).itemId, 42u);

    // A shield (category 2) over its capacity is found past the empty first category.
    varo::NounInfoRecord name{};
    ItemEquipmentRecord shield{};
    shield.header.itemId = "shield63"_h;
    shield.header.kind = kItemEquipment;
    shield.header.category = 63;
    shield.header.nameText = &name;
    ItemIndexRecord index[] = {{"shield63"_h, 0, kItemEquipment}};
    GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.equipment.Init(&shield, 1);
    items.m_lists.index.Init(index, 1);
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);
    CGDDInventoryStatus& inventory = data.Data().inventoryStatus;
    const ItemHandle piece = inventory.AddItem("shield63"_h, 1, nullptr);
    if (VS_INVINFO_EQUIPMENT_P* record = inventory.GetEquipmentRecordOfHandle(piece)) record->is_over = true;
    EXPECT_EQ(general.Run("CMND_EXE_THROW_MENU_TO_OVER_ITEM"), "true");
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).itemId, "shield63"_h);
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).selectKind, 19);
    EXPECT_EQ(vesk::MainMenuPeek::GetItemSelectRequest(*menu).strict, 1);
    items.ClearLists();

    GetMenuController()->CloseScreen(kMainMenuName);
    menu = nullptr;
    EXPECT_EQ(general.Run("CMND_INVENTORY_SELECT_OPEN", ", 42"), "false");
    EXPECT_EQ(general.Run("CMND_GET_INVENTORY_SELECT_DONE"), "false");
    EXPECT_EQ(general.Run("CMND_EXE_THROW_MENU_TO_OVER_ITEM"), "false");
}

// A comparison value: (base + bonus) x rate x status rate, in 64 bits, then scaled by 0.0001 as a
// float; products past 32 bits stay whole, the base is its 16-bit field.
TEST(MainMenuStatusTest, ComparisonValuesMultiplyInSixtyFourBitsBeforeTheScale) {
    struct Case {
        int32_t base, bonus, rate, statusRate, expected;
    };
    const Case cases[] = {
        {120, 0, 100, 100, 120},
        {100, 20, 125, 100, 150},
        {60000, 5535, 1000, 1000, 6553500},  // 6.5e10 before the scale
        {65536 + 7, 0, 100, 100, 7},
        {0, 0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        PartyBattleValues values;
        values.scaledStats[3][0] = c.base;
        values.scaledStats[3][1] = c.bonus;
        values.scaledStats[3][2] = c.rate;
        values.scaledStats[3][3] = c.statusRate;
        EXPECT_EQ(CalcEquipCompareValue(values, 3), c.expected) << c.base << " " << c.rate;
    }
    EXPECT_EQ(CalcEquipCompareValue(PartyBattleValues{}, 5), 0);
}

// The gauges of a value rising from 120 to 150, falling from 150 to 120, of 0 and past 999.
TEST(MainMenuStatusTest, ComparisonGaugesShowTheRiseAndTheFallOverTheCurrentShare) {
    struct Case {
        int32_t value, diff;
        float rates[3];
    };
    const Case cases[] = {
        {120, 30, {150.0f / 999.0f, 120.0f / 999.0f, 120.0f / 999.0f}},
        {150, -30, {150.0f / 999.0f, 150.0f / 999.0f, 120.0f / 999.0f}},
        {0, 0, {0.0f, 0.0f, 0.0f}},
        {1500, 0, {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        float rates[3];
        CalcEquipCompareGaugeRates(c.value, c.diff, rates);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rates[i], c.rates[i], 1e-6f) << c.value << " " << c.diff << " " << i;
    }
    float rates[3];
    CalcEquipCompareGaugeRates(120, 30, rates);
    EXPECT_NEAR(rates[0], 0.1501f, 1e-4f);
    EXPECT_NEAR(rates[1], 0.1201f, 1e-4f);
}

TEST_F(MainMenuTest, TheSelectionCommandsClampAndAnswer) {
    struct Case {
        const char* setter;
        float value;
        uint16_t CMainMenu::*member;
        uint16_t stored;
    };
    const Case cases[] = {
        {"CMND_SET_SELECT_SKILL_SLOT", 2, &CMainMenu::m_selectedSkillSlot, 2},
        {"CMND_SET_SELECT_SKILL_SLOT", 7, &CMainMenu::m_selectedSkillSlot, 3},
        {"CMND_SET_SELECT_SKILL_SLOT", -1, &CMainMenu::m_selectedSkillSlot, 3},
        {"CMND_SET_SELECT_DODIV_SLOT", 5, &CMainMenu::m_selectedDodivSlot, 4},
        {"CMND_SET_SELECT_DODIV_SLOT", 4, &CMainMenu::m_selectedDodivSlot, 4},
        {"CMND_SET_SELECT_HEAD_TYPE_IDX", 70000, &CMainMenu::m_headTypeIndex, 70000 & 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Command(c.setter, c.value), 1) << c.setter;
        EXPECT_EQ(menu->*c.member, c.stored) << c.setter << " " << c.value;
    }
    menu->m_selectedSkillSlot = 2;
    EXPECT_EQ(Command("CMND_GET_SELECT_SKILL_SLOT", nullptr, 0), 2);
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 4), 5);
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 5), 6);
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 0), 0);  // nobody selected
    // The weapon slots answer the category of the selected member's weapon kind for the slot.
    data.SetCharaParams({{.paramId = 0x7301, .charaBaseId = 0x6301, .weaponKinds = {'<', 'A'}},
                         {.paramId = 0x7302, .charaBaseId = 0x6302, .weaponKinds = {'B', 0}}});
    const CharaHandle members[2] = {data.Data().charaStatus.AddChara(0, 0x7301), data.Data().charaStatus.AddChara(0, 0x7302)};
    ASSERT_TRUE(members[0]);
    ASSERT_TRUE(members[1]);
    data.Data().partyStatus.m_Collection.handles[0] = members[0];
    data.Data().partyStatus.m_Collection.handles[1] = members[1];
    menu->m_selectedMember = 0;
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 0), 9);
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 1), 14);
    menu->m_selectedMember = 1;
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 0), 0);  // outside '<' to 'A'
    EXPECT_EQ(Command("CMND_GET_SELECT_INVENTORY_EQUIP_SLOT", 1), 0);
    for (const CharaHandle member : members) data.Data().charaStatus.ReleaseChara(member);
    data.Data().partyStatus.m_Collection.handles[0] = {};
    data.Data().partyStatus.m_Collection.handles[1] = {};
    menu->m_selectedMember = 0;
    EXPECT_EQ(Command("CMND_SET_SELECT_INVENTORY_HDL", 0x20001), 1);
    EXPECT_EQ(menu->m_selectedItem, 0x20001u);
    EXPECT_EQ(Command("CMND_SET_DIFF_INVENTORY_HDL", 0x20002), 1);
    EXPECT_EQ(menu->m_compareItem, 0x20002u);
    EXPECT_EQ(menu->m_selectedItem, 0x20001u);
    EXPECT_EQ(Command("CMND_GET_SELECT_HEAD_TYPE_IDX", nullptr, 0), 70000 & 0xFFFF);
    EXPECT_EQ(Command("CMND_GET_SELECT_DODIV_SLOT", nullptr, 0), 4);
    // Automatic equipment of nobody or of slot -1 does nothing; the comparison panel needs its
    // four arguments; the weapon change window answers true whether or not it can open.
    const varo::ScriptValue noOne[2] = {CLuaMenuObject::Number(0), CLuaMenuObject::Number(0)};
    EXPECT_EQ(Command("AUTO_EQUIP_CHARA", noOne, 2), 1);
    EXPECT_EQ(Command("AUTO_EQUIP_CHARA", 0), 0) << "short";
    EXPECT_EQ(Command("UPDATE_CHARA_STATUS_EQUIP_PARAM", noOne, 2), 0) << "short";
    EXPECT_EQ(Command("OPEN_SORTWIN_AUTO_WEAPON_CHANGE_TYPE", nullptr, 0), 1);
    // A hash the table lacks answers false and touches nothing.
    EXPECT_EQ(Command("CMND_NOT_A_MAIN_MENU_COMMAND", 1), 0);
    EXPECT_EQ(menu->m_selectedSkillSlot, 2);
}

TEST_F(MainMenuTest, TheSelectedMembersItemIsTheWornOneOrARegisteredWeapon) {
    CGDDCharaStatus& charas = data.Data().charaStatus;
    const CharaHandle hero = charas.AddChara(0, "cp00010"_h.value);
    ASSERT_TRUE(hero);
    VS_CHARA_STATUS_P& status = *charas.GetCharaStatus(hero);
    status.equip_hadle[0].value = 0x100;
    status.equip_hadle[4].value = 0x104;
    status.wepon_slotHdl_main[2].value = 0x202;
    status.wepon_slotHdl_sub[1].value = 0x301;
    data.Data().partyStatus.m_Collection.handles[1] = hero;
    menu->m_selectedMember = 1;
    EXPECT_EQ(static_cast<uint32_t>(Command("CMND_GET_SELECT_CHARA_HDL", nullptr, 0)), hero.value);

    struct Case {
        float slot;
        float subIndex;  // < 0: not passed
        uint32_t item;
    };
    const Case cases[] = {
        {0, -1, 0x100}, {0, 2, 0x202}, {1, 1, 0x301}, {0, 128, 0x100},
        {4, -1, 0x104}, {4, 0, 0x104}, {6, -1, 0},    {0, 3, 0},  // no registered place
    };
    for (const Case& c : cases) {
        const varo::ScriptValue args[2] = {CLuaMenuObject::Number(c.slot), CLuaMenuObject::Number(c.subIndex)};
        EXPECT_EQ(static_cast<uint32_t>(Command("CMND_GET_SELECT_CHARA_INVENTORY_HDL", args, c.subIndex < 0 ? 1 : 2)),
                  c.item)
            << c.slot << "/" << c.subIndex;
    }
    charas.ReleaseChara(hero);
    const varo::ScriptValue slot0[1] = {CLuaMenuObject::Number(0)};
    EXPECT_EQ(Command("CMND_GET_SELECT_CHARA_INVENTORY_HDL", slot0, 1), 0);  // a stale entry
}

// The equipment pages' selectors: by head type the registered weapons (the first second weapon
// past the three main ones) or the armour slots 2-5; the panel commands answer true with or
// without their layers.
TEST_F(MainMenuTest, TheEquipmentSelectorsPickRegisteredWeaponsOrArmourByHeadType) {
    CGDDCharaStatus& charas = data.Data().charaStatus;
    const CharaHandle hero = charas.AddChara(0, "cp00010"_h.value);
    ASSERT_TRUE(hero);
    VS_CHARA_STATUS_P& status = *charas.GetCharaStatus(hero);
    for (uint32_t i = 0; i < 3; ++i) {
        status.wepon_slotHdl_main[i].value = 0x200 + i;
        status.wepon_slotHdl_sub[i].value = 0x300 + i;
    }
    for (uint32_t i = 0; i < 6; ++i) status.equip_hadle[i].value = 0x100 + i;
    data.Data().partyStatus.m_Collection.handles[0] = hero;
    menu->m_selectedMember = 0;
    struct Case {
        uint16_t headType;
        uint32_t selector, item;
    };
    const Case cases[] = {{0, 0, 0x200}, {0, 2, 0x202}, {0, 3, 0x300}, {0, 5, 0x300}, {1, 0, 0x102},
                          {1, 3, 0x105}, {1, 4, 0},     {2, 0, 0}};
    for (const Case& c : cases) {
        menu->m_headTypeIndex = c.headType;
        EXPECT_EQ(menu->GetSelectorEquipItem(c.selector), c.item) << c.headType << "/" << c.selector;
    }
    const varo::ScriptValue layerAndCopy[2] = {CLuaMenuObject::Unsigned("member_equip"_h), CLuaMenuObject::Number(0)};
    EXPECT_EQ(Command("UPDATE_MEMBER_EQUIP_ITEM", layerAndCopy, 2), 1);
    EXPECT_EQ(Command("UPDATE_EQUIP_VIEW_DIFF_INFO", layerAndCopy, 2), 1);
    EXPECT_EQ(Command("UPDATE_MEMBER_EQUIP_INFO_WIN", nullptr, 0), 1);
    EXPECT_EQ(Command("SETUP_EQUIP_MENU_PRIMITIVE", layerAndCopy, 1), 1);
    EXPECT_EQ(menu->GetEquipPanelDigits().quadIds, nullptr);  // no such layer: nothing made
    charas.ReleaseChara(hero);
}

// The menu character commands on records that wait for their field objects (no field world
// here): which argument lists register, and what the records then hold.
TEST_F(MainMenuTest, TheMenuCharaRegistrationCommandsRefuseMissingArguments) {
    using V = varo::ScriptValue;
    auto n = [](float value) { return CLuaMenuObject::Number(value); };
    const V yes = Flag(true);
    const V no = Flag(false);
    struct Case {
        const char* command;
        std::initializer_list<V> args;
        int32_t answer;
        uint32_t flags;  // of the new record; 0: none registered
    };
    const Case cases[] = {
        {"REGIST_MENU_CHARA", {n(5), n(0x10)}, 0, 0},
        {"REGIST_MENU_CHARA", {n(5), n(0x10), n(0)}, 0, 0},  // handle 0
        {"REGIST_MENU_CHARA", {n(5), n(0x10), n(101), no}, 1, 0},
        {"REGIST_MENU_CHARA", {n(5), n(0x10), n(101), yes}, 1, 0x10},
        {"REGIST_MENU_CHARA_FUNYA", {n(5)}, 0, 0},
        {"REGIST_MENU_CHARA_FUNYA", {n(5), n(0)}, 0, 0},
        {"REGIST_MENU_CHARA_FUNYA", {n(5), n(102), yes}, 1, 0x460},
        {"REGIST_MENU_CHARA_FUNYA", {n(5), n(0x20001)}, 1, 0},  // no such character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandN(c.command, c.args), c.answer) << c.command << " " << c.args.size();
        const MAIN_MENU_CHARA_INFO* record = menu->FindMenuChara(5, 0);
        EXPECT_EQ(record != nullptr ? record->creationFlags : 0u, c.flags) << c.command << " " << c.args.size();
        menu->UnregisterAllMenuCharas(true);
    }
}

TEST_F(MainMenuTest, TheMenuCharaRecordsAreTenAndAddressedByTagInSlotOrder) {
    for (uint32_t i = 0; i < kMainMenuCharaCount; ++i)
        ASSERT_NE(menu->RegisterMenuChara(i % 2 == 0 ? 7 : 8, 101, 0x400, false), nullptr) << i;
    // The eleventh finds no record; the command still answers true.
    EXPECT_EQ(menu->RegisterMenuChara(7, 101, 0x400, false), nullptr);
    EXPECT_EQ(CommandN("REGIST_MENU_CHARA", {CLuaMenuObject::Number(9), CLuaMenuObject::Number(0x10),
                                             CLuaMenuObject::Number(101), Flag(true)}),
              1);
    EXPECT_EQ(menu->FindMenuChara(9, 0), nullptr);
    // Nothing was made (no field world), so every record still waits for its object.
    EXPECT_EQ(menu->GetMenuChara(9).creationPending, 1);

    // Slot 0 freed and taken again by a later registration: it is tag 7's first record again.
    MAIN_MENU_CHARA_INFO* first = menu->FindMenuChara(7, 0);
    ASSERT_EQ(first, &menu->GetMenuChara(0));
    EXPECT_EQ(menu->FindMenuChara(7, 1), &menu->GetMenuChara(2));
    EXPECT_EQ(menu->FindMenuChara(7, 5), nullptr);
    menu->ReleaseMenuChara(*first);
    EXPECT_EQ(first->used, 0);
    EXPECT_EQ(menu->FindMenuChara(7, 0), &menu->GetMenuChara(2));
    ASSERT_EQ(menu->RegisterMenuChara(7, 102, 0x460, true), &menu->GetMenuChara(0));
    EXPECT_EQ(menu->FindMenuChara(7, 0), &menu->GetMenuChara(0));
    EXPECT_EQ(menu->FindMenuChara(7, 1), &menu->GetMenuChara(2));

    // Unregistering: tag 0 touches nothing; otherwise a fade, or at once.
    EXPECT_EQ(CommandN("UNREGIST_MENU_CHARA_TAG_ALL", {CLuaMenuObject::Number(0), Flag(true)}), 1);
    EXPECT_NE(menu->FindMenuChara(8, 0), nullptr);
    EXPECT_EQ(CommandN("UNREGIST_MENU_CHARA_TAG_ALL", {CLuaMenuObject::Number(8)}), 1);
    EXPECT_EQ(menu->FindMenuChara(8, 4)->fadeOutRequested, 1);
    EXPECT_EQ(menu->FindMenuChara(7, 0)->fadeOutRequested, 0);
    EXPECT_EQ(CommandN("UNREGIST_MENU_CHARA_ALL", {Flag(true)}), 1);
    for (uint32_t i = 0; i < kMainMenuCharaCount; ++i) EXPECT_EQ(menu->GetMenuChara(i).used, 0) << i;
}

TEST_F(MainMenuTest, SetMenuCharaInfoWritesTheNamedProperty) {
    using V = varo::ScriptValue;
    auto n = [](float value) { return CLuaMenuObject::Number(value); };
    auto h = [](const char* name) { return CLuaMenuObject::Unsigned(varo::CalcNameHash(name)); };
    ASSERT_NE(menu->RegisterMenuChara(3, 101, 0x400, true), nullptr);
    MAIN_MENU_CHARA_INFO& record = *menu->RegisterMenuChara(3, 101, 0x400, true);  // index 1
    auto set = [&](const char* property, std::initializer_list<V> values) {
        std::vector<V> args = {n(3), n(1), h(property)};
        args.insert(args.end(), values.begin(), values.end());
        varo::ScriptValue call[8] = {CLuaMenuObject::Unsigned(varo::CalcNameHash("SET_MENU_CHARA_INFO"))};
        for (size_t i = 0; i < args.size(); ++i) call[i + 1] = args[i];
        varo::ScriptValue result = V::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("CmdN", call, static_cast<int32_t>(args.size() + 1), &result, 1));
        EXPECT_EQ(result.value.i, 1) << property;
    };
    set("vPos", {n(1.5f), n(-2), n(3)});
    EXPECT_EQ(record.position.x, 1.5f);
    EXPECT_EQ(record.position.y, -2.0f);
    EXPECT_EQ(record.position.z, 3.0f);
    set("addRot", {n(0.5f)});
    EXPECT_EQ(record.yawOffset, 0.5f);
    set("vScale", {n(2)});
    EXPECT_EQ(record.scale, 2.0f);
    set("isLookAtCamera", {Flag(true)});
    set("isControll", {Flag(true)});
    EXPECT_EQ(record.lookAtCamera, 1);
    EXPECT_EQ(record.stickTurning, 1);
    set("isReserveAddWeaponMain", {n(2)});
    EXPECT_EQ(record.mainWeaponRequested, 1);
    EXPECT_EQ(record.weaponChoice, 2);
    set("isReserveAddWeaponSub", {});  // replaces the main request, choice back to the worn one
    EXPECT_EQ(record.mainWeaponRequested, 0);
    EXPECT_EQ(record.secondWeaponRequested, 1);
    EXPECT_EQ(record.weaponChoice, 255);
    set("invEquipHdl", {n(0x30004)});
    EXPECT_EQ(record.weaponItemOverride, 0x30004u);
    set("isReserveWeaponCancel", {});
    EXPECT_EQ(record.secondWeaponRequested, 0);
    EXPECT_EQ(record.weaponItemOverride, 0u);
    set("fDrawWaitTime", {n(0.25f)});
    EXPECT_EQ(record.drawWait, 0.25f);
    set("firstMotName", {h("walk")});
    set("firstNextMotName", {h("run")});
    set("firstPlayMotSlot", {n(2)});
    EXPECT_EQ(record.firstMotion, varo::CalcNameHash("walk"));
    EXPECT_EQ(record.firstNextMotion, varo::CalcNameHash("run"));
    EXPECT_EQ(record.firstMotionSlot, 2);
    const MAIN_MENU_CHARA_INFO before = record;
    set("notAProperty", {n(9)});
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
    EXPECT_EQ(menu->GetMenuChara(0).scale, 1.0f);  // only the addressed record changed
}

// Motions asked of a character whose model is not there yet become its first motion; the kind
// form refuses kinds outside 1-5 and tag 0.
TEST_F(MainMenuTest, MotionRequestsBeforeTheModelBecomeTheFirstMotion) {
    auto n = [](float value) { return CLuaMenuObject::Number(value); };
    auto h = [](const char* name) { return CLuaMenuObject::Unsigned(varo::CalcNameHash(name)); };
    MAIN_MENU_CHARA_INFO& record = *menu->RegisterMenuChara(4, 101, 0x400, true);
    EXPECT_EQ(CommandN("PLAY_MENU_CHARA_MOTION_EX", {n(4), n(0), h("jump"), n(0.2f), h("land")}), 1);
    EXPECT_EQ(record.firstMotion, varo::CalcNameHash("jump"));
    EXPECT_EQ(record.firstNextMotion, varo::CalcNameHash("land"));
    EXPECT_FLOAT_EQ(record.firstBlend, 0.2f);
    EXPECT_EQ(CommandN("PLAY_MENU_CHARA_MOTION_EX", {n(4), n(0), h("wave")}), 1);
    EXPECT_EQ(record.firstMotion, 0u);
    EXPECT_EQ(record.firstNextMotion, varo::CalcNameHash("wave"));
    EXPECT_FLOAT_EQ(record.firstBlend, 0.0f);

    struct Case {
        float tag;
        float kind;
        int32_t answer;
    };
    for (const Case& c : {Case{4, 0, 0}, Case{4, 6, 0}, Case{0, 3, 0}, Case{4, 1, 1}, Case{4, 5, 1}, Case{9, 2, 1}})
        EXPECT_EQ(CommandN("PLAY_MENU_CHARA_MOTION", {n(c.tag), n(0), n(c.kind), n(0.1f)}), c.answer)
            << c.tag << "/" << c.kind;
    EXPECT_EQ(CommandN("IS_MENU_CHARA_EXIST_ANIME", {n(4), n(0), h("wave")}), 0);  // still loading
    EXPECT_EQ(CommandN("IS_MENU_CHARA_PLAY_ANIME", {n(4), n(0), h("wave")}), 0);
    EXPECT_EQ(CommandN("DELETE_MENU_CHARA_WEAPON", {n(4), n(0)}), 1);
}

// The background's open asks the render pipeline for the menu characters' environment and its
// close gives it back (the characters go at once); a screen that holds none gives nothing back.
TEST_F(MainMenuTest, TheBackgroundHoldsTheMenuCharaEnvironmentWhileOpen) {
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    EXPECT_EQ(pipeline.m_reflectionProbeRequest, 1u);
    ASSERT_NE(menu->RegisterMenuChara(2, 101, 0x400, true), nullptr);
    menu->SetLayerOpen("main_bg"_h, 0, false);
    for (int i = 0; i < 5 && menu->FindLayerObject("main_bg"_h, 0) != nullptr; ++i) Frames(1);
    EXPECT_EQ(pipeline.m_reflectionProbeRequest, 2u);
    EXPECT_EQ(menu->FindMenuChara(2, 0), nullptr);
    pipeline.m_reflectionProbeRequest = 0;
    menu->Term();
    EXPECT_EQ(pipeline.m_reflectionProbeRequest, 0u);
}

// With a field world the records make their field objects at once ("main_menu_chara_<slot>");
// the general menu command hides them through the two display bits even while they load, and
// shows them again.
TEST_F(MainMenuTest, TheMenuCharactersAreFieldObjectsTheHideCommandSwitchesOff) {
    CScnGameWorld world;
    CScnGameWorld* const previous = SetScnGameWorld(&world);
    menu->GetLayerScript().WithState(&funcLuaMenuCommand);
    ASSERT_NE(menu->RegisterMenuChara(6, 101, 0x400, false), nullptr);
    MAIN_MENU_CHARA_INFO& second = *menu->RegisterMenuChara(6, 102, 0x460, false);
    const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(second.modelHandle);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, "main_menu_chara_1");
    EXPECT_EQ(object->charaId, 102u);
    EXPECT_EQ(object->kind, 0x460u);
    EXPECT_EQ(object->loadState, kMapObjectLoadRequested);
    EXPECT_EQ(second.creationPending, 0);
    EXPECT_FLOAT_EQ(second.drawWait, 0.02f);
    constexpr uint32_t kBits = varo::kObjectEnable2 | varo::kObjectDisplay;
    auto hide = [this](bool on) {
        varo::ScriptValue call[2] = {CLuaMenuObject::Unsigned(varo::CalcNameHash("CMND_HIDE_MAINMENU_MENU_CHARA")),
                                     Flag(on)};
        varo::ScriptValue result = varo::ScriptValue::None();
        ASSERT_TRUE(menu->GetLayerScript().Call("MenuN", call, 2, &result, 1));
        EXPECT_EQ(result.value.i, 1);
    };
    hide(true);
    EXPECT_EQ(object->applyFlags & kBits, 0u);
    hide(false);
    EXPECT_EQ(object->applyFlags & kBits, kBits);
    // The script moves the mirroring floor under the characters.
    {
        float& floorHeight = GetReflectionProbeGlobalParam().length;
        const float saved = floorHeight;
        varo::ScriptValue call[2] = {
            CLuaMenuObject::Unsigned(varo::CalcNameHash("CMND_SET_REFRECTION_PROB_PARAM_LENGTH")),
            varo::ScriptValue::Float(1.5f)};
        varo::ScriptValue result = varo::ScriptValue::None();
        ASSERT_TRUE(menu->GetLayerScript().Call("MenuN", call, 2, &result, 1));
        EXPECT_EQ(result.value.i, 1);
        EXPECT_EQ(floorHeight, 1.5f);
        floorHeight = saved;
    }

    // Releasing deletes the object; a record reset keeps only its creation fields.
    const uint32_t handle = second.modelHandle;
    menu->ReleaseMenuChara(second);
    EXPECT_EQ(world.GetMapObjects().FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(second.modelHandle, 0u);
    EXPECT_EQ(second.creationFlags, 0x460u);
    menu->UnregisterAllMenuCharas(true);
    SetScnGameWorld(previous);
}

// An inventory list layer opening gets the screen's inventory view, which the layer script then
// reaches by name; its close hands the selection to the requester and lets the view go.
TEST_F(MainMenuTest, AnInventoryListLayerGetsTheViewThatItsScriptCommandsReach) {
    menu->GetLayerScript().WithState(&funcLuaMenuCommand);
    ASSERT_TRUE(menu->GetLayerScript().SetGlobal("menuObj", CLuaMenuObject::Unsigned(menu->m_menuId)));
    ASSERT_EQ(vesk::MainMenuPeek::GetInventoryView(*menu), nullptr);
    ASSERT_TRUE(menu->SetLayerOpen("inventory_item_list"_h, 0, true));
    Frames(2);
    CMenuInventoryEquipView* view = vesk::MainMenuPeek::GetInventoryView(*menu);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetListKind(*view), InventoryListKind::kItemList);
    EXPECT_TRUE(view->IsReady());
    auto send = [this](uint32_t layer) {
        varo::ScriptValue call[4] = {CLuaMenuObject::Unsigned(varo::CalcNameHash("CMND_LAYER_LIST_SEND_EVENT")),
                                     CLuaMenuObject::Unsigned("sort"_h), CLuaMenuObject::Integer(0),
                                     CLuaMenuObject::Unsigned(layer)};
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("MenuN", call, 4, &result, 1));
        return result.value.i;
    };
    EXPECT_EQ(send("inventory_item_list"_h), 1);
    EXPECT_EQ(send("main_cmd"_h), 0);  // a layer without a list view
    menu->SetLayerOpen("inventory_item_list"_h, 0, false);
    Frames(1);
    EXPECT_FALSE(view->IsReady());
}


// The screen's one inventory view goes from list to list: a list opened after another closed
// is not held back by that close (which suspends the view: a suspended view takes no input), and the equipment list shows the tab of
// the slot being equipped while the other lists find the tab they were left on.
TEST_F(MainMenuTest, TheInventoryViewTakesInputOnEachListItOpensOn) {
    menu->m_selectedEquipSlot = 1;
    ASSERT_TRUE(menu->SetLayerOpen("equip_list"_h, 0, true));
    Frames(2);
    CMenuInventoryEquipView* view = vesk::MainMenuPeek::GetInventoryView(*menu);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTab(), 2u);
    menu->SetLayerOpen("equip_list"_h, 0, false);
    Frames(2);
    ASSERT_TRUE(menu->SetLayerOpen("inventory_item_list"_h, 0, true));
    Frames(2);
    EXPECT_EQ(vesk::MainMenuPeek::GetInventoryView(*menu), view);
    EXPECT_EQ(vesk::MenuInventoryEquipViewPeek::GetListKind(*view), InventoryListKind::kItemList);
    EXPECT_EQ(view->GetTab(), 0u);
    EXPECT_FALSE(view->IsSuspended());
    menu->SetLayerOpen("inventory_item_list"_h, 0, false);
    Frames(1);
}

// The layer script reads the current entry of an inventory list layer: nothing while the list is
// empty or the layer has no inventory list, the entry's item handle once one is listed.
TEST_F(MainMenuTest, TheInventoryListCommandsReadTheCurrentEntryOfALayersList) {
    menu->GetLayerScript().WithState(&funcLuaMenuCommand);
    ASSERT_TRUE(menu->GetLayerScript().SetGlobal("menuObj", CLuaMenuObject::Unsigned(menu->m_menuId)));
    auto run = [this](const char* name, std::initializer_list<varo::ScriptValue> args) {
        varo::ScriptValue call[4] = {CLuaMenuObject::Unsigned(varo::CalcNameHash(name))};
        int32_t count = 1;
        for (const varo::ScriptValue& arg : args) call[count++] = arg;
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("MenuN", call, count, &result, 1)) << name;
        return result.type == varo::kScriptFloat ? static_cast<uint32_t>(result.value.f)
                                                 : static_cast<uint32_t>(result.value.i);
    };
    const varo::ScriptValue list = CLuaMenuObject::Unsigned("inventory_item_list"_h);
    const varo::ScriptValue first = CLuaMenuObject::Integer(0);
    ItemConsumeRecord herb{};
    herb.header.itemId = "herb"_h;
    herb.header.kind = kItemConsume;
    herb.header.category = 1;  // listed on the first tab
    herb.header.stackMax = 9;
    varo::NounInfoRecord herbName{};
    herb.header.nameText = &herbName;
    ItemIndexRecord index[1] = {{"herb"_h, 0, kItemConsume}};
    GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.consume.Init(&herb, 1);
    items.m_lists.index.Init(index, 1);
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);

    ASSERT_TRUE(menu->SetLayerOpen("inventory_item_list"_h, 0, true));
    Frames(2);
    CMenuInventoryEquipView* view = vesk::MainMenuPeek::GetInventoryView(*menu);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(run("CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL", {list, first}), 0u);
    EXPECT_EQ(run("CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM", {list, first}), 0u);

    const ItemHandle handle = data.Data().inventoryStatus.AddItem("herb"_h, 2, nullptr);
    ASSERT_NE(handle.value, 0u);
    view->RefillList(false, true);
    EXPECT_EQ(run("CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL", {list, first}), handle.value);
    EXPECT_EQ(run("CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM", {list, first}), 1u);
    // Too few arguments, a layer without an inventory list and a missing copy give 0.
    EXPECT_EQ(run("CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL", {list}), 0u);
    EXPECT_EQ(run("CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM", {CLuaMenuObject::Unsigned("main_cmd"_h), first}), 0u);
    EXPECT_EQ(run("CMND_GET_NOW_EQUIP_VIEW_INVENTORY_HDL", {list, CLuaMenuObject::Integer(3)}), 0u);
    menu->SetLayerOpen("inventory_item_list"_h, 0, false);
    Frames(1);
    items.ClearLists();
}

// The selection the pages share and the close flags, as the layer scripts set and read them.
TEST_F(MainMenuTest, TheSelectionAndCloseFlagCommandsReachTheMainMenu) {
    menu->GetLayerScript().WithState(&funcLuaMenuCommand);
    auto run = [this](const char* name, std::initializer_list<varo::ScriptValue> args) {
        varo::ScriptValue call[3] = {CLuaMenuObject::Unsigned(varo::CalcNameHash(name))};
        int32_t count = 1;
        for (const varo::ScriptValue& arg : args) call[count++] = arg;
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(menu->GetLayerScript().Call("MenuN", call, count, &result, 1)) << name;
        return result.type == varo::kScriptFloat ? static_cast<int32_t>(result.value.f) : result.value.i;
    };
    EXPECT_EQ(run("CMND_SET_MAINMENU_CAN_OPEN", {}), 1);
    // Any value is kept in 16 bits.
    EXPECT_EQ(run("CMND_SET_SELECT_MEMBER_IDX", {CLuaMenuObject::Unsigned(0x10003)}), 1);
    EXPECT_EQ(menu->m_selectedMember, 3);
    EXPECT_EQ(run("CMND_GET_SELECT_MEMBER_IDX", {}), 3);
    EXPECT_EQ(run("CMND_SET_SELECT_EQUIP_SLOT", {CLuaMenuObject::Integer(5)}), 1);
    EXPECT_EQ(run("CMND_GET_SELECT_EQUIP_SLOT", {}), 5);
    EXPECT_EQ(menu->m_selectedEquipSlot, 5);

    EXPECT_EQ(run("CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE", {Flag(false)}), 1);
    EXPECT_EQ(menu->m_updatePartyOnClose, 0);
    EXPECT_EQ(run("CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE", {}), 0);  // the flag is needed
    EXPECT_EQ(menu->m_updatePartyOnClose, 0);
    EXPECT_EQ(run("CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE", {Flag(true)}), 1);
    EXPECT_EQ(menu->m_updatePartyOnClose, 1);
    EXPECT_EQ(run("CMND_MAINMENU_IS_SAVEDATA_LOAD_ON_CLOSE", {}), 0);
    menu->m_saveDataLoaded = 1;
    EXPECT_EQ(run("CMND_MAINMENU_IS_SAVEDATA_LOAD_ON_CLOSE", {}), 1);
}

// Without the main menu the setters change nothing and the getters give 0 or false.
TEST(MainMenuCommandsWithoutScreen, GettersGiveZeroAndSettersDoNothing) {
    LuaCommandRunner runner(&funcLuaMenuCommand, "funcLuaMenuCommand");
    EXPECT_EQ(runner.Run("CMND_SET_SELECT_MEMBER_IDX", ", 2"), "true");
    EXPECT_EQ(runner.Run("CMND_GET_SELECT_MEMBER_IDX"), "0");
    EXPECT_EQ(runner.Run("CMND_GET_SELECT_EQUIP_SLOT"), "0");
    EXPECT_EQ(runner.Run("CMND_MAINMENU_SET_UPDATE_PARTY_ON_CLOSE", ", true"), "false");
    EXPECT_EQ(runner.Run("CMND_MAINMENU_IS_SAVEDATA_LOAD_ON_CLOSE"), "false");
    EXPECT_EQ(runner.Run("CMND_GET_NOW_INVENTORY_LIST_ITEM_NUM", ", 1, 0"), "0");
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// Over the leaf book news the wheel scrolls the leaf book's news by 45 either way, over the battle effect page it sends the effect list its
// scroll events, and elsewhere neither list hears anything.
TEST_F(MainMenuTest, TheWheelScrollsTheLeafBookNewsAndTheBattleEffectList) {
    const uint32_t layers[] = {"leaf_book_topic_base"_h, "leaf_book_news_base"_h, "btl_elz_effect_list"_h,
                               "btl_elz_control"_h};
    for (const uint32_t layer : layers) ASSERT_TRUE(menu->SetLayerOpen(layer, 0, true));
    Frames(2);
    RecordingListView leaf;
    RecordingListView effects;
    menu->FindLayerInstance("leaf_book_topic_base"_h, 0)->m_listView = &leaf;
    menu->FindLayerInstance("btl_elz_effect_list"_h, 0)->m_listView = &effects;
    struct Case {
        uint32_t layer;
        uint32_t command;
        const RecordingListView* hears;
        uint32_t event;
        int32_t value;
    };
    const Case cases[] = {
        {"leaf_book_news_base"_h, varo::kCmdMouseWheelUp, &leaf, "scroll_y_up"_h, 45},
        {"leaf_book_news_base"_h, varo::kCmdMouseWheelDown, &leaf, "scroll_y_down"_h, 45},
        {"btl_elz_control"_h, varo::kCmdMouseWheelUp, &effects, "scroll_y_up"_h, 0},
        {"btl_elz_control"_h, varo::kCmdMouseWheelDown, &effects, "scroll_y_down"_h, 0},
        {"main_cmd"_h, varo::kCmdMouseWheelUp, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t before = leaf.events + effects.events;
        if (c.command == varo::kCmdMouseWheelUp) menu->OnMouseWheelUp(c.layer, 0);
        else menu->OnMouseWheelDown(c.layer, 0);
        if (c.hears == nullptr) {
            EXPECT_EQ(leaf.events + effects.events, before);
            continue;
        }
        EXPECT_EQ(leaf.events + effects.events, before + 1);
        EXPECT_EQ(c.hears->lastEvent, c.event);
        EXPECT_EQ(c.hears->lastValue, c.value);
    }
    menu->FindLayerInstance("leaf_book_topic_base"_h, 0)->m_listView = nullptr;
    menu->FindLayerInstance("btl_elz_effect_list"_h, 0)->m_listView = nullptr;
}

// A release on a leaf book entry decides it only on the entry the press began on, while the item
// layer takes the pointer and the view's cursor is on an item; the press ends every time.
TEST_F(MainMenuTest, ReleasingOnTheLeafBookEntryThatWasPressedDecidesIt) {
    ASSERT_TRUE(menu->SetLayerOpen("leaf_book_topic_base"_h, 0, true));
    ASSERT_TRUE(menu->SetLayerOpen("leaf_book_topic_item"_h, 0, true));
    Frames(2);
    RecordingListView leaf;
    varo::CMenuLayerObject* base = menu->FindLayerInstance("leaf_book_topic_base"_h, 0);
    varo::CMenuLayerObject* item = menu->FindLayerInstance("leaf_book_topic_item"_h, 0);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(item, nullptr);
    base->m_listView = &leaf;
    varo::MENU_COLLISION_AREA areas[2];
    areas[0].focusPos = 0;
    areas[1].focusPos = 1;
    item->m_areas = areas;
    item->m_areaCount = 2;
    struct Case {
        int32_t releasedOn;  // focus position under the pointer at the release
        uint8_t pointerEnabled;
        int32_t items;
        int32_t decides;
    };
    const Case cases[] = {{0, 1, 4, 1}, {1, 1, 4, 0}, {0, 0, 4, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        leaf.decides = 0;
        leaf.items = c.items;
        item->m_pressedArea = 0;
        item->m_hits[0].focusPos = c.releasedOn;
        item->m_pointerEnabled = c.pointerEnabled;
        item->m_pointer[0] = 7.0f;
        menu->OnMouseLUp("leaf_book_topic_item"_h, 0);
        EXPECT_EQ(leaf.decides, c.decides) << c.releasedOn << " " << int(c.pointerEnabled) << " " << c.items;
        EXPECT_EQ(item->m_pressedArea, -1);
        EXPECT_EQ(item->m_pressPos[0], 7.0f);
    }
    item->m_pointerEnabled = 1;
    item->m_areas = nullptr;
    item->m_areaCount = 0;
    base->m_listView = nullptr;
}

// The mouse gates: the strategy status item asks its script (absent: never), the battle effect
// icons wait for the pointer to move, and a move over the battle effect background's area "area"
// tells the script which copy and value.
TEST_F(MainMenuTest, MouseMovesPassTheStrategyAndBattleEffectGates) {
    const uint32_t layers[] = {"strategy_chara_statusitem"_h, "btl_elz_icon"_h, "btl_elz_bg"_h};
    for (const uint32_t layer : layers) ASSERT_TRUE(menu->SetLayerOpen(layer, 0, true));
    Frames(2);
    auto moves = [this](uint32_t layer) {
        const int32_t before = ScriptInt("moves");
        menu->OnMouseMove(layer, 0);
        return ScriptInt("moves") - before;
    };
    EXPECT_EQ(moves("strategy_chara_statusitem"_h), 0);
    SetScriptNumber("move_enable", 1);
    EXPECT_EQ(moves("strategy_chara_statusitem"_h), 1);
    ASSERT_TRUE(menu->GetLayerScript().Call("DropMoveGate", nullptr, 0, nullptr, 0));
    EXPECT_EQ(moves("strategy_chara_statusitem"_h), 0);

    varo::CMenuLayerObject* icon = menu->FindLayerInstance("btl_elz_icon"_h, 0);
    ASSERT_NE(icon, nullptr);
    icon->m_pointerMoved = 0.0f;
    EXPECT_EQ(moves("btl_elz_icon"_h), 0);
    icon->m_pointerMoved = 4.0f;
    EXPECT_EQ(moves("btl_elz_icon"_h), 1);
    icon->m_pointerMoved = 0.0f;

    varo::CMenuLayerObject* bg = menu->FindLayerInstance("btl_elz_bg"_h, 0);
    ASSERT_NE(bg, nullptr);
    varo::MENU_COLLISION_AREA areas[2];
    areas[0].nameHash = "frame"_h;
    areas[1].nameHash = "area"_h;
    bg->m_areas = areas;
    bg->m_areaCount = 2;
    bg->m_pointerMoved = 4.0f;
    bg->m_hits[0].area = 0;
    bg->m_hits[0].value1 = 9;
    menu->OnMouseMove("btl_elz_bg"_h, 0);
    EXPECT_EQ(ScriptInt("area_value"), -1);  // another area
    bg->m_hits[0].area = 1;
    bg->m_pointerMoved = 0.0f;
    menu->OnMouseMove("btl_elz_bg"_h, 0);
    EXPECT_EQ(ScriptInt("area_value"), -1);  // the pointer stood still
    bg->m_pointerMoved = 4.0f;
    menu->OnMouseMove("btl_elz_bg"_h, 0);
    EXPECT_EQ(ScriptInt("area_instance"), 0);
    EXPECT_EQ(ScriptInt("area_value"), 9);
    bg->m_areas = nullptr;
    bg->m_areaCount = 0;
    bg->m_pointerMoved = 0.0f;
}

// The end of the text page's close empties its five button guide texts, pad and keyboard ones,
// so the next page's guide does not start with the closed page's keys.
TEST_F(MainMenuTest, TheTextPagesCloseEndEmptiesItsButtonGuide) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    ASSERT_TRUE(menu->SetLayerOpen("main_text"_h, 0, true));
    Frames(1);
    varo::CMenuLayerObject* layer = menu->FindLayerInstance("main_text"_h, 0);
    ASSERT_NE(layer, nullptr);
    varo::CObject* model = varo::CreateObjectInArea<varo::CObject>(7, "main_text_model", nullptr, 0);
    ASSERT_NE(model, nullptr);
    layer->m_model = model;
    auto* guide = static_cast<CMenuCtrlTextComponent*>(varo::CreateRegisteredObject(model, 0, "CMenuCtrlTextComponent"_h));
    ASSERT_NE(guide, nullptr);
    const uint32_t parts[6] = {"_text_guid_bt00"_h, "_text_guid_bt01"_h, "_text_guid_bt02"_h,
                               "_text_guid_bt03"_h, "_text_guid_bt04"_h, "_text_other"_h};
    const uint8_t heap = menu->m_layerHeapId;
    menu->m_layerHeapId = 7;  // the fixture's menu area holds the texts
    ASSERT_TRUE(guide->SetupTexts(menu->m_menuId, "main_text"_h, 0, parts, 6));
    for (const uint32_t part : parts) {
        guide->SetTextId(part, 0x51, 1, 1, false, false);
        guide->SetTextId(part, 0x52, 1, 1, true, false);
    }
    menu->OnCloseEndLayer("main_text"_h, 0);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(guide->FindText(parts[i])->a.textId, 0u) << i;
        EXPECT_EQ(guide->FindText(parts[i])->b.textId, 0u) << i;
        EXPECT_EQ(guide->FindText(parts[i])->a.variant, 0u) << i;
    }
    EXPECT_EQ(guide->FindText(parts[5])->a.textId, 0x51u);  // not a guide part
    layer->m_model = nullptr;
    varo::CObject::Delete(model);
    varo::FlushPendingDeletes();
    menu->m_layerHeapId = heap;
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The costumes held: the hero's numbers 3, 0 and 1 (listed in that order, the sort puts them in
// number order) and the villager's single one, all under the flag "hero_costume" of their
// character. The worn costume follows the flag (number 0 when no costume has its value); the next
// is the following number, the lowest after the highest; a single costume has no next one.
TEST_F(MainMenuTest, TheWornCostumeFollowsItsFlagAndTheNextOneIsTheFollowingNumber) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"hero_costume", 0}, {"villager_costume", 1}});
    data.SetCharaParams({{0x7301, 0x6301, nullptr}, {0x7302, 0x6302, nullptr}});
    data.SetCharaBases({0x6301, 0x6302});
    struct Costume {
        const char* id;
        const char* flag;
        int32_t number;
        int32_t base;
    };
    const Costume costumes[] = {{"robe3", "hero_costume", 3, 0x6301},
                                {"cape1", "villager_costume", 1, 0x6302},
                                {"robe0", "hero_costume", 0, 0x6301},
                                {"robe1", "hero_costume", 1, 0x6301}};
    ItemImportantRecord records[4] = {};
    ItemIndexRecord index[4] = {};
    ItemExParamRecord sides[4] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t id = varo::CalcNameHash(costumes[i].id);
        records[i].header.itemId = id;
        records[i].header.kind = kItemImportant;
        records[i].header.category = 42;
        index[i] = {id, 0, kItemImportant};
        sides[i] = {{static_cast<int32_t>(id), static_cast<int32_t>(varo::CalcNameHash(costumes[i].flag)),
                     costumes[i].number, costumes[i].base, 0}};
    }
    GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.important.Init(records, 4);
    items.m_lists.index.Init(index, 4);
    items.m_lists.index.SortOnce();
    items.m_lists.exParam.Init(sides, 4);
    items.MarkLoaded(nullptr, 0);
    const CharaHandle hero = CreateCharaStatus(0, 0x7301, 1);
    const CharaHandle villager = CreateCharaStatus(0, 0x7302, 1);
    ASSERT_TRUE(hero);
    ASSERT_TRUE(villager);
    data.Data().partyStatus.m_Collection.handles[0] = hero;
    data.Data().partyStatus.m_Collection.handles[1] = villager;
    menu->CollectCostumeItems();
    menu->m_selectedMember = 0;

    const uint32_t heroFlag = "hero_costume"_h;
    struct Case {
        uint32_t flag;
        const char* worn;
        const char* next;
    };
    const Case cases[] = {{0, "robe0", "robe1"}, {1, "robe1", "robe3"}, {3, "robe3", "robe0"}, {2, "robe0", "robe1"}};
    for (const Case& c : cases) {
        SetGlobalByteFlag(&heroFlag, c.flag);
        EXPECT_EQ(menu->GetWornCostume(), varo::CalcNameHash(c.worn)) << c.flag;
        EXPECT_EQ(menu->GetNextCostume(), varo::CalcNameHash(c.next)) << c.flag;
    }
    // The commands: the check answers, the change moves the flag on (3 back to 0).
    SetGlobalByteFlag(&heroFlag, 3);
    EXPECT_EQ(Command("IS_CHECK_SELECT_CHARA_NEXT_COSTUME", nullptr, 0), 1);
    EXPECT_EQ(Command("CHANGE_SELECT_CHARA_COSTUME_NEXT", nullptr, 0), 1);
    EXPECT_EQ(GetGlobalByteFlag(&heroFlag), 0u);
    EXPECT_EQ(menu->GetWornCostume(), varo::CalcNameHash("robe0"));

    menu->m_selectedMember = 1;
    const uint32_t villagerFlag = "villager_costume"_h;
    EXPECT_EQ(menu->GetWornCostume(), 0u);  // its flag names no costume and it has none of number 0
    SetGlobalByteFlag(&villagerFlag, 1);
    EXPECT_EQ(menu->GetWornCostume(), varo::CalcNameHash("cape1"));
    EXPECT_EQ(menu->GetNextCostume(), 0u);
    EXPECT_EQ(Command("IS_CHECK_SELECT_CHARA_NEXT_COSTUME", nullptr, 0), 0);
    EXPECT_EQ(Command("CHANGE_SELECT_CHARA_COSTUME_NEXT", nullptr, 0), 1);
    EXPECT_EQ(GetGlobalByteFlag(&villagerFlag), 1u);

    menu->m_selectedMember = 2;  // nobody there
    EXPECT_EQ(menu->GetWornCostume(), 0u);
    EXPECT_EQ(Command("IS_CHECK_SELECT_CHARA_NEXT_COSTUME", nullptr, 0), 0);
    items.ClearLists();
}

}  // namespace
}  // namespace vesk::test
