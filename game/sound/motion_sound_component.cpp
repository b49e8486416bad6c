// The motion sound component's layout, its sound set and bank reference (see
// motion_sound_component.h).
#include "game/sound/motion_sound_component.h"

#include <cstring>
#include <initializer_list>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/sound/sound_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_manager.h"
#include "game/sound/motion_sound_set.h"

namespace vesk {
using varo::operator""_h;

// The static inside the function is built on the first call, so one type object serves every
// component and its address stays the same.
varo::CComponentType* CMotionSoundComponent::StaticComponentType() {
    static varo::CComponentType s_type("CMotionSoundComponent", varo::kPhase02);
    return &s_type;
}

CMotionSoundComponent::CMotionSoundComponent() {
    m_receivesMessages = 1;  // the model's motion events come through the object's messages
    for (SOUND_SLOT& slot : m_slots) slot = SOUND_SLOT{};
}

// The motion entries go first, found through the saved key and head rather than the object. The
// sound set is only pointed at, so it is forgotten and not freed; the base class's own detach runs
// last.
void CMotionSoundComponent::Detach() {
    // The slots forget their sounds, which end by their timers.
    RemoveOwnMotions();
    // Only the flag bit of the cache word survives. The rest is zeroed, so a later bone lookup
    // does not start from what was cached for this object.
    for (SOUND_SLOT& slot : m_slots) slot = SOUND_SLOT{0, 0, 0, 0, 0, slot.nodeCache & varo::MatrixCacheWord::kFlag};
    ReleaseSoundBanks();
    m_pSoundSet = nullptr;
    TAddPropertyCreator::Detach();
}

// Id 0 marks an empty slot, so it must be refused first; otherwise any free slot would count as a
// held bank.
bool CMotionSoundComponent::HoldsSoundBank(uint32_t id) const {
    if (id == 0) return false;
    for (uint32_t held : m_bankIds)
        if (held == id) return true;
    return false;
}

// The component holds at most one reference per id: a bank it already holds succeeds without a
// second load. That test comes before the path test, so a held id succeeds even with a null path.
// The id doubles as the bank's alias, which lets ReleaseSoundBank unload it without the path.
bool CMotionSoundComponent::AddSoundBank(const char* path, uint32_t id) {
    if (HoldsSoundBank(id)) return true;
    if (path == nullptr || id == 0) return false;
    for (uint32_t& slot : m_bankIds) {
        if (slot != 0) continue;
        CGameSoundManager* sound = GetGameSoundManager();
        // The slot is written only after the load succeeds, so a release never gives back a
        // reference that was not taken.
        if (sound == nullptr || !sound->LoadSoundBank(path, id)) return false;
        slot = id;
        return true;
    }
    return false;  // every slot is used: nothing is loaded
}

// Asks only about the banks this component holds; without a started manager the answer is false.
bool CMotionSoundComponent::IsSoundBankLoading() const {
    const CGameSoundManager* sound = GetGameSoundManager();
    if (sound == nullptr) return false;
    for (const uint32_t id : m_bankIds)
        if (id != 0 && sound->IsSoundBankLoading(id)) return true;
    return false;
}

void CMotionSoundComponent::ReleaseSoundBank(uint32_t id) {
    if (id == 0) return;
    for (uint32_t& slot : m_bankIds) {
        if (slot != id) continue;
        // Not forced, so a bank with other users stays loaded. The slot is cleared even when the
        // manager has already stopped.
        if (CGameSoundManager* sound = GetGameSoundManager()) sound->UnloadSoundBank(id, false);
        slot = 0;
        return;
    }
}

void CMotionSoundComponent::ReleaseSoundBanks() {
    // The id is copied on each turn because ReleaseSoundBank zeroes the slot being visited; empty
    // slots pass 0 and return at once.
    for (uint32_t id : m_bankIds) ReleaseSoundBank(id);
    m_setBankId = 0;
}

// The old set's bank is released before the new one is asked for, which frees its slot when all
// are used. The set is kept by pointer, so it must outlive the binding. A null set simply unbinds
// and succeeds.
bool CMotionSoundComponent::BindSoundSet(const MotionSoundModel* set, const char* bankPath) {
    ReleaseSoundBank(m_setBankId);
    m_setBankId = 0;
    m_pSoundSet = set;
    if (set == nullptr) return true;
    const uint32_t id = bankPath != nullptr && bankPath[0] != '\0' ? varo::CalcNameHash(bankPath) : 0;
    // A null or empty path gives id 0 and fails here. The set stays bound after a failure, but
    // m_setBankId remains 0, so the next bind has no bank to release for it.
    if (!AddSoundBank(bankPath, id)) return false;
    m_setBankId = id;
    return true;
}

namespace motion_sound_detail {
constexpr uint32_t kMotionSoundGroup = 4;
constexpr float kStartStopTime = 0.04f;  // a fresh sound lives this long unless renewed
// Must be longer than the time between two updates, or a looping sound would be cut between
// renewals. At 30 updates a second one step is about 0.033 s, so 0.06 covers one step with some
// room; at 60 it covers three.
constexpr float kRenewStopTime = 0.06f;
constexpr float kDisableFade = 0.3f;

// The message argument is an array of pointers to values. A missing array, index or pointer gives
// the fallback. The copy reads sizeof(T) bytes, so T must match the type the sender points at.
template <class T>
T ArgumentAt(void* argument, int32_t count, int32_t index, T fallback) {
    if (argument == nullptr || index >= count) return fallback;
    void* value = static_cast<void**>(argument)[index];
    if (value == nullptr) return fallback;
    T out{};
    std::memcpy(&out, value, sizeof out);
    return out;
}

// The bone's place as a sound point (direction zero); false without a matrix.
bool BonePoint(varo::CObject* owner, CMotionSoundComponent::SOUND_SLOT& slot, varo::SOUND_POINT* point) {
    if (owner == nullptr) return false;
    uint32_t cell = slot.nodeCache;
    const varo::TMatrix34* matrix = owner->GetNodeWorldMatrix(&cell, slot.nodeNameCrc);
    // The lookup works on a copy of the cache word. Its result is merged back with the slot's own
    // flag bit, so the lookup cannot change that bit. The merge comes before the null test, so the
    // cache is updated even when no matrix was found.
    slot.nodeCache = (cell & ~varo::MatrixCacheWord::kFlag) | (slot.nodeCache & varo::MatrixCacheWord::kFlag);
    if (matrix == nullptr) return false;
    *point = varo::SOUND_POINT{};
    // The fourth column of the 3x4 matrix is its translation, here the bone's world position.
    point->position = varo::TVector4(matrix->m[0][3], matrix->m[1][3], matrix->m[2][3], 0.0f);
    return true;
}

uint32_t OwnerKey(const varo::CObject* owner) {
    return owner != nullptr ? owner->GetSearchHandle() : 0;
}
}  // namespace motion_sound_detail

bool CMotionSoundComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    using namespace motion_sound_detail;
    if (hash == "gmdCObjectOnMotion"_h) {
        // A message with too few arguments is still reported as handled, but records and plays
        // nothing.
        if (count < 4) return true;
        const uint32_t motion = ArgumentAt<uint32_t>(argument, count, 0, 0);
        // Read as 16 unsigned bits and then made signed, so 0xFFFF becomes layer -1.
        const int16_t layer = static_cast<int16_t>(ArgumentAt<uint16_t>(argument, count, 1, 0));
        const float start = ArgumentAt<float>(argument, count, 2, 0.0f);
        const uint8_t guard = ArgumentAt<uint8_t>(argument, count, 3, 0);
        // The two selectors count only as a pair: with five arguments both stay 0, which matches
        // entries whose selectors are 0.
        const int32_t a = count >= 6 ? ArgumentAt<int32_t>(argument, count, 4, 0) : 0;
        const int32_t b = count >= 6 ? ArgumentAt<int32_t>(argument, count, 5, 0) : 0;
        // Recorded before playing, and even when no sound set is bound, because UpdatePhase02
        // drops a motion-bound sound whose motion is on no layer.
        RecordLayerMotion(layer, motion);
        PlayMotionSounds(motion, start, guard != 0, a, b);
        return true;
    }
    if (hash == "gmdCObjectExitMotion"_h) {
        const int16_t layer = static_cast<int16_t>(ArgumentAt<uint16_t>(argument, count, 0, 0));
        VisitOwnMotions([layer](CMostionSoundManager::MOT_INFO& entry) {
            // The entry stays in the list with hash 0, so the layer's next motion reuses it and
            // the run does not grow with each motion. The visitor returns false so that the walk
            // covers the whole run.
            if (entry.layer == layer) entry.motionHash = 0;
            return false;
        });
    }
    return false;
}

