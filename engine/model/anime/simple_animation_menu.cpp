// The menu simple-animation bindings: read once from the component's resource property values,
// they start simple animations on the play entry of every menu motion start that matches their
// (motion set, motion, track). Motions the model's motion data does not name get indices after
// the motion data's own (motion count + position in the extra list), so a binding can still be
// triggered by them. Main thread only.
#include <new>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"

namespace varo {
namespace simple_anime_menu_detail {

// Reached only through the startup record below, which holds its address; nothing else in this
// file calls it.
void CompleteMenuSimpleAnimationClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CMenuSimpleAnimation>("CMenuSimpleAnimation"_h);
}

VARO_STARTUP_RECORD(kMenuSimpleAnimationClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuSimpleAnimationClass, nullptr, nullptr);

// The position in this array is the track index kept in a binding: "in" is 0, "loop" 1 and "out"
// 2. Reordering the names would change which starts a binding matches.
constexpr uint32_t kMenuTrackNames[3] = {"in"_h, "loop"_h, "out"_h};

// Nothing plays that still has frames to go: the animation is ready and no entry in use is short
// of its end.
bool MenuSimpleAnimeIdle(gmdCAnimation& animation) {
    // Not ready counts as busy, so Setup returns false and is tried again on a later frame.
    if (!animation.IsReady()) return false;
    const gmdCObjPlayAnime* player = animation.GetPlayer();
    // Without a player the loop has no entries to visit and the animation counts as idle.
    for (const PLAY_MANAGE_INFO* e = player != nullptr ? player->FirstEntry() : nullptr; e != nullptr;
         e = player->NextEntry(e)) {
        // An entry blocks only if it passes all five tests. With start 0 and end 30, frame 12
        // blocks and frame 30 does not; an entry with start 10 and end 10 has no length and never
        // blocks.
        if (e->m_active != 0 && e->m_motionHash != 0 && e->m_reachedEnd == 0 && e->m_startFrame < e->m_endFrame &&
            e->m_frame < float(e->m_endFrame))
            return false;
    }
    return true;
}

// Position of the motion in the name list of the model's motion data; the count when absent.
uint16_t MenuSimpleAnimeMotionPosition(const gmdCShareObjAnimeList* list, uint32_t motionHash, uint16_t count) {
    // A null list or a zero hash leaves the handle at 0, so the loop below never touches a null
    // list.
    const uint32_t handle = list != nullptr && motionHash != 0 ? list->FindMotion(motionHash, 0) : 0;
    if (handle == 0) return count;
    for (uint16_t i = 0; i < count; ++i) {
        // Positions are found by comparing handles: the position whose motion has the handle found
        // by name is the index.
        if (list->MotionByNumber(i, true) == handle) return i;
    }
    return count;
}

// Null stands for both a missing resource and an empty value table, so Setup has one case to test.
const ParamValueTable* MenuSimpleAnimeValues(const CResProperty* resource) {
    if (resource == nullptr) return nullptr;
    const ParamValueTable& values = resource->GetAppliedValues();
    return values.m_pRecords != nullptr && values.m_count != 0 ? &values : nullptr;
}

}  // namespace simple_anime_menu_detail

using namespace simple_anime_menu_detail;

CComponentType* CMenuSimpleAnimation::StaticComponentType() {
    static CComponentType s_type("CMenuSimpleAnimation", kPhase02);
    return &s_type;
}

// After a Detach this finds null pointers and zero counts and does nothing more.
CMenuSimpleAnimation::~CMenuSimpleAnimation() {
    FreeBindings();
}

// Also refreshes m_pAnimation, which MotionDataCount reads without looking it up; call this first.
gmdCAnimation* CMenuSimpleAnimation::Animation() {
    // Looked up each time: the animation component may leave the object before this one.
    m_pAnimation = m_pObject != nullptr ? FindAnimation(m_pObject) : nullptr;
    return m_pAnimation;
}

