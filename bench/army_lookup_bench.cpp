// The army's lookups by slot handle (GetArmyUnit, GetArmySoldier) as the battle uses them: the
// handles are held in other records (a soldier's unit, a unit's ten soldiers) and followed in an
// order that is not the table's. Each anchor walks the same records and reads the same fields,
// but takes the held word's slot as a bare array index, with no check. The handle lookup adds to
// that the load of the record's own handle word (in the cache line the walk reads anyway), one
// comparison and the test for handle 0: it should stay within about 1.1x.
//
// The bare rows (a plain list of handles against a plain list of indices) show the check alone,
// on a loop that does nothing else; they carry no goal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_sensors.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_armyLookupAllocator;

// A full battle's tables: every unit holds ten soldiers and every soldier its unit, the pairs
// spread over the tables (soldier k of unit u is slot (u * 10 + k) * 67 mod 452).
vesk::CArmyBattleData* FullLookupTables() {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &g_armyLookupAllocator;
    varo::InstallAllocatorTable(table);
    if (vesk::GetArmyBattleManager().m_pData == nullptr && !vesk::CreateArmyBattleData()) return nullptr;
    vesk::CArmyBattleData& data = *vesk::GetArmyBattleManager().m_pData;
    vesk::ArmyUnitTable& t = data.unitTable;
    for (uint32_t u = 0; u < vesk::kArmyUnitSlots; ++u) {
        t.units[u].handle = vesk::ArmySlotHandle::Make(static_cast<uint16_t>(3 + u % 5), u).value;
        t.units[u].hp = static_cast<float>(u);
    }
    for (uint32_t s = 0; s < vesk::kArmySoldierSlots; ++s) {
        t.soldiers[s].handle = vesk::ArmySlotHandle::Make(static_cast<uint16_t>(7 + s % 3), s).value;
        t.soldiers[s].flags = s;
    }
    for (uint32_t u = 0; u < vesk::kArmyUnitSlots; ++u) {
        for (uint32_t k = 0; k < vesk::kArmyUnitSoldiers; ++k) {
            const uint32_t s = (u * vesk::kArmyUnitSoldiers + k) * 67 % vesk::kArmySoldierSlots;
            t.units[u].soldiers[k] = t.soldiers[s].handle;
            t.soldiers[s].unit = t.units[u].handle;
        }
    }
    vesk::MarkArmySoldierLinksChanged(t);  // the links were written here, past the table's own calls
    return &data;
}

// Every slot once, in a scattered order (stride 7 over the table).
std::vector<uint32_t> ScatteredSlots(uint32_t count) {
    std::vector<uint32_t> slots;
    for (uint32_t i = 0, s = 0; i < count; ++i, s = (s + 7) % count) slots.push_back(s);
    return slots;
}

// The soldiers that belong to units, walked unit by unit (the order the troop frame visits them).
std::vector<const vesk::ARMY_BTL_SOLDIER*> SoldiersByUnit(const vesk::CArmyBattleData& data) {
    std::vector<const vesk::ARMY_BTL_SOLDIER*> soldiers;
    for (const uint32_t u : ScatteredSlots(vesk::kArmyUnitSlots)) {
        for (const uint32_t h : data.unitTable.units[u].soldiers)
            soldiers.push_back(&data.unitTable.soldiers[vesk::ArmySlotHandle{h}.Slot()]);
    }
    return soldiers;
}

// The collision contacts of a frame as the sensors get them: each names its owner soldier, and
// the sensor follows it to the soldier and on to the soldier's unit (the soldier's own record
// holds that handle).
std::vector<vesk::ArmyContactEntry> SoldierContacts(const vesk::CArmyBattleData& data) {
    std::vector<vesk::ArmyContactEntry> contacts;
    for (const uint32_t s : ScatteredSlots(vesk::kArmySoldierSlots)) {
        vesk::ArmyContactEntry e;
        e.owner = data.unitTable.soldiers[s].handle;
        e.kindMask = vesk::kArmyColOwnerSoldier;
        contacts.push_back(e);
    }
    return contacts;
}

