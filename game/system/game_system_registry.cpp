// The game-system registry: the registered records, the creation pass, and the fixed reset and
// release orders.
#include "game/system/game_system_registry.h"

#include <cstdio>
#include <iterator>


namespace vesk {
namespace game_system_detail {

// The head lives inside the function so that it is null-initialized before any registrar uses it,
// whatever order the units' static objects are built in.
CGameSystemRegistrar*& Head() {
    static CGameSystemRegistrar* head = nullptr;
    return head;
}

// Both tables are indexed directly by service number, so they have 44 places and place 0 stays
// unused.
const GAME_SYSTEM_HOOKS* g_byNumber[kGameSystemCount + 1] = {};
bool g_created[kGameSystemCount + 1] = {};

// A service left out of this order is not reset even when its record has a reset hook: number 4,
// for example, is absent.
constexpr uint16_t kResetOrder[] = {40, 34, 1,  2,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 18, 19, 20, 23, 24, 26, 29, 33, 36, 37, 38, 43};
constexpr uint16_t kReleaseOrder[] = {21, 40, 35, 34, 9,  8,  7,  26, 20, 19, 18, 12, 13, 14, 15, 17,
                                      16, 10, 11, 1,  2,  3,  4,  5,  6,  23, 22, 24, 25, 27, 28, 29,
                                      30, 31, 32, 33, 36, 37, 38, 39, 41, 42, 43};
// Only the length is checked here. An edit must also keep each number from 1 to 43 exactly once,
// since a repeated number would push out another, whose service would then never be released.
static_assert(std::size(kReleaseOrder) == kGameSystemCount);

// Gathers the records by number; false when one is out of range or taken twice.
bool IndexRecords() {
    bool sound = true;
    for (const GAME_SYSTEM_HOOKS*& entry : g_byNumber) entry = nullptr;
    for (CGameSystemRegistrar* r = Head(); r != nullptr; r = r->m_pNext) {
        const uint16_t n = r->m_hooks.number;
        // Registrars link in at the head, so the newest is met first: of two records with one
        // number the later registered keeps it. A refused record makes the result false, but the
        // walk goes on and the other services can still be created.
        if (n == 0 || n > kGameSystemCount || g_byNumber[n] != nullptr) {
            std::fprintf(stderr, "game systems: service %u (%s) refused\n", n, r->m_hooks.name);
            sound = false;
            continue;
        }
        g_byNumber[n] = &r->m_hooks;
    }
    return sound;
}

}  // namespace game_system_detail

using namespace game_system_detail;

CGameSystemRegistrar::CGameSystemRegistrar(const GAME_SYSTEM_HOOKS& hooks) : m_hooks(hooks), m_pNext(Head()) {
    Head() = this;
}

bool CreateGameSystems() {
    bool sound = IndexRecords();
    for (uint16_t n = 1; n <= kGameSystemCount; ++n) {
        const GAME_SYSTEM_HOOKS* hooks = g_byNumber[n];
        if (hooks == nullptr || g_created[n]) continue;
        // A record without a create hook counts as made, which lets its reset and release hooks
        // run later.
        g_created[n] = hooks->create == nullptr || hooks->create();
        sound = sound && g_created[n];
    }
    return sound;
}

void ResetGameSystems() {
    for (const uint16_t n : kResetOrder) {
        if (g_created[n] && g_byNumber[n] != nullptr && g_byNumber[n]->reset != nullptr) g_byNumber[n]->reset();
    }
}

void DestroyGameSystems() {
    for (const uint16_t n : kReleaseOrder) {
        if (!g_created[n]) continue;
        // Clearing the flag before the hook runs means a second teardown skips this service, and a
        // later CreateGameSystems can make it again.
        g_created[n] = false;
        if (g_byNumber[n] != nullptr && g_byNumber[n]->release != nullptr) g_byNumber[n]->release();
    }
}

bool IsGameSystemCreated(uint16_t number) {
    return number <= kGameSystemCount && g_created[number];
}

const uint16_t* GetGameSystemResetOrder(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(std::size(kResetOrder));
    return kResetOrder;
}

const uint16_t* GetGameSystemReleaseOrder(uint32_t* count) {
    if (count != nullptr) *count = static_cast<uint32_t>(std::size(kReleaseOrder));
    return kReleaseOrder;
}

}  // namespace vesk
