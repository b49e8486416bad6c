// A layer script's frame of 100 layer transforms through "funcLuaMenuCommand" (positions of the
// sixteen layers of its screen, found through "menuObj" and the layer's name hash each time),
// against the same script calling a plain C function that makes the same engine calls (the screen
// by its id, the layer by its hash, the model's position) as often; and a frame of 100 number
// texts (each layer's layout text set to the loop counter) against the same engine calls from a
// plain C function. Reported per frame and per call.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

#include "bench/support/heap_count.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/menu/menu_layer_parts.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/menu_text_resolve.h"

namespace {

using varo::operator""_h;

constexpr int kCommandsPerFrame = 100;
// The screen is filled to capacity, so the layer search works over a full set.
constexpr uint32_t kLayers = varo::CMenuObject::kLayerCapacity;
constexpr uint32_t kBenchMenuId = "bench_menu"_h;

// Stands in for the game's menu controller with a single screen, and returns null for an id other
// than the one that screen carries.
class BenchMenuController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

// The anchor: the command's engine work called straight from the script.
int DirectLayerPos(lua_State* L) {
    lua_getglobal(L, "menuObj");
    // Lua numbers are doubles here. Going through int64_t keeps the low 32 bits even of a negative
    // number, so -1 becomes 4294967295, where a direct conversion to unsigned would be undefined.
    const uint32_t menuId = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    // Arguments are the layer hash at index 1 and the position at 2 to 4. The global was pushed
    // above them, so their indices did not move.
    const uint32_t layerHash = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 1)));
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerHash, 0) : nullptr;
    if (layer != nullptr && layer->GetModelObject() != nullptr) {
        layer->GetModelObject()->SetLocalPos({static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)),
                                             static_cast<float>(lua_tonumber(L, 4))});
    }
    // Reports true even when no screen or layer was found; the returned 1 is the number of results
    // on the stack.
    lua_pushboolean(L, 1);
    return 1;
}

constexpr uint32_t kBenchTextPart = "_text_value"_h;

// The anchor of the text frame: the number written as its unsigned decimal into the layer's text.
int DirectLayerText(lua_State* L) {
    // Looks up the screen and layer again on each call, as the position function does, so the
    // lookup is part of the measured cost.
    lua_getglobal(L, "menuObj");
    const uint32_t menuId = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    varo::CMenuObject* screen = varo::GetMenuObject(menuId);
    const uint32_t layerHash = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 1)));
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(layerHash, 0) : nullptr;
    if (layer != nullptr) {
        // The largest value, 4294967295, has ten digits, so 16 bytes also leave room for the
        // terminator.
        char number[16];
        std::snprintf(number, sizeof number, "%u", static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 2))));
        vesk::CopyMenuLayerText(*layer, kBenchTextPart, number);
    }
    lua_pushboolean(L, 1);
    return 1;
}

// Both the layers added to the screen and the hash table in the script take their names from here,
// for example "layer_03". If the two differed, the script's hashes would find no layer.
std::string LayerName(uint32_t i) {
    char name[16];
    std::snprintf(name, sizeof(name), "layer_%02u", i);
    return name;
}

// Owns the Lua state: the member initialiser creates it, the constructor loads the script, and the
// destructor closes it. No standard library is opened, so the script relies on language features
// and the globals set here.
struct MenuBench {
    lua_State* L = luaL_newstate();

    MenuBench() {
        vesk::funcLuaMenuCommand(L);
        lua_pushcfunction(L, &DirectLayerPos);
        lua_setglobal(L, "direct");
        lua_pushcfunction(L, &DirectLayerText);
        lua_setglobal(L, "directText");
        lua_pushinteger(L, kBenchMenuId);
        // The direct functions read this global to find their screen, so it must hold the same id
        // that RunMenuFrames gives to the screen.
        lua_setglobal(L, "menuObj");
        std::string layers = "layers = {";
        // Builds a Lua table of decimal hashes; the trailing comma is legal in Lua.
        for (uint32_t i = 0; i < kLayers; ++i) layers += std::to_string(varo::CalcNameHash(LayerName(i).c_str())) + ",";
        layers += "}\n";
        // Lua arrays start at 1, hence the + 1. With 16 layers, i = 1 reads entry 2, i = 16 reads
        // entry 1 and i = 100 reads entry 5.
        const std::string loop = " for i = 1, " + std::to_string(kCommandsPerFrame) + " do local h = layers[(i % " +
                                 std::to_string(kLayers) + ") + 1]";
        // The command hashes are written in as numbers, so no name is hashed during a frame. Each
        // function puts its callee in a local first, so the global is looked up once a frame and
        // both sides of a comparison share the same loop.
        const std::string code = layers + "local pos = " + std::to_string(varo::CalcNameHash("CMND_SET_LAYER_LOCAL_POS")) +
                                 "\nfunction viaCommands() local f = funcLuaMenuCommand" + loop +
                                 " f(pos, h, i, 2, 3) end end\n" + "function viaDirect() local f = direct" + loop +
                                 " f(h, i, 2, 3) end end\n" + "local text = " +
                                 std::to_string(varo::CalcNameHash("CMND_SET_MENU_TEXT_STRING")) +
                                 "\nfunction textViaCommands() local f = funcLuaMenuCommand" + loop + " f(text, h, " +
                                 std::to_string(kBenchTextPart) + ", i) end end\n" +
                                 "function textViaDirect() local f = directText" + loop + " f(h, i) end end\n";
        luaL_dostring(L, code.c_str());
    }
    ~MenuBench() { lua_close(L); }
    // The called functions take and return nothing, so a successful call leaves the stack as it
    // was and Run can be repeated without limit.
    void Run(const char* function) {
        lua_getglobal(L, function);
        lua_pcall(L, 0, 0, 0);
    }
};

