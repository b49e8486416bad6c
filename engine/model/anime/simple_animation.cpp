// Simple animation setting files, their tag readers, and the component that plays them.
#include "engine/model/anime/simple_animation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/anime/anime_tags.h"
#include "engine/model/model_object.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace varo {

// ---- the setting file ----

struct CResSimpleAnime::LoadState {
    // Created by Setup before the walk; the readers fill it in place, and Setup hands it to the
    // resource once the walk is over.
    SIMPLE_ANIME_TABLES* tables = nullptr;
    // Area the row tables are allocated from, the same as that of the tables block, because
    // Release frees all four blocks with one area id.
    uint8_t area = 0;
    bool animeOpen = false;  // a "SIMPLE_ANIME_INFO" row waits for its channel range
    // Same idea for a channel row that waits for its keyframe range.
    bool channelOpen = false;

    // The cursor carries the user pointer that Setup gave to the reader. The readers test it for
    // null before they touch the tables.
    static LoadState* Of(CParamCursor& cursor) { return static_cast<LoadState*>(cursor.GetUserData()); }

    // A table of `count` cleared rows (made once per table; count 1..65535).
    template <class Row>
    bool Allocate(CParamCursor& cursor, Row** rows, uint16_t* capacity) {
        // A repeated list tag is refused: replacing the pointer would lose the first block and the
        // rows already in it.
        if (*rows != nullptr || !cursor.HasValue()) return false;
        const int32_t count = cursor.GetInt();
        if (count <= 0 || count > 0xFFFF) return false;
        // The size is computed in 64 bits, so a large count cannot wrap it.
        void* block = AllocateFromAllocator(sizeof(Row) * static_cast<uint64_t>(count), area, {16, 0});
        if (block == nullptr) return false;
        *rows = static_cast<Row*>(block);
        // The allocator hands out raw memory, so each row is constructed in place. Release gives
        // the blocks back without running destructors, so row types must not own anything.
        for (int32_t i = 0; i < count; ++i) ::new (&(*rows)[i]) Row();
        *capacity = static_cast<uint16_t>(count);
        return true;
    }
    // Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535, where a plain cast
    // would give 4464.
    static uint16_t ToU16(int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); }
};

using SimpleAnimeLoadState = CResSimpleAnime::LoadState;

namespace simple_anime_detail {

// Replacement view set through SetSimpleAnimationPlayer; null selects the built-in pool. It is not
// owned here.
ISimpleAnimationPlayer* g_player = nullptr;

// The built-in player view: the shared entry pool.
class PoolPlayer final : public ISimpleAnimationPlayer {
public:
    // Ready means that a player is registered under the object's name CRC; the handle found on the
    // way is not needed.
    bool IsReady(CObject* object) override {
        PlayAnimeLists& lists = GetPlayAnimeLists();
        if (object == nullptr || !lists.players.IsCreated()) return false;
        uint32_t handle = 0;
        return FindPlayAnime(&lists.players, &handle, object->GetNameCrc()) != 0;
    }
    // Low 16 bits of a play handle are the entry's node + 1, the high 16 its serial. 0x00050003
    // means node 2 with serial 5, and a low half of 0 means no entry.
    PLAY_MANAGE_INFO* FindEntry(CObject* object, uint32_t handle) override {
        PlayAnimeLists& lists = GetPlayAnimeLists();
        const uint32_t index = handle & 0xFFFFu;
        if (object == nullptr || index == 0 || !lists.entries.IsCreated()) return nullptr;
        PLAY_MANAGE_INFO* entry = lists.entries.GetElementAt(static_cast<uint16_t>(index - 1));
        // The serial tells a handle to an earlier use of the node from one to its present use.
        if (entry == nullptr || entry->m_serial != (handle >> 16)) return nullptr;
        if (entry->m_poolKey != object->GetNameCrc()) return nullptr;  // a freed or another player's entry
        return entry;
    }
};

}  // namespace simple_anime_detail