// The handles (or, for the anchors, the slots) of every record of a table, in the scattered order.
std::vector<uint32_t> ScatteredHandles(const vesk::CArmyBattleData& data, bool units, bool slotsOnly) {
    std::vector<uint32_t> handles;
    for (const uint32_t s : ScatteredSlots(units ? vesk::kArmyUnitSlots : vesk::kArmySoldierSlots))
        handles.push_back(slotsOnly ? s : units ? data.unitTable.units[s].handle : data.unitTable.soldiers[s].handle);
    return handles;
}

// Makes the tables and the walk's inputs, then runs `step` (data, input, sum) over the inputs in
// each iteration.
template <class Sum, class Prepare, class Step>
void RunWalk(benchmark::State& state, Prepare prepare, Step step) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    const auto inputs = prepare(*data);
    for (auto _ : state) {
        Sum sum{};
        for (const auto& input : inputs) step(*data, input, sum);
        // A copy goes out, so the running sum never has its address taken: a conditional add to a
        // sum kept in memory would store on every found record, a cost of this loop alone.
        Sum result = sum;
        benchmark::DoNotOptimize(result);
    }
}

// Each soldier's unit, as the sensors and the hit code read it.
void BM_GetArmyUnitOfSoldiers(benchmark::State& state) {
    RunWalk<float>(state, SoldiersByUnit, [](vesk::CArmyBattleData& data, const vesk::ARMY_BTL_SOLDIER* soldier, float& sum) {
        if (const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(data, soldier->unit)) sum += unit->hp;
    });
}
BENCHMARK(BM_GetArmyUnitOfSoldiers);

void BM_ArmyUnitOfSoldiersByIndex(benchmark::State& state) {
    RunWalk<float>(state, SoldiersByUnit, [](vesk::CArmyBattleData& data, const vesk::ARMY_BTL_SOLDIER* soldier, float& sum) {
        sum += data.unitTable.units[vesk::ArmySlotHandle{soldier->unit}.Slot()].hp;
    });
}
BENCHMARK(BM_ArmyUnitOfSoldiersByIndex);

// Each unit's ten soldiers, units in a scattered order, as the troop frame and the commands walk
// them: through the records the frame's start checked and kept on each unit (the frame's one
// resolve pass, measured on its own below).
void BM_GetArmySoldiersOfUnits(benchmark::State& state) {
    RunWalk<uint32_t>(state,
                      [](vesk::CArmyBattleData& data) {
                          vesk::ResolveArmyUnitSoldiers(data);
                          return ScatteredSlots(vesk::kArmyUnitSlots);
                      },
                      [](vesk::CArmyBattleData& data, uint32_t u, uint32_t& sum) {
                          vesk::ForEachArmyUnitSoldier(data, data.unitTable.units[u],
                                                       [&sum](const vesk::ARMY_BTL_SOLDIER& soldier) { sum += soldier.flags; });
                      });
}
BENCHMARK(BM_GetArmySoldiersOfUnits);

void BM_ArmySoldiersOfUnitsByIndex(benchmark::State& state) {
    RunWalk<uint32_t>(state, [](const vesk::CArmyBattleData&) { return ScatteredSlots(vesk::kArmyUnitSlots); },
                      [](vesk::CArmyBattleData& data, uint32_t u, uint32_t& sum) {
                          for (const uint32_t h : data.unitTable.units[u].soldiers)
                              sum += data.unitTable.soldiers[vesk::ArmySlotHandle{h}.Slot()].flags;
                      });
}
BENCHMARK(BM_ArmySoldiersOfUnitsByIndex);