// Walks the component's run of equal keys from its saved head and stops when the visitor returns
// true. The next node is looked up after the visit, so a visitor may change an entry's layer or
// hash but must not remove the entry or change its key.
template <class Visit>
bool CMotionSoundComponent::VisitOwnMotions(Visit&& visit) const {
    CMostionSoundManager::MotionList& list = GetMotionSoundManager().GetList();
    varo::ListNode* node = m_motionListCount != 0 ? list.GetNodeAt(m_motionListHead) : nullptr;
    for (uint16_t i = 0; i < m_motionListCount && list.IsUsedNode(node); ++i) {
        // The list may have been emptied under the component (teardown): a run that no longer
        // carries the component's key ends there.
        CMostionSoundManager::MOT_INFO* entry = list.GetElement(node);
        if (entry->modelHandle != m_motionListOwner) break;
        if (visit(*entry)) return true;
        node = list.FindNextSameKey(node);
    }
    return false;
}

void CMotionSoundComponent::RecordLayerMotion(int16_t layer, uint32_t motionHash) {
    const bool found = VisitOwnMotions([&](CMostionSoundManager::MOT_INFO& entry) {
        if (entry.layer != layer) return false;
        entry.motionHash = motionHash;
        return true;
    });
    if (found) return;
    CMostionSoundManager::MotionList& list = GetMotionSoundManager().GetList();
    const varo::ListNode* head = m_motionListCount != 0 ? list.GetNodeAt(m_motionListHead) : nullptr;
    if (!list.IsUsedNode(head) || list.GetElement(head)->modelHandle != m_motionListOwner) {
        // A first entry: the run's key is the model's handle. A model outside the search list
        // has none, so it takes a key of its own that no handle uses (top bit set).
        static uint32_t s_motionListSerial = 0;
        const uint32_t handle = motion_sound_detail::OwnerKey(GetObject());
        m_motionListOwner = handle != 0 ? handle : 0x80000000u | (++s_motionListSerial & 0x7FFFFFFFu);
        // Resetting the count makes the insert below store its node as the new head. An old count
        // left from an emptied list would keep the head on a slot that is no longer this run's.
        m_motionListCount = 0;
    }
    varo::ListNode* node = list.CopyInsert(CMostionSoundManager::MOT_INFO{m_motionListOwner, layer, motionHash});
    // When the insert fails the layer goes unrecorded, so sounds bound to this motion are dropped
    // at the next update unless another layer carries the same motion.
    if (node == nullptr) return;
    // Equal keys stay in insertion order, so the first entry stays the head of the run.
    if (m_motionListCount++ == 0) m_motionListHead = list.GetSlot(node);
}

