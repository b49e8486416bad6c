// The talk-icon menu's slots and the icon request at a field object.
#include "game/menu/talk_icon_menu.h"

#include "engine/foundation/hash.h"
#include "game/menu/menu_access.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace {

// Keeps the icons in two fixed slot tables, talk icons and markers, each with a parallel array of
// used bytes, and picks the table by masking the icon class: 8 & 0x0E is not zero, so class 8 is a
// talk icon, while 32 & 0x70 makes class 32 a marker. A slot counts while its used byte is 1;
// removing an icon clears the byte and leaves the old request behind. The one menu object is
// static and handed out while its screen is open, so its slots outlast the screen until Clear
// runs.
constexpr uint32_t kTalkFamily = 0x0E;
constexpr uint32_t kMarkerFamily = 0x70;

// The whole table is searched for the owner before a free slot is taken: with slot 0 free and the
// owner in slot 3, taking the first free slot at once would show the owner twice. FindIcon relies
// on this when it stops at its first match.
bool PlaceIn(TalkIconRequest* slots, uint8_t* used, uint32_t count, const TalkIconRequest& request) {
    for (uint32_t i = 0; i < count; ++i) {
        if (used[i] != 0 && slots[i].owner == request.owner) {
            slots[i] = request;
            return true;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (used[i] != 0) continue;
        used[i] = 1;
        slots[i] = request;
        return true;
    }
    return false;
}

}  // namespace

bool CTalkIconCtrl::PlaceTalkIcon(const TalkIconRequest& request) {
    // The talk mask is tested first, here and in FindIcon, so a class with bits of both families
    // belongs to the talk slots.
    if ((request.iconClass & kTalkFamily) != 0) return PlaceIn(m_talk, m_talkUsed, kTalkSlots, request);
    if ((request.iconClass & kMarkerFamily) != 0) return PlaceIn(m_markers, m_markerUsed, kMarkerSlots, request);
    return false;
}

const TalkIconRequest* CTalkIconCtrl::FindIcon(uint32_t owner, uint32_t iconClass) const {
    const bool talk = (iconClass & kTalkFamily) != 0;
    const TalkIconRequest* slots = talk ? m_talk : m_markers;
    const uint8_t* used = talk ? m_talkUsed : m_markerUsed;
    const uint32_t count = talk ? kTalkSlots : kMarkerSlots;
    for (uint32_t i = 0; i < count; ++i) {
        if (used[i] != 0 && slots[i].owner == owner) return &slots[i];
    }
    return nullptr;
}

uint32_t CTalkIconCtrl::CountIcons() const {
    uint32_t n = 0;
    for (uint8_t u : m_talkUsed) n += u;
    for (uint8_t u : m_markerUsed) n += u;
    return n;
}

bool CTalkIconCtrl::SetMarkerIcon(uint32_t owner, uint32_t iconClass, float scale) {
    if ((iconClass & kMarkerFamily) == 0) return false;
    for (uint32_t i = 0; i < kMarkerSlots; ++i) {
        if (m_markerUsed[i] == 0 || m_markers[i].owner != owner) continue;
        // Class and scale change alone; position, anchor and show mode stay as the earlier request
        // left them.
        m_markers[i].iconClass = iconClass;
        m_markers[i].scale = scale;
        return true;
    }
    TalkIconRequest request;
    request.owner = owner;
    request.iconClass = iconClass;
    request.scale = scale;
    return PlaceIn(m_markers, m_markerUsed, kMarkerSlots, request);
}

void CTalkIconCtrl::RemoveMarkerIcon(uint32_t owner) {
    for (uint32_t i = 0; i < kMarkerSlots; ++i) {
        if (m_markerUsed[i] != 0 && m_markers[i].owner == owner) m_markerUsed[i] = 0;
    }
}

uint32_t CTalkIconCtrl::GetMarkerOwners(uint32_t (&owners)[kMarkerSlots]) const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < kMarkerSlots; ++i) {
        // Each slot adds at most one owner, so n stays within the array; entries from n on are
        // left untouched.
        if (m_markerUsed[i] != 0) owners[n++] = m_markers[i].owner;
    }
    return n;
}

void CTalkIconCtrl::Clear() {
    for (uint8_t& u : m_talkUsed) u = 0;
    for (uint8_t& u : m_markerUsed) u = 0;
}

TalkIconRequest MakeTalkIconRequest(const varo::TVector3& at, uint32_t anchor, uint32_t owner, uint32_t iconClass,
                                    uint32_t showMode, float scale, uint8_t iconType) {
    TalkIconRequest request;
    request.position[0] = at.x;
    request.position[1] = at.y;
    request.position[2] = at.z;
    request.anchor = anchor;
    request.owner = owner;
    request.iconClass = iconClass;
    request.showMode = showMode;
    request.scale = scale;
    request.iconType = iconType;
    return request;
}

CTalkIconCtrl* GetTalkIconMenu() {
    static CTalkIconCtrl menu;
    return IsMenuScreenOpen("talk_icon"_h) ? &menu : nullptr;
}

uint32_t RequestTalkIconAtHandle(CTalkIconCtrl& menu, uint32_t owner, uint32_t anchor, uint32_t iconClass,
                                 uint32_t showMode, float scale) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(anchor) : nullptr;
    if (object == nullptr || !menu.IsReady()) return 0;
    // The position is copied from the object now, so the stored one follows a moving object only
    // through a new request.
    return menu.PlaceTalkIcon(MakeTalkIconRequest(object->position, anchor, owner, iconClass, showMode, scale)) ? 1u
                                                                                                               : 0u;
}

}  // namespace vesk
