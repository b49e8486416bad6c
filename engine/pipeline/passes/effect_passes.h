// Plugs the screen-effect passes of this group (ambient occlusion, luminance adaptation and tone
// map, reflections, edges, sun shafts, vignette, dying effect, scatter occlusion) into the frame
// stages' pass slots. Start-up, main thread, before the first frame.
#pragma once

namespace varo {

void InstallEffectPasses();

}  // namespace varo
