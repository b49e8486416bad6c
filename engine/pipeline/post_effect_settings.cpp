// The installed post-effect settings record, or the built-in one.
#include "engine/pipeline/post_effect_settings.h"

namespace varo {
namespace post_effect_settings_detail {

POST_EFFECT_SETTINGS g_builtIn;
POST_EFFECT_SETTINGS* g_installed = nullptr;

}  // namespace post_effect_settings_detail

POST_EFFECT_SETTINGS* GetPostEffectSettings() {
    using namespace post_effect_settings_detail;
    return g_installed != nullptr ? g_installed : &g_builtIn;
}

void SetPostEffectSettings(POST_EFFECT_SETTINGS* settings) {
    post_effect_settings_detail::g_installed = settings;
}

}  // namespace varo
