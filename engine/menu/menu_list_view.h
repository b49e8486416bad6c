// CMenuListView: turns one layer of a menu screen (the list layer) into a scrolling list or grid
// of items. The items are copies of an item layer (one per slot), recycled as the list scrolls:
// item n is shown in slot n mod (slot count). The view owns the cursor and the scroll (see
// menu_list_scroll.h), the focus mark, the scroll bar, the new-item marks, the item-count texts
// and the scissor; game views derive from it and answer the item count and fill each item. Every
// operation finds its screen by menu id and its layers by name and instance, and does nothing
// once they are gone. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_scroll.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/property.h"

namespace varo {

class CMenuObject;
class CMenuLayerObject;
class CMenuCursorCtrl;
class CMenuNamingSetting;
class CObject;

struct MODEL_RENDER_EVENT;

// The scissor of a model's draw: while enabled, every mesh of the root node's subtree (of the
// whole model for root -1) is drawn clipped to the rectangle, every other mesh unclipped.
class CDrawSettingCallBackMenuScissor
    : public TAddPropertyCreator<CDrawSettingCallBackMenuScissor, CProperty> {
public:
    CDrawSettingCallBackMenuScissor() { m_receivesMessages = 1; }
    // "gmdCObjectOnRender": OnRender; every other message is declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Sets the rectangle on the draw context for a mesh of the subtree (true), else clears the
    // scissor (false).
    bool OnRender(const MODEL_RENDER_EVENT& event) const;

    int32_t m_rootNode = -1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_enabled = 0;
};
// The object's scissor callback, added when it has none (null without object or when it cannot
// be made).
CDrawSettingCallBackMenuScissor* GetOrAddScissorCallback(CObject* object);

// A component of the list layer's model: menu data names the view's class (this one or a game
// view derived from it) on the model, the class registry makes it there, and the layer's set-up
// event binds it to its list layer. Screens that keep a view of their own make it themselves and
// hand it the layer events (OnEvent) and the frames (Update).
class CMenuListView : public TAddPropertyCreator<CMenuListView, TComponent<CMenuListView>> {
public:
    // Every list view, game views included, runs in one component type, in the 0x2 phase.
    static constexpr uint32_t kPhaseMask = 0x2;
    static CComponentType* StaticComponentType();
    // List commands, carried by list events as their name hash.
    static constexpr uint32_t kListCmdSetupEnd = "LIST_CMD_SETUP_END"_h;
    static constexpr uint32_t kListCmdUpdateIndex = "LIST_CMD_UPDATE_INDEX"_h;
    static constexpr uint32_t kListCmdEnter = "LIST_CMD_ENTER"_h;
    static constexpr uint32_t kListCmdDecide = "LIST_CMD_DECIDE"_h;
    // The layer events the view answers.
    static constexpr uint32_t kEventSetupDone = "CMenuLayerObjectSetupDone"_h;
    static constexpr uint32_t kEventOpenStart = "CMenuLayerObjectOpenStart"_h;
    static constexpr uint32_t kEventCloseStart = "CMenuLayerObjectCloseStart"_h;
    static constexpr uint32_t kNewIconKinds = 2;
    // The list layer model's setting that holds the view's properties, one value list per
    // property name ("mViewNum", "mLocatorStartName", ...).
    static constexpr uint32_t kSettingName = "MenuListViewSetting"_h;
    // The layout node whose screen rectangle is the list's scissor.
    static constexpr uint32_t kScissorNodeName = "_scissor_rect"_h;

    // The view's properties under their menu data names.
    static const PropertyDescTable* PropertyTable();
    const PropertyDescTable* GetPropertyTable() override { return PropertyTable(); }
    // Every value list of the model's "MenuListViewSetting" whose key names a property is written
    // into it (a text given for a name property is hashed); other lists are left alone. The
    // number of properties written; 0 without model or setting.
    uint32_t ReadSetting(const CObject* model);

    CMenuListView() { m_receivesMessages = 1; }
    ~CMenuListView() override = default;

    // ---- Component operations ----
    // The new marks hidden, every item layer copy of the owner screen closed, the list layer let
    // go of the view; then the component leaves its type and its owner.
    void Detach() override;
    // The layer events reach a view on the list layer's model as messages ({menu id, layer hash,
    // instance}); they go to OnEvent. Every other message is declined.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The component's frame: Update with the frame's time.
    void UpdatePhase02() override { Update(GetDeltaTime()); }
    // "CMenuLayerObjectSetupDone" with {menu id, layer hash, instance} sets the view up;
    // "CMenuLayerObjectOpenStart" ends a suspension (and sets up again); "CMenuLayerObjectCloseStart"
    // suspends it. False for any other event.
    virtual bool OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance);
    // The frame's work: set-up completion, refresh, animation, layout, list events, marks, knob.
    virtual void Update(float frameTime);

