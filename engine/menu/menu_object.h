// The menu engine's screen and layer objects as far as the game drives them now: a menu screen
// (varo::CMenuObject) registered under its menu id holds up to kLayerCapacity layer objects,
// each found by its layer name hash (and instance). A layer asked for starts with its set-up
// pending: a layer whose menu data names a layout model file is set up once that model is (and
// builds its parts from it), any other layer by a later step of its screen. A layer's tracks play
// their animations through its model's menu animation and wait for their ends; without one every
// track phase ends at once. A screen with a menu data
// resource waits for it, builds
// its control entries from the focus groups, opens its start group and takes input through its
// focus tables and command tables; a screen without one (no setting file) sets its layers up and
// runs as it is asked. The menu controller interface lets the engine reach the game's controller;
// the game installs it once. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_cache.h"
#include "engine/menu/menu_collision.h"
#include "engine/menu/menu_layer_parts.h"

namespace varo {

class CObject;
class gmdCObjModel;
struct ResObjectEntry;
class CMenuAnimation;
class CMenuCursorCtrl;
class CMenuInput;
class CMenuListView;
class CMenuObject;
class CRefModelMenuPrimitive;
class CResMenuData;
struct MENU_EVENT_DATA;
struct MENU_FOCUS_GROUP;
struct MENU_LAYER_GROUP;

// One track of a layer: a small state machine that plays an animation in and out (track c plays
// animation c of the default set: its "in" motion, then "out"). Track 0 opens
// and closes the layer (idle: closed, held: open), track 1 deactivates and reactivates it (idle:
// active, held: deactivated), track 2 is kept but never stepped, tracks 3 and 4 play the decide
// animation.
struct MENU_LAYER_TRACK {
    static constexpr uint8_t kIdle = 255;
    static constexpr uint8_t kPlayingIn = 0;
    static constexpr uint8_t kHeld = 1;
    static constexpr uint8_t kPlayingOut = 2;
    uint8_t state = kIdle;
    uint8_t request = 0;  // starts the in part from idle
    uint8_t playOut = 0;  // starts the out part from held
};

// What the pointer hits on a layer: the area of the highest priority under the point (two
// results: ordinary areas and those marked secondary).
struct MENU_HIT_RESULT {
    int32_t area = -1;  // the area's index, -1 none
    int32_t focusPos = -1;  // its focus position, -1 none
    uint32_t dragNode = 0;
    uint32_t value1 = 0;  // its command values
    uint32_t value2 = 0;
    uint8_t flags[5] = {};  // the area's node flag, command, secondary and enable flags
    uint8_t further = 0;
    bool IsCommand() const { return flags[1] != 0; }
    bool HasCommandValue() const { return value1 != 0 || value2 != 0; }
};

// One layer object of a screen. A layer whose menu data names a layout model file asks for the
// model when its screen opens it (Load) and stays loading until the model is set up (SetupCheck,
// which then builds the layer's parts); a layer without a model file is set up by its screen's
// next step. Every frame of a running screen steps its tracks (PostStep). The layer owns its
// model object and its parts: Release gives them back before the element is reused.
class CMenuLayerObject {
public:
    static constexpr uint8_t kActive = 255;
    static constexpr uint8_t kDeactivating = 0;
    static constexpr uint8_t kDeactivated = 1;
    static constexpr uint8_t kReactivating = 2;
    static constexpr uint32_t kTrackCount = 5;
    // Reason bits of the draw-off, update-off and disable bit sets.
    static constexpr uint32_t kBitNotOpened = 0x1;  // draw-off: not opened yet; disable: closed
    static constexpr uint32_t kBitDeactivated = 0x2;  // draw-off: deactivated
    static constexpr uint32_t kBitScreenOff = 0x20;  // the screen's SetActive / SetVisible
    static constexpr uint32_t kBitListHidden = 0x40;  // draw-off: a list view slot without an item
    static constexpr uint32_t kBitMenusOff = 0x100;  // draw-off: every menu switched off

    bool IsInUse() const { return m_nameHash != 0; }
    bool IsSetupPending() const { return m_setupPending != 0; }

    // ---- Life ----
    // Owner and tracks reset, bit sets, focus and pending flags cleared (the list element state).
    void Init(CMenuObject* menu);
    // Asks for the layout model object `objectName` of the object file `path` (the file must be
    // there). False, nothing changed, without a path or file or when the object cannot be made;
    // else the layer is loading and not drawn until opened.
    bool Load(uint8_t heapId, uint8_t secondHeapId, uint8_t modelHeapId, const char* objectName, const char* path);
    // Finishes the set-up once the model is there: the layer's parts built, "MEV_SYS_SETUP_LAYER"
    // sent. True when the layer is set up (now or before). A model whose files could not be read
    // is given up: the layer goes on without one.
    bool SetupCheck();
    // The parts, the texts and the model object given back; the component pointers cleared.
    void Release();
    // The frame's work: the set-up check, then the tracks and the pending preload events.
    void PostStep();
    bool IsLoading() const { return m_loading != 0; }

    // ---- Requests ----
    void RequestOpen(uint8_t restart);
    void RequestClose(uint8_t instant);
    void RequestActivate();
    void RequestDeactivate();
    // Back to closed without a close end: a running close motion is put on its end and stopped.
    void CancelClose();
    // Open at once (when the layer can animate): drawn, shown, the open motion on its end and the
    // idle motion started, track 0 held.
    void ShowNow();
    // Closed at once (a running close motion stopped).
    void ForceClose();
    // The close finished: the open animation and an unfinished state animation stopped.
    void FinishClose();
    // Decide on tracks 3 and 4 (only while open without a close request, with a state set).
    void RequestDecide();
    // Track 0 idle: the layer is closed; held without play-out: fully open.
    bool IsClosed() const { return m_tracks[0].state == MENU_LAYER_TRACK::kIdle; }
    bool IsOpened() const { return m_tracks[0].state == MENU_LAYER_TRACK::kHeld && m_tracks[0].playOut == 0; }

