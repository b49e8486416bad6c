// The readers of the particle definition tags, bound by the particle tag table.
#pragma once

#include <cstdint>

namespace varo {

// Declares one free function per particle definition tag, each with the same signature: it takes
// the cursor by mutable reference and returns an int32_t. Because they match, a single function
// pointer type can hold any of them, and a new reader has to keep that form to sit beside the
// others. The cursor type is only forward declared, which is enough for reference parameters; a
// source file that uses the cursor's members needs its full definition.
class CParamCursor;

// The loader flag that marks a particle definition read context.
inline constexpr uint32_t kParticleDefLoadFlag = 0x70746C62u;  // "ptlb"

int32_t ReadParticle_PARTICLE_NODE_INFO_BGN(CParamCursor& cursor);
int32_t ReadParticle_PARTICLE_NODE_INFO_END(CParamCursor& cursor);
int32_t ReadParticle_PARTICLE_NODE_INFO(CParamCursor& cursor);
int32_t ReadParticle_PARTICLE_INFO_BGN(CParamCursor& cursor);
int32_t ReadParticle_PARTICLE_INFO_END(CParamCursor& cursor);
int32_t ReadParticle_EMITTER_INFO(CParamCursor& cursor);
int32_t ReadParticle_MATERIAL_INFO(CParamCursor& cursor);
int32_t ReadParticle_SHAPE_INFO(CParamCursor& cursor);
int32_t ReadParticle_LIFE_TIME_INFO(CParamCursor& cursor);
int32_t ReadParticle_COLOR_INFO(CParamCursor& cursor);
int32_t ReadParticle_SPEED_INFO(CParamCursor& cursor);
int32_t ReadParticle_SCALE_INFO(CParamCursor& cursor);
int32_t ReadParticle_ROTATION_INFO(CParamCursor& cursor);
int32_t ReadParticle_FORCE_FIELD_INFO(CParamCursor& cursor);
int32_t ReadParticle_UV_INFO(CParamCursor& cursor);
int32_t ReadParticle_MODEL_INFO(CParamCursor& cursor);
int32_t ReadParticle_MOTION_INFO(CParamCursor& cursor);
int32_t ReadParticle_SHADER_INFO(CParamCursor& cursor);
int32_t ReadParticle_CUSTOM_SHADER_INFO(CParamCursor& cursor);
int32_t ReadParticle_VERTEX_INFO(CParamCursor& cursor);
int32_t ReadParticle_WIND_INFO(CParamCursor& cursor);

}  // namespace varo
