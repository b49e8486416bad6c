/*
 * Brings the area's music back, pauses and resumes the list's own track, and removes the dancing
 * object beside the list. TogglePause changes m_playState first and then passes it on to the layer
 * script, so the script is told the new state. m_playedBgmId gates both sound paths: while it is
 * 0, neither touches the music.
 */
#include "game/menu/menu_music_list_view.h"

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

void CMenuMusicListView::RestoreAreaMusic() const {
    if (m_openBgmId == 0 || m_playedBgmId == 0) return;
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->UpdateBgm(true, true);
}

uint8_t CMenuMusicListView::TogglePause() {
    // 2 stands unless a branch below runs. The 0 and 1 returned match MusicPlayState, but the
    // guide's codes differ: after a pause this returns 0 while the script receives 2.
    uint8_t result = 2;
    CGameSoundManager* sound = GetGameSoundManager();
    const uint32_t bgm = sound != nullptr ? sound->GetBgmHandle() : 0u;
    if (m_playedBgmId != 0 && IsGameSoundValid(bgm)) {
        PlayUiSound(varo::ConstCrc32("sy0002"));
        if (m_playState == MusicPlayState::kPaused) {
            ResumeGameSound(bgm);
            m_playState = MusicPlayState::kPlaying;
            result = 1;
        } else {
            PauseGameSound(bgm);
            m_playState = MusicPlayState::kPaused;
            result = 0;
        }
    }
    // A cursor below 0 or past the flags, as with an empty m_known, reports the track as not known
    // instead of reading outside the vector.
    const bool current = m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_known.size();
    UpdateButtonGuide(current && m_known[static_cast<size_t>(m_currentIndex)] != 0);
    return result;
}

void CMenuMusicListView::UpdateButtonGuide(bool known) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    auto* screen = controller != nullptr ? dynamic_cast<CLuaMenuObject*>(controller->GetMenuObject(GetOwnerMenu())) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    // The guide's code: 2 paused, 1 playing, 0 nothing playing.
    int32_t code = 0;
    if (m_playState == MusicPlayState::kPaused) code = 2;
    if (m_playState == MusicPlayState::kPlaying) code = 1;
    const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(code), CLuaMenuObject::Integer(known ? 1 : 0)};
    screen->CallLayerFunction("UpdateMusicButtonGuide", args, 2);
}

// The handle is cleared even when the object is already gone, so a second call finds 0 and deletes
// nothing.
void CMenuMusicListView::DeleteFunya() {
    m_danceSetting = 0;
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr) {
        object->RequestDelete();
    }
    m_charaObject = 0;
}

}  // namespace vesk