    // ---- Operations game views override ----
    virtual bool SetCursorBySlot(int32_t slot);
    virtual bool OnSetup(CMenuLayerObject& list) { (void)list; return true; }
    virtual bool IsItemReady(CMenuLayerObject& item) { (void)item; return true; }
    virtual bool OnSetupEnd(CMenuLayerObject& list) { (void)list; return true; }
    virtual bool SetupItem(CMenuLayerObject& item, int32_t index, bool changed) {
        (void)item, (void)index, (void)changed;
        return false;
    }
    virtual bool OnUpdate(CMenuLayerObject& list) { (void)list; return false; }
    virtual bool Decide();
    virtual bool OnDecide();
    virtual int32_t GetItemCount() { return 0; }
    // The tabs ChangeTab cycles through (wrapping at both ends); one or fewer: no tab commands.
    virtual int32_t GetTabCount() { return 1; }
    virtual void SendListEvent(uint32_t commandHash, int32_t value);
    // A named event the screen's script sends the view ("CMND_LAYER_LIST_SEND_EVENT"); views
    // answer the ones they know. Nothing here.
    virtual bool OnListEvent(uint32_t eventHash, int32_t value) {
        (void)eventHash, (void)value;
        return true;
    }
    // The tab-change handler, asked before a tab changes: whether the view takes tab `index`
    // (game views switch what they list to it). Always here.
    virtual bool SelectTab(int32_t index) { (void)index; return true; }
    // The owner screen's command callback: "CMD_FCS_NEXT" / "CMD_FCS_BACK" after a cursor move
    // and "CMD_ENTER" after a decide, with the list layer (nothing without the screen or its
    // callback).
    virtual void OnListCommand(CMenuLayerObject& list, uint32_t command);

    // ---- Cursor ----
    bool CanInput() const;
    bool MoveCursor(bool forward, bool noLoop);
    bool MovePage(bool forward);
    bool ScrollLine(bool forward);
    bool MoveColumn(bool forward);
    void SetSelectIndex(int32_t index);
    // The cursor to item `index` (as SetSelectIndex); when the cursor or the scroll changed, the
    // screen's list callback hears "CMD_FCS_NEXT" as after a cursor move.
    void PageMove(int32_t index);
    // A decide asked for by the screen's script: the screen's input waits until it is cleared,
    // and the screen hears "LIST_CMD_DECIDE" (when the view sends events).
    void NotifyDecide();
    // Every item filled again and laid out at the next frame.
    void ForceRedraw() {
        m_refreshForced = 1;
        m_layoutForced = 1;
    }
    void RefreshSelect(bool reset);
    void ResetList();
    void FocusItem(int32_t row, int32_t column, bool showFocus);
    void SetInputEnable(bool on);
    // The tab a script hands the view (an index of its own or another layer's focus position):
    // when SelectTab takes it, it is kept and the list is counted, filled and laid out anew. A
    // negative index is refused, and so is one past the tabs of a view that counts them (a view
    // of one tab may still take the tabs its script hands it, which it checks itself).
    bool SetTab(int32_t index);
    // A tab command: the next (or previous) tab, wrapping at both ends, through SetTab. Refused
    // (false, nothing changes) when the view has one tab or none.
    bool ChangeTab(bool forward);
    int32_t GetTabIndex() const { return m_tabIndex; }
    // The current item index: cursor line x items per line + column, or -1 while the view holds
    // no item (its own count, which may be ahead of the scroll's until the next refresh).
    int32_t GetCursorIndex() const {
        return const_cast<CMenuListView*>(this)->GetItemCount() > 0 ? ListCursorIndex(m_scroll) : -1;
    }
    // The first item row of the window.
    int32_t GetFirstShownRow() const { return m_scroll.scrollRow + m_scroll.viewStart; }

    // ---- Scroll bar, new marks, count texts, scissor ----
    float GetScrollRatio() const { return ListGetScrollRatio(m_scroll); }
    void SetScrollRatio(float ratio);
    bool IsSlotVisible(int32_t slot) const { return ListIsSlotVisible(m_scroll, slot); }
    void HideNewIcons();
    void UpdateNewIcon(int32_t slot, bool show, uint32_t kind);
    void UpdateScrollBarSize(bool initialise);
    void UpdateScrollBarPos();
    // Mouse dragging of the knob along the scroll bar's track (only with a track, a knob shorter
    // than the track and a mouse).
    void DragScrollBar();
    bool IsDraggingKnob() const { return m_dragging != 0; }
    void UpdateCountTexts();
    void UpdateNewIconPositions();
    void UpdateScissorRect();
    void ApplyScissor(CMenuLayerObject& layer);

