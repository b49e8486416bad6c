// Tiled 2D gradient noise over a 256 x 256 table of two-float gradients (row by row): the shared
// noise that wind and steering sample. Coordinates are scaled by 256 / period and wrap, so the
// noise repeats every `period` units on both axes.
#pragma once

#include <cstdint>

#include "engine/object/startup_constants.h"

namespace varo {

// t^3 (t (6t - 15) + 10).
float QuinticFade(float t);
// a + (b - a) x QuinticFade(t), computed as (1 - f) a + f b.
float QuinticLerp(float a, float b, float t);

// Fills 65,536 gradients with two values in [-1, 1) each (x then y) from a CPseudoRand seeded
// with `seed` (0 keeps the generator's default state).
void FillNoiseGradientTable(RandomVector* table, uint32_t seed);

// Gradient noise at (x, y) over `table` (256 x 256 gradients) with the given period; 0 for a null
// table or a period that is not above 0.
float SampleTiledNoise2D(float x, float y, const RandomVector* table, float period);

// The shared wind noise table: the start-up random vector table (default-state generator).
const RandomVector* GetWindNoiseTable();

}  // namespace varo
