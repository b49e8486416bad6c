// The menu list view component: set-up on its list layer, the frame's work, the item layout, the
// cursor operations and what surrounds the items (scroll bar, new marks, count texts, scissor).
#include "engine/menu/menu_list_view.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "engine/file/res_object.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_device_set.h"
#include "engine/input/keyboard_types.h"
#include "engine/input/mouse.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/render_event.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/fixed_names.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/type_desc.h"
#include "engine/render/draw/draw_context.h"

namespace varo {
namespace menu_list_view_detail {

// Runs a menu list on its list layer: events lead to Setup, which resolves the bones, resets the
// scroll record and finds or adds the item layers. Update then waits until the slots are ready,
// and after that refreshes the item count, steps the animation, lays out the items and handles
// index events, a pending decide, marks, scroll bar and texts. Input calls pass through CanInput
// to the scroll functions and change m_scroll, which the next Update lays out. The scissor
// callback at the end clips the models' meshes while they render.
enum ListBone : uint32_t { kStartBone, kFocusBone, kListBone, kKnobBone, kTrackBone, kBgBone };
// Marks a bone that was not found. Code that uses m_bones has to test for it before asking for a
// pose.
constexpr uint16_t kNoBone = 0xFFFF;

// Not open: closed with no open asked for.
bool IsListLayerIdle(const CMenuLayerObject& layer) {
    return layer.m_open == 0 || (layer.IsClosed() && layer.m_tracks[0].request == 0);
}

// A layer with a layout model needs its pose; a layer without one lays its items out by index.
bool IsListLayerReady(const CMenuLayerObject& layer) {
    return layer.m_model == nullptr ? layer.m_loading == 0 : IsMenuLayerModelReady(layer);
}

void SetListItemShown(CMenuLayerObject& item, bool shown) {
    item.m_visible = shown ? 1 : 0;
    item.SetHidden(shown, CMenuLayerObject::kBitListHidden);
}

}  // namespace menu_list_view_detail

using namespace menu_list_view_detail;

// The type object is a function-local static, so it is built at the first call and the same
// address comes back afterwards.
CComponentType* CMenuListView::StaticComponentType() {
    static CComponentType type("CMenuListView", kPhaseMask);
    return &type;
}

bool CMenuListView::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != kEventSetupDone && hash != kEventOpenStart && hash != kEventCloseStart) return false;
    const auto* ids = static_cast<const uint32_t*>(argument);
    // A set-up message must carry menu, layer and instance. The open and close messages may come
    // without ids, because OnEvent works from the stored ones for them.
    if (hash == kEventSetupDone && (ids == nullptr || count < 3)) return false;
    return OnEvent(hash, ids != nullptr && count >= 1 ? ids[0] : 0, ids != nullptr && count >= 2 ? ids[1] : 0,
                   ids != nullptr && count >= 3 ? ids[2] : 0);
}

CMenuObject* CMenuListView::GetOwnerScreen() const {
    // The screen is looked up by its id at each call instead of being kept as a pointer, so
    // callers have to handle null.
    return m_owner != 0 ? GetMenuObject(m_owner) : nullptr;
}

CMenuLayerObject* CMenuListView::GetListLayerObject() const {
    CMenuObject* screen = GetOwnerScreen();
    return screen != nullptr ? screen->FindLayerInstance(m_listLayer, m_listInstance) : nullptr;
}

CMenuLayerObject* CMenuListView::GetItemLayerObject(int32_t slot) const {
    CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || slot < 0 || m_listItemName == 0) return nullptr;
    // Item layers share one name, and the instance number is the slot.
    return screen->FindLayerInstance(m_listItemName, static_cast<uint32_t>(slot));
}

// ---- Properties ----

// The scroll settings live in the scroll record; their entries address them inside it.
#define VARO_LIST_SCROLL_PROP(field, name)                                                             \
    ::varo::MakePropEntry<decltype(MENU_LIST_SCROLL::field)>(                                          \
        name, static_cast<uint32_t>(offsetof(CMenuListView, m_scroll) + offsetof(MENU_LIST_SCROLL, field)), \
        static_cast<uint32_t>(sizeof(MENU_LIST_SCROLL::field)), ::varo::CopyFieldOut, ::varo::CopyFieldIn)
// Exposes one float of the scissor rectangle as a property of its own, addressed by its offset
// inside the view.
#define VARO_LIST_RECT_PROP(field, name)                                                                   \
    ::varo::MakePropEntry<float>(                                                                          \
        name, static_cast<uint32_t>(offsetof(CMenuListView, m_scissorRect) + offsetof(MENU_CLIP_RECT, field)), \
        static_cast<uint32_t>(sizeof(float)), ::varo::CopyFieldOut, ::varo::CopyFieldIn)
#define VARO_LIST_PROP(member, name) VARO_PROP_NAMED(member, name, ::varo::CopyFieldOut, ::varo::CopyFieldIn)