// Maps t (0 to 1 within a keyframe) to a value between the two ends. At t = 0.5, codes 0 and 1
// give 0.5 of the way, code 2 gives 0.25 and code 3 gives 0.75.
float InterpolateSimpleAnime(uint8_t code, float t, float from, float to) {
    float f = 0.0f;
    switch (code) {
        case 0:
        case 1:
            f = t;
            break;
        case 2:
            f = t * t;
            break;
        case 3:
            f = 1.0f - (1.0f - t) * (1.0f - t);
            break;
        default:
            // An unknown code yields the value 0 itself, not `from`.
            return 0.0f;
    }
    return from + (to - from) * f;
}

int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_BEG(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    return s != nullptr && s->Allocate(cursor, &s->tables->animes, &s->tables->animeCapacity) ? 1 : 0;
}

// Writes the row at animeCount without counting it. Only the range tag that follows commits it, so
// a row with no range is overwritten by the next one.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || !cursor.HasValue()) return 0;
    SIMPLE_ANIME_TABLES& t = *s->tables;
    // Cleared before the capacity test, so that the range tag of a dropped row finds nothing open
    // and is ignored.
    s->animeOpen = false;
    if (t.animes == nullptr || t.animeCount >= t.animeCapacity) return 0;  // past the count: dropped
    t.animes[t.animeCount] = SIMPLE_ANIME_INFO{cursor.GetHash(), 0, 0};
    s->animeOpen = true;
    return 1;
}

// Commits the open row: the first value is the first channel row, the second the number of
// channels.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || !s->animeOpen || cursor.GetCount() < 2) return 0;
    // In bounds without a further test: animeOpen is set only when animeCount was below the
    // capacity, and the count has not moved since.
    SIMPLE_ANIME_INFO& row = s->tables->animes[s->tables->animeCount];
    row.firstChannel = SimpleAnimeLoadState::ToU16(cursor.GetInt());
    row.channelCount = SimpleAnimeLoadState::ToU16(cursor.GetInt());
    ++s->tables->animeCount;
    s->animeOpen = false;
    return 1;
}

// Sorts by name hash, which lets FindAnime use a binary search. Animations refer to channels by
// row number, not the reverse, so moving animation rows breaks no link.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_INFO_LIST_END(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || s->tables->animes == nullptr || s->tables->sorted != 0) return 0;
    SIMPLE_ANIME_TABLES& t = *s->tables;
    // Stable, so among equal hashes the first in the file stays first and is the one found, as in
    // the linear search.
    std::stable_sort(t.animes, t.animes + t.animeCount,
                     [](const SIMPLE_ANIME_INFO& a, const SIMPLE_ANIME_INFO& b) { return a.nameHash < b.nameHash; });
    t.sorted = 1;
    return 1;
}

int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_BEG(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    return s != nullptr && s->Allocate(cursor, &s->tables->channels, &s->tables->channelCapacity) ? 1 : 0;
}

// Opens a channel row in the same two steps as an animation row: it counts only once its keyframe
// range has been read.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || cursor.GetCount() < 2) return 0;
    SIMPLE_ANIME_TABLES& t = *s->tables;
    s->channelOpen = false;
    if (t.channels == nullptr || t.channelCount >= t.channelCapacity) return 0;
    SIMPLE_ANIME_CFG_INFO& row = t.channels[t.channelCount];
    // Clears what an uncommitted row may have left here. The length stays 0 until Setup sums the
    // keyframes.
    row = SIMPLE_ANIME_CFG_INFO{};
    row.a = static_cast<uint8_t>(cursor.GetInt());
    row.targetType = static_cast<uint8_t>(cursor.GetInt());
    s->channelOpen = true;
    return 1;
}

// Commits the open channel row with its first keyframe row and keyframe count.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || !s->channelOpen || cursor.GetCount() < 2) return 0;
    SIMPLE_ANIME_CFG_INFO& row = s->tables->channels[s->tables->channelCount];
    row.firstKey = SimpleAnimeLoadState::ToU16(cursor.GetInt());
    row.keyCount = SimpleAnimeLoadState::ToU16(cursor.GetInt());
    ++s->tables->channelCount;
    s->channelOpen = false;
    return 1;
}