    // ---- State ----
    bool IsSetUp() const { return m_setUp != 0; }
    // The list layer has no item locators to lay its items on: the set-up ended as failed (and
    // was reported as bad data); the owner decides what becomes of the screen.
    bool HasSetupFailed() const { return m_setupFailed != 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    // SetInputEnable's last word (the list takes input only while set up and idle as well).
    bool IsInputEnabled() const { return m_inputEnabled != 0; }
    bool IsDecided() const { return m_decided != 0; }
    const MENU_LIST_SCROLL& GetScroll() const { return m_scroll; }
    MENU_LIST_SCROLL& Scroll() { return m_scroll; }
    uint32_t GetOwnerMenu() const { return m_owner; }
    uint32_t GetListLayer() const { return m_listLayer; }
    // The owner screen, the list layer object and the item layer copy of a slot (null when gone).
    CMenuObject* GetOwnerScreen() const;
    CMenuLayerObject* GetListLayerObject() const;
    CMenuLayerObject* GetItemLayerObject(int32_t slot) const;
    // The list layer's cursor control (on its model), null when none.
    CMenuCursorCtrl* GetCursorCtrl() const;
    // The naming table of an item layer (copies past the first use the first copy's); null
    // without one, or while the item's model is on its way out.
    CMenuNamingSetting* GetNamingSetting(const CMenuLayerObject& item) const;
    float GetListOffset() const { return m_offsetFraction; }
    float GetListOffsetX() const { return m_offset[0]; }

    // ---- Properties (set from the list layer's menu data, or by the view that owns them) ----
    MENU_LIST_SCROLL m_scroll;
    uint32_t m_locatorStartName = 0;  // "mLocatorStartName"
    uint32_t m_focusBoneName = 0;  // "mFocusBoneName"
    uint32_t m_listBoneName = 0;  // "mListBoneName"
    uint32_t m_listItemName = 0;  // "mListItemName"
    uint32_t m_csrMeshName = 0;  // "mCsrMeshName"
    MENU_CLIP_RECT m_scissorRect;  // "mScissorRectX" .. "mScissorRectH"
    uint32_t m_scrollPoseName = 0;  // "mScrollLocatorPoseName": the knob
    uint32_t m_scrollMeshName = 0;  // "mScrollLocatorMeshName": the track
    uint32_t m_scrollBgMeshName = 0;  // "mScrollLocatorBgMeshName"
    uint32_t m_itemNumTextName = 0;  // "mListItemNumTextName"
    uint32_t m_itemAllNumTextName = 0;  // "mListItemAllNumTextName"
    uint32_t m_itemNumSepTextName = 0;  // "mListItemNumSepTextName"
    uint32_t m_itemAllNumParam = 0;  // "mListItemAllNumParam": 0 clears the count texts
    uint32_t m_newIconObjName[kNewIconKinds] = {};  // menu holding the mark layer, 0: the owner
    uint32_t m_newIconName[kNewIconKinds] = {};
    uint32_t m_newIconBoneName[kNewIconKinds] = {};
    uint32_t m_isAutoOffNewIcon[kNewIconKinds] = {1, 1};
    uint32_t m_attachLocName[kNewIconKinds] = {};
    uint8_t m_moveVert = 0;  // "mMoveVert"
    uint8_t m_isScissorCheck = 1;  // "mIsScissorCheck"
    uint8_t m_isEmptyDraw = 0;  // "mIsEmptyDraw"
    uint8_t m_isScrollFullDraw = 1;  // "mIsScrollFullDraw"
    uint8_t m_isSendMenuEventEnable = 0;  // "mIsSendMenuEventEnable"

protected:
    // The set-up on the list layer (again after a suspension).
    void Setup(uint32_t menuId, uint32_t layerHash, uint32_t instance);
    // Ends the set-up as failed once, with a bad-data report naming the file the list's shape
    // comes from and the setting that leaves it without item slots.
    void FailSetup(const CMenuLayerObject& list, const char* setting, const char* what);
    void LayoutItems(bool changed);
    void NotifyMove(const MENU_LIST_MOVE& move, bool forward);
    void AutoOffNewIcons(const MENU_LIST_MOVE& move);
    void ShowFocusNodes();
    // The item's model at the list model's locator of (row, column) of the slots, plus the
    // scroll animation's offset.
    void PlaceItemAtLocator(CMenuLayerObject& list, CMenuLayerObject& item, int32_t row, int32_t column);

    uint32_t m_owner = 0;
    uint32_t m_listLayer = 0;
    uint32_t m_listInstance = 0;
    int32_t m_pendingMarkOff[kNewIconKinds] = {-1, -1};
    int32_t m_tabIndex = 0;
    float m_offsetFraction = 0.0f;
    float m_offset[2] = {};  // the list's offset this frame (x, y)
    float m_rowPitch[2] = {};  // from the start locator to the next one (x, y)
    float m_knobRatio = 1.0f;
    float m_knobBaseY = 0.0f;
    float m_knobEndY = 0.0f;
    float m_knobY = 0.0f;
    float m_dragY = 0.0f;
    int32_t m_pointerNow[2] = {};
    int32_t m_pointerBefore[2] = {};
    uint16_t m_bones[6] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint8_t m_setUp = 0;
    uint8_t m_setupFailed = 0;
    uint8_t m_scissorActive = 0;
    uint8_t m_inputEnabled = 1;
    uint8_t m_suspended = 0;
    uint8_t m_refreshForced = 1;
    uint8_t m_scrollBarInit = 1;
    uint8_t m_textsDirty = 1;
    uint8_t m_decided = 0;
    uint8_t m_skipResetup = 0;
    uint8_t m_layoutForced = 0;
    uint8_t m_dragging = 0;
    uint8_t m_settingRead = 0;
    char m_countText[16] = {};
    char m_allText[16] = {};
    friend struct MenuListViewPeek;  // read accessors only tests use
};

}  // namespace varo
