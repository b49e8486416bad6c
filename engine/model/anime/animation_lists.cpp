// The animation component's six list slots: the shared lists they refer to, the registration of
// the parts of the component's own animation files by asset tag, and the loading steps the
// is-ready poll runs until every list has bound its resources to the model.
#include "engine/file/res_pack.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_targets.h"
#include "engine/model/asset_header.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace animation_lists_detail {

// The slot a part of an own animation file goes to by its tag; 6 for "Q7RA", 7 for anything else.
uint32_t SlotOfTag(uint32_t tag) {
    // Results 0 to 3 are the kind lists. 6 is not a list slot: callers must handle it apart, and
    // must not use 6 or 7 as an index into m_listHandle.
    switch (tag) {
        case kTagQ7MT: return 0;
        case kTagQ7MA: return 1;
        case kTagQ7TP: return 2;
        case kTagQ7VS: return 3;
        case CResMotEvent::kTagWord: return gmdCAnimation::kEventSlot;
        case kTagQ7RA: return 6;
        default: return 7;
    }
}

// The parts of an own-list resource (a pack), or none.
CResBase** PartsOf(CResBase* resource, uint32_t* count) {
    *count = 0;
    auto* pack = dynamic_cast<CResPack*>(resource);
    // The count is already 0 here, so callers can loop over the null result without a check of
    // their own.
    if (pack == nullptr || !pack->IsLoaded() || pack->GetEntryPointers() == nullptr) return nullptr;
    *count = pack->GetEntryCount();
    return pack->GetEntryPointers();
}

}  // namespace animation_lists_detail

using namespace animation_lists_detail;

uint32_t gmdCAnimation::GetModelKey() {
    // The first nonzero key is kept for good, so a model that gains a skeleton later does not
    // change it. A result of 0 is not kept in effect and the next call tries again.
    if (m_modelKey != 0) return m_modelKey;
    gmdCObjModel* model = Model();
    if (model != nullptr && model->GetSkeleton() != nullptr) {
        // The skeleton's name is preferred, so components whose models use the same skeleton
        // arrive at the same key.
        m_modelKey = model->GetSkeleton()->GetNameHash();
    } else if (model != nullptr && model->GetObjectResource() != nullptr) {
        m_modelKey = model->GetObjectResource()->GetNameHash();
    } else if (GetObject() != nullptr) {
        m_modelKey = GetObject()->GetNameCrc().value;
    }
    return m_modelKey;
}

gmdCShareObjAnimeList* gmdCAnimation::GetAnimeList(uint32_t slot) const {
    if (slot >= kSlotCount || m_listHandle[slot] == 0) return nullptr;
    gmdCShareObjAnimeList* list = GetShareObjAnimeListManager().Get(m_listHandle[slot]);
    // A list that is held but not loaded reads as absent, so callers need only the one null check.
    return list != nullptr && list->IsLoaded() ? list : nullptr;
}

void gmdCAnimation::GetKindLists(gmdCShareObjAnimeList* out[4]) const {
    for (uint32_t k = 0; k < 4; ++k) out[k] = GetAnimeList(k);
}

uint32_t gmdCAnimation::FindTrackMotion(uint32_t* outHandle, uint32_t slot, const uint32_t& motionHash) const {
    const gmdCShareObjAnimeList* list = GetAnimeList(slot);
    const uint32_t handle = list != nullptr ? list->FindMotion(motionHash, 0) : 0;
    if (outHandle != nullptr) *outHandle = handle;
    return handle;
}