CSimpleAnimation* CMenuSimpleAnimation::Simple() {
    m_pSimple = m_pObject != nullptr
                    ? static_cast<CSimpleAnimation*>(static_cast<CComponent*>(m_pObject->FindProperty("CSimpleAnimation"_h)))
                    : nullptr;
    return m_pSimple;
}

// Without an animation or list 0 the count is 0, and every motion then gets its index from the
// extra names alone.
uint16_t CMenuSimpleAnimation::MotionDataCount() {
    const gmdCShareObjAnimeList* list = m_pAnimation != nullptr ? m_pAnimation->GetAnimeList(0) : nullptr;
    return list != nullptr ? static_cast<uint16_t>(list->m_indexMotionCount + list->m_animeMotionCount) : 0;
}

void CMenuSimpleAnimation::FreeBindings() {
    // Both arrays come from the same area, so one area byte serves for both; bit 7 set means they
    // are dropped without being freed.
    const bool owned = (m_arrayArea & 0x80) == 0;
    if (m_pBindings != nullptr && owned) FreeToAllocator(m_pBindings, m_arrayArea & kAreaIdMask);
    if (m_pExtraMotions != nullptr && owned) FreeToAllocator(m_pExtraMotions, m_arrayArea & kAreaIdMask);
    m_pBindings = nullptr;
    m_pExtraMotions = nullptr;
    m_bindingCount = 0;
    m_extraCount = 0;
    // Gives back the one reference that GetResource took when it kept this resource.
    if (m_pResource != nullptr) m_pResource->DecRef();
    m_pResource = nullptr;
    // Lets the next UpdatePhase02 run Setup again from the start.
    m_setupDone = 0;
}

void CMenuSimpleAnimation::Detach() {
    FreeBindings();
    CComponent::Detach();
}

void CMenuSimpleAnimation::UpdatePhase02() {
    if (m_setupDone == 0) Setup();
    Simple();
}

// The result is also written to `out`, as 0 or kUnmatched. Setup ignores the return value, so an
// unknown set leaves kUnmatched in the binding.
bool CMenuSimpleAnimation::FindSetIndex(uint32_t setHash, uint8_t* out) {
    // The layout models name no motion sets: only the default set (0) exists.
    const bool found = setHash == 0 || setHash == "Default"_h;
    if (out != nullptr) *out = found ? 0 : kUnmatched;
    return found;
}

bool CMenuSimpleAnimation::FindMotionIndex(uint32_t motionHash, uint8_t* out) {
    if (Animation() == nullptr) return false;
    const uint16_t count = MotionDataCount();
    uint32_t index = MenuSimpleAnimeMotionPosition(m_pAnimation->GetAnimeList(0), motionHash, count);
    bool found = index < count;
    for (uint32_t i = 0; !found && i < m_extraCount; ++i) {
        if (m_pExtraMotions[i] == motionHash) {
            // With 12 motions in the motion data, the extra name at position 2 gets index 14.
            index = count + i;
            found = true;
        }
    }
    // 0xFF is reserved for kUnmatched, so 254 is the largest index that can be written. The return
    // value tells whether the name was found, not whether its index fits.
    if (out != nullptr) *out = found && index < kUnmatched ? static_cast<uint8_t>(index) : kUnmatched;
    return found;
}

uint8_t CMenuSimpleAnimation::FindTrack(uint32_t trackName) {
    for (uint8_t i = 0; i < 3; ++i) {
        if (kMenuTrackNames[i] == trackName) return i;
    }
    return 0;
}

