// The parts hit checks found by name: the HP checks at exactly half HP, the argument-count test,
// and false for a character without battle data or for checks whose records are missing.
#include "game/battle/hits/parts_hit_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(PartsHitChecks, TheHpChecksAtHalfHpAndTheArgumentCount) {
    auto table = std::make_unique<CBtlCharaDataTable>();
    // The global table pointer is swapped for this test's own table, and the returned one is kept
    // so it can be put back at the end.
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(table.get());
    // Handle 3 sits in slot 3 and matches the dataHandle given to chara below; 100 of 200 HP is
    // exactly 50 percent.
    table->m_slots[3].handle = SlotHandle{3};
    table->m_slots[3].maxHp = 200;
    table->m_slots[3].curHp = 100;
    BtlCharaWork chara;
    chara.dataHandle = 3;
    BtlCharaWork noData;
    const varo::ParamValue fifty[] = {varo::ParamValue::Int(50)};
    // A fractional limit shows the argument is not cut to a whole number: 50 < 50.5 holds, while
    // 50 < 50 would not.
    const varo::ParamValue fiftyOne[] = {varo::ParamValue::Float(50.5f)};
    struct Case {
        const char* name;
        const BtlCharaWork* chara;
        const varo::ParamValue* args;
        uint32_t count;
        bool expected;
    };
    // At the limit itself Under is false and Over is true, so the two never agree for a character
    // with data. The "no arguments" rows still pass a valid array, leaving the count alone to
    // decide. The "no data" rows use limits that give true for chara, so their false can only come
    // from the missing data.
    for (const auto& [check, cases] :
         {std::pair{"CheckHPUnder"_h.value, std::array<Case, 4>{{{"at half", &chara, fifty, 1, false},
                                                                  {"below 50.5", &chara, fiftyOne, 1, true},
                                                                  {"no arguments", &chara, fifty, 0, false},
                                                                  {"no data", &noData, fiftyOne, 1, false}}}},
          std::pair{"CheckHPOver"_h.value, std::array<Case, 4>{{{"at half", &chara, fifty, 1, true},
                                                                 {"below 50.5", &chara, fiftyOne, 1, false},
                                                                 {"no arguments", &chara, fifty, 0, false},
                                                                 {"no data", &noData, fifty, 1, false}}}}}) {
        const PartsHitCheckFn fn = FindPartHitCheck(check);
        ASSERT_NE(fn, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(fn(c.chara, c.args, c.count), c.expected);
        }
    }
    // Without a battle manager or map objects the other checks answer false.
    const varo::ParamValue two[] = {varo::ParamValue::Int(5), varo::ParamValue::Int(1)};
    for (const uint32_t name : {"CheckHitFpMode"_h.value, "CheckEnableParts"_h.value, "CheckIsAddStatusId"_h.value,
                                "CheckIsControlCharaLength"_h.value}) {
        const PartsHitCheckFn fn = FindPartHitCheck(name);
        ASSERT_NE(fn, nullptr);
        EXPECT_FALSE(fn(&chara, two, 2));
        // A null character has to give false as well, without being read.
        EXPECT_FALSE(fn(nullptr, two, 2));
    }
    // An unknown name gives a null pointer, not a check that answers false, so a caller has to
    // test the result before calling it.
    EXPECT_EQ(FindPartHitCheck("CheckHPRate"_h.value), nullptr);  // not of this vocabulary
    // The local table is freed when the test returns, so the global pointer must leave it first.
    SetBtlCharaDataTable(previous);
}

}  // namespace
}  // namespace vesk
