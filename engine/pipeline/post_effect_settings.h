// The name the pipeline stages use for the post-effect render settings: the global parameter set
// itself (post_effect_global_param.h), so there is one record. Tests may install a record of
// their own in place of the process-wide one for the length of a test.
#pragma once

#include "engine/pipeline/post_effect_global_param.h"

namespace varo {

using POST_EFFECT_SETTINGS = CPostEffectGlobalParam;

// Never null: the installed record or the process-wide one.
inline POST_EFFECT_SETTINGS* GetPostEffectSettings() {
    return &GetPostEffectGlobalParam();
}
// Installs a record read in place of the process-wide one; null restores the process-wide one.
void SetPostEffectSettings(POST_EFFECT_SETTINGS* settings);

}  // namespace varo
