// The party part: field tables, collections, the raw image and the recounts.
#include "game/save/party/party_status.h"

#include <cstring>

#include "game/save/game_data_container.h"
#include "game/save/party/chara_status.h"

namespace vesk {

// clang-format off
VARO_PROPERTY_TABLE(PARTY_CHARA_INFO_P, nullptr){
    // The subInfo options are flat bool fields in the struct, so each is registered under a dotted
    // name that has no matching C++ member. Renaming a field does not change its table name, which
    // is a separate string.
    VARO_PROP(charaHdl),
    VARO_PROP(partyType),
    VARO_PROP(isMain),
    VARO_PROP(isLeader),
    VARO_PROP(isDisable),
    VARO_PROP_NAMED(subInfo_isAlwaysDrawWeapon, "subInfo.isAlwaysDrawWeapon", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(subInfo_isScared, "subInfo.isScared", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(subInfo_isNoMoveForward, "subInfo.isNoMoveForward", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(subInfo_isNoTarget, "subInfo.isNoTarget", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP_NAMED(subInfo_isNoBattleJoin, "subInfo.isNoBattleJoin", varo::CopyFieldOut, varo::CopyFieldIn),
    VARO_PROP(fpMode),
    VARO_PROP(attach_modelID),
    VARO_PROP(attach_nullCRC),
    VARO_PROP(assistType),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(PARTY_FUNYA_INFO_P, nullptr){
    VARO_PROP(charaHdl),
    VARO_PROP(teamId),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(PARTY_ARMY_INFO_P, nullptr){
    VARO_PROP(charaHdl),
    VARO_PROP(mainNo),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(GUIDE_INFO, nullptr){
    VARO_PROP(charaHdl),
    VARO_PROP(type),
    VARO_PROP(mapId),
    VARO_PROP(overWrightLayoutId),
    VARO_PROP(guideInfoIdx),
    VARO_PROP(layoutIdx),
    VARO_PROP(groupLayoutIdx),
    VARO_PROP(groupIdx),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(EQUALIZER_PICK, nullptr){
    VARO_PROP(pick),
    VARO_PROP(enable),
    VARO_PROP(groupLevel),
} VARO_PROPERTY_TABLE_END;

// Written straight into the macro call, the comma in CArrayBindParam<T, N> would split the type
// into two macro arguments. The alias goes in as one.
#define PARTY_BIND_PARAM_CLASS CArrayBindParam<T, N>
template <class T, uint32_t N>
VARO_PROPERTY_TABLE(PARTY_BIND_PARAM_CLASS, nullptr){
    // The binding pointer and capacity have no entry, because Bind derives both from the object's
    // own address and N.
    VARO_PROP(m_buffer),
    VARO_PROP(num),
} VARO_PROPERTY_TABLE_END;
#undef PARTY_BIND_PARAM_CLASS

VARO_PROPERTY_TABLE(PARTY_INFO_P, nullptr){
    VARO_PROP(partyList),
    VARO_PROP(partyFunyaList),
    VARO_PROP(partyArmyList),
    VARO_PROP(guideInfo),
    VARO_PROP(equalizer),
    VARO_PROP(partyId),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CGDDPartyStatus, nullptr){
    VARO_PROP(m_InfoPermanent),
    VARO_PROP(m_Collection),
    VARO_PROP(m_FunyaCollection),
    VARO_PROP(m_ArmyCollection),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void ReleasePartyChara(CharaHandle handle) {
    GameDataTableSet* data = GetGameDataContainer();
    CGDDCharaStatus* charas = data != nullptr ? &data->charaStatus : nullptr;
    if (charas == nullptr) return;
    for (uint32_t column = 0; column < 6; ++column) charas->UnequipCharaColumn(handle, column);
    // The entry is looked up and reset last, so the columns are unequipped while the handle still
    // has its entry.
    if (const CharaListEntry* entry = charas->GetCharaStatusEntryOfHandle(handle))
        ResetCharaListEntry(*entry);
}

// The scan direction depends on the type. With N = 7, a kPartyCharaGuest2 member tries positions
// 6, 5, 4 and so on, while others, or a null info, try 0, 1, 2. A full collection returns false
// and leaves the count alone.
template <uint32_t N>
bool CCollectionBase<N>::Add(CharaHandle handle, const PARTY_CHARA_INFO_P* info) {
    if (!handle) return false;
    const bool fromBack = info != nullptr && info->partyType == kPartyCharaGuest2;
    for (uint32_t k = 0; k < N; ++k) {
        const uint32_t i = fromBack ? N - 1 - k : k;
        if (!handles[i]) {
            handles[i] = handle;
            ++count;
            return true;
        }
    }
    return false;
}

template <uint32_t N>
int32_t CCollectionBase<N>::IndexOf(CharaHandle handle) const {
    // A zero handle equals a free position, so without this test the search would return the first
    // gap as a match.
    if (!handle) return -1;
    for (uint32_t i = 0; i < N; ++i) {
        if (handles[i] == handle) return static_cast<int32_t>(i);
    }
    return -1;
}

template <uint32_t N>
void CCollectionBase<N>::Remove(CharaHandle handle, int32_t limit) {
    const int32_t at = IndexOf(handle);
    if (at >= 0) RemoveAt(static_cast<uint32_t>(at), limit);
}

template <uint32_t N>
void CCollectionBase<N>::RemoveAt(uint32_t position, int32_t limit) {
    if (position >= N || !handles[position]) return;
    // The release reads the handle from the position, so it must come before the position is
    // zeroed.
    ReleasePartyChara(handles[position]);
    handles[position] = CharaHandle{};
    // The test keeps an unsigned count of 0 from wrapping round.
    if (count > 0) --count;
    // For N = 7, a limit of -1 gives 7, 6 gives 6 and 50 gives 7. Handles at or beyond the end
    // keep their positions: removing B from A B C - - - G with limit 6 gives A C - - - - G, while
    // limit -1 pulls G down to position 2.
    const uint32_t end =
        limit < 0 ? N : (static_cast<uint32_t>(limit) < N ? static_cast<uint32_t>(limit) : N);
    uint32_t to = 0;
    // The write position never passes the read position, so compacting in place loses no handle
    // and keeps the order.
    for (uint32_t i = 0; i < end; ++i) {
        if (!handles[i]) continue;
        if (i != to) {
            handles[to] = handles[i];
            handles[i] = CharaHandle{};
        }
        ++to;
    }
}

template <uint32_t N>
bool CCollectionBase<N>::Swap(uint32_t a, uint32_t b) {
    // Both positions must be filled, so a swap never moves a handle into a gap.
    if (a >= N || b >= N || !handles[a] || !handles[b]) return false;
    const CharaHandle h = handles[a];
    handles[a] = handles[b];
    handles[b] = h;
    return true;
}

template <uint32_t N>
bool CCollectionBase<N>::Move(uint32_t from, uint32_t to) {
    if (from == to) return true;
    // Clamping to N keeps the shifts below inside the array whatever value count holds.
    const uint32_t n = count < N ? count : N;
    if (from >= n || to >= n || !handles[from]) return false;
    const CharaHandle h = handles[from];
    // Closes the gap at the old position, then the next loop opens one at the new. Moving 0 to 2
    // in A B C D gives B C D D after the first loop, and B C A D once the handle is written.
    // Moving 3 to 1 gives A D B C.
    for (uint32_t i = from; i + 1 < n; ++i) handles[i] = handles[i + 1];
    for (uint32_t i = n - 1; i > to; --i) handles[i] = handles[i - 1];
    handles[to] = h;
    return true;
}

template <uint32_t N>
void CCollectionBase<N>::Recount() {
    count = 0;
    for (const CharaHandle& h : handles) {
        if (h) ++count;
    }
}

// The member bodies are defined in this source file, so other sources can link only against the
// sizes instantiated here. A collection of a new size needs its own line.
template struct CCollectionBase<7>;
template struct CCollectionBase<110>;
template struct CCollectionBase<31>;

CGDDPartyStatus::CGDDPartyStatus() {
    std::memset(static_cast<void*>(&work), 0, sizeof work);
    // Zero is a real main slot, so the zero-initialised records must be set to 255 to mean none.
    for (PARTY_ARMY_INFO_P& army : m_InfoPermanent.partyArmyList.m_buffer) army.mainNo = 255;
}

bool CGDDPartyStatus::Load(const void* source, uint32_t available, uint32_t& used) {
    const bool loaded = CGDDSerialize::Load(source, available, used);
    // A loaded count is not trusted: the collections' moves are bounded by it.
    m_Collection.Recount();
    m_FunyaCollection.Recount();
    m_ArmyCollection.Recount();
    RecountMembers();
    return loaded;
}

bool CGDDPartyStatus::CopyOut(void* destination, uint32_t capacity, uint32_t& written) {
    written = 0;
    if (destination == nullptr || capacity < kRawSize) return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, &m_InfoPermanent, sizeof m_InfoPermanent);
    // The offsets are running sums of the sizes: 832, then 832 + 36 = 868, 868 + 448 = 1316, and
    // 1316 + 132 = 1448, which is kRawSize. Resizing any part means changing these, the same
    // offsets in CopyIn and kRawSize together.
    std::memcpy(out + 832, &m_Collection, sizeof m_Collection);
    std::memcpy(out + 868, &m_FunyaCollection, sizeof m_FunyaCollection);
    std::memcpy(out + 1316, &m_ArmyCollection, sizeof m_ArmyCollection);
    written = kRawSize;
    return true;
}

bool CGDDPartyStatus::CopyIn(const void* source, uint32_t length, uint32_t& read) {
    read = 0;
    // A refused image leaves the part untouched, with read at 0.
    if (source == nullptr || length < kRawSize) return false;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    std::memcpy(static_cast<void*>(&m_InfoPermanent), in, sizeof m_InfoPermanent);
    std::memcpy(static_cast<void*>(&m_Collection), in + 832, sizeof m_Collection);
    std::memcpy(static_cast<void*>(&m_FunyaCollection), in + 868, sizeof m_FunyaCollection);
    std::memcpy(static_cast<void*>(&m_ArmyCollection), in + 1316, sizeof m_ArmyCollection);
    // The copied record brings along the pointers of the object that wrote the image. Binding
    // again after the copy points each list back at its own array.
    m_InfoPermanent.partyList.Bind();
    m_InfoPermanent.partyFunyaList.Bind();
    m_InfoPermanent.partyArmyList.Bind();
    read = kRawSize;
    return true;
}

void CGDDPartyStatus::Reset() {
    // Records are replaced one by one, not the whole list, so the bindings stay as they are.
    for (PARTY_CHARA_INFO_P& m : m_InfoPermanent.partyList.m_buffer) m = PARTY_CHARA_INFO_P{};
    for (PARTY_FUNYA_INFO_P& f : m_InfoPermanent.partyFunyaList.m_buffer) f = PARTY_FUNYA_INFO_P{};
    for (PARTY_ARMY_INFO_P& a : m_InfoPermanent.partyArmyList.m_buffer) {
        a.charaHdl = CharaHandle{};
        a.mainNo = 255;
    }
    m_InfoPermanent.guideInfo = GUIDE_INFO{};
    m_InfoPermanent.equalizer = EQUALIZER_PICK{};
    m_InfoPermanent.partyId = 0;
    m_InfoPermanent.regularCount = 0;
    m_InfoPermanent.type2Count = 0;
    // Clear only zeroes the handles and count. Unlike RemoveAt, it does not unequip the characters
    // or free their entries.
    m_Collection.Clear();
    m_FunyaCollection.Clear();
    m_ArmyCollection.Clear();
    std::memset(static_cast<void*>(&work), 0, sizeof work);
}

void CGDDPartyStatus::RecountMembers() {
    uint32_t regular = 0;
    uint32_t type2 = 0;
    for (const PARTY_CHARA_INFO_P& m : m_InfoPermanent.partyList.m_buffer) {
        if (!m.charaHdl) continue;
        if (m.partyType == kPartyCharaGuest2) {
            ++type2;
        } else {
            // Guests 1 and 3 count as regular too: two regulars, a guest 3 and a guest 2 give 3
            // and 1.
            ++regular;
        }
    }
    m_InfoPermanent.regularCount = regular;
    m_InfoPermanent.type2Count = type2;
}

namespace party_status_detail {

template <uint32_t N>
CharaHandle FindById(const CCollectionBase<N>& collection, uint32_t charaId) {
    const GameDataTableSet* data = GetGameDataContainer();
    const CGDDCharaStatus* charas = data != nullptr ? &data->charaStatus : nullptr;
    if (charas == nullptr) return CharaHandle{};
    // Scans all N positions rather than stopping at count, since type-2 members sit at the back
    // with gaps before them. A handle that resolves to no character is skipped, and the lowest
    // matching position wins.
    for (const CharaHandle& h : collection.handles) {
        if (!h) continue;
        const VS_CHARA_STATUS_P* status = charas->GetCharaStatus(h);
        if (status != nullptr && status->param_id_crc == charaId) return h;
    }
    return CharaHandle{};
}

}  // namespace party_status_detail

CharaHandle CGDDPartyStatus::FindRosterCharaById(uint32_t charaId) const {
    return party_status_detail::FindById(m_Collection, charaId);
}

CharaHandle CGDDPartyStatus::FindFunyaById(uint32_t charaId) const {
    return party_status_detail::FindById(m_FunyaCollection, charaId);
}

}  // namespace vesk