void CMotionSoundComponent::RemoveOwnMotions() {
    CMostionSoundManager::MotionList& list = GetMotionSoundManager().GetList();
    varo::ListNode* node = m_motionListCount != 0 ? list.GetNodeAt(m_motionListHead) : nullptr;
    for (uint16_t i = 0; i < m_motionListCount && list.IsUsedNode(node); ++i) {
        if (list.GetElement(node)->modelHandle != m_motionListOwner) break;
        // The successor is taken before the removal, since the removed node can no longer lead to
        // it.
        varo::ListNode* next = list.FindNextSameKey(node);
        list.Remove(node);
        node = next;
    }
    m_motionListHead = kNoListKey;
    m_motionListCount = 0;
}

// Gives 0 both for a layer never recorded and for one whose motion has exited.
uint32_t CMotionSoundComponent::GetLayerMotion(int16_t layer) const {
    uint32_t motion = 0;
    VisitOwnMotions([&](const CMostionSoundManager::MOT_INFO& entry) {
        if (entry.layer != layer) return false;
        motion = entry.motionHash;
        return true;
    });
    return motion;
}

bool CMotionSoundComponent::IsMotionCurrent(uint32_t motionHash) const {
    // Hash 0 is refused because exited layers keep entries with that value. Any layer with the
    // motion is enough, so a sound survives while one of several layers still plays it.
    return motionHash != 0 && VisitOwnMotions([motionHash](const CMostionSoundManager::MOT_INFO& entry) {
               return entry.motionHash == motionHash;
           });
}