    // ---- Bit sets (on = true clears the reason bit) ----
    void SetUpdateStopped(bool on, uint32_t bit);
    void SetHidden(bool on, uint32_t bit);
    void SetDisabled(bool on, uint32_t bit);
    bool IsUpdating() const;
    bool IsDrawn() const;
    bool IsShown() const;

    // ---- Focus ----
    void SetFocusRange(uint32_t groupHash, int16_t count);
    bool SetFocusPos(int32_t position, bool wrap);
    bool MoveFocusBy(int32_t delta, bool wrap);
    // Cursor 0 and no focus state set; a state animation still opening or idling is put on the
    // end of its close.
    void ResetFocus();
    // The focus state animation (animation 2) of the motion set: a new set closes the old one's
    // and opens its own; the same set reopens only once its open and idle parts have ended.
    // "MEV_SYS_CHANGE_FOCUS" follows. Nothing for 0 or without a menu animation.
    void SetStateAnimation(uint32_t setHash);

    // ---- Pointer ----
    // The frame's hit test at the pointer `point` (screen pixels): both hit results refreshed
    // from the enabled areas under the point. True when any area holds the point.
    bool HitTest(const float point[2]);
    // A hit result has a focus position or its further flag, or the pressed area has a focus
    // position.
    bool IsPointerOver() const;
    // The pressed area's focus position: -2 without a pressed area or when it has none.
    int32_t GetPressedFocusPos() const;
    // The pressed area's drag node hash: 0 without a pressed area or when it has none.
    uint32_t GetPressedDragNode() const;
    bool HasCollisionAreas() const { return m_areas != nullptr && m_areaCount != 0; }

    // ---- Model access ----
    CObject* GetModelObject() const { return m_model; }
    // Clears (on) or sets the model object's flag 0x40.
    void SetModelFlag40(bool on);
    // The layer can play its animations: it has a model object that is set up and not busy.
    bool CanAnimate() const;
    // Something still plays on the layer's model (false without a menu animation).
    bool IsAnimationPlaying() const;
    // The play entry of animation n of the default set is active (false without a menu animation).
    bool IsAnimationActive(uint32_t n) const;
    // The model animation's two playback values (start and end; a third is cleared).
    void SetAnimationFrames(float start, float end);
    // The pose evaluated and pushed to the model now, not at the frame's animation pass.
    void EvaluateAnimationNow();
    // The model's menu animation, or null (no model, or a model without one).
    CMenuAnimation* GetMenuAnimation() const;
    // Animation n of the set (hash; 0 the default set) on a track (0 in, 1 loop, 2 out); nothing
    // without a menu animation.
    void PlayAnimationByIndex(uint32_t n, uint32_t track, uint32_t setHash);
    // The animation named `nameHash` in the model's motion name table, played as above; a name
    // the table lacks resolves past its end, and a model without motion data reads it as 0.
    void PlayAnimation(uint32_t nameHash, uint32_t track, uint32_t setHash);
    // The index that name plays as (the rule above).
    uint16_t FindAnimationIndex(uint32_t nameHash) const;
    // The animation on its last frame of the track's motion (restarted first when it had ended);
    // its play entry reset.
    void SetAnimationEndFrame(uint32_t n, uint32_t track, uint32_t setHash);
    void StopAnimation(uint32_t n, uint32_t setHash);
    // Ended (true without a model or a menu animation, so a track never waits on nothing); all
    // three tracks ended, or the layer still loading.
    bool IsAnimationEnd(uint32_t n, uint32_t track, uint32_t setHash) const;
    bool IsAnimationEndAll(uint32_t n, uint32_t setHash) const;
    // The layout's animations hold the close motion the layer's close track plays (a layout
    // without motions closes at once).
    bool HasCloseMotion() const;
    // The entry of the model's setting table with that hash, or null.
    const ResObjectEntry* FindSetting(uint32_t settingHash) const;
    bool HasModelSettings() const;

    // ---- Nodes and textures of the layout model ----
    // Node visibility through the model's mesh visibility (only when the layer can animate): one
    // node, or the node and every node after it in stored order whose parent lies at or after it.
    void SetNodeVisible(uint32_t nodeHash, bool on);
    bool IsNodeVisible(uint32_t nodeHash) const;
    void SetNodeVisibleInTree(uint32_t nodeHash, bool on);
    // A node by its place in the layout's node table (found once by name, kept by index): the
    // place of the name (kNoNode when absent or without a model), the table's size, and the
    // visibility of the node at a place (a place outside the table is ignored).
    static constexpr uint16_t kNoNode = 0xFFFF;
    uint16_t FindNodeIndex(uint32_t nodeHash) const;
    uint16_t GetNodeCount() const;
    void SetNodeVisibleAt(uint16_t node, bool on);
    // Queues texture `textureHash` of the ready pack `packHash` (in the current texture list) for
    // the material of model resource `resourceIndex`. False, nothing changed, when the pack is not
    // there or not ready, lacks the texture, or the model or the material is missing.
    bool SetTexture(uint32_t packHash, uint32_t textureHash, uint32_t materialHash, uint32_t resourceIndex,
                    bool perResource);
    // Queues texture `textureIndex` of `pack` (one reference taken) for a material of the first
    // resource. False for hash 0, no pack or a material the model lacks.
    bool SetMaterialTexture(uint32_t materialHash, CResTexture* pack, uint32_t textureIndex, bool perResource);
    // The texture a change gave the material of the first resource released (its references
    // given back, the slot emptied, the model's own texture drawn again). False when the model
    // lacks the material; true also when the material was never changed.
    bool ReleaseMaterialTexture(uint32_t materialHash);
    // The material draws, or is about to draw, that texture of that pack.
    bool IsTextureSet(uint32_t packHash, uint32_t textureHash, uint32_t materialHash) const;
    // The screen's texture pass: every pending change whose pack is ready is applied (only once
    // the model's skeleton is there); one whose pack is still coming stays pending.
    void ApplyTextures();
    const MENU_TEXTURE_SLOT* FindTextureSlot(uint32_t materialHash) const;
    uint32_t GetMenuId() const;
    // The model's cursor control plays its decide (OK) move; false without one or while the model
    // is being deleted.
    bool IsCursorMoving() const;
    // The model's cursor control, or null.
    CMenuCursorCtrl* GetCursorCtrl() const;
    // The screen's pending draw type (m_pendingDrawType, m_resetDrawType), then a changed draw
    // override (m_drawPriority), given to the render component, the texts and the primitives;
    // nothing while loading or without a model or render component (the override waits).
    void ApplyDrawType();
    // The event through the screen: args {layer hash}, a (the layer hash when 0), b the instance.
    void NotifyLayerEvent(uint32_t eventId, uint32_t a = 0);

