// A game table's configuration files, either form: the easy-action file (its four lists), the
// easy-route file (its point array) and the menu keyboard glyph table, read as their loaders
// read them. The easy-action data then drives a player of the easy-action manager (action types
// pushed, every set played and queued with its links, frames stepped through the phases), the
// route drives a follower of the route manager along its points (locks opened on the way), and
// the glyph table answers every key of its layout. Everything is released.
#include "engine/foundation/hash.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/easy_route.h"
#include "game/data/chara/easy_action.h"
#include "game/data/menus/menu_kb_gaiji_config.h"

namespace fuzz_config_game_table {

namespace {

using namespace vesk;

constexpr uint8_t kArea = 14;  // DATA_DYNAMIC

volatile uint32_t g_sink = 0;

int32_t Play(EaActPlayDesc* desc, EaActQueryState*, void*, void*) {
    g_sink = g_sink + desc->motion;
    return 1;
}
// The owner's answers alternate, so every phase gets to see both.
int32_t Query(EaActPlayDesc*, EaActQueryState* state, void* user, void*) {
    uint32_t& calls = *static_cast<uint32_t*>(user);
    ++calls;
    state->phaseMotionFinished = static_cast<uint8_t>(calls & 1u);
    state->endRequested = static_cast<uint8_t>((calls >> 1) & 1u);
    state->loopMayEnd = static_cast<uint8_t>((calls >> 2) & 1u);
    return 1;
}

void PlayActions(RES_EA_ACT_DATA& actions) {
    EaActManager manager;
    if (!manager.InitEaActDataList(kArea, 2, 2)) return;
    EA_ACT_DATA* entry = manager.GetRegistry().GetElement(manager.GetRegistry().InsertKey(1u));
    if (entry == nullptr) return;
    entry->data = &actions;
    actions.AddRef();
    uint32_t calls = 0;
    EaActStartDesc desc;
    desc.dataId = 1;
    desc.userData = &calls;
    desc.play = &Play;
    desc.query = &Query;
    EA_ACT_PLAYER* player = manager.FindPlayer(manager.FindOrAddEaActData(desc));
    if (player == nullptr) return;
    uint32_t n = 0;
    for (const EA_ACT_INFO& type : actions.types) {
        if (++n > 24) break;
        PushEaAction(player, type.nameHash);
    }
    n = 0;
    for (const EA_ACT_EX_INFO& set : actions.sets) {
        if (++n > 24) break;
        EaActRequest request;
        request.setName = set.nameHash;
        request.interrupt = static_cast<uint8_t>(n & 1u);
        request.loopTime = n % 3 == 0 ? 0.5f : -1.0f;
        GetEaActParams(player, request);
        GetEaActInfo(player, request);
        for (int frame = 0; frame < 6; ++frame) UpdateEaActPlayer(player, 0.4f);
        if (IsEaActSetPlaying(player, set.nameHash)) EndEaActLoop(player);
        UpdateEaActPlayer(player, 0.4f);
        SetEaActVariant(player, static_cast<int32_t>(n % 5) - 1);
        RefreshEaAct(player, 0.1f);
    }
    RestartEaAct(player, true);
    for (int frame = 0; frame < 4; ++frame) UpdateEaActPlayer(player, 1.0f);
    g_sink = g_sink + GetEaRouteState(player) + GetEaActCurrentMotion(player);
    manager.ClearEaActDataList();
}

void FollowRoute(RES_EASY_ROUTE_DATA& route) {
    EaRouteManager manager;
    if (!manager.InitEaRouteManager({2, 2, 0.5f})) return;
    EASY_ROUTE_DATA* entry = manager.GetRegistry().GetElement(manager.GetRegistry().InsertKey(1u));
    if (entry == nullptr) return;
    entry->data = &route;
    route.AddRef();
    const uint32_t follower = manager.StartEaRoute(1, nullptr);
    varo::TVector3 at;
    for (int step = 0; step < 48; ++step) {
        EaRouteStep result;
        if (!manager.AdvanceEaRoute(follower, at, &result) && route.route.points != nullptr) {
            // Waiting at a locked point: a script opens its lock.
            const EA_ROUTE_POINT* next = GetEaRoutePoint(&route, (result.finished != 0 ? 0u : uint32_t(step)) %
                                                                       (route.route.count != 0 ? route.route.count : 1u));
            if (next != nullptr) manager.UnlockEaRoutePoints(next->lockValue);
        }
        at = result.target;
        varo::TVector3 current;
        manager.GetEaRouteCurrentPoint(follower, &current);
    }
    manager.StopEaRoute(follower);
    manager.TermEaRouteManager();
}

void ReadGlyphs(const uint8_t* data, size_t size) {
    GDSMenuKbGaijiConfig glyphs;
    LoadMenuKbGaijiConfig(&glyphs, data, static_cast<uint32_t>(size));
    uint32_t seen = 0;
    // A file may declare millions of layout rows; the rows a keyboard reads are the first few, so
    // the walk reads the first 1,024 and the rows around the end.
    const int32_t rows = static_cast<int32_t>(glyphs.m_layouts.GetCount());
    for (int32_t row = -1; row <= rows; row = (row == 1023 && rows > 1026) ? rows - 2 : row + 1) {
        for (int32_t column = -1; column <= static_cast<int32_t>(GDSMenuKbGaijiConfig::kLayoutColumns); ++column) {
            const char* glyph = glyphs.GetKeyGlyph(row, column);
            if (glyph != nullptr) seen += static_cast<uint8_t>(glyph[0]);
        }
    }
    for (uint32_t index = 0; index < 256; ++index) {
        const char* glyph = glyphs.GetGaijiString(static_cast<uint8_t>(index));
        if (glyph != nullptr) seen += static_cast<uint8_t>(glyph[0]);
    }
    g_sink = g_sink + seen;
    glyphs.Clear();
}

}  // namespace

VARO_FUZZ_TARGET(config_game_table) {
    varo::fuzz::SetUpEnvironment();
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        RES_EA_ACT_DATA actions;
        ReadEasyActionData(&actions, data, static_cast<uint32_t>(size), kArea);
        for (const EA_ACT_INFO& type : actions.types) (void)type.weight;
        for (const EA_ACT_EX_INFO& set : actions.sets) (void)set.motionId;
        for (const EA_ACT_LINK_INFO& link : actions.links) (void)link.names[3];
        for (const EA_ACT_EXCLUSIVE_INFO& group : actions.exclusives) (void)group.names[7];
        (void)actions.GetDataSize();
        PlayActions(actions);
        if (actions.GetRefCount() != 0) __builtin_trap();  // the manager gave its references back
        actions.Release();

        RES_EASY_ROUTE_DATA route;
        ReadEasyRouteData(&route.route, data, static_cast<uint32_t>(size), kArea);
        if (route.route.count > route.route.capacity) __builtin_trap();
        for (uint32_t i = 0; i < route.route.count; ++i) (void)route.route.points[i].lockFlag;
        FollowRoute(route);
        if (route.GetRefCount() != 0) __builtin_trap();
        route.Release();

        ReadGlyphs(data, size);
    }
    varo::fuzz::ExpectLiveBlocks(before, "game table files");
    return 0;
}

}  // namespace fuzz_config_game_table
