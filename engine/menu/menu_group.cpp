// The screen's group stack and its focus operations (see menu_object.h). A push trims the groups
// popped last: their layers that no group left on the stack holds, nor the group pushed, are
// destroyed. A full stack refuses a push.
#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"

namespace varo {

// Keeps a stack of group hashes in which slots at or above the count may still hold popped groups,
// so their layers live on until a push decides whether they are needed. The trim must run before
// the new hash is written, because that write would overwrite the first leftover. Focus changes
// run beside it: they pick animations from the focus entry under the cursor and can create a
// target group's layers ahead of its use. Groups prepared this way are recorded in m_groups, whose
// shown flags are brought up to date when a layer finishes closing.
bool CMenuObject::PushGroup(uint32_t groupHash) {
    if (m_groupStackCount >= kGroupStackCapacity) return false;
    TrimGroupStack(groupHash);
    m_groupStack[m_groupStackCount++] = groupHash;
    return true;
}

// With a count of 0 this returns early, so popped hashes above it stay for the next push to trim.
// With a count above 0 the leftovers are zeroed too, and the next push then finds nothing to
// destroy.
void CMenuObject::ClearGroupStack() {
    if (m_groupStackCount == 0) return;
    for (uint32_t& entry : m_groupStack) entry = 0;
    m_groupStackCount = 0;
}

namespace menu_group_detail {
// A zero hash or an unknown group counts as holding nothing, so callers can pass either without a
// check.
bool GroupHoldsLayer(const CResMenuData& data, uint32_t groupHash, uint32_t layerHash) {
    const MENU_LAYER_GROUP* group = groupHash != 0 ? data.FindLayerGroup(groupHash) : nullptr;
    for (uint32_t i = 0; group != nullptr && i < group->baseCount; ++i) {
        const MENU_LAYER_GROUP_BASE* base = data.GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
        if (base != nullptr && base->layerHash == layerHash) return true;
    }
    return false;
}
}  // namespace menu_group_detail

// With A on the stack and B just popped, pushing C destroys those layers of B that neither A nor C
// holds. Pushing B again returns early and reuses its layers; hashes above B's slot then stay
// where they are and are looked at by a later push.
void CMenuObject::TrimGroupStack(uint32_t newGroup) {
    using menu_group_detail::GroupHoldsLayer;
    if (m_groupStackCount >= kGroupStackCapacity) return;
    const uint32_t popped = m_groupStack[m_groupStackCount];
    if (popped == 0 || popped == newGroup) return;
    uint32_t doomed[kLayerCapacity];
    uint32_t doomedCount = 0;
    if (IsMenuDataLoaded()) {
        for (uint32_t g = m_groupStackCount; g < kGroupStackCapacity && m_groupStack[g] != 0; ++g) {
            const MENU_LAYER_GROUP* group = m_pMenuData->FindLayerGroup(m_groupStack[g]);
            for (uint32_t i = 0; group != nullptr && i < group->baseCount; ++i) {
                const MENU_LAYER_GROUP_BASE* base =
                    m_pMenuData->GetLayerGroupBase(group->firstBase + static_cast<int32_t>(i));
                if (base == nullptr || base->layerHash == 0) continue;
                bool kept = GroupHoldsLayer(*m_pMenuData, newGroup, base->layerHash);
                for (uint32_t k = 0; !kept && k < m_groupStackCount; ++k)
                    kept = GroupHoldsLayer(*m_pMenuData, m_groupStack[k], base->layerHash);
                // Here kept also means already listed, so a layer shared by two popped groups is
                // entered once.
                for (uint32_t k = 0; !kept && k < doomedCount; ++k) kept = doomed[k] == base->layerHash;
                // A layer has one object at least, so more names than objects have none to destroy.
                if (!kept && doomedCount < kLayerCapacity) doomed[doomedCount++] = base->layerHash;
            }
        }
    }
    // Zeroed even when no menu data is loaded, since a nonzero leftover would be taken for a
    // popped group by the next push.
    for (uint32_t g = m_groupStackCount; g < kGroupStackCapacity; ++g) m_groupStack[g] = 0;
    for (uint32_t i = 0; i < doomedCount; ++i) DestroyLayers(doomed[i]);
}

void CMenuObject::DestroyLayers(uint32_t layerHash) {
    if (layerHash == 0) return;
    bool removed = false;
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.m_nameHash != layerHash) continue;
        layer.Release();
        layer = CMenuLayerObject{};
        removed = true;
    }
    // A name that matched no layer must not end the menu, even if the menu happens to have no
    // layers in use.
    if (!removed) return;
    for (const CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) return;
    }
    if (m_keepWhenEmpty != 0 || m_ended != 0 || !IsMenuDataLoaded()) return;
    // Set before the event goes out, so a handler that destroys layers again cannot cause a second
    // end event.
    m_ended = 1;
    NotifyEvent(kMevEndMenu, 0, 0, 0);
}