// clang-format off
VARO_PROPERTY_TABLE(CMenuListView, CComponent::PropertyTable()){
    // The quoted names are the keys ReadSetting matches menu data against, so changing one stops
    // existing data from reaching its field.
    VARO_LIST_SCROLL_PROP(viewStart, "mViewStart"),
    VARO_LIST_SCROLL_PROP(viewNum, "mViewNum"),
    VARO_LIST_SCROLL_PROP(lineNum, "mLineNum"),
    VARO_LIST_SCROLL_PROP(moveTime, "mMoveTime"),
    VARO_LIST_PROP(m_locatorStartName, "mLocatorStartName"),
    VARO_LIST_SCROLL_PROP(locatorNum, "mLocatorNum"),
    VARO_LIST_PROP(m_focusBoneName, "mFocusBoneName"),
    VARO_LIST_PROP(m_listBoneName, "mListBoneName"),
    VARO_LIST_PROP(m_listItemName, "mListItemName"),
    VARO_LIST_PROP(m_csrMeshName, "mCsrMeshName"),
    VARO_LIST_RECT_PROP(x, "mScissorRectX"),
    VARO_LIST_RECT_PROP(y, "mScissorRectY"),
    VARO_LIST_RECT_PROP(w, "mScissorRectW"),
    VARO_LIST_RECT_PROP(h, "mScissorRectH"),
    VARO_LIST_PROP(m_scrollPoseName, "mScrollLocatorPoseName"),
    VARO_LIST_PROP(m_scrollMeshName, "mScrollLocatorMeshName"),
    VARO_LIST_PROP(m_scrollBgMeshName, "mScrollLocatorBgMeshName"),
    VARO_LIST_PROP(m_itemNumTextName, "mListItemNumTextName"),
    VARO_LIST_PROP(m_itemAllNumTextName, "mListItemAllNumTextName"),
    VARO_LIST_PROP(m_itemNumSepTextName, "mListItemNumSepTextName"),
    VARO_LIST_PROP(m_itemAllNumParam, "mListItemAllNumParam"),
    VARO_LIST_PROP(m_newIconObjName, "mNewIconObjName"),
    VARO_LIST_PROP(m_newIconName, "mNewIconName"),
    VARO_LIST_PROP(m_newIconBoneName, "mNewIconBoneName"),
    VARO_LIST_PROP(m_isAutoOffNewIcon, "mIsAutoOffNewIcon"),
    VARO_LIST_PROP(m_attachLocName, "mAttachLocName"),
    VARO_LIST_PROP(m_moveVert, "mMoveVert"),
    VARO_LIST_SCROLL_PROP(lineOver, "mLineOver"),
    VARO_LIST_PROP(m_isScissorCheck, "mIsScissorCheck"),
    VARO_LIST_SCROLL_PROP(listMoveForce, "mIsListMoveForce"),
    VARO_LIST_SCROLL_PROP(moveLoop, "mIsMoveLoop"),
    VARO_LIST_PROP(m_isEmptyDraw, "mIsEmptyDraw"),
    VARO_LIST_PROP(m_isScrollFullDraw, "mIsScrollFullDraw"),
    VARO_LIST_PROP(m_isSendMenuEventEnable, "mIsSendMenuEventEnable"),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VARO_LIST_SCROLL_PROP
#undef VARO_LIST_RECT_PROP
#undef VARO_LIST_PROP

// Writes the entries of the model's setting into the property table and returns how many were
// accepted. Keys without a property and entries without a value are passed over, so the fields
// they would set keep their values.
uint32_t CMenuListView::ReadSetting(const CObject* model) {
    const ResObjectEntry* setting = FindMenuModelSetting(model, kSettingName);
    if (setting == nullptr) return 0;
    const PropertyDescTable* table = PropertyTable();
    uint32_t written = 0;
    const uint32_t lists = GetMenuSettingListCount(setting);
    for (uint32_t i = 0; i < lists; ++i) {
        const MENU_SETTING_LIST list = GetMenuSettingList(setting, i);
        const PropertyDesc* desc = list.value != nullptr ? table->Find(list.key) : nullptr;
        if (desc == nullptr) continue;
        if (list.value->m_type == kParamText) {
            // A name property given as text holds the name's hash; a number given as text is read.
            const char* text = list.value->GetText();
            if (text == nullptr) continue;
            // A four-byte unsigned field counts as a name, apart from the two number properties
            // listed here. So text for mListItemName is stored as its hash, while "12" for the
            // signed mViewNum is read as the number 12.
            const bool isName = desc->m_type != nullptr && !desc->m_type->Has(kTypeFloat) &&
                                desc->m_type->m_elementSize == 4 && desc->m_nameHash != "mListItemAllNumParam"_h &&
                                desc->m_nameHash != "mIsAutoOffNewIcon"_h && desc->m_type->Has(kTypeSigned) == false;
            const ParamValue value = isName ? ParamValue::UInt(CalcNameHash(text)) : ParamValue::Int(std::atoi(text));
            written += desc->SetValue(this, value, 0) ? 1 : 0;
            continue;
        }
        written += desc->SetValue(this, *list.value, 0) ? 1 : 0;
    }
    return written;
}

// ---- Events and set-up ----

bool CMenuListView::OnEvent(uint32_t eventHash, uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    if (eventHash == kEventSetupDone) {
        Setup(menuId, layerHash, instance);
        return true;
    }
    if (eventHash == kEventOpenStart) {
        m_suspended = 0;
        // m_skipResetup holds for one opening: it is cleared on the next line, so the opening
        // after that resets the list again.
        if (m_skipResetup == 0) Setup(m_owner, m_listLayer, m_listInstance);
        m_skipResetup = 0;
        return true;
    }
    if (eventHash == kEventCloseStart) {
        // Suspends the view before the marks are hidden; the flag also blocks input and makes
        // UpdateNewIcon hide marks until the next open.
        m_suspended = 1;
        HideNewIcons();
        return true;
    }
    return false;
}

void CMenuListView::FailSetup(const CMenuLayerObject& list, const char* setting, const char* what) {
    // Update can end up here on every frame, so the first failure is reported and later ones stay
    // silent until Detach clears the flag.
    if (m_setupFailed != 0) return;
    m_setupFailed = 1;
    // The layer's own layout file when the menu data names one, otherwise the screen's setting
    // file (where the layer and its locators would be described).
    char file[256] = {};
    const CMenuObject* screen = GetOwnerScreen();
    const CResMenuData* data = screen != nullptr ? screen->GetMenuData() : nullptr;
    const MENU_LAYER_INFO* info = data != nullptr ? data->FindLayerInfo(list.m_nameHash) : nullptr;
    if (info != nullptr && info->resourcePath != nullptr && info->resourcePath[0] != '\0') {
        FormatToBuffer(file, sizeof file, "%s", info->resourcePath);
    } else if (IMenuController* controller = GetCurrentMenuController();
               controller == nullptr || !controller->GetMenuSettingFile(m_owner, file, sizeof file)) {
        FormatToBuffer(file, sizeof file, "menu data of screen 0x%08x", m_owner);
    }
    ReportBadData({.source = file, .record = setting}, "list layer 0x%08x %s: the list cannot set up",
                  list.m_nameHash, what);
}

void CMenuListView::Setup(uint32_t menuId, uint32_t layerHash, uint32_t instance) {
    // Cleared first, so a set-up that returns early leaves the view closed to input.
    m_setUp = 0;
    m_owner = menuId;
    m_listLayer = layerHash;
    m_listInstance = instance;
    CMenuObject* screen = GetOwnerScreen();
    CMenuLayerObject* list = GetListLayerObject();
    if (screen == nullptr || list == nullptr || !IsListLayerReady(*list)) return;
    if (m_settingRead == 0) {
        // The layer's menu data shapes the view once; what the game set stays unless it names it.
        m_settingRead = 1;
        ReadSetting(list->m_model);
    }
    // Bones of an earlier set-up must not survive. A list layer without a model keeps kNoBone
    // throughout, which turns off item placement and the scroll bar.
    for (uint16_t& bone : m_bones) bone = kNoBone;
    if (list->m_model != nullptr) {
        m_bones[kStartBone] = FindMenuLayerBone(*list, m_locatorStartName);
        if (m_bones[kStartBone] == kNoBone) {
            m_bones[kStartBone] = 0;
            FailSetup(*list, "mLocatorStartName", "has no start item locator");
            return;
        }
        m_bones[kFocusBone] = FindMenuLayerBone(*list, m_focusBoneName);
        m_bones[kListBone] = FindMenuLayerBone(*list, m_listBoneName);
        m_bones[kKnobBone] = FindMenuLayerBone(*list, m_scrollPoseName);
        m_bones[kTrackBone] = FindMenuLayerBone(*list, m_scrollMeshName);
        m_bones[kBgBone] = FindMenuLayerBone(*list, m_scrollBgMeshName);
    }
    // Has to follow ReadSetting, which may change lineNum and locatorNum, and precede the scroll
    // bar size, which is computed from lineNum.
    ListScrollSetup(m_scroll);
    // The knob's resting height is read from the model at the first set-up. Later the bone holds a
    // scrolled position, which would be taken for the base by mistake.
    UpdateScrollBarSize(m_scrollBarInit != 0);
    UpdateScrollBarPos();
    m_scrollBarInit = 0;
    ResetList();
    m_rowPitch[0] = m_rowPitch[1] = 0.0f;
    if (list->m_model != nullptr) {
        // The locators of one column follow each other: their distance is the row's pitch.
        const BONE_POSE* start = GetMenuLayerBonePose(*list, m_bones[kStartBone]);
        const BONE_POSE* next = GetMenuLayerBonePose(*list, static_cast<uint16_t>(m_bones[kStartBone] + 1));
        if (start != nullptr && next != nullptr) {
            // The pitch turns the animation's row fraction into a distance. It stays zero without
            // both locators, and then rows change without sliding.
            m_rowPitch[0] = next->translation.x - start->translation.x;
            m_rowPitch[1] = next->translation.y - start->translation.y;
        }
    }
    if (m_bones[kListBone] != kNoBone) {
        list->SetNodeVisibleInTree(m_listBoneName, false);
        if (m_focusBoneName != 0) list->SetNodeVisibleInTree(m_focusBoneName, false);
    }
    if (m_isScissorCheck != 0) {
        // The check runs once. Clipping is switched on when x, y, width and height all reach at
        // least 1, whether they come from the scissor node or from the properties.
        m_isScissorCheck = 0;
        UpdateScissorRect();
        if (m_scissorRect.x >= 1.0f && m_scissorRect.y >= 1.0f && m_scissorRect.w >= 1.0f && m_scissorRect.h >= 1.0f)
            m_scissorActive = 1;
    }
    for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
        // Slots that already have a layer are reused, so a repeated set-up does not add them
        // twice.
        if (GetItemLayerObject(slot) != nullptr) continue;
        if (screen->IsMenuDataLoaded()) {
            // A layer the menu data knows comes with all its copies.
            screen->SetLayerOpen(m_listItemName, 0, true);
            continue;
        }
        CMenuLayerObject* item = screen->AddLayerObject(m_listItemName);
        if (item == nullptr) break;  // a full layer table: the set-up waits on the missing slots
        // The new layer takes the slot as its instance number, which is what GetItemLayerObject
        // searches for.
        item->m_instance = static_cast<uint16_t>(slot);
        item->m_open = 1;
    }
    // Detach clears this pointer again, so the layer does not keep the address of a view that has
    // gone.
    list->m_listView = this;
    OnSetup(*list);
}