    // ---- Draw priority ----
    // The priority of the model's render setting (0 without model or render setting).
    uint32_t GetDrawPriority() const;
    // The render setting's priority; with parts, the layer's text parts and primitives draw one
    // above it. Nothing without model or render setting.
    void SetDrawPriority(int32_t priority, bool withParts);
    // The same with the parts, for a layer whose model is there and not being deleted.
    void SetDrawPriorityWithText(int32_t priority);
    // The render setting's priority and the text parts one above it (primitives keep theirs);
    // nothing while loading.
    void SetPartsDrawPriority(int32_t priority);

    // ---- Primitives (quad lists on child objects of the layout model) ----
    // The primitive of the model's child named by the hash (0: the first child that has one).
    CRefModelMenuPrimitive* FindPrimitive(uint32_t childHash) const;
    // A new child object of the model (named `objectName`, or after the node) on the layer's heap
    // with a primitive anchored to the layout node: drawn one priority above the model and with
    // its draw type, default quad size 1. Null without a set-up model, for a node the model
    // lacks, or when the object or the primitive cannot be made.
    CRefModelMenuPrimitive* CreatePrimitiveForNode(uint16_t node, const char* objectName);
    // The same, anchored to the joint's node (the material node's when the joint hash is 0), then
    // styled by the list `styleHash` of "MenuPrimitiveSetting" (ApplyPrimitiveSetting). Null
    // when a non-zero hash names a node the model lacks.
    CRefModelMenuPrimitive* CreatePrimitive(uint32_t materialNodeHash, uint32_t jointHash, uint32_t styleHash,
                                            const char* objectName);
    // A primitive on the layout node of that hash styled by the list `key` of
    // "MenuPrimitiveSetting"; only for a model with a menu animation. Null otherwise or for a node
    // the model lacks.
    CRefModelMenuPrimitive* CreatePrimitiveByNodeHash(uint32_t nodeHash, uint32_t key, const char* objectName);
    // The same on the battle text node "_text_btl03".
    CRefModelMenuPrimitive* CreateBattleTextPrimitive(uint32_t key, const char* objectName);
    // The primitive's size, colour, value and font value from the first list keyed `key` of the
    // setting (the model's "MenuPrimitiveSetting" when null): two values {font id, value} take
    // the font's size, colour and letter spacing; six or more {width, height, red, green, blue,
    // value (, font id)} give them directly (the colour in 0..255, a font overriding). A list of
    // another length, or none, leaves the defaults (size 1, white, value 0); an unknown font id
    // changes nothing. The primitive keeps the key (0 when no list matched).
    void ApplyPrimitiveSetting(uint32_t key, CRefModelMenuPrimitive& primitive, const ResObjectEntry* setting);
    // Every primitive of the model's children loses its copies and takes the key's setting again;
    // true when any child had one.
    bool ResetPrimitives(uint32_t key);

    uint32_t m_nameHash = 0;  // the layer-name hash (the list key); 0: the object is free
    uint8_t m_setupPending = 0;  // set when the layer is asked for; cleared once set up
    uint8_t m_activeState = kActive;
    uint8_t m_deactivateRequest = 0;
    uint8_t m_reactivateRequest = 0;
    uint8_t m_open = 0;
    uint8_t m_closing = 0;  // a close was asked for; the layer leaves at the next step
    uint8_t m_visible = 1;
    uint8_t m_updateEnable = 1;
    // The screen's draw override for the layer: the pass its model, texts and primitives draw in
    // (2 the main menu pass, 3 the late one in front of it, 1 before the post effects); 0 gives
    // back the layer's own. Applied by ApplyDrawType at the layer's next update.
    uint8_t m_drawPriority = 0;
    uint8_t m_appliedDrawPriority = 0;  // the override ApplyDrawType last gave
    uint8_t m_hideBits = 0;  // reasons the layer is hidden, one bit each (none: drawn)
    uint32_t m_cursor = 0;  // the layer's focus position (instance 0 carries it for a layer of copies)
    uint8_t m_setupAge = 0;  // steps the set-up has been pending
    uint16_t m_instance = 0;  // which copy of its layer the object is
    int16_t m_focusCount = 0;  // entries of its focus table
    uint32_t m_focusGroup = 0;  // its focus table (the focus group of its name), 0 when none
    uint32_t m_focusCtrlGroup = 0;  // the focus control group a script gave it, 0 when none
    uint32_t m_linkLayer = 0;  // the layer whose focus this layer's areas drive, 0 when none
    uint32_t m_linkInstance = 0;
    uint8_t m_pointerEnabled = 1;
    MENU_HIT_RESULT m_hits[2];  // [0] ordinary areas, [1] secondary ones
    float m_pointer[2] = {};  // the pointer at the last hit test, and at the one before
    float m_prevPointer[2] = {};
    float m_pointerMoved = 0.0f;  // squared distance between the two
    float m_pressPos[2] = {};
    uint8_t m_activated = 0;  // its set-up ended while open: told to the screen once
    gmdCObjModel* m_pModel = nullptr;  // the model of m_model once set up (null while none)
    MENU_LAYER_VIEW m_view;  // model to screen coordinates
    MENU_CLIP_RECT m_clip;  // the layer's clip component
    MENU_CLIP_RECT m_modelClip;  // the clip settings of its model parts