uint32_t gmdCAnimation::AcquireAnimeList(uint32_t slot, uint8_t meshSlot) {
    if (slot >= kSlotCount) return 0;
    // A slot keeps the list it first acquired. On later calls meshSlot has no effect, even when it
    // names another mesh.
    if (m_listHandle[slot] != 0) return m_listHandle[slot];
    gmdCShareObjAnimeListManager& manager = GetShareObjAnimeListManager();
    if (!manager.IsCreated() || GetObject() == nullptr) return 0;
    uint32_t key = slot == kOwnSlot ? GetObject()->GetNameCrc().value : GetModelKey();
    // Lists 1 and 2 are keyed by the mesh of the given part when there is one; otherwise the model
    // key stands.
    if (slot == 1 || slot == 2) {
        gmdCObjModel* model = Model();
        MESH_PART_INFO* part = model != nullptr && meshSlot < model->GetSlotCount() ? model->GetPart(meshSlot) : nullptr;
        if (part != nullptr && part->m_pMesh != nullptr) key = part->m_pMesh->GetNameHash();
    }
    // The component's own memory handle goes first, and the owner's is used when it is 0.
    const uint8_t area = GetMemHandle() != 0 ? GetMemHandle() : GetObject()->GetMemHandle();
    const uint32_t handle = manager.Acquire(key, static_cast<uint16_t>(slot), GetAllocator(area & kAreaIdMask));
    if (handle == 0) return 0;
    m_listHandle[slot] = handle;
    // The event slot is left out because AddMotionEventResource sets its bit itself, after the
    // resource has been added.
    if (slot != kEventSlot) m_pendingSlots |= static_cast<uint8_t>(1u << slot);
    if (slot == 0) {
        gmdCShareObjAnimeList* list = manager.Get(handle);
        // The level is only ever raised here, as the list is shared and another component may
        // already have asked for more.
        if (list != nullptr && m_kindZeroLevel > list->m_mapLevel) list->m_mapLevel = m_kindZeroLevel;
    }
    return handle;
}

bool gmdCAnimation::RegisterAnimeResource(uint32_t slot, CResBase* part, uint8_t meshSlot, const uint32_t& nameHash) {
    if (slot >= 4 || part == nullptr) return false;
    gmdCShareObjAnimeList* list = GetShareObjAnimeListManager().Get(AcquireAnimeList(slot, meshSlot));
    if (list == nullptr || !list->IsLoaded()) return false;
    // A part that is still loading is accepted and bound later by IsReady. One that is neither
    // loaded nor loading is refused.
    if (!part->IsLoaded() && !part->IsLoadPending()) return false;
    auto* anime = dynamic_cast<CResAnime*>(part);
    gmdCShareObjAnimeList::RES_DATA* element = nullptr;
    // A part that is not a CResAnime counts as not added, which leaves the pending bits alone.
    const int added = anime != nullptr ? list->AddAnime(anime, meshSlot, nameHash, &element) : 0;
    if (added == 0) return false;
    // Only result 1 with a loaded part binds at once. Any other nonzero result waits for the
    // pending bit set below, which makes IsReady go over the list.
    if (added == 1 && anime->IsLoaded()) {
        if (gmdCObjModel* model = Model()) BindPendingListEntries(*model, list);
    }
    SetEnableBuildStep(true);
    m_pendingSlots |= static_cast<uint8_t>(1u << slot);
    return true;
}

// Only the file itself is listed here. Its parts reach the other lists when IsReady runs
// RegisterPendingResources.
bool gmdCAnimation::AddAnimationResource(CResBase* resource, const uint32_t& nameHash) {
    const uint32_t handle = AcquireAnimeList(kOwnSlot, 0);
    if (handle == 0 || GetShareObjAnimeListManager().AddResource(handle, resource, nameHash) == 0) return false;
    m_pendingSlots |= static_cast<uint8_t>(1u << kOwnSlot);
    SetEnableBuildStep(true);
    return true;
}

void gmdCAnimation::RemoveAnimationResource(uint32_t slot, const uint32_t& nameHash) {
    gmdCShareObjAnimeList* list = GetAnimeList(slot);
    if (list == nullptr) return;
    if (slot == kOwnSlot) {
        gmdCShareObjAnimeList::RES_DATA* entry = list->FindElement(nameHash);
        // With fewer than two references this removal is taken as the last, so the parts are
        // withdrawn too. That must come before Remove, because the parts are reached through this
        // entry.
        if (entry != nullptr && entry->m_refCount < 2) UnregisterListResources(entry);
    }
    GetShareObjAnimeListManager().Remove(m_listHandle[slot], nameHash);
}