void CMenuListView::Detach() {
    HideNewIcons();
    CMenuObject* screen = GetOwnerScreen();
    if (screen != nullptr && m_listItemName != 0) {
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            if (screen->FindLayerInstance(m_listItemName, static_cast<uint32_t>(slot)) == nullptr) continue;
            // The item layers are marked for closing rather than destroyed here.
            screen->FindLayerInstance(m_listItemName, static_cast<uint32_t>(slot))->m_closing = 1;
        }
    }
    // Another view may have taken over the layer in the meantime; its pointer must stay.
    if (CMenuLayerObject* list = GetListLayerObject(); list != nullptr && list->m_listView == this)
        list->m_listView = nullptr;
    m_setUp = 0;
    m_setupFailed = 0;
    // The base class detaches last, after the view has used its owner and layer ids to clean up.
    CComponent::Detach();
}

// ---- The frame ----

void CMenuListView::Update(float frameTime) {
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || !IsListLayerReady(*list)) return;
    if (m_setUp == 0) {
        // A view without item slots has nothing to lay out: its set-up fails instead of waiting.
        if (m_scroll.locatorNum < 1) return FailSetup(*list, "mLocatorNum", "has no item locators");
        // The items below are clipped with this rectangle, so it is brought up to date before the
        // loop.
        if (m_scissorActive != 0) UpdateScissorRect();
        if (m_csrMeshName != 0 && list->m_model != nullptr && GetCursorCtrl() == nullptr) {
            // The list's cursor control lives on the list layer's model and follows the items.
            if (auto* cursor = dynamic_cast<CMenuCursorCtrl*>(list->m_model->FindProperty("CMenuCursorCtrl"_h, true)))
                cursor->SetNames(m_owner, m_listLayer, m_listItemName, m_csrMeshName);
        }
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            CMenuLayerObject* item = GetItemLayerObject(slot);
            // One unready slot ends the frame's work. The next frame checks again from slot 0, so
            // the steps in this loop may run several times for the same item.
            if (item == nullptr || item->m_loading != 0 || item->IsSetupPending() || !IsItemReady(*item)) return;
            if (m_focusBoneName != 0)
                item->SetNodeVisibleInTree(m_focusBoneName, slot == 0 && m_scroll.itemCount > 0);
            if (m_scissorActive != 0) ApplyScissor(*item);
            if (item->m_areaCount != 0) {
                // Its areas drive the list and take input with the list's focus group.
                item->m_linkLayer = m_listLayer;
                item->m_linkInstance = m_listInstance;
            }
        }
        // A false answer keeps m_setUp at 0, so this whole check is repeated next frame. Once it
        // passes, the normal frame work follows at once.
        if (!OnSetupEnd(*list)) return;
        SendListEvent(kListCmdSetupEnd, 0);
        m_setUp = 1;
    }
    if (IsListLayerIdle(*list)) return;

    const int32_t count = GetItemCount();
    // A changed count may leave the cursor or window past the end, so the record is refreshed
    // before the layout reads it.
    if (count != m_scroll.itemCount || m_refreshForced != 0) {
        m_refreshForced = 0;
        ListRefresh(m_scroll, count);
        ShowFocusNodes();
        m_layoutForced = 1;
        UpdateScrollBarSize(false);
        m_textsDirty = 1;
    }

    // Stepped before the layout: the items need this frame's offset, and a finished column move
    // changes cursorColumn here.
    m_offsetFraction = ListStepAnimation(m_scroll, frameTime);
    // The slide runs along one axis, chosen by m_moveVert; the other offset stays 0.
    m_offset[0] = m_moveVert != 0 ? 0.0f : m_offsetFraction * m_rowPitch[0];
    m_offset[1] = m_moveVert != 0 ? m_offsetFraction * m_rowPitch[1] : 0.0f;
    if (m_bones[kListBone] != kNoBone) {
        const BONE_POSE* start = GetMenuLayerBonePose(*list, m_bones[kStartBone]);
        BONE_POSE* bone = GetMenuLayerBonePose(*list, m_bones[kListBone]);
        if (start != nullptr && bone != nullptr) {
            // The list bone follows the first locator with the same offset as the items, so
            // whatever hangs on it slides along with them.
            bone->translation.x = start->translation.x + m_offset[0];
            bone->translation.y = start->translation.y + m_offset[1];
            bone->translation.z = start->translation.z;
        }
    }

    if (m_scissorActive != 0) UpdateScissorRect();
    // Has to be worked out before prevScrollRow is overwritten below, or a scroll would go
    // unnoticed.
    const bool changed = m_layoutForced != 0 || m_scroll.scrollRow != m_scroll.prevScrollRow;
    LayoutItems(changed);
    m_scroll.prevScrollRow = m_scroll.scrollRow;
    m_layoutForced = 0;

    const int32_t index = GetCursorIndex();
    // A scroll is reported even when the index is the same, and updateIndex covers moves that ask
    // for a report themselves.
    if (index != m_scroll.lastIndex || changed || m_scroll.updateIndex != 0) SendListEvent(kListCmdUpdateIndex, index);
    m_scroll.updateIndex = 0;
    if (m_scroll.deferredRefocus != 0) {
        m_scroll.deferredRefocus = 0;
        // By now the items stand at their new places, so the mark can appear on the right one.
        FocusItem(m_scroll.cursorRow, m_scroll.cursorColumn, true);
    }
    if (m_decided != 0) {
        // The decide takes effect once the cursor's decide animation is over.
        const CMenuCursorCtrl* cursor = GetCursorCtrl();
        // Without a cursor control there is no animation to wait for, and the decide goes through
        // at once.
        if (cursor == nullptr || cursor->GetFlashMode() != CMenuCursorCtrl::kFlashOk) {
            // Cleared before OnDecide, so the decide is carried out once and input is open again
            // unless something else blocks it.
            m_decided = 0;
            if (CMenuObject* screen = GetOwnerScreen()) screen->m_inputHandled = 1;
            OnDecide();
        }
    }

    // Marks take their position from the item models, so they follow LayoutItems.
    UpdateNewIconPositions();
    DragScrollBar();
    // Comes after the drag so that the knob shows the dragged position in the same frame; the
    // items follow with the next layout.
    UpdateScrollBarPos();
    UpdateCountTexts();
    OnUpdate(*list);
    // Stores the index read above, not the current one. A cursor change made since then, by a drag
    // for example, still differs from it next frame and gets reported.
    m_scroll.lastIndex = index;

    for (uint32_t kind = 0; kind < kNewIconKinds; ++kind) {
        if (m_pendingMarkOff[kind] < 0) continue;
        // AutoOffNewIcons queued these slots during a move. They are hidden at the end of the
        // frame, and -1 marks the queue entry as empty.
        UpdateNewIcon(m_pendingMarkOff[kind], false, kind);
        m_pendingMarkOff[kind] = -1;
    }
}