// The same walk with every handle looked up (the path when a link changed since the frame began).
void BM_GetArmySoldiersOfUnitsLookedUp(benchmark::State& state) {
    RunWalk<uint32_t>(state, [](const vesk::CArmyBattleData&) { return ScatteredSlots(vesk::kArmyUnitSlots); },
                      [](vesk::CArmyBattleData& data, uint32_t u, uint32_t& sum) {
                          for (const uint32_t h : data.unitTable.units[u].soldiers) {
                              if (const vesk::ARMY_BTL_SOLDIER* soldier = vesk::GetArmySoldier(data, h)) sum += soldier->flags;
                          }
                      });
}
BENCHMARK(BM_GetArmySoldiersOfUnitsLookedUp);

// The frame's resolve pass: every unit's ten handles checked and their records kept.
void BM_ResolveArmyUnitSoldiers(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    for (auto _ : state) {
        vesk::ResolveArmyUnitSoldiers(*data);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResolveArmyUnitSoldiers);

// Each contact's owner soldier and that soldier's unit.
void BM_GetArmySoldierOfContacts(benchmark::State& state) {
    RunWalk<float>(state, SoldierContacts, [](vesk::CArmyBattleData& data, const vesk::ArmyContactEntry& other, float& sum) {
        const vesk::ARMY_BTL_SOLDIER* touched = vesk::GetArmySoldier(data, other.owner);
        if (touched == nullptr) return;
        if (const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(data, touched->unit)) sum += unit->hp;
    });
}
BENCHMARK(BM_GetArmySoldierOfContacts);

void BM_ArmySoldierOfContactsByIndex(benchmark::State& state) {
    RunWalk<float>(state, SoldierContacts, [](vesk::CArmyBattleData& data, const vesk::ArmyContactEntry& other, float& sum) {
        const vesk::ARMY_BTL_SOLDIER& touched = data.unitTable.soldiers[vesk::ArmySlotHandle{other.owner}.Slot()];
        sum += data.unitTable.units[vesk::ArmySlotHandle{touched.unit}.Slot()].hp;
    });
}
BENCHMARK(BM_ArmySoldierOfContactsByIndex);

// The bare rows: a list of handles against a list of indices, nothing else in the loop.
void BM_GetArmyUnitByHandle(benchmark::State& state) {
    RunWalk<float>(state, [](const vesk::CArmyBattleData& data) { return ScatteredHandles(data, true, false); },
                   [](vesk::CArmyBattleData& data, uint32_t h, float& sum) {
                       if (const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(data, h)) sum += unit->hp;
                   });
}
BENCHMARK(BM_GetArmyUnitByHandle);

void BM_ArmyUnitByIndex(benchmark::State& state) {
    RunWalk<float>(state, [](const vesk::CArmyBattleData& data) { return ScatteredHandles(data, true, true); },
                   [](vesk::CArmyBattleData& data, uint32_t s, float& sum) { sum += data.unitTable.units[s].hp; });
}
BENCHMARK(BM_ArmyUnitByIndex);

void BM_GetArmySoldierByHandle(benchmark::State& state) {
    RunWalk<uint32_t>(state, [](const vesk::CArmyBattleData& data) { return ScatteredHandles(data, false, false); },
                      [](vesk::CArmyBattleData& data, uint32_t h, uint32_t& sum) {
                          if (const vesk::ARMY_BTL_SOLDIER* soldier = vesk::GetArmySoldier(data, h)) sum += soldier->flags;
                      });
}
BENCHMARK(BM_GetArmySoldierByHandle);

void BM_ArmySoldierByIndex(benchmark::State& state) {
    RunWalk<uint32_t>(state, [](const vesk::CArmyBattleData& data) { return ScatteredHandles(data, false, true); },
                      [](vesk::CArmyBattleData& data, uint32_t s, uint32_t& sum) { sum += data.unitTable.soldiers[s].flags; });
}
BENCHMARK(BM_ArmySoldierByIndex);

}  // namespace
