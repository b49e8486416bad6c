// The menu layer animation component (see menu_anime.h).
#include "engine/menu/menu_anime.h"

#include <cstdlib>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/object/class_registry.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {
namespace menu_anime_detail {

// Plays a menu layer's motions through the play entries of the animation component's player. Play
// turns a layer track (0, 1 or 2) into a motion name and starts it, UpdatePhase02 later moves
// finished entries on or resets them, and IsEnd, IsLooping and IsBusy judge the same entries by
// motion hash, frame and flags. The component is looked up anew through GetAnimation, so no call
// relies on a pointer from an earlier one. The class is completed from a startup record, and the
// last function attaches the simple animation component that Play passes its starts to.
void CompleteMenuAnimationClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CMenuAnimation>("CMenuAnimation"_h);
}

VARO_STARTUP_RECORD(kMenuAnimationClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuAnimationClass, nullptr, nullptr);

// Play flag of a motion that runs to its end once. An entry without it counts as a loop: IsLooping
// reports it, IsBusy ignores it, and IsEnd does not take its last frame for the end.
constexpr uint32_t kPlayOnce = 0x10;

// An entry that plays: in use with a motion, and short of its end. An entry whose motion has no
// frames (a layout without motions) has nothing to play, so it never holds the chaining up.
bool MenuEntryPlays(const PLAY_MANAGE_INFO& entry) {
    // With a range of 0 to 30, frame 29.5 still plays and frame 30.0 does not; with 0 to 0 the
    // range test fails at once. Play clears the motion hash of an entry that only drives a simple
    // animation, so such an entry does not count either.
    return entry.m_active != 0 && entry.m_motionHash != 0 && entry.m_reachedEnd == 0 &&
           entry.m_startFrame < entry.m_endFrame && entry.m_frame < float(entry.m_endFrame);
}

}  // namespace menu_anime_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuAnimation, CComponent::PropertyTable()){
    VARO_PROP(m_nameMotOpen),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuAnimation::StaticComponentType() {
    static CComponentType s_type("CMenuAnimation", kPhaseMask);
    return &s_type;
}

// The index is the layer track: Play, IsEnd and UpdatePhase02 rely on 0 being the open motion, 1
// the idle loop and 2 the close motion.
CMenuAnimation::CMenuAnimation() : m_nameMotOpen{"in"_h, "loop"_h, "out"_h} {}

gmdCAnimation* CMenuAnimation::GetAnimation() {
    // Looked up each time: the animation component may leave its object before this one does.
    m_pAnimation = GetObject() != nullptr ? FindAnimation(GetObject()) : nullptr;
    return m_pAnimation;
}

// A result other than kNoSet also means that GetAnimation has just stored a component in
// m_pAnimation, which Stop then reads without a further test.
uint16_t CMenuAnimation::FindMotionSet(uint32_t setHash) {
    if (GetAnimation() == nullptr) return kNoSet;
    if (setHash == 0 || setHash == "Default"_h) return 0;
    // No other named set exists; a layer with simple animations plays them in set 0.
    return GetObject()->FindProperty("CMenuSimpleAnimation"_h) != nullptr ? 0 : kNoSet;
}

void CMenuAnimation::Play(uint32_t n, uint32_t track, uint16_t set) {
    gmdCAnimation* animation = GetAnimation();
    // The animation number is narrowed to a byte below; without the limit 0x100 would start
    // animation 0.
    if (animation == nullptr || set == kNoSet || n > 0xFF) return;
    const uint32_t motion = GetTrackName(track);
    const uint32_t flags = track == 1 ? 0u : menu_anime_detail::kPlayOnce;
    uint32_t handle = 0;
    animation->PlayAnime(&handle, motion, flags, static_cast<uint8_t>(n), static_cast<uint8_t>(set), 0);
    auto* simple = static_cast<CMenuSimpleAnimation*>(
        static_cast<CComponent*>(GetObject()->FindProperty("CMenuSimpleAnimation"_h)));
    gmdCObjPlayAnime* player = animation->GetPlayer();
    // A layer without simple animations stops after this lookup: its motion is started and there
    // is nothing to tell. A handle still 0 after PlayAnime ends the same way.
    PLAY_MANAGE_INFO* entry = handle != 0 && simple != nullptr && player != nullptr ? player->GetEntry(handle) : nullptr;
    if (entry == nullptr) return;
    if (entry->m_resolvedKinds == 0) {
        // No skeletal motion: the entry is worth keeping only to drive a standalone simple
        // animation, which clocks it from then on; the lists stop looking for its motion.
        if (!simple->HasBinding(handle, motion)) return;
        // A zero hash makes UpdatePhase02 and IsBusy pass over the entry. The start below
        // therefore takes the name from the local variable, as the entry no longer has it.
        entry->m_motionHash = 0;
        player->RequestUnboundChannels();
    }
    simple->OnMotionStart(handle, motion);
}