// Walks the slot rows starting at scrollRow, finds the slot that holds each index, and puts its
// layer on the locator of that row and column. The locators stay in place while the slots rotate
// through them. It also opens and closes the item layers along with the list.
void CMenuListView::LayoutItems(bool changed) {
    CMenuObject* screen = GetOwnerScreen();
    CMenuLayerObject* list = GetListLayerObject();
    if (screen == nullptr || list == nullptr || !IsListLayerReady(*list)) return;
    const bool listOpen = list->m_open != 0 && list->m_closing == 0;
    const bool listClosing = list->m_tracks[0].state == MENU_LAYER_TRACK::kPlayingOut || list->m_closing != 0;
    for (int32_t row = 0; row < m_scroll.slotRows; ++row) {
        for (int32_t column = 0; column < m_scroll.lineNum; ++column) {
            // With scrollRow -1 and one column, row 0 gives index -1: a row above the list, whose
            // item is hidden below.
            const int32_t index = m_scroll.lineNum * (row + m_scroll.scrollRow) + column;
            CMenuLayerObject* item = GetItemLayerObject(ListSlotOf(m_scroll, index));
            if (item == nullptr) continue;
            if (listOpen || listClosing) {
                // The test on playOut and m_closing avoids asking again for an item that is
                // already on its way out.
                if (listClosing && item->m_open != 0 && item->m_closing == 0 && item->m_tracks[0].playOut == 0) {
                    screen->NotifyEvent(kMevCloseLayer, item->m_nameHash, item->m_nameHash, item->m_instance);
                } else if (!listClosing && item->IsClosed() && item->m_tracks[0].request == 0 &&
                           item->m_model != nullptr) {
                    screen->NotifyEvent(kMevOpenLayer, item->m_nameHash, item->m_nameHash, item->m_instance);
                }
            }
            PlaceItemAtLocator(*list, *item, row, column);
            const bool inList = index >= 0 && index < m_scroll.itemCount;
            item->m_pointerEnabled = inList ? 1 : 0;
            // m_isEmptyDraw keeps places after the last item visible, but places before the first
            // are hidden regardless.
            if (index < 0 || (!inList && m_isEmptyDraw == 0)) {
                SetListItemShown(*item, false);
            } else {
                SetListItemShown(*item, true);
                // Receives the changed flag, so an item can tell a new layout from a repeated
                // frame.
                SetupItem(*item, index, changed);
            }
            if (m_scissorActive != 0) ApplyScissor(*item);
        }
    }
}