    CMenuObject* m_menu = nullptr;  // the owning screen
    CObject* m_model = nullptr;  // the layout model object (owned), null without a model
    MENU_LAYER_TRACK m_tracks[kTrackCount];
    uint32_t m_updateOffBits = 0;  // the model updates only while 0 (object flag 0x2)
    uint32_t m_drawOffBits = 0;  // the model is drawn only while 0 (object flag 0x4)
    uint32_t m_disableBits = 0;  // the model is active only while 0 (object flag 0x1)
    uint32_t m_stateSet = 0;  // motion set of the current focus state animation, 0: none
    MENU_LAYER_TEXT* m_texts = nullptr;  // the text table (from the model's heap)
    uint32_t m_textCount = 0;
    uint32_t m_textCapacity = 0;
    MENU_COLLISION_AREA* m_areas = nullptr;  // one per collision node (from the model's heap)
    uint32_t m_areaCount = 0;
    int32_t m_pressedArea = -1;
    int32_t m_pendingDrawType = 0;
    int32_t m_resetDrawType = 0;
    uint32_t m_defaultDrawType = 0;  // the render setting's draw type, kept for a reset
    uint8_t m_heapId = 0;  // where the parts' memory comes from (the model's heap)
    uint8_t m_hold = 0;
    uint8_t m_loading = 0;  // model asked for and not set up yet
    uint8_t m_immediate = 0;  // requests cut running animations short
    uint8_t m_preloadCtrlPending = 0;
    uint8_t m_preloadFocusPending = 0;
    uint8_t m_common = 0;
    uint8_t m_closedMark = 0;
    // The screen's close asked this layer to play its close motion (non-zero: 1 + the screen's
    // steps since); it leaves once that ends.
    uint8_t m_closeWithScreen = 0;
    // A close asked for while the layer waited to be activated (opened and closed in one frame):
    // it is carried out as soon as the layer activates, unless an open comes after it.
    uint8_t m_closeRequested = 0;
    uint8_t m_suspended = 0;
    uint8_t m_canSuspend = 1;
    uint8_t m_textsSorted = 0;
    MENU_TEXTURE_SLOT* m_textureSlots = nullptr;  // one per material (from the model's heap)
    uint32_t m_textureSlotCount = 0;
    uint8_t m_materialsChanged = 0;  // a texture pass changed a material since the last draw
    uint8_t m_mouseChangesFocus = 1;
    uint8_t m_keptOpen = 0;
    // A state word the layer's owner keeps for the layer's script (the field's kingdom guide
    // counts in it); whoever shows or hides such a layer anew clears it, so it starts over.
    uint16_t m_ownerState = 0;
    CMenuListView* m_listView = nullptr;  // the list view set up on this layer (not owned), null when none

    // Asked to open, opened or suspended: the layer keeps its screen. A member made with its
    // group but never asked to open (it waits for its list or its owner) does not.
    bool IsLive() const {
        return IsInUse() && m_closing == 0 && (m_open != 0 || m_activated != 0 || m_suspended != 0);
    }
    // Set up, open and not closing.
    bool IsFullyOpen() const { return IsInUse() && m_open != 0 && m_closing == 0 && m_setupPending == 0; }

private:
    // The model's render component placed from the layer's menu data, then set up from the model.
    void SetupRenderComponent();
    // One step of track 0 or 1, of track 3 and of track 4.
    void StepOpenTrack(uint32_t c);
    void StepDecideTrack(uint32_t c);
    // Opens animation 2 of the set, finishing a close of it still running first.
    void StartStateAnimation(uint32_t setHash);
    // The object flag follows its bit set: set when the whole set is 0.
    void ApplyBits(uint32_t bits, uint16_t flag);
    // The render setting, the text parts' render pass and every primitive take the draw type.
    void GiveDrawType(uint32_t drawType);
};

// How a screen makes a layer's copies: a suffix for the object names, tags whose replacement
// texts fill the sections between "<" and ">" of the model path (a section is known by the CRC-32
// of its text), and the mark of a layer made for the group "common".
struct MENU_PATH_TAG {
    uint32_t tagHash;
    const char* text;
};
struct MENU_CREATE_OPTIONS {
    uint32_t suffix = 0;  // 0: none
    uint32_t tagCount = 0;
    const MENU_PATH_TAG* tags = nullptr;
    uint8_t common = 0;
    uint8_t second = 0;  // carried for the screens; nothing here reads it
};
// The model path with its tags replaced (a section no tag names is dropped), at most `capacity`
// - 1 characters; false, the result cut, when it did not fit.
bool ReplaceMenuPathTags(const char* path, const MENU_CREATE_OPTIONS* options, char* out, uint32_t capacity);

// A layer group the screen has prepared: its menu data record and whether it shows (the group
// opened last, or one whose members still show while another is current).
class CMenuLayerGroup {
public:
    virtual ~CMenuLayerGroup() = default;
    virtual void Clear() {
        m_entry = nullptr;
        m_nameHash = 0;
    }
    const MENU_LAYER_GROUP* m_entry = nullptr;
    uint32_t m_nameHash = 0;  // 0: the place is free
    uint8_t m_shown = 0;
    uint8_t m_second = 0;  // carried for the screens; nothing here reads it
};

// A control entry: one per focus group of the menu data, deciding which layers take input.
struct MENU_CTRL_ENTRY {
    const MENU_FOCUS_GROUP* group;
    uint32_t nameHash;
    uint8_t takesInput;
    uint8_t enabled;
};

// The screen's event sink (the game's controller queues the event as a record).
using MenuEventCallback = void (*)(uint32_t eventId, CMenuObject* owner, uint32_t arg0, uint32_t a, uint32_t b);
// Told of every input the screen acts on ("CMD_ENTER", "CMD_BACK", "CMD_FUNCTION", "CMD_DECIDE",
// "CMD_FCS_NEXT", "CMD_FCS_BACK"), with the layer it acted on (the game plays the command's sound).
using MenuCommandCallback = void (*)(CMenuObject* screen, CMenuLayerObject* layer, uint32_t commandHash, uint32_t a,
                                     int32_t b);
// Pointer feedback: 1 the pointer moves over an area that carries a command, 2 the button is held
// on the pressed area and it carries one.
using MenuPointerCallback = void (*)(uint8_t kind);
// Called for every text a layer builds from its layout (the game resolves the text's id there).
using MenuTextCallback = void (*)(CMenuObject* screen, const uint32_t* layerHash, uint32_t instance,
                                  MenuTextHandle text);

class CMenuObject {
public:
    // Room for a screen's pages open together: a main menu's top page with its panels keeps its
    // layers while a page with panels of its own opens over it.
    static constexpr uint32_t kLayerCapacity = 48;
    static constexpr uint32_t kGroupCapacity = 16;
    // One control entry per focus group of the menu data: a main menu with a page per command
    // has more than eight.
    static constexpr uint32_t kCtrlEntryCapacity = 32;
    static constexpr uint32_t kGroupStackCapacity = 20;
    static constexpr uint32_t kGroupListCapacity = 32;
    enum ScreenState : uint8_t {
        kWaitingData = 0,
        kInitialising = 1,
        kSettingUpLayers = 2,
        kRunning = 3,
    };

