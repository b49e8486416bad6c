// The event subtitles: the entry of the moment and its two fading layer objects.
#include "game/event/event_subtitles.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/text_queries.h"
#include "game/event/event_host.h"
#include "game/event/event_player.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"

namespace vesk {
using varo::operator""_h;

namespace event_subtitles_detail {
// Opens a subtitle menu for the running event and shows the current part's subtitle lines in it,
// chosen by time. Open needs the part's subtitle data. After that, Update runs with the current
// time: it selects one entry, sends the old line's layer into its fade-out and starts the new line
// on the other layer. The shown entry, the layer in use and both layer states live in the player's
// EVENT_SUBTITLES, which Reset puts back to defaults before closing the menu.
constexpr uint32_t kSubtitleMenuId = "subtitle"_h;
constexpr uint32_t kSubtitleLayer = "subtitle"_h;
constexpr uint32_t kSubtitleText = "_text_win10"_h;
constexpr uint32_t kFadeAnimation = 4;

// Subtitles count as on when there is no system save data to ask.
bool IsSubtitleOptionOn() {
    const CSystemSaveData* options = GetSystemSaveDataPart();
    return options == nullptr || options->m_SubTitle;
}

// A missing language code counts as not Japanese, so the second pair of times is used.
bool IsJapaneseVoice() {
    const char* code = GetVoiceLanguageCode();
    return code != nullptr && std::strcmp(code, "ja") == 0;
}

// The characters of a UTF-8 text (the count the reveal step is taken over).
uint32_t CountCharacters(const char* text) {
    uint32_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted, so a three-byte character adds 1,
        // not 3.
        if ((*p & 0xC0u) != 0x80u) ++n;
    }
    return n;
}
}  // namespace event_subtitles_detail
using namespace event_subtitles_detail;

// Searches from the last entry back, so where entries overlap the higher index wins. Returns -1
// for no match or a null list.
int32_t SelectSubtitle(const EV_SUBTITLE_DATA* entries, uint32_t count, float t, bool japanese) {
    if (entries == nullptr) return -1;
    bool examined = false;
    float laterStart = -1.0f;
    for (uint32_t i = count; i-- > 0;) {
        const EV_SUBTITLE_DATA& e = entries[i];
        const float start = japanese ? e.value1 : e.value3;
        const float end = japanese ? e.value2 : e.value4;
        // An entry with both times negative has no slot for this voice language, and it does not
        // bound the entry before it either.
        if (start < 0.0f && end < 0.0f) continue;
        bool match = false;
        if (t >= start) {
            if (end > 0.0f) {
                match = t < end;
            } else {
                // Without a positive end, an entry lasts until the start of the next usable one.
                // With entry 0 from 1 (end 0) and entry 1 from 3 to 4, t = 2 gives entry 0 and t =
                // 5 gives -1.
                match = !examined || laterStart < 0.0f || t < laterStart;
            }
        }
        if (match) return static_cast<int32_t>(i);
        examined = true;
        laterStart = start;
    }
    return -1;
}

// Caps the whole reveal at about 1.0: 10 characters keep the step 0.018 (0.18 in all), while 100
// would take 1.8 and so get 0.01. The cap starts at 56 characters.
float SubtitleRevealStep(uint32_t characters) {
    if (characters == 0) return 0.018f;
    const float n = static_cast<float>(characters);
    const float step = 1.0f / n;
    return n * 0.018f > 1.0f && step < 0.018f ? step : 0.018f;
}

namespace Subtitles {

bool Open(CEventPlayer& player) {
    if (player.GetSubtitleConfig(-1) == nullptr) return false;
    IEventHost* host = GetEventHost();
    return host != nullptr && host->OpenMenu(kSubtitleMenuId);
}

void Update(CEventPlayer& player, float t) {
    if (!IsSubtitleOptionOn() || !player.IsRunning()) return;
    varo::CMenuObject* menu = varo::GetMenuObject(kSubtitleMenuId);
    const GDSEventSubtitleConfig* config = player.GetSubtitleConfig(-1);
    if (menu == nullptr || config == nullptr) return;
    EVENT_SUBTITLES& state = player.GetSubtitles();
    const TRecordList<EV_SUBTITLE_DATA>& list = config->m_subtitles;
    const int32_t match = SelectSubtitle(list.At(0), list.GetCount(), t, IsJapaneseVoice());
    varo::CMenuLayerObject* layers[2] = {menu->FindLayerObject(kSubtitleLayer, 0),
                                         menu->FindLayerObject(kSubtitleLayer, 1)};
    if (match != state.shown && state.shown >= 0) {
        if (varo::CMenuLayerObject* current = layers[state.layer & 1]) {
            current->PlayAnimationByIndex(kFadeAnimation, 2, 0);
            state.layerState[state.layer & 1] = 3;
        }
        // Switches even when no new entry follows, so the next line does not have to wait for this
        // fade-out.
        state.layer ^= 1;
    }
    state.shown = match;
    if (match >= 0) {
        varo::CMenuLayerObject* layer = layers[state.layer & 1];
        // Runs again each frame while the entry matches: a layer still fading out delays the line
        // until its state is 0, and states 1 and 2 keep the line from restarting.
        if (layer != nullptr && state.layerState[state.layer & 1] == 0 && layer->m_closing == 0) {
            const EV_SUBTITLE_DATA* entry = list.At(match);
            TextEntry text = entry != nullptr ? GetEventText(static_cast<uint32_t>(entry->id), 0) : nullptr;
            const char* line = text != nullptr && *text != nullptr ? *text : "";
            varo::SetMenuLayerText(*layer, kSubtitleText, line);
            if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, kSubtitleText)) {
                part->m_cntShowString = 0;
                part->m_fcntShowStep = 0.0f;
                part->m_ftimeShowStep = SubtitleRevealStep(CountCharacters(line));
            }
            layer->SetHidden(true, varo::CMenuLayerObject::kBitNotOpened);
            layer->PlayAnimationByIndex(kFadeAnimation, 0, 0);
            state.layerState[state.layer & 1] = 1;
        }
    }
    // Both layers are advanced, since one can fade out while the other fades in. A layer freed
    // here can take a line from the next Update on.
    for (uint32_t i = 0; i < 2; ++i) {
        varo::CMenuLayerObject* layer = layers[i];
        if (layer == nullptr) continue;
        if (state.layerState[i] == 1 && layer->IsAnimationEnd(kFadeAnimation, 0, 0)) {
            layer->PlayAnimationByIndex(kFadeAnimation, 1, 0);
            state.layerState[i] = 2;
        } else if (state.layerState[i] == 3 && layer->IsAnimationEnd(kFadeAnimation, 2, 0)) {
            layer->SetHidden(false, varo::CMenuLayerObject::kBitNotOpened);
            varo::SetMenuLayerText(*layer, kSubtitleText, "");
            if (varo::CMenuText* part = varo::FindMenuLayerTextPart(*layer, kSubtitleText)) part->m_cntShowString = -1;
            state.layerState[i] = 0;
        }
    }
}

// The state is cleared even when the menu is already gone.
void Reset(CEventPlayer& player) {
    player.GetSubtitles() = EVENT_SUBTITLES{};
    if (varo::GetMenuObject(kSubtitleMenuId) == nullptr) return;
    if (IEventHost* host = GetEventHost()) host->CloseMenu(kSubtitleMenuId);
}

}  // namespace Subtitles

}  // namespace vesk