void CMenuListView::PlaceItemAtLocator(CMenuLayerObject& list, CMenuLayerObject& item, int32_t row, int32_t column) {
    if (list.m_model == nullptr || item.m_model == nullptr || m_bones[kStartBone] == kNoBone) return;
    // Locators run down one column before the next begins. With 3 slot rows, row 1 of column 1 is
    // the start bone plus 1 * 3 + 1 = 4.
    const int32_t bone = m_bones[kStartBone] + column * m_scroll.slotRows + row;
    if (bone < 0 || bone >= kNoBone) return;
    const BONE_POSE* locator = GetMenuLayerBonePose(list, static_cast<uint16_t>(bone));
    if (locator == nullptr) return;
    // Written only when it moved: the object's change counters advance only then.
    item.m_model->SetLocalPos(TVector3(locator->translation.x + m_offset[0], locator->translation.y + m_offset[1],
                                       locator->translation.z));
}

// ---- Cursor ----

bool CMenuListView::CanInput() const {
    // Blocking input during an animation matters for column moves, whose column is stored when the
    // animation ends. A waiting decide also blocks, so the cursor cannot leave the chosen item.
    if (m_scroll.moving != 0 || m_suspended != 0 || m_setUp == 0 || m_decided != 0) return false;
    return m_inputEnabled != 0;
}

void CMenuListView::OnListCommand(CMenuLayerObject& list, uint32_t command) {
    CMenuObject* screen = GetOwnerScreen();
    // The callback belongs to the screen and is optional; without one the command is dropped.
    if (screen != nullptr && screen->m_commandCallback != nullptr) screen->m_commandCallback(screen, &list, command, 0, 0);
}

void CMenuListView::NotifyMove(const MENU_LIST_MOVE& move, bool forward) {
    // Runs for an unchanged cursor too, because page and line moves switch the mark off even at
    // the end of the list.
    ShowFocusNodes();
    if (!move.changed) return;
    if (CMenuLayerObject* list = GetListLayerObject())
        OnListCommand(*list, forward ? kCmdFcsNext : kCmdFcsBack);
}

void CMenuListView::AutoOffNewIcons(const MENU_LIST_MOVE& move) {
    // lastIndex still holds the item of the last Update, so this is the slot the cursor is
    // leaving.
    const int32_t lastSlot = ListSlotOf(m_scroll, m_scroll.lastIndex);
    if (m_scroll.lastIndex < 0 || lastSlot == m_scroll.cursorSlot) return;
    // After a wrap in a list at least as long as the window, the old slot may already belong to
    // another item, whose mark must stay.
    if (move.wrapped && m_scroll.itemCount / (m_scroll.lineNum < 1 ? 1 : m_scroll.lineNum) >= m_scroll.viewNum) return;
    for (uint32_t kind = 0; kind < kNewIconKinds; ++kind) {
        if (m_isAutoOffNewIcon[kind] != 0) m_pendingMarkOff[kind] = lastSlot;
    }
}

bool CMenuListView::MoveCursor(bool forward, bool noLoop) {
    if (GetListLayerObject() == nullptr || !CanInput()) return false;
    const MENU_LIST_MOVE move = ListMoveCursor(m_scroll, forward, noLoop);
    // Must run before the next Update overwrites lastIndex with the new position.
    AutoOffNewIcons(move);
    NotifyMove(move, forward);
    return move.changed;
}

// Unlike MoveCursor and MoveColumn, this and ScrollLine leave the marks of the item they move away
// from alone.
bool CMenuListView::MovePage(bool forward) {
    if (GetListLayerObject() == nullptr || !CanInput()) return false;
    const MENU_LIST_MOVE move = ListMovePage(m_scroll, forward);
    NotifyMove(move, forward);
    return move.changed;
}

bool CMenuListView::ScrollLine(bool forward) {
    if (GetListLayerObject() == nullptr || !CanInput()) return false;
    const MENU_LIST_MOVE move = ListScrollLine(m_scroll, forward);
    NotifyMove(move, forward);
    return move.changed;
}

bool CMenuListView::MoveColumn(bool forward) {
    if (GetListLayerObject() == nullptr || !CanInput()) return false;
    const MENU_LIST_MOVE move = ListMoveColumn(m_scroll, forward);
    AutoOffNewIcons(move);
    NotifyMove(move, forward);
    return move.changed;
}

void CMenuListView::SetSelectIndex(int32_t index) {
    // The index is clamped into the list, and an empty list ignores the call. CanInput is not
    // asked, so code can set the cursor at times when the player cannot.
    ListSetSelectIndex(m_scroll, index);
    ShowFocusNodes();
}

void CMenuListView::PageMove(int32_t index) {
    // The cursor counts whole: a move to another column of the same row is a move too.
    const int32_t cursor = ListCursorIndex(m_scroll), scroll = m_scroll.scrollRow;
    SetSelectIndex(index);
    // Without a change in item or scroll position no command goes out.
    if (ListCursorIndex(m_scroll) == cursor && m_scroll.scrollRow == scroll) return;
    if (CMenuLayerObject* list = GetListLayerObject()) OnListCommand(*list, kCmdFcsNext);
}

void CMenuListView::NotifyDecide() {
    if (CMenuObject* screen = GetOwnerScreen()) screen->m_inputHandled = 1;
    SendListEvent(kListCmdDecide, 0);
}

void CMenuListView::RefreshSelect(bool reset) {
    if (reset) {
        ResetList();
    } else if (ListCursorIndex(m_scroll) >= m_scroll.itemCount) {
        // With 5 items and the cursor on 4, removing one leaves 4 items and moves the cursor to 3.
        // If more are gone, SetSelectIndex clamps further.
        SetSelectIndex(ListCursorIndex(m_scroll) - 1);
    }
}

void CMenuListView::ResetList() {
    // The reset takes the current count first, because the knob's size and position are computed
    // from it.
    ListReset(m_scroll, GetItemCount());
    UpdateScrollBarSize(false);
    UpdateScrollBarPos();
    ShowFocusNodes();
}

void CMenuListView::FocusItem(int32_t row, int32_t column, bool showFocus) {
    ListFocusItem(m_scroll, row, column, showFocus);
    ShowFocusNodes();
}