// The stack survives only if its top is already this group; otherwise it is emptied without
// destroying any layers here.
void CMenuObject::SetStartGroup(uint32_t groupHash) {
    m_startGroup = groupHash;
    const uint32_t top = GetTopGroup();
    if (top != 0 && top != groupHash) ClearGroupStack();
}

bool CMenuObject::CheckCtrlPriority() {
    IMenuController* controller = GetCurrentMenuController();
    const CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    return CheckCtrlPriority(input != nullptr ? input->GetTopPriority() : 0);
}

// A top priority of 0 sets no limit, which is also what a missing controller or input yields. With
// a top of 5, a menu of priority 3 loses both input flags and gets false, while one of priority 5
// passes.
bool CMenuObject::CheckCtrlPriority(uint16_t topPriority) {
    if (topPriority == 0 || m_ctrlPriority >= topPriority) return true;
    m_cmdInputReady = 0;
    m_focusInputReady = 0;
    return false;
}

void CMenuObject::UpdateLayers() {
    if (!IsRunning()) return;
    for (CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse()) layer.ApplyDrawType();
    }
}

void CMenuObject::OnChangeCtrlFocus(uint32_t nameHash) {
    auto* entry = const_cast<MENU_CTRL_ENTRY*>(FindCtrlEntry(nameHash));
    if (entry == nullptr) return;
    // Assigned right to left: enabled is flipped first and takesInput copies the result, so the
    // two always leave here equal.
    entry->takesInput = entry->enabled = entry->enabled != 0 ? 0 : 1;
    UpdateCtrlLayers();
}

// A layer with one copy shows focus through a state animation chosen by its cursor. With two or
// more, each copy is an item and copy 0 holds the cursor, which is the index of the focused copy.
void CMenuObject::ChangeFocus(uint32_t layerHash) {
    CMenuLayerObject* first = FindLayerInstance(layerHash, 0);
    if (first == nullptr || !IsMenuDataLoaded()) return;
    const uint32_t copies = GetLayerInstanceCount(layerHash);
    if (copies < 2) {
        const MENU_FOCUS_BASE_INFO* entry =
            m_pMenuData->GetFocusEntry(first->m_focusGroup, static_cast<int32_t>(first->m_cursor));
        // SetStateAnimation tells the change (layer hash, instance) once the set plays.
        if (entry != nullptr && entry->focusAnime != 0) first->SetStateAnimation(entry->focusAnime);
        return;
    }
    const uint32_t focused = first->m_cursor;
    const uint32_t set = first->m_stateSet;
    for (uint32_t i = 0; i < copies; ++i) {
        CMenuLayerObject* copy = FindLayerInstance(layerHash, i);
        if (copy == nullptr || copy->GetMenuAnimation() == nullptr) continue;
        if (i == focused) {
            copy->PlayAnimationByIndex(2, 0, set);
        } else if (!copy->IsAnimationEnd(2, 1, set) || !copy->IsAnimationEnd(2, 0, set)) {
            copy->PlayAnimationByIndex(2, 2, set);  // the item left lets go
        }
    }
    // The entry's set is stored after the loop, so the animations above use the set copy 0 held on
    // entry. If copy 0 is itself focused, the next call starts from the new set.
    const MENU_FOCUS_BASE_INFO* entry = m_pMenuData->GetFocusEntry(first->m_focusGroup, static_cast<int32_t>(focused));
    if (CMenuLayerObject* copy = FindLayerInstance(layerHash, focused); copy != nullptr && entry != nullptr)
        copy->m_stateSet = entry->focusAnime;
    NotifyEvent(kMevChangeFocus, layerHash, 0, 0);
}

void CMenuObject::MoveFocus(int32_t position, uint32_t layerHash, uint32_t instance) {
    CMenuLayerObject* layer = FindLayerInstance(layerHash, instance);
    // Wrapped: at or past the count 0, below 0 the last position.
    if (layer == nullptr || !layer->SetFocusPos(position, true)) return;
    // Looked up by m_cursor and not by position, since wrapping can make them differ: with 4
    // positions, a request for 4 lands on 0.
    const MENU_FOCUS_BASE_INFO* entry =
        IsMenuDataLoaded() ? m_pMenuData->GetFocusEntry(layer->m_focusGroup, static_cast<int32_t>(layer->m_cursor)) : nullptr;
    if (entry != nullptr) layer->SetStateAnimation(entry->focusAnime);
    CallCommandCallback(layer, "CMD_FCS_NEXT"_h);
}