// Builds the whole object and menu setup, times one script function and takes everything down
// again. The library may call a benchmark several times with different iteration counts, so each
// call must leave the global state ready for the next.
void RunMenuFrames(benchmark::State& state, const char* function) {
    varo::bench::InstallCountingAllocators();
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk || !varo::InitObjectSystem(256, 64, 64)) {
        state.SkipWithError("no object system");
        return;
    }
    BenchMenuController controller;
    // The controller is a local, so the earlier pointer is kept and put back before this function
    // returns; otherwise the global would dangle.
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset(kBenchMenuId);
    varo::CObject* scene = varo::CreateObjectInArea<varo::CObject>(7, "bench_scene", nullptr, 0);
    bool ready = scene != nullptr;
    // Stops at the first layer whose model or text fails, and ready then sends the run to the skip
    // branch, which still reaches the cleanup below.
    for (uint32_t i = 0; i < kLayers && ready; ++i) {
        const std::string name = LayerName(i);
        varo::CMenuLayerObject* layer = controller.screen.AddLayerObject(varo::CalcNameHash(name.c_str()));
        layer->m_model = varo::CreateObjectInArea<varo::CObject>(7, name.c_str(), scene, 0);
        ready = layer->m_model != nullptr && varo::CreateMenuText(*layer, kBenchTextPart) != 0;
    }
    if (!ready) {
        state.SkipWithError("no layer models");
    } else {
        // Lives only in this branch, so the Lua state is closed before the layers and objects are
        // taken down.
        MenuBench bench;
        // One untimed frame first, so allocations made only on first use stay out of the heap
        // count that starts next.
        bench.Run(function);
        varo::bench::HeapCountScope heap;
        for (auto _ : state) bench.Run(function);
        const double frames = static_cast<double>(state.iterations());
        state.counters["heap_allocations_per_frame"] = varo::bench::HeapPer(heap.Stop(), frames);
        // A rate inverted gives seconds per call: 1,000 frames in 0.01 s are 100,000 calls, so 100
        // ns each.
        state.counters["per_call"] = benchmark::Counter(frames * kCommandsPerFrame,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    // The object tree owns the models.
    for (varo::CMenuLayerObject& layer : controller.screen.m_layers) {
        // Texts are released while the layer is still set up, and the model pointer is then
        // dropped without deleting the model, which goes with the root below.
        varo::ReleaseMenuLayerTexts(layer);
        layer.m_model = nullptr;
    }
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    // Carries out the deletions still pending before the object system is shut down.
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    varo::ResetAllAllocators();
}

// The four benchmarks differ only in the script function they name, so the command and direct
// variants run under the same setup.
void BM_MenuScriptLayerFrame(benchmark::State& state) {
    RunMenuFrames(state, "viaCommands");
}
BENCHMARK(BM_MenuScriptLayerFrame);

void BM_DirectLayerCallFrame(benchmark::State& state) {
    RunMenuFrames(state, "viaDirect");
}
BENCHMARK(BM_DirectLayerCallFrame);

void BM_MenuScriptTextFrame(benchmark::State& state) {
    RunMenuFrames(state, "textViaCommands");
}
BENCHMARK(BM_MenuScriptTextFrame);

void BM_DirectTextCallFrame(benchmark::State& state) {
    RunMenuFrames(state, "textViaDirect");
}
BENCHMARK(BM_DirectTextCallFrame);

}  // namespace