// Nothing is sorted: animations address channels by row number, so these rows must keep their file
// order.
int32_t ReadSimpleAnimeConfig_SIMPLE_ANIME_CFG_INFO_LIST_END(CParamCursor& cursor) {
    return SimpleAnimeLoadState::Of(cursor) != nullptr ? 1 : 0;
}

int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_BEG(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    return s != nullptr && s->Allocate(cursor, &s->tables->frames, &s->tables->frameCapacity) ? 1 : 0;
}

// A keyframe is complete in one tag, so it is counted at once. A tag with fewer than four values
// is dropped whole.
int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO(CParamCursor& cursor) {
    SimpleAnimeLoadState* s = SimpleAnimeLoadState::Of(cursor);
    if (s == nullptr || cursor.GetCount() < 4) return 0;
    SIMPLE_ANIME_TABLES& t = *s->tables;
    if (t.frames == nullptr || t.frameCount >= t.frameCapacity) return 0;
    SIMPLE_FRAME_INFO& row = t.frames[t.frameCount++];
    row.duration = SimpleAnimeLoadState::ToU16(cursor.GetInt());
    row.value = cursor.GetFloat();
    // Values are taken from the cursor in sequence, so this one has to be read before the
    // interpolation code that follows it.
    row.value2 = cursor.GetFloat();
    row.interpolation = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

// Keyframes keep their file order as well, since channels address them by row number.
int32_t ReadSimpleAnimeConfig_SIMPLE_FRAME_INFO_LIST_END(CParamCursor& cursor) {
    return SimpleAnimeLoadState::Of(cursor) != nullptr ? 1 : 0;
}

// Builds the tables by walking the file, then derives the channel lengths. A resource that is
// already loaded must be released before it can be set up again.
bool CResSimpleAnime::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (IsLoaded() || data == nullptr || size == 0) return false;
    const uint8_t area = allocatorId & kAreaIdMask;
    void* block = AllocateFromAllocator(sizeof(SIMPLE_ANIME_TABLES), area, {16, 0});
    if (block == nullptr) return false;
    auto* tables = ::new (block) SIMPLE_ANIME_TABLES();
    CfgBinReader reader;
    reader.Open(data, size);
    // Lives on the stack for the duration of the walk only; nothing keeps a pointer to it
    // afterwards.
    SimpleAnimeLoadState state;
    state.tables = tables;
    state.area = area;
    reader.SetTagTable(GetSimpleAnimeConfigTagTable());
    reader.SetUserData(&state);
    reader.Walk();
    // Area and tables are stored before the check below, because Release works from these two
    // members.
    m_allocatorId = area;
    m_pTables = tables;
    // A file that produced none of the three tables counts as a failure. The file data is not
    // freed on this path and stays with the caller.
    if (tables->animes == nullptr && tables->channels == nullptr && tables->frames == nullptr) {
        Release();
        return false;
    }
    // Each channel reachable from an animation gets its length; rows past a table are skipped.
    for (uint32_t a = 0; a < tables->animeCount; ++a) {
        const SIMPLE_ANIME_INFO& anime = tables->animes[a];
        // Summed in 32 bits, so a first row and count near 65535 cannot wrap and end the loop
        // early.
        for (uint32_t c = anime.firstChannel; c < uint32_t{anime.firstChannel} + anime.channelCount; ++c) {
            if (c >= tables->channelCount) break;
            SIMPLE_ANIME_CFG_INFO& channel = tables->channels[c];
            // Keyframes of 10, 20 and 5 frames give a length of 35. The sum is kept in 32 bits and
            // capped at 65535 when stored.
            uint32_t length = 0;
            for (uint32_t k = channel.firstKey; k < uint32_t{channel.firstKey} + channel.keyCount; ++k) {
                if (k < tables->frameCount) length += tables->frames[k].duration;
            }
            channel.length = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
        }
    }
    // The rows hold hashes and numbers copied out of the file, so its data can go now. It is freed
    // only for a non-zero id without the not-owned bit.
    if (allocatorId != 0 && (allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, area);
    return true;
}

// May be called when nothing is loaded: the shared empty table set stands for that state and is
// never freed.
void CResSimpleAnime::Release() {
    if (m_pTables != &s_empty) {
        const uint8_t area = m_allocatorId & kAreaIdMask;
        if ((m_allocatorId & kResNotOwnedBit) == 0 && area != 0) {
            // The row tables go first, since their pointers live in the block that is freed last.
            if (m_pTables->animes != nullptr) FreeToAllocator(m_pTables->animes, area);
            if (m_pTables->channels != nullptr) FreeToAllocator(m_pTables->channels, area);
            if (m_pTables->frames != nullptr) FreeToAllocator(m_pTables->frames, area);
            FreeToAllocator(m_pTables, area);
        }
    }
    // Back to the empty set rather than null, so lookups can dereference m_pTables without a test.
    m_pTables = &s_empty;
    m_allocatorId = 0;
}

// Null when the name is absent or there is no animation table. The pointer reaches into the table
// and is valid until Release.
const SIMPLE_ANIME_INFO* CResSimpleAnime::FindAnime(uint32_t nameHash) const {
    const SIMPLE_ANIME_TABLES& t = *m_pTables;
    if (t.animes == nullptr) return nullptr;
    if (t.sorted != 0) {
        const SIMPLE_ANIME_INFO* first = t.animes;
        const SIMPLE_ANIME_INFO* end = first + t.animeCount;
        const SIMPLE_ANIME_INFO* it = std::lower_bound(
            first, end, nameHash, [](const SIMPLE_ANIME_INFO& row, uint32_t key) { return row.nameHash < key; });
        return it != end && it->nameHash == nameHash ? it : nullptr;
    }
    // Without the list's end tag the rows were never sorted, so they are searched in file order.
    for (uint32_t i = 0; i < t.animeCount; ++i) {
        if (t.animes[i].nameHash == nameHash) return &t.animes[i];
    }
    return nullptr;
}

// ---- the player view ----

ISimpleAnimationPlayer* SetSimpleAnimationPlayer(ISimpleAnimationPlayer* player) {
    // Returned so that a caller can put the earlier view back; null means that the built-in one
    // was in use.
    ISimpleAnimationPlayer* previous = simple_anime_detail::g_player;
    simple_anime_detail::g_player = player;
    return previous;
}

ISimpleAnimationPlayer& GetSimpleAnimationPlayer() {
    // Created on the first call and shared by all components; it has no state of its own.
    static simple_anime_detail::PoolPlayer s_pool;
    return simple_anime_detail::g_player != nullptr ? *simple_anime_detail::g_player : s_pool;
}

// ---- the component ----

CComponentType* CSimpleAnimation::StaticComponentType() {
    static CComponentType s_type("CSimpleAnimation", kPhase04);
    return &s_type;
}

CSimpleAnimation::~CSimpleAnimation() {
    FreeSlots();
}

// Gives back the reference Play took for the slot and clears it. Calling it on a free slot is
// harmless, as its resource is null.
void CSimpleAnimation::ReleaseSlot(Slot& slot) {
    if (slot.resource != nullptr) slot.resource->DecRef();
    slot = Slot{};
}

// Releases each slot before the array goes, or the resources would keep references nobody could
// drop. Afterwards AllocSlots can be used again.
void CSimpleAnimation::FreeSlots() {
    for (uint32_t i = 0; m_pSlots != nullptr && i < m_slotCount; ++i) ReleaseSlot(m_pSlots[i]);
    if (m_pSlots != nullptr) FreeToAllocator(m_pSlots, m_slotArea);
    m_pSlots = nullptr;
    m_slotCount = 0;
    m_slotsAllocated = false;
}

// Leaves no slots behind, so the destructor's own FreeSlots finds nothing more to do.
void CSimpleAnimation::Detach() {
    FreeSlots();
    CComponent::Detach();
}

// Sets the fixed number of channels that can play at once. It refuses while slots exist, so
// changing the count means freeing them first.
bool CSimpleAnimation::AllocSlots(uint8_t allocatorId, uint32_t count) {
    if (count == 0 || m_slotsAllocated || count > 0xFFFF) return false;
    const uint8_t area = allocatorId & kAreaIdMask;
    void* block = AllocateFromAllocator(sizeof(Slot) * uint64_t{count}, area, {16, 0});
    if (block == nullptr) return false;
    m_pSlots = static_cast<Slot*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (&m_pSlots[i]) Slot();
    m_slotCount = count;
    m_slotArea = area;
    m_slotsAllocated = true;
    return true;
}

// First active slot of the play handle, or null once its entry is gone. An animation with several
// channels has several slots under one handle.
CSimpleAnimation::Slot* CSimpleAnimation::FindSlot(uint32_t playHandle) {
    ISimpleAnimationPlayer& player = GetSimpleAnimationPlayer();
    if (!player.IsReady(m_pObject) || player.FindEntry(m_pObject, playHandle) == nullptr) return nullptr;
    for (uint32_t i = 0; m_pSlots != nullptr && i < m_slotCount; ++i) {
        if (m_pSlots[i].active && m_pSlots[i].playHandle == playHandle) return &m_pSlots[i];
    }
    return nullptr;
}

// Applies the entry's present frame to the slots of one handle at once, without waiting for the
// phase update. Handle 0 names no entry and does nothing.
void CSimpleAnimation::RefreshSlots(uint32_t playHandle) {
    if (!m_slotsAllocated || m_pSlots == nullptr || playHandle == 0) return;
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (!GetSimpleAnimationPlayer().IsReady(m_pObject) || model == nullptr || model->GetBoneCount() == 0) return;
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        if (m_pSlots[i].active && m_pSlots[i].playHandle == playHandle) Step(m_pSlots[i]);
    }
}