void gmdCAnimation::UnregisterListResources(void* ownListEntry) {
    auto* entry = static_cast<gmdCShareObjAnimeList::RES_DATA*>(ownListEntry);
    // An entry that is not ready has not had its parts registered, so there is nothing to undo.
    if (entry == nullptr || entry->m_ready == 0) return;
    CResBase* resource = entry->GetResource();
    if (resource == nullptr || !resource->IsLoaded() || resource->IsLoadPending()) return;
    uint32_t count = 0;
    CResBase** parts = PartsOf(resource, &count);
    for (uint32_t i = 0; i < count; ++i) {
        if (parts[i] == nullptr) continue;
        const uint32_t slot = SlotOfTag(parts[i]->GetHeaderWord());
        if (slot < kSlotCount) {
            // By the key it was registered under: the file's name for motions, the part's own
            // name for motion events.
            const uint32_t key = slot == kEventSlot ? parts[i]->GetNameHash() : resource->GetNameHash();
            if (m_listHandle[slot] != 0) GetShareObjAnimeListManager().Remove(m_listHandle[slot], key);
        } else if (slot == 6 && m_refBind.IsBoundTo(parts[i])) {
            // The binding is released only if it was made to this very part; one made from another
            // file stays.
            ReleaseReferenceBinding();
        }
    }
}

void gmdCAnimation::RegisterPendingResources() {
    gmdCShareObjAnimeList* own = GetAnimeList(kOwnSlot);
    if (own == nullptr) return;
    uint16_t node = own->m_head;
    for (uint16_t i = 0; i < own->m_elementCount && node != gmdCShareObjAnimeList::kNone;
         ++i, node = own->GetNextNode(node)) {
        gmdCShareObjAnimeList::RES_DATA* entry = own->GetElementAtNode(node);
        if (entry == nullptr || entry->m_ready != 0) continue;
        CResBase* resource = entry->GetResource();
        // A file still loading keeps its entry unready, so a later poll picks it up again.
        if (resource == nullptr || resource->IsLoadPending()) continue;
        uint32_t count = 0;
        CResBase** parts = resource->IsLoaded() ? PartsOf(resource, &count) : nullptr;
        // Animation parts are all registered under the file's name rather than their own.
        // UnregisterListResources uses the same name to find them again.
        const uint32_t name = resource->GetNameHash();
        for (uint32_t p = 0; p < count; ++p) {
            CResBase* part = parts[p];
            if (part == nullptr) continue;
            switch (SlotOfTag(part->GetHeaderWord())) {
                case 0: RegisterAnimeResource(0, part, 0, name); break;
                case 1: RegisterAnimeResource(1, part, entry->m_slot, name); break;
                case 2: RegisterAnimeResource(2, part, entry->m_slot, name); break;
                case 3: RegisterAnimeResource(3, part, 0, name); break;
                case 5: AddMotionEventResource(part); break;
                case 6:
                    // A reference part is only noted here. IsReady binds it once no list has
                    // anything pending.
                    if (part->IsLoaded()) m_refPending = 1;
                    break;
                default: break;
            }
        }
        // Processed (also a resource that failed: it has nothing to register).
        own->SetReady(entry);
    }
    // While reference parts wait, the own slot's bit is left as it is; BindReferenceAnimes updates
    // it afterwards.
    if (m_refPending == 0) {
        m_pendingSlots = static_cast<uint8_t>((m_pendingSlots & ~(1u << kOwnSlot)) |
                                              (own->m_pendingCount != 0 ? 1u << kOwnSlot : 0u));
    }
}

void gmdCAnimation::BindReferenceAnimes() {
    gmdCShareObjAnimeList* own = GetAnimeList(kOwnSlot);
    if (own == nullptr) return;
    // Goes over ready entries as well, since RegisterPendingResources has already marked the files
    // that hold the reference parts.
    for (uint16_t n = own->m_head; n != gmdCShareObjAnimeList::kNone; n = own->GetNextNode(n)) {
        gmdCShareObjAnimeList::RES_DATA* entry = own->GetElementAtNode(n);
        CResBase* resource = entry != nullptr ? entry->GetResource() : nullptr;
        if (resource == nullptr || !resource->IsLoaded()) continue;
        uint32_t count = 0;
        CResBase** parts = PartsOf(resource, &count);
        for (uint32_t p = 0; p < count; ++p) {
            if (parts[p] != nullptr && parts[p]->GetHeaderWord() == kTagQ7RA) BindReferenceAnime(parts[p]);
        }
        own->SetReady(entry);
    }
    m_pendingSlots = static_cast<uint8_t>((m_pendingSlots & ~(1u << kOwnSlot)) |
                                          (own->m_pendingCount != 0 ? 1u << kOwnSlot : 0u));
}

