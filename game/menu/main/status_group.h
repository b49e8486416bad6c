// The battle heads-up screens' wait for the "status" texture group: true while the group is
// held and one of its textures is still loading; false when no group table exists.
#pragma once

namespace vesk {

bool IsStatusGroupLoading();

}  // namespace vesk