// Carries the record's showFocus over to the nodes. The loop visits all slots, so the mark on the
// previous slot goes off as the new one comes on.
void CMenuListView::ShowFocusNodes() {
    // The cursor shows its focus where the focus mark shows.
    if (CMenuCursorCtrl* cursor = GetCursorCtrl()) cursor->m_isDrawEnable = m_scroll.showFocus != 0;
    if (m_focusBoneName == 0) return;
    for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
        CMenuLayerObject* item = GetItemLayerObject(slot);
        if (item == nullptr) continue;
        item->SetNodeVisibleInTree(m_focusBoneName, slot == m_scroll.cursorSlot && m_scroll.showFocus != 0);
    }
}

bool CMenuListView::SetCursorBySlot(int32_t slot) {
    // The record refuses a slot outside the window or past the last item, and then neither the
    // mark nor a command follows.
    if (GetListLayerObject() == nullptr || !ListSetCursorBySlot(m_scroll, slot)) return false;
    ShowFocusNodes();
    if (CMenuLayerObject* list = GetListLayerObject()) OnListCommand(*list, kCmdFcsNext);
    return true;
}

void CMenuListView::SetInputEnable(bool on) {
    m_inputEnabled = on ? 1 : 0;
    for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
        if (CMenuLayerObject* item = GetItemLayerObject(slot)) item->m_pointerEnabled = m_inputEnabled;
    }
}

bool CMenuListView::SetTab(int32_t index) {
    const int32_t tabs = GetTabCount();
    // With one tab or none, just a negative index is refused here; SelectTab decides on the rest.
    if (index < 0 || (tabs > 1 && index >= tabs)) return false;
    if (!SelectTab(index)) return false;
    // Stored after SelectTab has agreed, so a refused tab leaves the old index in place.
    m_tabIndex = index;
    ForceRedraw();
    m_textsDirty = 1;
    return true;
}

bool CMenuListView::ChangeTab(bool forward) {
    const int32_t tabs = GetTabCount();
    if (tabs <= 1) return false;
    const int32_t current = m_tabIndex >= 0 && m_tabIndex < tabs ? m_tabIndex : 0;
    // Adding tabs - 1 steps back without going negative: from tab 0 of 3 it gives 2. An index out
    // of range counts as tab 0.
    return SetTab(forward ? (current + 1) % tabs : (current + tabs - 1) % tabs);
}

CMenuCursorCtrl* CMenuListView::GetCursorCtrl() const {
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || list->m_model == nullptr) return nullptr;
    return dynamic_cast<CMenuCursorCtrl*>(list->m_model->FindProperty("CMenuCursorCtrl"_h, false));
}

CMenuNamingSetting* CMenuListView::GetNamingSetting(const CMenuLayerObject& item) const {
    const CMenuLayerObject* source = &item;
    if (item.m_instance > 0) {
        CMenuObject* screen = GetOwnerScreen();
        // Item copies share the setting found on instance 0, so a change to it affects all of
        // them.
        source = screen != nullptr ? screen->FindLayerInstance(item.m_nameHash, 0) : nullptr;
    }
    // A model waiting for deletion is treated as gone, so the caller does not get a setting that
    // is about to disappear.
    if (source == nullptr || source->m_model == nullptr || source->m_model->HasFlag(kObjectPendingDelete)) return nullptr;
    return dynamic_cast<CMenuNamingSetting*>(source->m_model->FindProperty("CMenuNamingSetting"_h, false));
}

bool CMenuListView::Decide() {
    // An empty list has nothing to decide: the call returns true and sends neither event nor
    // command.
    if (m_scroll.itemCount == 0) return true;
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr) return false;
    bool result = true;
    if (CMenuCursorCtrl* cursor = GetCursorCtrl()) {
        // The cursor plays its decide animation first; the decide follows when it ends.
        if (cursor->GetFlashMode() != CMenuCursorCtrl::kFlashOk) {
            cursor->PlayOkAnime(CMenuCursorCtrl::kFlashOk);
            // Update watches this flag and calls OnDecide when the flash mode is no longer
            // kFlashOk. Until then CanInput refuses moves.
            m_decided = 1;
        }
        SendListEvent(kListCmdEnter, GetCursorIndex());
    } else {
        // Without a cursor control the decide happens inside this call, and its result is passed
        // on.
        result = OnDecide();
    }
    OnListCommand(*list, kCmdEnter);
    return result;
}

bool CMenuListView::OnDecide() {
    if (CMenuObject* screen = GetOwnerScreen()) screen->m_inputHandled = 1;
    SendListEvent(kListCmdDecide, GetCursorIndex());
    return false;
}

void CMenuListView::SendListEvent(uint32_t commandHash, int32_t value) {
    if (m_isSendMenuEventEnable == 0) return;
    CMenuObject* screen = GetOwnerScreen();
    // The value travels unsigned, so an index of -1 arrives as 0xFFFFFFFF.
    if (screen != nullptr) screen->NotifyEvent(kMevListCtrlMenu, m_listLayer, commandHash, static_cast<uint32_t>(value));
}

// ---- Scroll bar ----

void CMenuListView::SetScrollRatio(float ratio) {
    // The mark is refreshed when scrollRow has changed, since the scroll may have pulled the
    // cursor to another row.
    if (ListSetScrollRatio(m_scroll, ratio)) ShowFocusNodes();
}

void CMenuListView::UpdateScrollBarSize(bool initialise) {
    // Computed before the checks below, since DragScrollBar reads the ratio to tell whether the
    // list fits its window.
    m_knobRatio = ListKnobRatio(m_scroll);
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || m_bones[kKnobBone] == kNoBone || m_bones[kTrackBone] == kNoBone) return;
    BONE_POSE* knob = GetMenuLayerBonePose(*list, m_bones[kKnobBone]);
    const BONE_POSE* track = GetMenuLayerBonePose(*list, m_bones[kTrackBone]);
    if (knob == nullptr || track == nullptr) return;
    if (initialise) m_knobBaseY = knob->translation.y;
    knob->scale.y = m_knobRatio;
    // The knob's travel is the part of the track it does not cover. With base 100, ratio 0.25 and
    // track height 80, the end is 100 - 0.75 * 80 = 40.
    m_knobEndY = m_knobBaseY - (1.0f - m_knobRatio) * track->scale.y;
    // The bar disappears when the whole list is in view, unless m_isScrollFullDraw keeps it.
    const bool shown = m_knobRatio < 1.0f || m_isScrollFullDraw != 0;
    list->SetNodeVisible(m_scrollMeshName, shown);
    if (m_scrollBgMeshName != 0) list->SetNodeVisible(m_scrollBgMeshName, shown);
}