// All three values must match, and the first match in the set's order wins.
const MotionSoundMotion* CMotionSoundComponent::FindMotionSoundEntry(uint32_t motionHash, int32_t selectorA,
                                                                     int32_t selectorB) const {
    if (m_pSoundSet == nullptr || m_pSoundSet->firstMotion == nullptr) return nullptr;
    for (int32_t i = 0; i < m_pSoundSet->motionCount; ++i) {
        const MotionSoundMotion& entry = m_pSoundSet->firstMotion[i];
        if (static_cast<uint32_t>(entry.value1) == motionHash && entry.value2 == selectorA && entry.value3 == selectorB)
            return &entry;
    }
    return nullptr;
}

void CMotionSoundComponent::PlayMotionSounds(uint32_t motionHash, float startTime, bool guard, int32_t selectorA,
                                             int32_t selectorB) {
    using namespace motion_sound_detail;
    varo::CObject* owner = GetObject();
    if (m_pSoundSet == nullptr || !GetEnable() || owner == nullptr || !owner->IsActiveInHierarchy()) return;
    const MotionSoundMotion* entry = FindMotionSoundEntry(motionHash, selectorA, selectorB);
    if (entry == nullptr || entry->firstSound == nullptr) return;
    const CGameSoundManager* game = GetGameSoundManager();
    for (int32_t s = 0; s < entry->soundCount; ++s) {
        const MotionSoundEntry& cue = entry->firstSound[s];
        SOUND_SLOT* chosen = nullptr;
        bool playing = false;
        // The loop runs over every slot because the duplicate test needs them all; the slot chosen
        // is therefore the last free one. With none free the cue is skipped and no running sound
        // is replaced.
        for (SOUND_SLOT& slot : m_slots) {
            if (slot.playHandle == 0) {
                chosen = &slot;
            } else if (guard && cue.flag != 0 && slot.motionKey == motionHash &&
                       slot.cueId == static_cast<uint32_t>(cue.value1)) {
                playing = true;
            }
        }
        if (playing || chosen == nullptr) continue;
        chosen->cueId = static_cast<uint32_t>(cue.value1);
        chosen->motionKey = motionHash;
        // The bone name must be in the slot before BonePoint, which reads it from there.
        chosen->nodeNameCrc = static_cast<uint32_t>(cue.value2);
        chosen->boundToMotion = cue.flag;
        varo::SOUND_POINT point;
        if (!BonePoint(owner, *chosen, &point)) {
            // A cue whose bone has no matrix does not play, and its slot stays free for the next
            // cue.
            chosen->playHandle = 0;
            continue;
        }
        GAME_SOUND_PARAM params;
        params.group = kMotionSoundGroup;
        params.volume = game != nullptr && game->IsSoundFocusActive() && game->GetSoundFocusObject() != OwnerKey(owner)
                            ? game->GetSoundFocusVolume()
                            : 1.0f;
        params.stopTime = kStartStopTime;
        params.timedStop = 1;
        params.points = &point;
        params.pointCount = 1;
        params.startTime = startTime;
        // The handle goes straight into the slot. When nothing plays it is 0, which leaves the
        // slot free again.
        PlayGameSoundCue(GetGameSoundManager(), &chosen->playHandle, chosen->cueId, &params);
    }
}

void CMotionSoundComponent::UpdatePhase02() {
    using namespace motion_sound_detail;
    varo::CObject* owner = GetObject();
    // Leaving here also skips the timer renewal, so the sounds of an inactive object run out by
    // themselves.
    if (owner == nullptr || !owner->IsActiveInHierarchy()) return;
    const CGameSoundManager* game = GetGameSoundManager();
    const bool focus = game != nullptr && game->IsSoundFocusActive();
    bool focusChanged = false;
    // The focus object itself never enters the focused state, so its sounds keep their volume.
    // Once the focus ends, every component still in that state leaves it.
    if ((focus ? 1 : 0) != m_focusState && (!focus || game->GetSoundFocusObject() != OwnerKey(owner))) {
        m_focusState = focus ? 1 : 0;
        focusChanged = true;
    }
    for (SOUND_SLOT& slot : m_slots) {
        if (slot.playHandle == 0) continue;
        const bool stale = GetGameSoundCue(slot.playHandle) == 0;
        if (stale || (slot.boundToMotion != 0 && !IsMotionCurrent(slot.motionKey))) {
            // The sound is not stopped, only forgotten: without further renewal its timer ends it
            // after at most 0.06 s more of playing.
            slot = SOUND_SLOT{0, 0, 0, 0, 0, slot.nodeCache & varo::MatrixCacheWord::kFlag};
            continue;
        }
        // A focus volume of 0 is passed over because leaving the focus divides by it.
        if (focusChanged && game != nullptr && game->GetSoundFocusVolume() > 0.0f) {
            const float volume = GetGameSoundVolume(slot.playHandle);
            SetGameSoundVolume(slot.playHandle,
                               m_focusState ? volume * game->GetSoundFocusVolume() : volume / game->GetSoundFocusVolume(),
                               0.0f);
        }
        varo::SOUND_POINT point;
        // Without a matrix the sound keeps its last position, and its timer is still renewed
        // below.
        if (BonePoint(owner, slot, &point)) SetGameSoundPoint(slot.playHandle, point);
        SetGameSoundStopTimer(slot.playHandle, kRenewStopTime);
    }
}