// Binds each channel of the animation to a slot that follows an entry already playing. Channels
// whose target is missing are skipped and the answer can still be true.
bool CSimpleAnimation::Play(CResSimpleAnime* resource, uint32_t animeHash, uint32_t targetHash, uint32_t playHandle) {
    gmdCObjModel* model = GetObjectModel(m_pObject);
    ISimpleAnimationPlayer& player = GetSimpleAnimationPlayer();
    if (resource == nullptr || model == nullptr || model->GetBoneCount() == 0) return false;
    const MESH_PART_INFO* first = model->GetPart(0);
    if (first == nullptr || first->m_pMesh == nullptr || !player.IsReady(m_pObject)) return false;
    PLAY_MANAGE_INFO* entry = player.FindEntry(m_pObject, playHandle);
    if (entry == nullptr || animeHash == 0) return false;
    const SIMPLE_ANIME_INFO* anime = resource->FindAnime(animeHash);
    if (anime == nullptr) return false;
    // A free slot taken for one channel moves this past it, so the search for the next channel
    // does not start at 0 again.
    uint32_t next = 0;  // where the search for the next channel's slot starts
    for (uint32_t row = anime->firstChannel; row < uint32_t{anime->firstChannel} + anime->channelCount; ++row) {
        const SIMPLE_ANIME_CFG_INFO* channel = resource->GetChannel(row);
        if (channel == nullptr) continue;
        // A slot already playing this channel on this target for this entry is replaced; the
        // same animation bound to another node takes a free slot of its own.
        Slot* slot = nullptr;
        for (uint32_t i = 0; slot == nullptr && m_pSlots != nullptr && i < m_slotCount; ++i) {
            const Slot& s = m_pSlots[i];
            if (s.active && s.channelRow == row && s.targetHash == targetHash && s.playHandle == playHandle)
                slot = &m_pSlots[i];
        }
        for (uint32_t i = next; slot == nullptr && m_pSlots != nullptr && i < m_slotCount; ++i) {
            if (!m_pSlots[i].active) {
                slot = &m_pSlots[i];
                next = i + 1;
            }
        }
        // Out of slots: the channels bound earlier in this call keep playing although the answer
        // is false.
        if (slot == nullptr) return false;
        ReleaseSlot(*slot);
        uint16_t target = 0xFFFF;
        const uint8_t type = channel->targetType;
        // Types 1 to 9 drive a bone, 10 to 13 a material of part 0; the same target hash is looked
        // up in one set or the other.
        if (type >= 1 && type <= 9) {
            target = model->FindBoneIndex(targetHash, 0xFFFF);
            if (target >= model->GetBoneCount()) continue;
            // ReadTarget and WriteTarget work on the local pose and give up without one, so it has
            // to exist before the slot becomes active.
            if (model->GetLocalPose() == nullptr && !model->ResetPose(0)) continue;
        } else if (type >= 10 && type <= 13) {
            const int32_t material = model->FindMaterial(0, targetHash);
            if (material < 0 || static_cast<uint32_t>(material) >= first->m_materialCount) continue;
            // Likewise the material parameters must exist before a slot can write to them.
            if (first->m_pMaterialParams == nullptr && !model->MakeMaterialBuffers(0)) continue;
            target = static_cast<uint16_t>(material);
        } else {
            continue;
        }
        slot->active = true;
        slot->animeHash = animeHash;
        // Remembered so that Step notices when the entry has moved on to another motion.
        slot->motionHash = entry->m_motionHash;
        slot->targetHash = targetHash;
        slot->playHandle = playHandle;
        slot->channelRow = static_cast<uint16_t>(row);
        slot->targetIndex = target;
        slot->resource = resource;
        // One reference per slot, dropped by ReleaseSlot; an animation with three bound channels
        // holds three.
        resource->AddRef();
        // The entry runs over the channel's length (the last channel's, when there are several).
        entry->m_startFrame = 0;
        entry->m_endFrame = channel->length;
        entry->m_void = 0;
        entry->m_phaseClockLeader = 1;
    }
    return true;
}