void CMenuListView::UpdateScrollBarPos() {
    // Runs from base to end with the scroll ratio: base 100, end 40 and ratio 0.5 give 70.
    m_knobY = m_knobBaseY + GetScrollRatio() * (m_knobEndY - m_knobBaseY);
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr || m_bones[kKnobBone] == kNoBone) return;
    if (BONE_POSE* knob = GetMenuLayerBonePose(*list, m_bones[kKnobBone])) knob->translation.y = m_knobY;
}

void CMenuListView::DragScrollBar() {
    CMenuLayerObject* list = GetListLayerObject();
    const CMouse* mouse = GetMouse();
    // A list that fits its window has no travel, so a running drag is dropped as well.
    if (list == nullptr || mouse == nullptr || m_bones[kTrackBone] == kNoBone || m_knobRatio >= 1.0f) {
        m_dragging = 0;
        return;
    }
    // The release is tested before the input checks, so a drag also ends while input is blocked.
    if (m_dragging != 0 && (mouse->GetReleasedButtons() & MOUSE_LEFT) != 0) m_dragging = 0;
    CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || screen->m_inputEnable == 0 || screen->m_inputHandled != 0 || !CanInput()) return;
    const MouseCursorPos* cursor = mouse->GetCursorPosition();
    if (cursor == nullptr) return;
    // The old position is saved before the new one is read; the difference between the two drives
    // the drag.
    m_pointerBefore[0] = m_pointerNow[0];
    m_pointerBefore[1] = m_pointerNow[1];
    m_pointerNow[0] = cursor->x;
    m_pointerNow[1] = cursor->y;
    if (m_dragging == 0) {
        // A press on the track starts a drag at the knob where it is.
        MENU_CLIP_RECT track;
        if (!GetMenuLayerBoneRect(*list, m_bones[kTrackBone], &track)) return;
        const float x = static_cast<float>(m_pointerNow[0]);
        const float y = static_cast<float>(m_pointerNow[1]);
        // The right and bottom edges are excluded, so a point on the border to a neighbouring area
        // is not counted for both.
        const bool over = x >= track.x && x < track.x + track.w && y >= track.y && y < track.y + track.h;
        if (!over || (mouse->GetPressedButtons() & MOUSE_LEFT) == 0) return;
        m_dragging = 1;
        // The drag starts from the knob's place, not from the pointer, so pressing the track does
        // not make the list jump.
        m_dragY = m_knobY;
        return;
    }
    const float delta = static_cast<float>(m_pointerNow[1] - m_pointerBefore[1]);
    // m_dragY keeps the exact position while the list scrolls by whole rows, so slow movements add
    // up until they reach the next row. With base 100 and end 40, a change of 15 from the top
    // gives 85 and ratio 0.25.
    SetScrollRatio(ListDragKnob(m_dragY, delta, m_knobBaseY, m_knobEndY));
}

// ---- Count texts ----

void CMenuListView::UpdateCountTexts() {
    // All three text names are required. The dirty flag limits the work to frames after a change
    // of count or tab.
    if (m_itemNumTextName == 0 || m_itemAllNumTextName == 0 || m_itemNumSepTextName == 0 || m_textsDirty == 0) return;
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr) return;
    // Cleared after the layer was found, so a missing layer leaves the texts due for a later
    // frame.
    m_textsDirty = 0;
    if (m_itemAllNumParam == 0) {
        SetMenuLayerText(*list, m_itemNumTextName, "");
        SetMenuLayerText(*list, m_itemAllNumTextName, "");
        SetMenuLayerText(*list, m_itemNumSepTextName, "");
        return;
    }
    const uint32_t count = m_scroll.itemCount > 0 ? static_cast<uint32_t>(m_scroll.itemCount) : 0;
    // The count shown does not exceed the total: 120 items with a total of 99 read 99/99.
    FormatToBuffer(m_countText, sizeof m_countText, "%u", count < m_itemAllNumParam ? count : m_itemAllNumParam);
    FormatToBuffer(m_allText, sizeof m_allText, "%u", m_itemAllNumParam);
    SetMenuLayerText(*list, m_itemNumTextName, m_countText);
    SetMenuLayerText(*list, m_itemAllNumTextName, m_allText);
    SetMenuLayerText(*list, m_itemNumSepTextName, "/");
}

// ---- New marks ----

namespace menu_list_view_detail {
CMenuLayerObject* FindNewMark(const CMenuListView& view, uint32_t menuName, uint32_t layerName, int32_t slot) {
    // Marks may live on another screen; a menu name of 0 means the view's own. The instance number
    // is the slot, as with the items.
    CMenuObject* screen = menuName != 0 ? GetMenuObject(menuName) : view.GetOwnerScreen();
    if (screen == nullptr || layerName == 0 || slot < 0) return nullptr;
    return screen->FindLayerInstance(layerName, static_cast<uint32_t>(slot));
}
}  // namespace menu_list_view_detail

void CMenuListView::HideNewIcons() {
    for (uint32_t kind = 0; kind < kNewIconKinds; ++kind) {
        if (m_newIconName[kind] == 0 || m_newIconBoneName[kind] == 0) continue;
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            CMenuLayerObject* mark = FindNewMark(*this, m_newIconObjName[kind], m_newIconName[kind], slot);
            if (mark == nullptr) continue;
            // Closed without going through IsSlotVisible, so marks in slots outside the window are
            // dealt with too.
            mark->ForceClose();
            SetListItemShown(*mark, false);
        }
    }
}

void CMenuListView::UpdateNewIcon(int32_t slot, bool show, uint32_t kind) {
    if (m_setUp == 0 || kind >= kNewIconKinds || GetItemLayerObject(slot) == nullptr) return;
    if (m_newIconName[kind] == 0 || m_newIconBoneName[kind] == 0) return;
    CMenuLayerObject* mark = FindNewMark(*this, m_newIconObjName[kind], m_newIconName[kind], slot);
    if (mark == nullptr) return;
    // A slot outside the window or a suspended view hides the mark whatever show asks for.
    if (!IsSlotVisible(slot) || m_suspended != 0) {
        if (mark->IsDrawn()) SetListItemShown(*mark, false);
        return;
    }
    // A closed mark is opened first, unless an open is already requested, so repeated calls do not
    // stack requests.
    if (mark->IsClosed() && mark->m_tracks[0].request == 0) mark->RequestOpen(0);
    SetListItemShown(*mark, show);
}