void CMenuAnimation::PlayBySetName(uint32_t n, uint32_t track, uint32_t setHash) {
    const uint16_t set = FindMotionSet(setHash);
    if (set != kNoSet) Play(n, track, set);
}

void CMenuAnimation::SetEndFrame(uint32_t n, uint32_t track, uint32_t setHash) {
    const uint16_t set = FindMotionSet(setHash);
    if (set == kNoSet || n > 0xFF) return;
    // IsEnd is also true when the entry holds another track's motion, so asking for track 2 while
    // the idle loop runs starts the close motion first and then puts that on its last frame.
    if (IsEnd(n, track, set)) Play(n, track, set);
    gmdCObjPlayAnime* player = GetAnimation() != nullptr ? m_pAnimation->GetPlayer() : nullptr;
    // Searched for only after the restart, since Play may just have put the entry there.
    PLAY_MANAGE_INFO* entry =
        player != nullptr ? player->FindEntryOn(static_cast<uint8_t>(n), static_cast<uint8_t>(set)) : nullptr;
    if (entry == nullptr) return;
    entry->m_frame = static_cast<float>(entry->m_endFrame);
    entry->m_changed = 1;
    Refresh();
}

void CMenuAnimation::Stop(uint32_t n, uint32_t setHash) {
    const uint16_t set = FindMotionSet(setHash);
    gmdCObjPlayAnime* player = set != kNoSet && n <= 0xFF ? m_pAnimation->GetPlayer() : nullptr;
    if (player == nullptr) return;
    // A motion the bound reference animation plays on its second bank runs on the partner track
    // n + k, k being the reference animation's track count: both go.
    const uint32_t perTrack = m_pAnimation->IsReferenceBound() ? m_pAnimation->GetReferenceTrackCount() : 0;
    bool reset = false;
    for (const uint32_t track : {n, n + perTrack}) {
        // With n = 2 and k = 8, tracks 2 and 10 are reset. A partner above 0xFF is skipped: for
        // 250 + 8 the cast to a byte would turn 258 into track 2 and reset another animation.
        if (track > 0xFF || (track != n && perTrack == 0)) continue;
        PLAY_MANAGE_INFO* entry = player->FindEntryOn(static_cast<uint8_t>(track), static_cast<uint8_t>(set));
        if (entry == nullptr) continue;
        ResetMotionPlayEntry(entry);
        reset = true;
    }
    if (reset) player->RequestUnboundChannels();
}

bool CMenuAnimation::IsEnd(uint32_t n, uint32_t track, uint16_t set) {
    gmdCAnimation* animation = GetAnimation();
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr || set == kNoSet || n > 0xFF) return true;
    const PLAY_MANAGE_INFO* entry = player->FindEntryOn(static_cast<uint8_t>(n), static_cast<uint8_t>(set));
    if (entry == nullptr || entry->m_reachedEnd != 0 || entry->m_frame >= static_cast<float>(entry->m_endFrame)) {
        // A looping motion never ends by its frame: it counts as running while it plays.
        if (entry == nullptr || entry->m_reachedEnd != 0 || (entry->m_playFlags & menu_anime_detail::kPlayOnce) != 0)
            return true;
    }
    // Reached by a running entry and by a loop standing on its end frame. Asking for track 0 once
    // the entry has gone on to the idle motion gives true, so a chained open motion counts as
    // ended.
    return entry->m_motionHash != GetTrackName(track);
}

bool CMenuAnimation::IsLooping(uint32_t n, uint16_t set) {
    gmdCAnimation* animation = GetAnimation();
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr || set == kNoSet || n > 0xFF) return false;
    const PLAY_MANAGE_INFO* entry = player->FindEntryOn(static_cast<uint8_t>(n), static_cast<uint8_t>(set));
    return entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0 &&
           (entry->m_playFlags & menu_anime_detail::kPlayOnce) == 0;
}

bool CMenuAnimation::IsBusy() {
    gmdCAnimation* animation = GetAnimation();
    if (animation == nullptr) return false;
    // Not ready counts as busy, which keeps UpdatePhase02 from chaining or resetting entries too
    // early.
    if (!animation->IsReady()) return true;
    const gmdCObjPlayAnime* player = animation->GetPlayer();
    for (const PLAY_MANAGE_INFO* e = player != nullptr ? player->FirstEntry() : nullptr; e != nullptr;
         e = player->NextEntry(e)) {
        // Loops are left out; otherwise an idle motion on one track would hold back the chaining
        // of the others for as long as it runs.
        if (menu_anime_detail::MenuEntryPlays(*e) && (e->m_playFlags & menu_anime_detail::kPlayOnce) != 0) return true;
    }
    return false;
}