// Reads the animated float: types 1-3 are translation, 4-6 rotation and 7-9 scale. Type 5 picks
// rotation and index (5 - 1) % 3 = 1, its second component.
bool CSimpleAnimation::ReadTarget(const Slot& slot, uint8_t type, float* out) {
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr) return false;
    if (type >= 1 && type <= 9) {
        BONE_POSE* local = model->GetLocalPose();
        // Checked at each access, since the index was looked up in Play and the model's state may
        // differ by now.
        if (local == nullptr || slot.targetIndex >= model->GetBoneCount()) return false;
        const BONE_POSE& pose = local[slot.targetIndex];
        const float* v = type <= 3 ? &pose.translation.x : (type <= 6 ? &pose.rotation.x : &pose.scale.x);
        *out = v[(type - 1) % 3];
        return true;
    }
    MESH_PART_INFO* part = model->GetPart(0);
    if (type < 10 || type > 13 || part == nullptr || part->m_pMaterialParams == nullptr ||
        slot.targetIndex >= part->m_materialCount) {
        return false;
    }
    *out = (&part->m_pMaterialParams[size_t{slot.targetIndex} * kMaterialParamVectors].x)[type - 10];
    return true;
}

// Writes with the same type mapping as ReadTarget; the two must change together, because a segment
// starts from the value read there. A missing target is ignored.
void CSimpleAnimation::WriteTarget(const Slot& slot, uint8_t type, float value) {
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr) return;
    if (type >= 1 && type <= 9) {
        BONE_POSE* local = model->GetLocalPose();
        if (local == nullptr || slot.targetIndex >= model->GetBoneCount()) return;
        BONE_POSE& pose = local[slot.targetIndex];
        float* v = type <= 3 ? &pose.translation.x : (type <= 6 ? &pose.rotation.x : &pose.scale.x);
        v[(type - 1) % 3] = value;
        return;
    }
    // Each material owns kMaterialParamVectors vectors; types 10 to 13 select the four floats of
    // its first one, so type 12 is the third float.
    MESH_PART_INFO* part = model->GetPart(0);
    if (type < 10 || type > 13 || part == nullptr || part->m_pMaterialParams == nullptr ||
        slot.targetIndex >= part->m_materialCount) {
        return;
    }
    (&part->m_pMaterialParams[size_t{slot.targetIndex} * kMaterialParamVectors].x)[type - 10] = value;
}