void CMenuListView::UpdateNewIconPositions() {
    for (uint32_t kind = 0; kind < kNewIconKinds; ++kind) {
        if (m_newIconName[kind] == 0 || m_newIconBoneName[kind] == 0) continue;
        for (int32_t slot = 0; slot < m_scroll.locatorNum; ++slot) {
            if (!IsSlotVisible(slot)) {
                // The slot may have left the window since the mark was shown, so hiding is
                // repeated here each frame.
                UpdateNewIcon(slot, false, kind);
                continue;
            }
            CMenuLayerObject* mark = FindNewMark(*this, m_newIconObjName[kind], m_newIconName[kind], slot);
            if (mark == nullptr) continue;
            CMenuLayerObject* item = GetItemLayerObject(slot);
            if (item != nullptr && item->m_model != nullptr && mark->m_model != nullptr &&
                FindMenuLayerBone(*mark, m_newIconBoneName[kind]) != kNoBone) {
                // The mark sits on the item's attach locator.
                const uint16_t attach = FindMenuLayerBone(*item, m_attachLocName[kind]);
                const BONE_POSE* locator = attach != kNoBone ? GetMenuLayerBonePose(*item, attach) : nullptr;
                const TVector3& base = item->m_model->GetLocalPos();
                // An item at (10, 20) whose locator lies at (3, -2) puts the mark at (13, 18).
                // Without that locator the mark sits on the item's own position.
                TVector3 at(base.x, base.y, base.z);
                if (locator != nullptr) {
                    at.x += locator->translation.x;
                    at.y += locator->translation.y;
                    at.z += locator->translation.z;
                }
                mark->m_model->SetLocalPos(at);
            }
            if (m_scissorActive != 0) ApplyScissor(*mark);
        }
    }
}

// ---- Scissor ----

void CMenuListView::UpdateScissorRect() {
    CMenuLayerObject* list = GetListLayerObject();
    if (list == nullptr) return;
    const uint16_t node = FindMenuLayerBone(*list, kScissorNodeName);
    const BONE_POSE* pose = node != kNoBone ? GetMenuLayerBonePose(*list, node) : nullptr;
    if (pose == nullptr) return;  // no scissor node: the rectangle stays as the properties set it
    // The node's corner through the layer's view; the layout's y grows upwards, the screen's down.
    const MENU_LAYER_VIEW& view = list->m_view;
    // With translation 100, scale 2 and offset 10 this gives 210.
    m_scissorRect.x = pose->translation.x * view.scaleX + view.offsetX;
    // Negated after scale and offset: a node at y -50 with scale 2 and offset 0 gives 100 on the
    // screen.
    m_scissorRect.y = -(pose->translation.y * view.scaleY + view.offsetY);
    // A mirrored view or node has a negative scale; the size must stay positive.
    m_scissorRect.w = std::fabs(pose->scale.x * view.scaleX);
    m_scissorRect.h = std::fabs(pose->scale.y * view.scaleY);
}

void CMenuListView::ApplyScissor(CMenuLayerObject& layer) {
    MENU_CLIP_RECT rect;
    // Rounded before the casts below, which would cut 99.6 down to 99. The callback and the
    // layer's own clip get the same whole numbers.
    rect.x = std::round(m_scissorRect.x);
    rect.y = std::round(m_scissorRect.y);
    rect.w = std::round(m_scissorRect.w);
    rect.h = std::round(m_scissorRect.h);
    // A layer without a model gets no callback but is still clipped through ApplyMenuLayerClip.
    if (CDrawSettingCallBackMenuScissor* callback = GetOrAddScissorCallback(layer.m_model)) {
        callback->m_x = static_cast<int32_t>(rect.x);
        callback->m_y = static_cast<int32_t>(rect.y);
        callback->m_width = static_cast<int32_t>(rect.w);
        callback->m_height = static_cast<int32_t>(rect.h);
        callback->m_enabled = 1;
    }
    // The layer's own parts (its texts, its model's clip) take the same rectangle.
    ApplyMenuLayerClip(layer, rect);
}

// ---- The scissor callback ----

namespace menu_list_view_detail {
// Runs from the startup record below, which registers the callback's class at engine rank.
void CompleteMenuScissorClass() {
    CompleteAndBindClass<CDrawSettingCallBackMenuScissor>("CDrawSettingCallBackMenuScissor"_h);
}
VARO_STARTUP_RECORD(kMenuScissorClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuScissorClass, nullptr, nullptr);
}  // namespace menu_list_view_detail

bool CDrawSettingCallBackMenuScissor::OnMessage(uint32_t hash, void* argument, int32_t, const void*) {
    // The argument is cast without looking at the count, so senders of this message must pass a
    // MODEL_RENDER_EVENT.
    if (hash != names::kGmdCObjectOnRender || argument == nullptr) return false;
    return OnRender(*static_cast<const MODEL_RENDER_EVENT*>(argument));
}

bool CDrawSettingCallBackMenuScissor::OnRender(const MODEL_RENDER_EVENT& event) const {
    if (event.context == nullptr) return false;
    // A negative root means the whole model is clipped and the parent walk is skipped.
    bool inTree = m_rootNode < 0;
    if (!inTree && event.model != nullptr) {
        // A menu layout draws one mesh per node: the mesh is in the subtree when the root is
        // among the node's ancestors (or is the node).
        if (const CResSkeleton* skeleton = event.model->GetSkeleton()) {
            uint16_t node = event.meshIndex;
            // Climbs from the mesh's node towards the root. The guard allows one step more than
            // there are bones, so a loop among the parents cannot hang the frame.
            for (uint32_t guard = 0; guard <= skeleton->GetBoneCount() && node != 0xFFFF; ++guard) {
                if (node == m_rootNode) {
                    inTree = true;
                    break;
                }
                // An index beyond the skeleton has no parent to read and ends the walk as not
                // found.
                node = node < skeleton->GetBoneCount() ? skeleton->GetParent(node) : static_cast<uint16_t>(0xFFFF);
            }
        }
    }
    if (m_enabled == 0 || !inTree) {
        // Resets the context, so a rectangle set for an earlier mesh does not cut this one.
        event.context->ResetScissor();
        return false;
    }
    event.context->SetScissor(m_x, m_y, m_width, m_height);
    return true;
}

CDrawSettingCallBackMenuScissor* GetOrAddScissorCallback(CObject* object) {
    // Layers without a model pass null here, and the caller then skips the callback.
    if (object == nullptr) return nullptr;
    CObjectLink* link = object->FindProperty("CDrawSettingCallBackMenuScissor"_h, true);
    return dynamic_cast<CDrawSettingCallBackMenuScissor*>(link);
}

}  // namespace varo