    virtual ~CMenuObject();
    virtual bool IsSettingUpLayers() const { return m_screenState == kSettingUpLayers; }
    virtual bool IsRunning() const { return m_screenState == kRunning; }
    // A parked screen takes up its layers again (the hold let go; it runs once they are set up).
    void WakeFromPark();

    // Makes the object the screen of `menuId` (0 frees it): no layers, waiting for its data. The
    // menu data reference and the input registration it held are given back.
    void Reset(uint32_t menuId);
    // The screen's menu data (one reference taken; null: the screen has none).
    void SetMenuData(CResMenuData* data);
    CResMenuData* GetMenuData() const { return m_pMenuData; }
    // The menu data is there and loaded.
    bool IsMenuDataLoaded() const;
    // The screen had menu data whose setting file could not be read (or is not there): it runs
    // without it.
    bool HasMenuDataFailed() const { return m_dataFailed != 0; }
    // Copies of the layer in the menu data (1 without data or entry).
    uint32_t GetLayerInstanceCount(uint32_t layerHash) const;
    // The layer object of that copy, or null.
    CMenuLayerObject* FindLayerInstance(uint32_t nameHash, uint32_t instance);
    const CMenuLayerObject* FindLayerInstance(uint32_t nameHash, uint32_t instance) const;

    // ---- Groups, control entries and focus (screens with menu data) ----
    // Opens the group: it becomes current (pushed on the group stack); every member of it and of
    // "common" is made with all its copies (PrepareGroup), the auto-open ones are opened and the
    // others stay closed until asked to open. False when the menu data lacks the group.
    virtual bool OpenGroup(uint32_t groupHash);
    // The start group (or the first group that is not "common") opened. Sent as "MEV_SYS_SETUP_MENU".
    virtual void OnSetupMenu();
    // The start group (or the first group that is not "common") opened; nothing without one.
    void OpenInitialGroup();
    // "MEV_SYS_OPEN_MENU": a screen without a group opens its initial group; otherwise the opening
    // members of "common" and of the current group open again where they are closed (a missing
    // one is made and opened, a closed one plays its opening).
    virtual void OnOpenMenu();
    // The screen asked for again while it is set up or running: every layer whose leaving was
    // asked for (and that is not kept open) stays, its close motion cut short, then
    // "MEV_SYS_OPEN_MENU" opens the screen's group again.
    void Reopen();
    // Registers the screen for input now (when it has a priority and is not registered) and keeps
    // the registration through the steps until the screen runs.
    void RegisterControl();
    // Closes every layer; the screen ends once they have left (unless kept when empty).
    virtual void OnCloseMenu();
    // The close at once: every layer in use closed without its motion and gone at the screen's
    // next step (each told as it leaves), which then ends the screen unless it is kept.
    virtual void CloseAllLayersNow();
    const MENU_CTRL_ENTRY* FindCtrlEntry(uint32_t nameHash) const;
    bool IsCtrlTakingInput(uint32_t nameHash) const;
    // Toggles the entry's enabled flag (takes-input follows it), then UpdateCtrlLayers.
    virtual void OnChangeCtrlFocus(uint32_t nameHash);
    // Takes-input = enabled = on, then the entries of the highest enabled priority take input.
    void SetCtrlLayerEnable(uint32_t nameHash, bool on);
    void UpdateCtrlLayers();
    uint32_t GetCtrlEntryCount() const { return m_ctrlEntryCount; }
    const MENU_CTRL_ENTRY* GetCtrlEntry(uint32_t i) const { return i < m_ctrlEntryCount ? &m_ctrlEntries[i] : nullptr; }
    // Focus moves by one on the layer (copy 0), with or without wrapping; true when it moved.
    virtual bool MoveFocusInc(uint32_t layerHash, bool wrap);
    virtual bool MoveFocusDec(uint32_t layerHash, bool wrap);
    // The focus state animation follows the layer's focus position: a layer of one copy plays
    // its focus entry's state set (SetStateAnimation); for a layer of one copy per position the
    // focused copy plays the focus-in part and the others let go, then "MEV_SYS_CHANGE_FOCUS"
    // (a = b = 0).
    void ChangeFocus(uint32_t layerHash);
    // The copy's focus position set (wrapped); a change plays its entry's state set.
    virtual void MoveFocus(int32_t position, uint32_t layerHash, uint32_t instance);
    // A focused entry of mode 1 prepares its target group: its layers are made and load, unopened.
    virtual void OnChangeFocus(uint32_t layerHash, uint32_t a);
    // The group's member layers (and those of "common") made with every copy, not opened; false
    // for hash 0 or a group the menu data lacks.
    bool PrepareGroup(uint32_t groupHash);

