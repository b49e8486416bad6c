// CMenuMusicListView: the music menu's list of the music table's tracks. A track whose condition
// held when the list was set up is known: it shows its name and plays as the music, paused and
// resumed from the script; a locked one shows the placeholder name and refuses to play. The music
// that played when the list opened is faded out and comes back when the view goes, once the view
// played a track. A Funya sits beside the list, seated while nothing plays and swaying to a track.
// Every track started adds one to the play record's listened count. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_list_view.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"

namespace varo {
class IRand;
}

namespace vesk {

struct MusicDefineInfo;
struct MusicFunyaSetting;

// What the list's music is doing.
enum class MusicPlayState : uint8_t { kPaused = 0, kPlaying = 1, kNothing = 2 };

// The face record the Funya's facial motion takes: a leading byte, then five words of a setting.
using MusicFaceRecord = KingdomCharaFunyaFace;

class CMenuMusicListView : public varo::TAddPropertyCreator<CMenuMusicListView, varo::CMenuListView> {
public:
    static constexpr uint32_t kItemLayer = varo::ConstCrc32("music_listitem");
    static constexpr uint32_t kNameWindowLayer = varo::ConstCrc32("music_name_window");
    static constexpr uint32_t kNotesLayer = varo::ConstCrc32("music_notes");
    static constexpr uint32_t kCharaObjectName = varo::ConstCrc32("funya_dev_menu_chara_3d");

    ~CMenuMusicListView() override;

    // ---- The list view ----
    bool OnSetup(varo::CMenuLayerObject& list) override { (void)list; return SetupList(); }
    bool OnSetupEnd(varo::CMenuLayerObject& list) override { (void)list; return SetupData(); }
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) override;
    // Plays the cursor's track; the base decide never runs (false whenever the track played).
    bool Decide() override;
    bool OnDecide() override { return true; }
    int32_t GetItemCount() override { return m_itemCount; }
    void Detach() override;

    // Once on binding: the music playing now is remembered and the area's ambient track faded
    // out, the known flags built, the Funya's object made, the list reset with no current item.
    bool SetupList();
    // Retried until the first item layer has its model and naming table: the Funya's setting
    // drawn by weight and the seated motion started; the list reset.
    bool SetupData();
    // The known flags, one per track: reallocated whenever the track count differs from theirs.
    void BuildKnownFlags();
    // The setting drawn for the random value r (0..99): the first whose running sum of weights
    // (each weight x 100 truncated, negative weights as 0) exceeds r; -1 when none does.
    static int32_t PickCharaSetting(const MusicFunyaSetting* settings, uint32_t count, uint32_t r);
    // The cursor's track as the music; false for none, a locked track ("sy0003"), or without the
    // name window or the sound manager.
    bool PlaySelected();
    // Pauses the track the list played (0) or resumes it (1); 2 when it played nothing or the
    // music is gone. The script's guide hears the state either way.
    uint8_t TogglePause();
    // The Funya leaves: its menu character switched off, its object deleted when it still exists,
    // the view forgets both.
    void ReleaseCharacter();
    // The Funya's menu character while its object exists, else null.
    CKingdomMenuChara3D* GetMenuChara() const;
    // The Funya, as the chosen setting places it (else the default Funya), plays `motion` then
    // `nextMotion` (0: none) and holds it, with face B when swaying, else face A, played at once.
    // Nothing without the menu character.
    void SetCharaMotion(uint32_t motion, uint32_t nextMotion, float blend, bool swaying);
    // The area's music chosen again (forced) once the view has played a track over music that was
    // playing when it opened; nothing otherwise.
    void RestoreAreaMusic() const;

    bool IsKnown(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_known.size() && m_known[static_cast<size_t>(index)] != 0;
    }
    const MusicDefineInfo* GetTrack(int32_t index) const;

    // The random source of the setting draw (null: the menu channel).
    varo::IRand* m_random = nullptr;

    uint32_t m_openBgmId = 0;  // 0: none played when the list opened
    uint32_t m_playedBgmId = 0;  // 0: the list has played nothing
    MusicPlayState m_playState = MusicPlayState::kNothing;
    int32_t m_currentIndex = 0;  // the cursor's track; the item count: none
    uint16_t m_itemCount = 0;
    std::vector<uint8_t> m_known;  // per track: 1 when the player may play it
    uint8_t m_knownBuilt = 0;
    uint32_t m_currentItemLayer = 0;  // instance + 1 of the cursor's item copy; 0 none
    uint32_t m_decidedItemLayer = 0;  // instance + 1 of the last played item's copy; 0 none
    int32_t m_decidedIndex = -1;
    uint8_t m_windowState = 0;  // 1 playing, 0 not: what the name window and notes show
    uint32_t m_charaObject = 0;  // search handle of the Funya's object; 0: none
    uint16_t m_danceSetting = 0;  // the chosen setting
    MusicFaceRecord m_faceA;  // seated
    MusicFaceRecord m_faceB;  // swaying

private:
    void FillItem(varo::CMenuLayerObject& item, int32_t index);
    void SetItemPlayState(varo::CMenuLayerObject* item, int32_t index, MusicPlayState kind);
    void RefreshShownItems(bool clear);
    void UpdateButtonGuide(bool known);
    void SetWindowState(uint8_t state);
    varo::CMenuLayerObject* ItemCopy(uint32_t stored) const;
};

}  // namespace vesk