CResSimpleAnime* CMenuSimpleAnimation::GetResource(uint32_t animeHash) {
    // The kept resource wins over the list, even if another resource holds an animation of the
    // same hash.
    if (m_pResource != nullptr && m_pResource->FindAnime(animeHash) != nullptr) return m_pResource;
    TResList<CResSimpleAnime>* list = TResListRegistry<CResSimpleAnime>::GetCurrentList();
    if (list == nullptr) return nullptr;
    for (CResSimpleAnime& resource : *list) {
        if (resource.IsLoaded() && resource.FindAnime(animeHash) != nullptr) {
            // Only the first resource found is kept and referenced. One found later is returned
            // without a reference, so callers must not release the result.
            if (m_pResource == nullptr) {
                m_pResource = &resource;
                resource.AddRef();
            }
            return &resource;
        }
    }
    return nullptr;
}

// Counts per binding, not per animation: two bindings of one animation with 3 channels give 6. The
// lookup can make GetResource keep a resource.
uint32_t CMenuSimpleAnimation::CountTracks() {
    uint32_t tracks = 0;
    for (uint32_t i = 0; i < m_bindingCount; ++i) {
        const CResSimpleAnime* resource = GetResource(m_pBindings[i].animeHash);
        const SIMPLE_ANIME_INFO* anime = resource != nullptr ? resource->FindAnime(m_pBindings[i].animeHash) : nullptr;
        if (anime != nullptr) tracks += anime->channelCount;
    }
    return tracks;
}

bool CMenuSimpleAnimation::Setup() {
    if (m_setupDone != 0) return true;
    gmdCAnimation* animation = Animation();
    CSimpleAnimation* simple = Simple();
    const ParamValueTable* values = MenuSimpleAnimeValues(GetResProperty());
    // All conditions are tested before anything is allocated, so a false here leaves no bindings
    // behind and the next frame can try again.
    if (animation == nullptr || simple == nullptr || values == nullptr || !MenuSimpleAnimeIdle(*animation)) return false;
    const uint8_t area = m_pObject->GetMemHandle() & kAreaIdMask;
    const uint32_t count = values->m_count;
    // The 64-bit product keeps a large record count from wrapping the size.
    auto* bindings = static_cast<Binding*>(AllocateFromAllocator(sizeof(Binding) * uint64_t{count}, area, {16, 0}));
    if (bindings == nullptr) return false;
    // The allocation is raw memory; this gives each binding its zero defaults, which records that
    // are too short keep.
    for (uint32_t i = 0; i < count; ++i) ::new (&bindings[i]) Binding();

    // The motions the motion data lacks, each once (at most 255, so every index fits a byte).
    const uint16_t motionCount = MotionDataCount();
    const gmdCShareObjAnimeList* motions = animation->GetAnimeList(0);
    // Collected on the stack first, so that the kept array can be allocated at its exact size.
    uint32_t missing[255];
    uint32_t missingCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ParamValue& value = values->m_pRecords[i].m_value;
        // The motion is value 1, so a record needs at least two values to name one.
        if (value.m_count < 2) continue;
        const uint32_t motion = static_cast<uint32_t>(value.GetInt64(1));
        if (MenuSimpleAnimeMotionPosition(motions, motion, motionCount) < motionCount) continue;
        bool known = false;
        for (uint32_t k = 0; k < missingCount && !known; ++k) known = missing[k] == motion;
        if (!known && missingCount < 255) missing[missingCount++] = motion;
    }
    uint32_t* extra = nullptr;
    if (missingCount != 0) {
        extra = static_cast<uint32_t*>(AllocateFromAllocator(sizeof(uint32_t) * missingCount, area, {16, 0}));
        if (extra == nullptr) {
            // The members are not set yet, so FreeBindings could not return this array.
            FreeToAllocator(bindings, area);
            return false;
        }
        for (uint32_t k = 0; k < missingCount; ++k) extra[k] = missing[k];
    }
    // The members must be set before the next loop: FindMotionIndex reads the extra names, and
    // CountTracks reads the bindings.
    m_arrayArea = area;
    m_pBindings = bindings;
    m_bindingCount = count;
    m_pExtraMotions = extra;
    m_extraCount = static_cast<uint8_t>(missingCount);

    for (uint32_t i = 0; i < count; ++i) {
        const PropertyValueRecord& record = values->m_pRecords[i];
        const ParamValue& value = record.m_value;
        if (value.m_count < 4) continue;  // too short: the binding stays zero
        Binding& b = bindings[i];
        b.animeHash = static_cast<uint32_t>(value.GetInt64(3));
        // The target is the record's own name, not one of its values.
        b.targetHash = record.m_nameHash;
        FindSetIndex(static_cast<uint32_t>(value.GetInt64(0)), &b.setIndex);
        FindMotionIndex(static_cast<uint32_t>(value.GetInt64(1)), &b.motionIndex);
        b.trackIndex = FindTrack(static_cast<uint32_t>(value.GetInt64(2)));
        // The fifth value is optional; the count is tested before it is read, and a missing one
        // means false.
        b.standalone = value.m_count > 4 && value.GetInt64(4) != 0;
    }
    // Must follow the loop above, since it looks up the hashes just stored.
    const uint32_t slots = CountTracks();
    if (slots != 0) simple->AllocSlots(area, slots);
    // Set even when no slot was needed, so a table without usable animations is not read again
    // every frame.
    m_setupDone = 1;
    return true;
}

