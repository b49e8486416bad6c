// The "talk_icon" screen: the icons shown over the field's characters and points. Icon classes
// 2, 4 and 8 (balloons) use the 16 copies of the layer "talk_icon", 16, 32 and 64 (marks) the 12
// copies of "maker_icon" (copy n for slot n); an owner already shown in its family takes its slot
// again, a new one the first free slot, and a full family drops the request. A balloon slot
// holding class 2 keeps it when the owner asks again with another balloon class. Field code asks
// for its balloons every frame: a balloon not asked for again closes by itself, a mark stays
// until it is removed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

inline constexpr uint8_t kTalkIconTypeDefault = 23;

struct TalkIconRequest {
    float position[3] = {};
    uint32_t word = 0;
    uint32_t anchor = 0;  // the field object the icon follows; 0 = none
    uint32_t owner = 0;
    uint32_t iconClass = 0;
    uint32_t showMode = 0;
    float scale = 1.0f;
    uint8_t iconType = kTalkIconTypeDefault;
};

// One icon slot: the layer copy it shows on, the icon's request and its step (0 set-up pending,
// 1 open pending, 2 shown, 3 close pending, 4 closed). A free slot has owner 0.
struct TALK_ICON_SLOT {
    varo::CMenuLayerObject* layer = nullptr;
    TalkIconRequest icon = MakeFreeTalkIcon();
    uint8_t step = 0;
    bool highlight = false;
    bool requested = false;

    static TalkIconRequest MakeFreeTalkIcon() {
        TalkIconRequest r;
        r.iconClass = 1024;
        r.showMode = 2;
        return r;
    }
};

struct MapObject;

// What an icon over a field object needs of the object's character (the character code, above
// the menus, answers through this seam, game/system/seam.h): the object's icon settings when it
// has them (its character parameters: a height, the bone the icon hangs at, 0 for "c_head",
// and an offset from that bone) and the size factor of its character record for the object's
// variant. Without the seam, or for an object without a character, there are no settings and
// the factor is 1.
struct TALK_ICON_OBJECT_INFO {
    bool hasSettings = false;
    float height = 0.0f;
    uint32_t bone = 0;
    varo::TVector3 offset;
    float sizeFactor = 1.0f;
};
class ITalkIconObjectInfo {
public:
    virtual TALK_ICON_OBJECT_INFO DescribeTalkIconObject(const MapObject& object) const = 0;

protected:
    ~ITalkIconObjectInfo() = default;
};

// Where an icon over a live field object floats. An object whose model build is under way or
// done (load states 2, 3 and 4) hangs it at a bone of its model (the settings' bone, else
// "c_head"): the bone's model-space place turned by the object's angles, moved by the settings'
// offset (by 0.28 upwards without one) and sized by the object's scale times the size factor,
// from the object's position. Other objects, and a model without nodes or without that bone, put
// it at the position raised by the settings' height.
varo::TVector3 GetTalkIconAnchor(const MapObject& object);

class CTalkIconCtrl final : public CLuaMenuObject {
public:
    static constexpr uint32_t kTalkSlots = 16;
    static constexpr uint32_t kMarkerSlots = 12;

    ~CTalkIconCtrl() override { Term(); }

    // The menu's ready test: requests are placed only while it passes.
    bool IsReady() const { return m_ready != 0; }
    void SetReady(bool ready) { m_ready = ready ? 1 : 0; }
    // Stores the request in its family's slot (the owner's, else the first free one); false when
    // the class is in neither family, the owner is 0 or no slot is free. A closing slot ignores
    // the request (true); a mark switched between 16 and 64 is set up again.
    bool RequestIcon(const TalkIconRequest& request);
    bool PlaceTalkIcon(const TalkIconRequest& request) { return RequestIcon(request); }
    // While the menu is ready: an icon over the live field object `anchor` at its position
    // (button code 23); the request with its position taken from its live object; an icon at a
    // position with no object (mode 0, scale 2). False when not ready, the object is not live or
    // nothing was placed.
    bool RequestIconAt(uint32_t owner, uint32_t anchor, uint32_t iconClass, uint32_t showMode, float scale);
    bool RequestIconForObject(const TalkIconRequest& request);
    bool RequestIconPos(uint32_t owner, const varo::TVector3& at, uint32_t iconClass);
    // The slot showing `owner` in the family of `iconClass`, or null.
    const TalkIconRequest* FindIcon(uint32_t owner, uint32_t iconClass) const;
    const TALK_ICON_SLOT* FindSlot(uint32_t owner, uint32_t iconClass) const;
    uint32_t CountIcons() const;
    // Every slot reset.
    void Clear();

    // The quest icons over villagers (classes of the marker family) as the heads-up rebuild keeps
    // them: the owner's icon takes the class and scale (its slot kept, else the first free one);
    // false for another class or when the family is full.
    bool SetMarkerIcon(uint32_t owner, uint32_t iconClass, float scale);
    void RemoveMarkerIcon(uint32_t owner);
    // The owner's icon gone (its layer ended): its mark, else its balloon.
    void RemoveIcon(uint32_t owner);
    // Every mark gone (the balloons stay).
    void RemoveAllMarks();
    // The owners of the marker slots in use, in slot order; their count.
    uint32_t GetMarkerOwners(uint32_t (&owners)[kMarkerSlots]) const;

    // The slots reset, then the base.
    void Term() override;
    // The base, then (once the screen has been open) the balloon slots and the mark slots, unless
    // an army battle or its menu holds the game.
    void Step() override;
    // Only a used slot's layer opens.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    // A slot's layer has closed: its highlight stopped, the slot reset, the layer closed at once.
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;

    const TALK_ICON_SLOT& GetBalloonSlot(uint32_t i) const { return m_talk[i < kTalkSlots ? i : 0]; }
    const TALK_ICON_SLOT& GetMarkSlot(uint32_t i) const { return m_markers[i < kMarkerSlots ? i : 0]; }

private:
    TALK_ICON_SLOT* SlotsOf(uint32_t iconClass, uint32_t* count, uint32_t* layerHash);
    void UpdateSlot(TALK_ICON_SLOT& slot, uint32_t index, bool balloon);
    void SetUpIcon(TALK_ICON_SLOT& slot, bool balloon);
    void PlaceIcon(TALK_ICON_SLOT& slot, bool balloon);
    void EndSlot(TALK_ICON_SLOT& slot);

    TALK_ICON_SLOT m_talk[kTalkSlots];
    TALK_ICON_SLOT m_markers[kMarkerSlots];
    uint8_t m_ready = 1;
    bool m_started = false;
    friend struct TalkIconCtrlPeek;  // read accessors only tests use
};

// The name hash of the button texture (pack "balloonicon00.q7tx") a balloon of `iconClass` shows
// for button code `iconType`; codes of 23 and above take the class's own icon (2, 4, 8), other
// classes none (0).
uint32_t GetTalkButtonIcon(uint32_t iconClass, uint32_t iconType);
// How an icon's size follows its depth in front of the camera: growing from 0 up to 1 at depth 11,
// 1 up to depth 12, then depth / 24 + 0.5.
float GetTalkIconDistanceFactor(float depth);

// A request at `at`.
TalkIconRequest MakeTalkIconRequest(const varo::TVector3& at, uint32_t anchor, uint32_t owner, uint32_t iconClass,
                                    uint32_t showMode, float scale, uint8_t iconType = kTalkIconTypeDefault);

// The menu while its screen "talk_icon" is open, else null.
CTalkIconCtrl* GetTalkIconMenu();

}  // namespace vesk
