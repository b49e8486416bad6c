// CMenuMusicListView: the music list screen, which plays the tracks the player has heard. It
// remembers the music that played when it opened and the track it played last, so that the
// area's music can come back when the screen closes; a played track can be paused and resumed,
// and the funya dancing beside the list is released before the screen closes. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/menu/menu_list_view.h"

namespace vesk {

// What the list's music is doing.
enum class MusicPlayState : uint8_t { kPaused = 0, kPlaying = 1, kNothing = 2 };

class CMenuMusicListView : public varo::TAddPropertyCreator<CMenuMusicListView, varo::CMenuListView> {
public:
    // The area's music chosen again (the list's hold cleared) once the list has played a track
    // over music that was playing when it opened; nothing otherwise.
    void RestoreAreaMusic() const;
    // Pauses the track the list played (0) or resumes it when paused (1); 2 when the list played
    // nothing, the music is gone or the change fails. Either way the screen's layer script hears
    // of the state through "UpdateMusicButtonGuide".
    uint8_t TogglePause();
    // The funya beside the list leaves: its object is deleted (when it still exists) and the list
    // forgets it and its dance.
    void DeleteFunya();

    uint32_t m_openBgmId = 0;  // 0: none played when the list opened
    uint32_t m_playedBgmId = 0;  // 0: the list has played nothing
    MusicPlayState m_playState = MusicPlayState::kNothing;
    int32_t m_currentIndex = 0;  // the cursor's track; past the known flags: none
    std::vector<uint8_t> m_known;  // per track: 1 when the player may play it
    uint32_t m_charaObject = 0;  // search handle of the dancing funya's object; 0: none
    uint16_t m_danceSetting = 0;  // the dance the funya was given

private:
    void UpdateButtonGuide(bool known);
};

}  // namespace vesk
