// Named typed values: the global property list's element and list types, which the engine's
// script binding declares and creates (engine/script/global_property_list.h), under the names
// the game uses.
#pragma once

#include "engine/script/global_property_list.h"

namespace vesk {

using PROPERTY_VALUE = varo::PROPERTY_VALUE;
using PropertyValueList = varo::GlobalPropertyList;

}  // namespace vesk