void CMenuAnimation::Refresh() {
    if (gmdCAnimation* animation = GetAnimation()) {
        // The pose is evaluated before it is applied, so that a frame set by SetEndFrame shows on
        // the model at once.
        animation->Evaluate();
        animation->ApplyPose();
    }
}

uint8_t CMenuAnimation::GetEntryFlag(uint32_t n) {
    gmdCAnimation* animation = GetAnimation();
    const gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const PLAY_MANAGE_INFO* entry = player != nullptr && n <= 0xFF ? player->FindEntryOn(static_cast<uint8_t>(n), 0) : nullptr;
    return entry != nullptr ? entry->m_active : 0;
}

void CMenuAnimation::SetPlaybackValues(float first, float second) {
    if (gmdCAnimation* animation = GetAnimation()) animation->SetHoldAndRamp(first, second);
}

bool CMenuAnimation::FindMotionIndex(uint32_t motionHash, uint16_t* index) {
    gmdCAnimation* animation = GetAnimation();
    const gmdCShareObjAnimeList* list = animation != nullptr ? animation->GetAnimeList(0) : nullptr;
    if (list == nullptr || index == nullptr) return false;
    const uint32_t count = uint32_t{list->m_indexMotionCount} + list->m_animeMotionCount;
    // True from this method only says that there is a motion list. With 12 motions an absent name
    // stores 12, one past the last position, so the index needs a comparison before use.
    const uint32_t handle = list->FindMotion(motionHash, 0);
    uint32_t i = 0;
    while (handle != 0 && i < count && list->MotionByNumber(i, true) != handle) ++i;
    *index = static_cast<uint16_t>(handle != 0 ? i : count);
    return true;
}

bool CMenuAnimation::HasMotion(uint32_t motionHash) {
    gmdCAnimation* animation = GetAnimation();
    const gmdCShareObjAnimeList* list = animation != nullptr ? animation->GetAnimeList(0) : nullptr;
    return list != nullptr && motionHash != 0 && list->FindMotion(motionHash, 0) != 0;
}

void CMenuAnimation::UpdatePhase02() {
    gmdCAnimation* animation = GetAnimation();
    // One unfinished play-once entry holds back the whole layer: if animation 0 opens in 20 frames
    // and animation 1 in 30, both go on to the idle motion only after the longer one ends.
    if (animation == nullptr || IsBusy()) return;
    gmdCObjPlayAnime* player = animation->GetPlayer();
    for (PLAY_MANAGE_INFO* e = player != nullptr ? player->FirstEntry() : nullptr; e != nullptr; e = player->NextEntry(e)) {
        if (e->m_active == 0 || e->m_motionHash == 0) continue;
        const uint32_t handle = player->GetHandle(e);
        if (e->m_motionHash == m_nameMotOpen[0]) {
            // Flags 0 leave out kPlayOnce, so the idle motion loops. An entry whose motion is
            // neither the open nor the close one matches no branch and is left running.
            animation->PlayMotion(nullptr, m_nameMotOpen[1], 0, handle);
        } else if (e->m_motionHash == m_nameMotOpen[2] && handle != 0) {
            ResetMotionPlayEntry(e);
        }
    }
}

int32_t CMenuAnimation::GetParam(uint32_t nameHash, uint32_t element) const {
    const ResObjectEntry* group = FindMenuModelSetting(GetObject(), "CMenuAnimation"_h);
    const uint32_t count = GetMenuSettingListCount(group);
    for (uint32_t i = 0; i < count; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(group, i);
        if (list.key != nameHash) continue;
        // The first list with the key decides: an element past its end gives 0, and no later list
        // of the same key is tried.
        if (element >= list.Count()) return 0;
        if (list.TypeOf(element) == kParamText) {
            // A text is parsed only when it is the list's sole value; in a longer list it gives 0.
            // The text "12" gives 12, and strtol gives 0 for one that does not begin with a
            // number.
            const char* text = list.Count() == 1 ? list.value->GetText() : nullptr;
            return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
        }
        return list.Int(element);
    }
    return 0;
}

CMenuSimpleAnimation* AddMenuSimpleAnimation(CObject* object) {
    if (object == nullptr) return nullptr;
    constexpr uint32_t kClass = "CMenuSimpleAnimation"_h;
    if (CObjectLink* existing = object->FindProperty(kClass))
        return static_cast<CMenuSimpleAnimation*>(static_cast<CComponent*>(existing));
    CProperty* made = CreateRegisteredObject(object, object->GetMemHandle(), kClass);
    // Null and the null link both count as failure; the null link must not reach the cast, as it
    // is no simple animation.
    return made != nullptr && made != GetNullLink() ? static_cast<CMenuSimpleAnimation*>(made) : nullptr;
}

}  // namespace varo