// Advances one slot to its entry's frame and writes the target. The slot may be free on return, so
// callers must not go on using its contents.
void CSimpleAnimation::Step(Slot& slot) {
    const SIMPLE_ANIME_CFG_INFO* channel = slot.resource != nullptr ? slot.resource->GetChannel(slot.channelRow) : nullptr;
    if (channel == nullptr) {
        ReleaseSlot(slot);
        return;
    }
    const uint8_t type = channel->targetType;
    PLAY_MANAGE_INFO* entry = GetSimpleAnimationPlayer().FindEntry(m_pObject, slot.playHandle);
    // 1. The entry ended or plays something else: the last keyframe in full, then the slot goes.
    if (entry == nullptr || entry->m_void != 0 || entry->m_motionHash != slot.motionHash) {
        if (channel->keyCount != 0) {
            if (const SIMPLE_FRAME_INFO* last = slot.resource->GetFrame(uint32_t{channel->firstKey} + channel->keyCount - 1)) {
                // At t = 1 codes 0 to 3 all land on the keyframe's value, so the target ends there
                // even if the entry stopped before its last frame.
                WriteTarget(slot, type, InterpolateSimpleAnime(last->interpolation, 1.0f, slot.segmentStart, last->value));
            }
        }
        ReleaseSlot(slot);
        return;
    }
    // 2. The keyframe the entry's frame lies in.
    const float frame = entry->m_frame;
    const float previous = entry->m_prevFrame;
    // Holds while the previous frame is not above 0 in the first loop; later loops are not a start
    // and do not read the target again.
    const bool startOfPlay = !(previous > 0.0f) && entry->m_loopCount == 0;
    // Frames covered by the keyframes already passed, that is, the start of keyframe k.
    float sum = 0.0f;
    for (uint32_t k = channel->firstKey; k < uint32_t{channel->firstKey} + channel->keyCount; ++k) {
        const SIMPLE_FRAME_INFO* key = slot.resource->GetFrame(k);
        if (key == nullptr) break;
        const float duration = key->duration;
        if (startOfPlay) {
            float current = 0.0f;
            if (ReadTarget(slot, type, &current)) slot.segmentStart = current;
            // A keyframe of no duration sets its value immediately at the start, and the keyframe
            // after it then reads that value as its own start.
            if (key->duration == 0) {
                slot.segmentStart = key->value;
                WriteTarget(slot, type, key->value);
            }
        }
        // A frame exactly on a keyframe's end still belongs to that keyframe: with a first
        // duration of 10, frame 10 gives t = 1.
        if (!(sum + duration < frame)) {
            // Entering the keyframe (or wrapping) continues from where the last segment ended;
            // at the start of play the segment starts at the target's own value, read above.
            if (!startOfPlay && (previous < sum || frame < previous)) slot.segmentStart = slot.segmentEnd;
            slot.segmentEnd = key->value;
            // With durations 10 and 20, frame 15 lies in the second keyframe at t = (15 - 10) / 20
            // = 0.25. A zero duration goes straight to the end, which also avoids dividing by 0.
            const float t = key->duration == 0 ? 1.0f : (frame - sum) / duration;
            WriteTarget(slot, type, InterpolateSimpleAnime(key->interpolation, t, slot.segmentStart, slot.segmentEnd));
            return;
        }
        // When the frame lies beyond the last keyframe the loop runs out without interpolating,
        // and the slot stays active until its entry ends or changes motion.
        sum += duration;
    }
}

// Steps the active slots once per update. While the player or the model is not ready they are left
// untouched and resume later.
void CSimpleAnimation::UpdatePhase04() {
    if (!m_slotsAllocated || m_pSlots == nullptr) return;
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (!GetSimpleAnimationPlayer().IsReady(m_pObject) || model == nullptr || model->GetBoneCount() == 0) return;
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        // Step may release the slot, but slots never move within the array, so the loop can go on
        // by index.
        if (m_pSlots[i].active) Step(m_pSlots[i]);
    }
}

}  // namespace varo
