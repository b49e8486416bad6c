// Static instances, empty (capacity 0, no buffer) until their owner sizes them.
#include "engine/effect/particle_draw_obj.h"

namespace varo {
namespace particle_draw_obj_detail {
CParticleDrawObj::ShaderInfoList g_particleShaderInfoList;
}  // namespace particle_draw_obj_detail

CParticleDrawObj::ShaderInfoList& CParticleDrawObj::GetShaderInfoList() {
    return particle_draw_obj_detail::g_particleShaderInfoList;
}
}  // namespace varo