bool gmdCAnimation::IsReady() {
    gmdCObjModel* model = Model();
    // Without a model that has bones no step runs, and only the loading state is reported.
    if (model != nullptr && model->GetBoneCount() != 0) {
        gmdCObjPlayAnime* player = GetPlayer();
        // 2. The own files: their parts go to the kind lists once they have loaded.
        gmdCShareObjAnimeList* own = GetAnimeList(kOwnSlot);
        if (own != nullptr && ((m_pendingSlots & (1u << kOwnSlot)) != 0 || own->m_pendingCount != 0)) {
            // This call may set m_refPending, in which case the block below already runs in the
            // same poll.
            if (m_refPending == 0) RegisterPendingResources();
            if (m_refPending != 0) {
                bool anyPending = false;
                for (uint32_t s = 0; s < kSlotCount; ++s) {
                    // All slots are checked, not just the own one. Lists that are finished further
                    // down in this poll are therefore seen as finished only by the next one.
                    const gmdCShareObjAnimeList* l = GetAnimeList(s);
                    anyPending = anyPending || (l != nullptr && l->m_pendingCount != 0);
                }
                if (!anyPending) {
                    BindReferenceAnimes();
                    m_refPending = 0;
                }
            }
            // Channels are requested again only after every own file has handed out its parts and
            // the reference parts are bound, so that the lists hold what those files provide.
            if (player != nullptr && player->m_entryCount != 0 && own->m_pendingCount == 0 && m_refPending == 0) {
                player->RequestUnboundChannels();
                uint32_t missing = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    // Collects the kinds that have no list: with lists for 0 and 2 only, missing
                    // is 2 + 8 = 10. The own files are done by now and will not create these
                    // lists, so the player is told to stop waiting for them.
                    if (GetAnimeList(k) == nullptr) missing |= 1u << k;
                }
                player->ClearPending(missing);
            }
        }
        // 3. Motion events: processed once loaded.
        gmdCShareObjAnimeList* events = GetAnimeList(kEventSlot);
        if (events != nullptr && ((m_pendingSlots & (1u << kEventSlot)) != 0 || events->m_pendingCount != 0)) {
            for (uint16_t n = events->m_head; n != gmdCShareObjAnimeList::kNone; n = events->GetNextNode(n)) {
                gmdCShareObjAnimeList::RES_DATA* e = events->GetElementAtNode(n);
                CResBase* r = e->GetResource();
                // A missing or failed resource is marked ready as well; otherwise the pending
                // count would never reach 0.
                if (e->m_ready == 0 && (r == nullptr || !r->IsLoadPending())) events->SetReady(e);
            }
            m_pendingSlots = static_cast<uint8_t>((m_pendingSlots & ~(1u << kEventSlot)) |
                                                  (events->m_pendingCount != 0 ? 1u << kEventSlot : 0u));
        }
        // 4. The kind lists: bind what has loaded, then resolve every entry again.
        for (uint32_t k = 0; k < 4; ++k) {
            gmdCShareObjAnimeList* list = GetAnimeList(k);
            // The count is tested beside the bit because the list is shared, and another component
            // may have added to it without setting a bit here.
            if (list == nullptr || ((m_pendingSlots & (1u << k)) == 0 && list->m_pendingCount == 0)) continue;
            // The bit can be set while nothing is pending, for example when the list was already
            // bound through another component. There is nothing left to bind then, but this
            // component's entries still have to be resolved.
            const bool loaded = list->m_pendingCount == 0;
            if ((loaded || BindPendingListEntries(*model, list) != 0) && player != nullptr) {
                for (PLAY_MANAGE_INFO* e = player->FirstEntry(); e != nullptr; e = player->NextEntry(e))
                    ResolveEntryMotion(e, list);
            }
            // The bit follows the count: with m_pendingSlots 7, k 1 and nothing pending, the
            // result is 5. While anything is pending the bit stays and the next poll returns to
            // this list.
            m_pendingSlots = static_cast<uint8_t>((m_pendingSlots & ~(1u << k)) |
                                                  (list->m_pendingCount != 0 ? 1u << k : 0u));
        }
    }
    return !IsLoading();
}

}  // namespace varo
