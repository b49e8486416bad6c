// How a battle character keeps off the ground: once its map object has its action parameters,
// a character whose base record flies takes the movement mode "FLY_MODE" and a height drawn from
// its parameter's air posture heights; one that floats has its controller's gravity switched off.
// Each slot is set up once (its byte flySet).
#pragma once

#include <cstdint>

namespace vesk {

struct BtlCharaWork;
struct MapObject;

// The fly set-up of one character; true when done (also when it neither flies nor floats, or its
// data give it no height), false while its object has not got what it needs (it is asked again).
bool SetupBtlCharaFly(BtlCharaWork& chara, MapObject& object);

}  // namespace vesk