    // ---- Pointer commands (the layer copy's hit results of the frame) ----
    virtual void OnMouseMove(uint32_t layerHash, uint32_t instance);
    virtual void OnMouseLDown(uint32_t layerHash, uint32_t instance);
    virtual void OnMouseLOn(uint32_t layerHash, uint32_t instance);
    virtual void OnMouseLUp(uint32_t layerHash, uint32_t instance);
    // The wheel over a layer copy: the list view the layer drives (its link, or its own) scrolls
    // one line back (up) or on (down).
    virtual void OnMouseWheelUp(uint32_t layerHash, uint32_t instance);
    virtual void OnMouseWheelDown(uint32_t layerHash, uint32_t instance);
    // Decides the focused item: "MEV_SYS_DECIDE_FOCUS" for the copy that holds it.
    virtual void OnEnter(uint32_t layerHash);
    // A decided item whose focus entry names a group changes to that group.
    virtual void OnDecideFocus(uint32_t layerHash, uint32_t instance);
    // Back: the group below on the stack, or, with one group left, the screen closes.
    virtual void OnBack(uint32_t layerHash);
    virtual void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b);
    // A layer copy was set up and opened; a layer copy that had opened is asked to leave (it is
    // still there), and has left (its object is free again). Nothing here.
    virtual void OnOpenLayer(uint32_t layerHash, uint32_t instance) { (void)layerHash, (void)instance; }
    virtual void OnCloseLayer(uint32_t layerHash, uint32_t instance) { (void)layerHash, (void)instance; }
    // A layer copy finished closing: every shown group other than the current one still shows
    // while a member's copy 0 is active and not a member of the current group.
    virtual void OnCloseEndLayer(uint32_t layerHash, uint32_t instance);
    // Closes the layers the group does not hold and opens the group.
    virtual void ChangeLayerGroup(uint32_t groupHash);
    // The current group's record in the menu data, or null.
    const MENU_LAYER_GROUP* GetCurrentGroupEntry() const;
    // The prepared group of the hash (PrepareGroup adds it, at most kGroupListCapacity), or null;
    // the group opened last.
    CMenuLayerGroup* FindGroup(uint32_t groupHash);
    const CMenuLayerGroup* GetCurrentGroup() const { return m_curGroup; }
    // Every group's shown flag cleared and no current group.
    void ResetGroups();

    // ---- The group stack ----
    // The groups the screen entered, the current one on top. Entries above the count keep the
    // groups popped last (until a push of another group trims them), so a Back re-enters a group
    // whose layers are still there.
    // Trims the popped groups (TrimGroupStack) and pushes the hash; refused (false, nothing
    // changed) when the stack is full.
    bool PushGroup(uint32_t groupHash);
    void PopGroup() {
        if (m_groupStackCount != 0) --m_groupStackCount;
    }
    void ClearGroupStack();
    // The entry below the count, the one two below, and the one at the count (the group popped
    // last); 0 when there is none.
    uint32_t GetTopGroup() const { return m_groupStackCount != 0 ? m_groupStack[m_groupStackCount - 1] : 0; }
    uint32_t GetPrevGroup() const { return m_groupStackCount >= 2 ? m_groupStack[m_groupStackCount - 2] : 0; }
    uint32_t GetPoppedGroup() const { return m_groupStackCount < kGroupStackCapacity ? m_groupStack[m_groupStackCount] : 0; }
    // Before `newGroup` is pushed: the layers of the popped groups that no group left on the
    // stack and not `newGroup` holds are destroyed, and the popped entries forgotten. Nothing at
    // capacity, without a popped group, or when the group popped last is `newGroup` (0 drops
    // every popped group).
    void TrimGroupStack(uint32_t newGroup);
    // Every layer object of the hash removed; a screen left without layers ends (unless kept
    // when empty).
    void DestroyLayers(uint32_t layerHash);
    // The group to open first (0: the menu data's start group); a stack whose top is another
    // group is cleared, so the next set-up starts from it.
    void SetStartGroup(uint32_t groupHash);
    // Input readiness of this frame (kept by the screen's step): command and focus input.
    bool CanAcceptCommand() const {
        return m_cmdInputReady != 0 && m_inputEnable != 0 && m_inputLock == 0 && m_inputHandled == 0;
    }
    bool CanAcceptFocus() const {
        return m_focusInputReady != 0 && m_inputEnable != 0 && m_inputLock == 0 && m_inputHandled == 0;
    }
    // A screen below the menu input's top priority takes no input this frame: both readiness
    // flags cleared, false. True otherwise (also without a controller or input).
    bool CheckCtrlPriority();
    bool CheckCtrlPriority(uint16_t topPriority);
    bool IsWaitingForData() const { return m_screenState == kWaitingData; }
    // Tells the owner (when the screen has menu data) through the event callback.
    void NotifyEvent(uint32_t eventId, uint32_t arg0, uint32_t a, uint32_t b);
    bool IsInUse() const { return m_menuId != 0; }

    // The layer object `offset` places after the first of the name, in layer order; null when
    // there is none.
    CMenuLayerObject* FindLayerObject(uint32_t nameHash, uint32_t offset);
    const CMenuLayerObject* FindLayerObject(uint32_t nameHash, uint32_t offset) const;
    // A new layer object of the name, its set-up pending; null when every object is in use or
    // the hash is 0.
    CMenuLayerObject* AddLayerObject(uint32_t nameHash);
    // Every copy of the menu data's layer entry made (none opened). True when the layer has its
    // objects (made now or before); false for hash 0, a name without an entry or a full table.
    bool CreateLayer(uint32_t layerHash, const MENU_CREATE_OPTIONS* options = nullptr);
    // Opens the layer (made first when missing) or asks for its closing. False when a layer to
    // open cannot be made or a layer to close does not exist.
    bool SetLayerOpen(uint32_t nameHash, uint32_t offset, bool open);
    // Any layer in use whose set-up is pending (layer order, the first ends the walk).
    bool IsAnyLayerLoading() const;
    // The current layer group (the group opened last): its layer names, copied (at most
    // kGroupCapacity); a count of 0 leaves the screen without a group.
    void SetCurrentGroup(const uint32_t* layerNames, uint32_t count);
    bool HasCurrentGroup() const { return m_groupLayerCount != 0; }
    // False without a current group; true when a layer of the group's names exists with its
    // set-up pending (a name without a layer object is skipped).
    bool IsGroupLoading() const;
    // True while any layer in use is busy: its set-up pending or its closing asked for.
    bool IsBusy() const;
    // Forgets the screen's layer groups: the group stack and the current group emptied, every
    // control entry's input flags cleared and every layer's focus position back to 0. The layer
    // objects themselves stay.
    void ResetLayerGroups();

