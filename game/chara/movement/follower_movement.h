// The field party's per-frame step and its followers' movement (follower_movement.cpp): the
// world holds the party (game/world/party/party_followers.h); moving its members reaches the
// characters' action parameters and control actions. Main thread only.
#pragma once

#include "game/world/party/party_followers.h"

namespace vesk {

// The step "CSceneRpg070::Party": the field world's party followers, while party control is on.
void UpdatePartyFollowers(float dt);

}  // namespace vesk