void CMotionSoundComponent::OnEnableChanged(bool active) {
    if (active) {
        ResumeSounds();
    } else if (m_fadeOnDisable != 0) {
        // The slots keep their handles during the fade; a later update frees each slot once its
        // handle no longer gives a cue.
        StopOwnedSounds(this, motion_sound_detail::kDisableFade);
    } else {
        PauseSounds();
    }
    // The fade request serves one change only and is cleared on enabling too, so the next disable
    // pauses unless it is set again.
    m_fadeOnDisable = 0;
}

bool CMotionSoundComponent::IsMotionSoundPlaying(uint32_t cueId) const {
    for (const SOUND_SLOT& slot : m_slots)
        if (slot.playHandle != 0 && slot.cueId == cueId && varo::GetSoundManager().IsPlaying(slot.playHandle))
            return true;
    return false;
}

void CMotionSoundComponent::PauseSounds() {
    for (const SOUND_SLOT& slot : m_slots)
        if (slot.playHandle != 0) varo::GetSoundManager().Pause(slot.playHandle);
}

void CMotionSoundComponent::ResumeSounds() {
    for (const SOUND_SLOT& slot : m_slots)
        if (slot.playHandle != 0) varo::GetSoundManager().Resume(slot.playHandle);
}

void StopOwnedSounds(CMotionSoundComponent* component, float fadeTime) {
    if (component == nullptr) return;
    for (uint32_t i = 0; i < CMotionSoundComponent::kSlotCount; ++i)
        if (component->GetSlot(i).playHandle != 0)
            varo::GetSoundManager().Stop(component->GetSlot(i).playHandle, varo::SOUND_STOP_PARAM{fadeTime, 0});
}

CMotionSoundComponent* FindMotionSoundComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // Null when the object has no such property, and also when the property found under that name
    // is of another class.
    return dynamic_cast<CMotionSoundComponent*>(object->FindProperty("CMotionSoundComponent"_h, false));
}

CMotionSoundComponent* FindOrAddMotionSoundComponent(varo::CObject* object, uint8_t areaId) {
    if (object == nullptr) return nullptr;
    // Looking first makes repeated calls return the same component; areaId matters only when one
    // is created. The result can still be null if the creation fails.
    if (CMotionSoundComponent* found = FindMotionSoundComponent(object)) return found;
    return dynamic_cast<CMotionSoundComponent*>(varo::CreateRegisteredObject(object, areaId, "CMotionSoundComponent"_h));
}

void MuteMotionSounds(varo::CObject* object) {
    if (object == nullptr) return;
    if (CMotionSoundComponent* own = FindMotionSoundComponent(object)) own->SetMute(true);
    // Only direct children are reached; deeper descendants keep their sounds.
    for (varo::CObject* child = object->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (CMotionSoundComponent* sounds = FindMotionSoundComponent(child)) sounds->SetMute(true);
    }
}

bool CompleteMotionSoundComponentClass() {
    // The hash must be that of the name used by the find and create calls above, which look the
    // class up by it.
    return varo::CompleteAndBindClass<CMotionSoundComponent>("CMotionSoundComponent"_h);
}

namespace motion_sound_component_detail {
void CompleteAtStartup() {
    CompleteMotionSoundComponentClass();
}
// Registers the class through the start-up records, so that FindOrAddMotionSoundComponent can
// create it by name hash later.
VARO_STARTUP_RECORD(kMotionSoundComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace motion_sound_component_detail

}  // namespace vesk