// Only asks and starts nothing. Bindings that are not standalone are passed over, though
// OnMotionStart plays them too.
bool CMenuSimpleAnimation::HasBinding(uint32_t playHandle, uint32_t trackName) {
    gmdCAnimation* animation = Animation();
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(playHandle) : nullptr;
    if (entry == nullptr) return false;
    const uint8_t track = FindTrack(trackName);
    for (uint32_t i = 0; i < m_bindingCount; ++i) {
        const Binding& b = m_pBindings[i];
        // The binding's motionIndex is compared with the entry's m_track, while its trackIndex is
        // compared with the track name passed in.
        if (b.standalone && b.trackIndex == track && b.motionIndex == entry->m_track && b.setIndex == entry->m_motionSet)
            return true;
    }
    return false;
}

bool CMenuSimpleAnimation::OnMotionStart(uint32_t playHandle, uint32_t trackName) {
    gmdCAnimation* animation = Animation();
    CSimpleAnimation* simple = Simple();
    gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    PLAY_MANAGE_INFO* entry = player != nullptr && simple != nullptr ? player->GetEntry(playHandle) : nullptr;
    if (entry == nullptr) return false;
    // Zero means "use the name the entry already has". The name is then stored in the entry, so a
    // later call with zero gets the same track.
    if (trackName == 0) trackName = entry->m_motionHash;
    entry->m_motionHash = trackName;
    const uint8_t track = FindTrack(trackName);
    for (uint32_t i = 0; i < m_bindingCount; ++i) {
        const Binding& b = m_pBindings[i];
        // Bindings left at zero would otherwise match set 0, motion 0, track 0; the hash test
        // keeps them out.
        if (b.animeHash == 0 || b.trackIndex != track || b.motionIndex != entry->m_track ||
            b.setIndex != entry->m_motionSet)
            continue;
        simple->Play(GetResource(b.animeHash), b.animeHash, b.targetHash, playHandle);
    }
    // Runs once after the loop, so all animations started on this entry are applied within this
    // call. True is returned even if no binding matched.
    simple->RefreshSlots(playHandle);
    return true;
}

// Calling it again returns the component made before, so an object does not collect several.
CSimpleAnimation* AddSimpleAnimation(CObject* object) {
    if (object == nullptr) return nullptr;
    constexpr uint32_t kClass = "CSimpleAnimation"_h;
    if (CObjectLink* existing = object->FindProperty(kClass)) return static_cast<CSimpleAnimation*>(existing);
    CProperty* made = CreateRegisteredObject(object, object->GetMemHandle(), kClass);
    // The registry may answer with null or with the shared null link; callers see null for both.
    return made != nullptr && made != GetNullLink() ? static_cast<CSimpleAnimation*>(made) : nullptr;
}

}  // namespace varo