    // The screen's suspend and resume: suspended, it takes no input, and every layer object is
    // stepped aside (SuspendLayer) or brought back (ResumeLayer) with the instant flag.
    virtual void OnSuspendMenu(uint8_t instant);
    virtual void OnResumeMenu(uint8_t instant);
    bool IsSuspended() const { return m_suspended != 0; }
    // A layer copy steps aside for a suspension: nothing for a missing copy or one closed without
    // an open request; one that may be suspended is marked; instant closes it at once (its close
    // end told), else "MEV_SYS_CLOSE_LAYER" asks for its close.
    void SuspendLayer(uint32_t layerHash, uint32_t instance, uint8_t instant);
    // Only a copy marked suspended comes back: instant opens it at once, else
    // "MEV_SYS_OPEN_LAYER" asks for its opening. A screen may keep a layer from coming back.
    virtual void ResumeLayer(uint32_t layerHash, uint32_t instance, uint8_t instant);
    // "MEV_SYS_OPEN_LAYER" / "MEV_SYS_CLOSE_LAYER" for one layer object (layer hash, instance).
    void NotifyOpenLayer(const CMenuLayerObject& layer);
    void NotifyCloseLayer(const CMenuLayerObject& layer);
    // The same for every copy the menu data gives the layer, whether its objects exist yet or not;
    // nothing without menu data or for a layer it lacks.
    void NotifyOpenLayerAll(uint32_t layerHash);
    void NotifyCloseLayerAll(uint32_t layerHash);
    // The open or close request of a layer copy (the copy's RequestOpen / RequestClose: closed
    // mark, request, restart or instant); nothing for a missing copy.
    void RequestOpenLayer(uint32_t layerHash, uint32_t instance, uint8_t restart);
    void RequestCloseLayer(uint32_t layerHash, uint32_t instance, uint8_t instant);
    // What the controller does with a queued "MEV_SYS_OPEN_LAYER": a copy never opened is opened
    // (set up and told at the screen's next step); one opened before and closed since plays its
    // opening again and is told now. Nothing for a missing copy or one already open.
    void OpenLayerOnEvent(uint32_t layerHash, uint32_t instance);
    // And with "MEV_SYS_CLOSE_LAYER": an opened copy plays its closing (the object stays, so it
    // can open again) and is told. A copy asked to open and not yet activated keeps the close and
    // closes once activated (a later open cancels it). Nothing for a missing copy or a closed one.
    void CloseLayerOnEvent(uint32_t layerHash, uint32_t instance);
    // Update and draw of every layer object.
    void SetActive(bool active);
    void SetVisible(bool visible);
    // Every layer's draw override (see m_drawPriority); 0, and ResetDrawPriority, give each layer
    // its own pass again.
    void SetDrawPriority(uint8_t priority);
    void ResetDrawPriority() { SetDrawPriority(0); }
    // Every layer draws in that pass (2 the main menu pass, 3 the late one) from the next layer
    // update on; ResetDrawType gives each its own again.
    void SetDrawType(int32_t drawType);
    void ResetDrawType();
    // Sets or clears the hide bits `bits` of every layer in use.
    void SetAllLayersHidden(uint8_t bits, bool hidden);

    // One step of the screen: its menu data waited for and its control entries made (a screen
    // without menu data goes on at once), then layers asked for in an earlier step are set up and
    // layers asked to close leave; once no layer is pending the screen runs. A running screen
    // with a control priority is registered for input and works out its input readiness.
    void Update();
    // The frame's layer work after the screens' steps: every layer in use runs its PostStep.
    void PostStep();
    // The screen's own work of the frame before its layers are stepped (scripts); nothing here.
    virtual void Step() {}
    // Phase 0x8, while running: every layer in use applies its pending draw type.
    virtual void UpdateLayers();
    // Phase 0x40: nothing in the base screen.
    virtual void LateUpdate() {}
    // Called every step in state 1 until it answers true (a screen's scripts load there).
    virtual bool OnInit() { return true; }
    // The screen leaves (Reset to 0 or destruction): what a screen holds of its own goes.
    virtual void Term() {}

    uint32_t m_menuId = 0;
    uint32_t m_openSerial = 0;  // counts the screens this object has been (never reset)
    uint8_t m_screenState = kWaitingData;
    uint8_t m_inputEnable = 1;  // 1: the screen takes input
    uint8_t m_inputLock = 0;  // 1: no input until the screen's next step clears it
    uint8_t m_suspended = 0;
    uint8_t m_active = 1;
    uint8_t m_visible = 1;
    uint16_t m_category = 0;  // the menu table's category (suspended and resumed together)
    uint8_t m_hideExempt = 0;  // hiding every menu leaves this screen as it is
    uint32_t m_currentScreen = 0;  // the screen shown now (the first screen it was made with)
    CMenuLayerObject m_layers[kLayerCapacity];
    uint32_t m_groupLayers[kGroupCapacity] = {};
    uint32_t m_groupLayerCount = 0;
    CMenuLayerGroup m_groups[kGroupListCapacity];
    CMenuLayerGroup* m_curGroup = nullptr;

