// The character tables beside the parameter and base tables: action, model, motion and parts
// files with their path builders, model aliases, part parameters, the equalizer and the skill
// and mastery tables. Lists that are only looked up by id keep the pending record until their
// readers define them. The skill learning table has its own header.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/chara/chara_battle_action.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/config_table.h"

namespace vesk {

// ---- Lookup-only character tables --------------------------------------------------------------

// A pending table with lookups by id on some of its lists.
template <class Base, uint32_t ListCount>
class TLookupTable : public TPendingTable<Base, ListCount> {
protected:
    const PendingRecord* FindIn(uint32_t list, uint32_t id) const {
        return FindTableRecord(*this, this->m_lists[list], id);
    }
};

#define VESK_LOOKUP_TABLE_HEAD(Class)                                                              \
    static constexpr const char* kClassName = "vesk::" #Class;                                   \
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<Class>; }

}  // namespace vesk