void CMenuObject::OnChangeFocus(uint32_t layerHash, uint32_t) {
    const CMenuLayerObject* first = FindLayerInstance(layerHash, 0);
    if (first == nullptr || !IsMenuDataLoaded()) return;
    const MENU_FOCUS_BASE_INFO* entry =
        m_pMenuData->GetFocusEntry(first->m_focusGroup, static_cast<int32_t>(first->m_cursor));
    // Only the low 16 bits of kind decide: 0x00020001 passes, 0x00010002 does not.
    if (entry != nullptr && (entry->kind & 0xFFFF) == 1) PrepareGroup(entry->target);
}

// Creates only layers that have no instance 0 yet, so repeated calls add no copies. If the group
// asked for is the common group, the first pass already uses the common options and the second
// finds its layers present.
bool CMenuObject::PrepareGroup(uint32_t groupHash) {
    const MENU_LAYER_GROUP* group = IsMenuDataLoaded() && groupHash != 0 ? m_pMenuData->FindLayerGroup(groupHash) : nullptr;
    if (group == nullptr) return false;
    const MENU_LAYER_GROUP* common = m_pMenuData->GetCommonGroup();
    MENU_CREATE_OPTIONS commonOptions;
    commonOptions.common = 1;
    commonOptions.second = 1;
    for (const MENU_LAYER_GROUP* prepared : {group, common}) {
        for (uint32_t i = 0; prepared != nullptr && i < prepared->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base = m_pMenuData->GetLayerGroupBase(prepared->firstBase + static_cast<int32_t>(i));
            if (base != nullptr && FindLayerInstance(base->layerHash, 0) == nullptr)
                CreateLayerCopies(base->layerHash, prepared == common ? &commonOptions : nullptr);
        }
    }
    AddGroupObject(groupHash, group);
    return true;
}

// A zero m_nameHash marks a free place. A known group is returned as it is, shown flag included;
// null means a zero hash or no free place.
CMenuLayerGroup* CMenuObject::AddGroupObject(uint32_t groupHash, const MENU_LAYER_GROUP* entry) {
    if (CMenuLayerGroup* found = FindGroup(groupHash)) return found;
    if (groupHash == 0) return nullptr;
    for (CMenuLayerGroup& place : m_groups) {
        if (place.m_nameHash != 0) continue;
        place.m_entry = entry;
        place.m_nameHash = groupHash;
        place.m_shown = 0;
        return &place;
    }
    return nullptr;
}

CMenuLayerGroup* CMenuObject::FindGroup(uint32_t groupHash) {
    // Without this test a zero hash would match the first free place.
    if (groupHash == 0) return nullptr;
    for (CMenuLayerGroup& group : m_groups) {
        if (group.m_nameHash == groupHash) return &group;
    }
    return nullptr;
}

// Only the shown state goes; names and entries stay, so the groups can still be found.
void CMenuObject::ResetGroups() {
    for (CMenuLayerGroup& group : m_groups) group.m_shown = 0;
    m_curGroup = nullptr;
}

// Only clears flags, never sets them. A group stays shown while it has a visible layer that the
// current group does not hold: if the current group holds A and B and another holds B and C, a
// visible B alone does not keep the other shown, but a visible C does.
void CMenuObject::OnCloseEndLayer(uint32_t, uint32_t) {
    if (!IsMenuDataLoaded()) return;
    const MENU_LAYER_GROUP* current = m_curGroup != nullptr ? m_curGroup->m_entry : nullptr;
    for (CMenuLayerGroup& group : m_groups) {
        if (group.m_nameHash == 0 || group.m_shown == 0 || &group == m_curGroup || group.m_entry == nullptr) continue;
        bool shown = false;
        for (uint32_t i = 0; !shown && i < group.m_entry->baseCount; ++i) {
            const MENU_LAYER_GROUP_BASE* base =
                m_pMenuData->GetLayerGroupBase(group.m_entry->firstBase + static_cast<int32_t>(i));
            const CMenuLayerObject* layer = base != nullptr ? FindLayerInstance(base->layerHash, 0) : nullptr;
            if (layer == nullptr || !layer->IsShown()) continue;
            const bool inCurrent = current != nullptr && current->baseCount != 0 &&
                                   menu_group_detail::GroupHoldsLayer(*m_pMenuData, m_curGroup->m_nameHash, base->layerHash);
            shown = !inCurrent;
        }
        group.m_shown = shown ? 1 : 0;
    }
}

}  // namespace varo
