// The event player's record lists: fixed-capacity keyed lists of small plain records (event
// objects, motion reservations, moves, talk characters, and the event's light records), all from
// memory area 35. A list is created once at its capacity and never grows: adding to a full list
// gives null and leaves it unchanged. Equal keys stay in insertion order. A freed slot holds a
// default-constructed record, so each record type's default member values are its reset state.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

// The memory area every event record list takes its buffer from.
inline constexpr uint8_t kEventAreaId = 35;

// A keyed list of plain records (the key is the record's kListKey member; keys compare as
// unsigned values of their width).
template <class T, class Key>
using EventRecordList = varo::CListData<T, Key, varo::CListDataMemory<1>, varo::CListDataDataIF<T, Key, 1>>;

// The same for records that hold references: removing, clearing or releasing runs the record's
// destructor before the slot is reset.
template <class T, class Key>
using EventRefRecordList = varo::CListData<T, Key, varo::CListDataMemory<1>, varo::CListDataRefIF<T, Key, 1>>;

}  // namespace vesk
