// The two lists the kingdom menus show: the residents that may work in the selected building
// (with their skills and experience) and the material stock. Each is a fixed store of records
// with a list order, filled from the kingdom part and sorted in place by an exchange sort whose
// order of equal keys is part of the behaviour. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/generation_handle.h"
#include "game/save/items/inventory_menu_list.h"

namespace vesk {

class CGDDKingdomStatus;

struct VS_KINGDOM_CHARA_AGG_INFO {
    varo::CHandle handle;
    uint32_t paramId = 0;  // its "CharaParam" id
    uint32_t skillId = 0;  // the kingdom entry's skill id
    uint32_t secondValue = 0;  // the value after it
    uint32_t order = 0;  // the kingdom entry's order, the secondary sort value
    uint32_t exp = 0;
    uint8_t rank = 0;
    uint16_t powers[4] = {};  // ministry, technology, spirit, magic at its rank
    uint8_t suited = 0;  // suited to the selected building
};

class KingdomCharaAggregate : public util::CAggregate<VS_KINGDOM_CHARA_AGG_INFO, 107> {
public:
    void Clear() { m_count = 0; }
    // Appends the residents the filter accepts (31 all, 16 the suited, else the skill bits 1
    // ministry, 2 technology, 4 magic, 8 spirit at each one's rank). With `freeOrSelected`,
    // residents working in another building are left out; `suitedElsewhere` says whether one of
    // them would suit the selected building.
    void BuildResidentList(CGDDKingdomStatus& kingdom, uint8_t filter, bool freeOrSelected);
    // Sort kinds 1 order value, 2-5 suited then ministry, technology, magic or spirit power,
    // 6 suited, 7 rank then experience; ties by the order field, ascending either way.
    void SortResidentList(CGDDKingdomStatus& kingdom, uint32_t kind, bool ascending);

    uint8_t suitedElsewhere = 0;
};

struct VS_KINGDOM_MAT_STOCK_AGG_INFO {
    varo::CHandle handle;
    uint32_t itemId = 0;
    uint32_t count = 0;
};

class KingdomMatStockAggregate : public util::CAggregate<VS_KINGDOM_MAT_STOCK_AGG_INFO, 500> {
public:
    void Clear() { m_count = 0; }
    void Gather(const CGDDKingdomStatus& kingdom);
    // Sort kinds 1 item order, 2 name, 3 rank then order; stacks whose count is 0 are dropped.
    void Sort(CGDDKingdomStatus& kingdom, uint32_t kind, bool ascending);
};

}  // namespace vesk