    CResMenuData* m_pMenuData = nullptr;
    MenuEventCallback m_eventCallback = nullptr;
    MenuTextCallback m_textCallback = nullptr;
    MenuCommandCallback m_commandCallback = nullptr;
    MenuPointerCallback m_pointerCallback = nullptr;
    MENU_CTRL_ENTRY m_ctrlEntries[kCtrlEntryCapacity] = {};
    uint32_t m_groupStack[kGroupStackCapacity] = {};
    uint16_t m_groupStackCount = 0;
    uint16_t m_ctrlEntryCount = 0;
    uint16_t m_ctrlPriority = 0;  // 0: never registers for input
    uint16_t m_ctrlOrder = 0;
    uint32_t m_startGroup = 0;  // 0: the menu data's start group
    uint8_t m_cmdInputReady = 0;
    uint8_t m_focusInputReady = 0;
    uint8_t m_inputHandled = 0;  // an input was dispatched to the screen this frame
    uint8_t m_keepWhenEmpty = 0;
    // Held: the screen sets its layers up but opens none and stays set up (not running) until the
    // hold is let go (a preloaded screen).
    uint8_t m_holdOpen = 0;
    // Parked: a kept-when-empty screen whose last layer left holds (state 2, m_holdOpen) until it
    // makes or opens a layer again or is asked to open again; its own step still runs, so a
    // screen that brings its layers back itself can.
    uint8_t m_parked = 0;
    uint8_t m_keepCtrlRegistration = 0;  // registered by RegisterControl before the screen runs
    int32_t m_openStage = 0;
    uint8_t m_enteredByDecide = 0;
    uint8_t m_ended = 0;  // its last layer left: "MEV_SYS_END_MENU" was sent
    uint8_t m_dataFailed = 0;  // its setting file could not be read
    // Where its layers' model objects and their resources come from.
    uint8_t m_layerHeapId = 27;
    uint8_t m_layerModelHeapId = 29;

private:
    void InitFromMenuData();
    void ActivateLayer(CMenuLayerObject& layer);
    // The close of an activated layer: its tracks play out and the screen is told.
    void StartLayerClose(CMenuLayerObject& layer);
    // Copy 0 of a layer whose group entry (current group, else the common one) enables control
    // gets its control entry enabled.
    void EnableOpenedLayerControl(const CMenuLayerObject& layer);
    // The layer's layout model asked for, when the menu data names a model file for it.
    void LoadLayerModel(CMenuLayerObject& layer, const MENU_CREATE_OPTIONS* options);
    void UpdateInputReadiness();
    // The pointer's focus position p on the copy: its own focus, or that of its link layer.
    void PointerFocus(CMenuLayerObject& layer, int32_t position);
    // The wheel's line scroll of the list the layer copy drives.
    void ScrollPointerList(uint32_t layerHash, uint32_t instance, bool forward);
    // The command callback, when one is installed.
    void CallCommandCallback(CMenuLayerObject* layer, uint32_t commandHash, uint32_t a = 0, int32_t b = 0);
    // The held button drags the pressed area's drag node by the pointer's move since the press.
    void DragPressedArea(CMenuLayerObject& layer);
    // The layer's copies made (all of them, from the menu data), not opened.
    bool CreateLayerCopies(uint32_t layerHash, const MENU_CREATE_OPTIONS* options = nullptr);
    void UpdateRegistration();
    // The layer's copies made (all of them, from the menu data) and opened.
    bool OpenLayerCopies(uint32_t layerHash);
    // Every copy of the member opened: a missing layer made and opened, a copy not yet activated
    // marked to open, a closed one playing its opening again.
    void OpenMemberCopies(uint32_t layerHash);
    // The smallest opening stage above `after` among the opening members of "common" and the
    // current group; 0 when there is none.
    int32_t NextOpenStage(int32_t after) const;
    // The running screen's step of the staged opening.
    void StepStagedOpening();
    // The prepared group of the hash, added when missing; null when the list is full.
    CMenuLayerGroup* AddGroupObject(uint32_t groupHash, const MENU_LAYER_GROUP* entry);
    friend struct MenuObjectPeek;  // read accessors only tests use
};

// The engine's view of the game's menu controller. It holds the menu cache (menus and layers
// opened on behalf of other menus), which the game's controller makes and releases.
class IMenuController {
public:
    virtual ~IMenuController() = default;
    // The screen registered under the id, or null.
    virtual CMenuObject* GetMenuObject(uint32_t menuId) = 0;
    // Closes the menu registered under the id; false when none is (or the controller closes none).
    virtual bool CloseMenu(uint32_t menuId) {
        (void)menuId;
        return false;
    }
    CMenuCache& GetMenuCache() { return m_menuCache; }
    // The layers the pointer can hit (made and released by the game's controller).
    CMenuCollision& GetMenuCollision() { return m_collision; }
    // The caches back to empty: what the menu cache references is closed and its entries go.
    void ResetMenuCaches() { m_menuCache.CloseRegisteredMenus(*this); }
    // A model object made for a menu has been set up from its setup record.
    virtual void OnSetupMenuObject(CObject* object, const void* setupRecord);
    // The menus' input (registrations by priority); null when the controller keeps none.
    virtual CMenuInput* GetMenuInput() { return nullptr; }
    // Entry `index` of text `textId` in the menu's text table, in the menu's language; null when
    // the table or the entry is missing.
    virtual const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) {
        (void)menuId, (void)textId, (void)index;
        return nullptr;
    }
    // The path of the screen's setting file (for reports); false when the controller knows none.
    virtual bool GetMenuSettingFile(uint32_t menuId, char* out, uint32_t capacity) {
        (void)menuId, (void)out, (void)capacity;
        return false;
    }
    // The screens the controller holds, in its order (null for a place without one).
    virtual uint32_t GetMenuCount() const { return 0; }
    virtual CMenuObject* GetMenuAt(uint32_t index) {
        (void)index;
        return nullptr;
    }

    // For every screen of the category: direct calls its OnResumeMenu / OnSuspendMenu (1) at
    // once; otherwise a screen whose menu data is loaded and that has an event callback gets
    // "MEV_SYS_RESUME_MENU" / "MEV_SYS_SUSPEND_MENU" through it, handled when the queue drains
    // (a screen still loading is left as it is), and a screen without menu data, which drops its
    // events, is told at once with the flag 0.
    void ResumeMenus(uint16_t category, bool direct);
    void SuspendMenus(uint16_t category, bool direct);
    // The same walk for a close: direct closes every layer of the screen at once
    // (CloseAllLayersNow), otherwise "MEV_SYS_CLOSE_MENU" goes through the event callback.
    void CloseMenus(uint16_t category, bool direct);
    // Every screen's layers closed at once, whatever its category.
    void CloseAllMenus();
    // `visit` for every layer object in use of every screen, in the controller's screen order,
    // with the object's place in its screen's layer list.
    using MenuLayerVisitor = void (*)(CMenuLayerObject& layer, uint32_t index, void* user);
    void ForEachMenuLayerObject(MenuLayerVisitor visit, void* user);

protected:
    CMenuCache m_menuCache;
    CMenuCollision m_collision;
};

// The installed controller (null before the game installs one and after it leaves).
IMenuController* GetCurrentMenuController();
void SetCurrentMenuController(IMenuController* controller);
// The screen of the installed controller, or null.
CMenuObject* GetMenuObject(uint32_t menuId);

}  // namespace varo
