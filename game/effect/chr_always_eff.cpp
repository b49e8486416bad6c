// The always-on effect component's conditions, entry tests, effect play and prune, and the
// effect objects' callback component (see chr_always_eff.h).
#include "game/effect/chr_always_eff.h"

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

// Keeps a character's lasting effects in step with condition and hold bits that other code raises
// anew for every update. UpdatePhase02 compares the raised bits with those applied last, lets
// Refresh start and end effects from up to two definition sets, clears the bits and prunes effects
// that are gone. Set contents are read through the IChrAlwaysEffEntries seam. A callback component
// on each effect object sends the row's start, frame and stop events to the character, and a
// global table of holds raises hold bits for a time or until told to stop.
varo::CComponentType* CChrAlwaysEffComponent::StaticComponentType() {
    static varo::CComponentType s_type("CChrAlwaysEffComponent", varo::kPhase02);
    return &s_type;
}

// Bits last for one update: they are cleared at the end, so a state that should persist has to be
// raised again before each call. While the object is disabled the early return leaves raised bits
// in place.
void CChrAlwaysEffComponent::UpdatePhase02() {
    varo::CObject* own = GetObject();
    if (own == nullptr || !own->HasFlag(varo::kObjectEnable2) || own->HasFlag(varo::kObjectPendingDelete)) return;
    const bool changed = m_requested[0] != m_applied[0] || m_requested[1] != m_applied[1] || m_hold != m_appliedHold;
    if (changed) {
        // Has to run before the bits are cleared, since IsStateActive reads the requested bits and
        // not the applied ones. Both sets share one effect list, so when rows of both hold for the
        // same slot, the second set's row takes it.
        Refresh(m_pDefinitionsA);
        Refresh(m_pDefinitionsB);
    }
    m_applied[0] = m_requested[0];
    m_applied[1] = m_requested[1];
    m_appliedHold = m_hold;
    m_requested[0] = m_requested[1] = 0;
    m_hold = 0;
    // Runs on unchanged frames too, because an effect can end by itself without any bit changing.
    KeepAlive();
}

void CChrAlwaysEffComponent::Detach() {
    // The effects are not ended here: those held only by this component end once nobody holds them.
    m_effects.Release();
    // Gives back the references Setup took.
    ReleaseSets();
    TAddPropertyCreator::Detach();
}

// Nulls both pointers at the end, so a second call, as from Detach after Setup, gives no reference
// back twice.
void CChrAlwaysEffComponent::ReleaseSets() {
    const IChrAlwaysEffEntries* entries = Seam<IChrAlwaysEffEntries>::Get();
    if (entries != nullptr) {
        if (m_pDefinitionsA != nullptr) entries->ReferenceSet(m_pDefinitionsA, false);
        if (m_pDefinitionsB != nullptr) entries->ReferenceSet(m_pDefinitionsB, false);
    }
    m_pDefinitionsA = m_pDefinitionsB = nullptr;
}

// Replaces both sets and returns false when both are null, which leaves the component with no sets
// and no listed effects.
bool CChrAlwaysEffComponent::Setup(const EffChrAlwaysDefine* first, const EffChrAlwaysDefine* second) {
    // The effects of the sets held so far go with them.
    while (m_effects.IsCreated() && m_effects.GetCount() != 0) EndEffect(m_effects.GetHeadNode());
    ReleaseSets();
    if (first == nullptr && second == nullptr) return false;
    const IChrAlwaysEffEntries* entries = Seam<IChrAlwaysEffEntries>::Get();
    if (entries != nullptr) {
        if (first != nullptr) entries->ReferenceSet(first, true);
        if (second != nullptr) entries->ReferenceSet(second, true);
    }
    m_pDefinitionsA = first;
    m_pDefinitionsB = second;
    // The list is created once and reused by later calls; before the first successful setup the
    // other methods find it not created and do nothing with it.
    if (!m_effects.IsCreated()) m_effects.Create(kEffectListArea, kEffectCapacity, true);
    // Starts the unconditional rows right away. They depend on no bit, so UpdatePhase02 would not
    // start them until some bit happened to change.
    Refresh(first);
    Refresh(second);
    return true;
}

CChrAlwaysEffComponent::EFF_INFO* CChrAlwaysEffComponent::AddEffInfo(const EFF_INFO& info) {
    if (!m_effects.IsCreated()) return nullptr;
    return m_effects.GetElement(m_effects.CopyInsert(info));
}

namespace {

// The value -1 means any, so a row with -1 in both fields holds at all times unless a conditional
// row takes its slot.
bool IsUnconditional(const CHR_ALWAYS_EFF_ROW& row) { return row.state == -1 && row.tag == -1; }

CChrAlwaysEff_CallbackComponent* FindOrAddAlwaysEffCallback(varo::CObject* effect) {
    if (effect == nullptr) return nullptr;
    for (varo::CObjectLink* link = effect->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CChrAlwaysEff_CallbackComponent*>(link)) return found;
    }
    return dynamic_cast<CChrAlwaysEff_CallbackComponent*>(
        varo::CreateRegisteredObject(effect, 0, "CChrAlwaysEff_CallbackComponent"_h));
}

// The lookup without the add, for EndEffect: an effect about to end should not gain a new callback
// component.
CChrAlwaysEff_CallbackComponent* FindAlwaysEffCallback(varo::CObject* effect) {
    if (effect == nullptr) return nullptr;
    for (varo::CObjectLink* link = effect->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CChrAlwaysEff_CallbackComponent*>(link)) return found;
    }
    return nullptr;
}

}  // namespace

// Ends one listed effect and removes its node, which makes the node and its info unusable
// afterwards; a caller walking the list must fetch the next node first. When the effect object no
// longer exists, only the node goes.
void CChrAlwaysEffComponent::EndEffect(varo::ListNode* node) {
    EFF_INFO* info = m_effects.GetElement(node);
    if (info == nullptr) return;
    varo::IEffectController* effects = varo::GetEffectController();
    if (varo::CObject* object = effects->GetEffectObject(info->effectHandle)) {
        // The stop event goes out before the fade begins, while the effect object and its callback
        // can still be found.
        if (CChrAlwaysEff_CallbackComponent* callback = FindAlwaysEffCallback(object))
            callback->SendEntryEvent(CChrAlwaysEff_CallbackComponent::kEventStop);
        // The row chooses between the effect's own fade and an immediate end with a fade time of
        // 0.
        if (info->fadeOutOnStop != 0) {
            if (varo::CEffectObjFadeProperty* fade = varo::FindOrAddEffectObjFadeProperty(object, true)) varo::StartEffectFade(*fade);
        } else {
            effects->SetFadeOut(info->effectHandle, 0.0f);
        }
    }
    m_effects.Remove(node);
}

// Works in three passes: mark the slots won by conditional rows, start or keep the effect of each
// row that holds, then end listed effects whose condition no longer holds. An effect that already
// plays for a row is kept and not restarted. Without a set, the seam, an owner or a created list
// nothing changes.
void CChrAlwaysEffComponent::Refresh(const EffChrAlwaysDefine* set) {
    const IChrAlwaysEffEntries* entries = Seam<IChrAlwaysEffEntries>::Get();
    varo::CObject* owner = GetObject();
    if (set == nullptr || entries == nullptr || owner == nullptr || !m_effects.IsCreated()) return;
    const uint16_t count = entries->GetRowCount(set);
    // A conditional row that holds wins its slot over the unconditional rows of that slot.
    uint64_t conditionalSlots[4] = {0, 0, 0, 0};
    for (uint16_t i = 0; i < count; ++i) {
        CHR_ALWAYS_EFF_ROW row;
        // One bit per slot: slot 70 sets bit 6 of word 1, since 70 / 64 = 1 and 70 % 64 = 6.
        if (entries->GetRow(set, i, &row) && !IsUnconditional(row) && IsStateActive(row.state, row.tag))
            conditionalSlots[row.slot / 64] |= uint64_t{1} << (row.slot % 64);
    }
    // A slot is 8 bits wide, so the highest, 255, reads bit 63 of word 3 and the index stays
    // inside the four words.
    const auto slotWon = [&](uint8_t slot) { return ((conditionalSlots[slot / 64] >> (slot % 64)) & 1u) != 0; };
    varo::IEffectController* effects = varo::GetEffectController();
    for (uint16_t i = 0; i < count; ++i) {
        CHR_ALWAYS_EFF_ROW row;
        if (!entries->GetRow(set, i, &row)) continue;
        if (IsUnconditional(row) && slotWon(row.slot)) continue;
        if (!IsStateActive(row.state, row.tag)) continue;
        // The slot's listed effects: the row's own stays, any other goes.
        varo::ListNode* slotNodes[kEffectCapacity];
        // The nodes are collected before any is ended, because EndEffect removes nodes and would
        // break a walk by FindNextSameKey.
        uint32_t slotCount = 0;
        for (varo::ListNode* node = m_effects.Find(row.slot); node != nullptr && slotCount < kEffectCapacity;
             node = m_effects.FindNextSameKey(node))
            slotNodes[slotCount++] = node;
        EFF_INFO* staying = nullptr;
        for (uint32_t n = 0; n < slotCount; ++n) {
            EFF_INFO* info = m_effects.GetElement(slotNodes[n]);
            // Only the first effect with the row's id stays; duplicates in the slot end along with
            // different effects.
            if (staying == nullptr && info->effectId == row.effectId)
                staying = info;
            else
                EndEffect(slotNodes[n]);
        }
        varo::CObject* object = nullptr;
        bool created = false;
        if (staying != nullptr) {
            // The kept effect takes over this row's condition. If one row plays effect 40 for
            // state 3 and another plays it for state 5, a change from 3 to 5 must store 5 here, or
            // the last pass would end the effect for state 3 having dropped.
            staying->state = static_cast<uint32_t>(row.state);
            staying->tag = static_cast<uint32_t>(row.tag);
            staying->fadeTime = row.time;
            staying->fadeOutOnStop = row.fadeOnEnd;
            object = effects->GetEffectObject(staying->effectHandle);
        } else {
            object = PlayDefinition(row.entry);
            // Nothing is listed for a row that could not be played, so the next refresh tries it
            // again.
            if (object == nullptr) continue;
            if (row.time == 0.0f) effects->SetFadeOut(object->GetSearchHandle(), 0.0f);  // ends at once
            EFF_INFO info;
            info.effectId = row.effectId;
            info.effectHandle = object->GetSearchHandle();
            info.fadeTime = row.time;
            info.group = row.slot;
            info.fadeOutOnStop = row.fadeOnEnd;
            info.state = static_cast<uint32_t>(row.state);
            info.tag = static_cast<uint32_t>(row.tag);
            if (AddEffInfo(info) == nullptr) {
                effects->SetFadeOut(info.effectHandle, 0.0f);  // the list is full: nothing follows it
                continue;
            }
            created = true;
        }
        if (CChrAlwaysEff_CallbackComponent* callback = FindOrAddAlwaysEffCallback(object)) {
            // Bound again for a kept effect as well, since a different row may now stand behind it
            // and later events are looked up by set and row index. Only a newly created effect
            // sends the start event.
            callback->Bind(owner->GetSearchHandle(), set, i);
            if (created) callback->SendEntryEvent(CChrAlwaysEff_CallbackComponent::kEventStart);
        }
    }
    // What no longer holds goes.
    for (varo::ListNode* node = m_effects.GetHeadNode(); node != nullptr;) {
        const EFF_INFO* info = m_effects.GetElement(node);
        // The fields are stored unsigned, so the cast brings 0xFFFFFFFF back to -1, the value for
        // any.
        const int32_t state = static_cast<int32_t>(info->state);
        const int32_t tag = static_cast<int32_t>(info->tag);
        const bool unconditional = state == -1 && tag == -1;
        // The list also holds the other set's effects, which are tested here by their own stored
        // state and tag.
        const bool goes = !IsStateActive(state, tag) || (unconditional && slotWon(info->group));
        // Fetched before EndEffect can remove the current node.
        varo::ListNode* next = m_effects.GetNodeAt(node->next);
        if (goes) EndEffect(node);
        node = next;
    }
}

// Drops list entries whose effect object or effect component can no longer be found, and sets the
// hold of effects with a negative time to 0 on each update. Effects with a time of 0 or more are
// left to run.
void CChrAlwaysEffComponent::KeepAlive() {
    if (!m_effects.IsCreated()) return;
    varo::IEffectController* effects = varo::GetEffectController();
    for (varo::ListNode* node = m_effects.GetHeadNode(); node != nullptr;) {
        varo::ListNode* next = m_effects.GetNodeAt(node->next);
        const EFF_INFO* info = m_effects.GetElement(node);
        varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(effects->GetEffectObject(info->effectHandle));
        if (effect == nullptr) {
            m_effects.Remove(node);  // gone
        } else if (info->fadeTime < 0.0f) {
            effect->SetHold(0.0f);
        }
        node = next;
    }
}

// Applies to the effects listed at the time of the call; one started later takes its motions from
// its entry. Stages 0 and 2 get animation 0 and stage 1, which is made current, gets the given
// one.
void CChrAlwaysEffComponent::SetAllSlot1Animations(uint32_t animation) {
    if (!m_effects.IsCreated()) return;
    varo::IEffectController* effects = varo::GetEffectController();
    for (varo::ListNode* node = m_effects.GetHeadNode(); node != nullptr; node = m_effects.GetNodeAt(node->next)) {
        const EFF_INFO* info = m_effects.GetElement(node);
        varo::CEffectObjComponent* effect = varo::FindEffectObjComponent(effects->GetEffectObject(info->effectHandle));
        if (effect == nullptr) continue;
        effect->SetStage(0, 0, 0);
        effect->SetStage(1, animation, 1);
        effect->SetStage(2, 0, 2);
        effect->SetCurrentStage(1);
    }
}

// Bit 70 lands in word 1 as bit 6; a bit at or past kConditionBits is ignored, not wrapped.
void CChrAlwaysEffComponent::RaiseCondition(uint32_t bit) {
    if (bit < kConditionBits) m_requested[bit / 64] |= uint64_t{1} << (bit % 64);
}

// Wraps instead of refusing: 66 raises bit 2.
void CChrAlwaysEffComponent::RaiseHold(uint32_t bit) { m_hold |= uint64_t{1} << (bit % 64); }

bool CChrAlwaysEffComponent::IsConditionRaised(uint32_t bit) const {
    return bit < kConditionBits && ((m_requested[bit / 64] >> (bit % 64)) & 1u) != 0;
}

// Reads the bits taken over by the last update, so it still answers after UpdatePhase02 has
// cleared the requests.
bool CChrAlwaysEffComponent::IsConditionApplied(uint32_t bit) const {
    return bit < kConditionBits && ((m_applied[bit / 64] >> (bit % 64)) & 1u) != 0;
}

// State and tag must both hold. State 5 with tag 2 needs condition bit 5 and hold bit 2, while -1
// in either place drops that half of the test. The bits read are those raised since the last
// update.
bool CChrAlwaysEffComponent::IsStateActive(int32_t state, int32_t tag) const {
    // A state outside the 128 bits (other than "any") names no bit: it never holds.
    const bool stateHolds = state == -1 || (state >= 0 && IsConditionRaised(static_cast<uint32_t>(state)));
    if (tag == -1) return stateHolds;
    // The tag word is unsigned in the rows: any value but "any" names bit tag modulo 64, as the
    // setters raise it.
    return stateHolds && IsHoldRaised(static_cast<uint32_t>(tag));
}

// Flips the bit in the current requests, so toggling a tag already raised for this update
// withdraws it. The result lasts until UpdatePhase02 clears the bits.
int32_t CChrAlwaysEffComponent::ToggleTag(int32_t tag) {
    m_hold ^= uint64_t{1} << (static_cast<uint32_t>(tag) % 64);
    return tag;
}

// Has the seam resolve the entry for this owner, then creates the effect from the result. Null
// means that nothing was started: playing is disabled, something needed is absent, or the entry
// did not resolve or create.
varo::CObject* CChrAlwaysEffComponent::PlayDefinition(EffChrAlwaysEntry* entry) {
    varo::CObject* owner = GetObject();
    const IChrAlwaysEffEntries* entries = Seam<IChrAlwaysEffEntries>::Get();
    if (m_playEnabled == 0 || entry == nullptr || owner == nullptr || entries == nullptr) return nullptr;
    CHR_ALWAYS_EFF_PLAY resolved;
    if (!entries->ResolvePlay(entry, owner, &resolved)) return nullptr;
    varo::EFFECT_PLAY_PARAM play;
    // Fills the fields that are not assigned below, such as the attach target of an entry without
    // a bone.
    varo::InitEffectPlayParam(&play);
    play.effectId = resolved.effectId;
    play.position = resolved.position;
    play.scale = varo::TVector3(resolved.scale, resolved.scale, resolved.scale);
    if (resolved.attachBone != 0) {
        // Following the node: the position is the effect's place on it.
        play.attachTarget = owner->GetNameCrc();
        play.attachBone = resolved.attachBone;
    }
    // Bits 0 and 2 are set whatever the entry holds: flags of 8 become 13.
    play.flagA = static_cast<uint8_t>(resolved.playFlags | 5u);
    // The entry's motions drive tracks 1, 2 and 0; none at all leaves the effect's own.
    play.stages[1].motionHash = resolved.motions[0];
    play.stages[2].motionHash = resolved.motions[1];
    play.stages[0].motionHash = resolved.motions[2];
    varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return nullptr;
    // Kept on the ground (once its class is built).
    if (resolved.onGround != 0 && !varo::IsClassCreatorPending(varo::FindClassRegistration("CPutGroundComponent"_h)))
        object->FindProperty("CPutGroundComponent"_h, true);
    // A negative time leaves the effect as played; a positive one fades it in over that time.
    if (resolved.fadeTime == 0.0f) {
        effect->SetAlpha(1.0f);  // shown at once
        effect->SetFadeInTime(0.0f);
    } else if (resolved.fadeTime > 0.0f) {
        effect->SetFadeInTime(resolved.fadeTime);
    }
    return object;
}

// ---- the effect objects' callback component ----

varo::CComponentType* CChrAlwaysEff_CallbackComponent::StaticComponentType() {
    static varo::CComponentType s_type("CChrAlwaysEff_CallbackComponent", varo::kPhase02);
    return &s_type;
}

// Sends the bound row's event to the character with two arguments, the effect's handle and the
// row's four prepared values. Returns false when the row has no such event (number 0) or the
// character is gone, else what SendEvent returns.
bool CChrAlwaysEff_CallbackComponent::SendEntryEvent(uint32_t index) {
    const IChrAlwaysEffEntries* entries = Seam<IChrAlwaysEffEntries>::Get();
    uint32_t event = 0;
    const varo::ParamValue* prepared = nullptr;
    if (entries == nullptr || index > kEventFrame ||
        !entries->GetEntryEvent(m_pDefinitions, m_entryIndex, index, &event, &prepared) || event == 0)
        return false;
    varo::CObject* chara = varo::FindObjectBySearchHandle(m_targetHandle);
    varo::CObject* own = GetObject();
    if (chara == nullptr) return false;
    const int32_t effectHandle = own != nullptr ? static_cast<int32_t>(own->GetSearchHandle()) : 0;
    varo::ParamValue values[2] = {varo::ParamValue::Array32(varo::kParamInt, &effectHandle, 1),
                                  varo::ParamValue::Values(prepared, 4)};
    // These pointers lead into this stack frame and are valid only during the SendEvent call.
    void* arguments[2] = {&values[0], &values[1]};
    return chara->SendEvent(event, arguments, 2);
}

void CChrAlwaysEff_CallbackComponent::UpdatePhase02() {
    varo::CObject* own = GetObject();
    if (own == nullptr || !own->HasFlag(varo::kObjectEnable2) || own->HasFlag(varo::kObjectPendingDelete)) return;
    // A disabled parent below the root also silences the frame event, even when the effect object
    // itself is enabled.
    for (varo::CObject* up = own->GetParent(); up != nullptr && !up->HasFlag(varo::kObjectRoot); up = up->GetParent()) {
        if (!up->HasFlag(varo::kObjectEnable2)) return;
    }
    // The definitions stay null until Bind has named a set.
    if (m_pDefinitions != nullptr) SendEntryEvent(kEventFrame);
}

// ---- lookups ----

CChrAlwaysEffComponent* FindChrAlwaysEffComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* component = dynamic_cast<CChrAlwaysEffComponent*>(link)) return component;
    }
    return nullptr;
}

// Does not look for an existing component; use FindChrAlwaysEffComponent first where a second one
// is unwanted.
CChrAlwaysEffComponent* AddChrAlwaysEffComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CChrAlwaysEffComponent*>(varo::CreateRegisteredObject(object, 0, "CChrAlwaysEffComponent"_h));
}

bool SetAlwaysEffTagByHandle(uint32_t charaHandle, int16_t tag) {
    // Refused here because RaiseHold would wrap a negative tag onto a real bit: -1 would raise bit
    // 63.
    if (tag < 0) return false;
    CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(varo::FindObjectBySearchHandle(charaHandle));
    if (effects == nullptr) return false;
    effects->RaiseHold(static_cast<uint32_t>(tag));
    return true;
}

bool CompleteChrAlwaysEffClass() {
    bool done = varo::CompleteAndBindClass<CChrAlwaysEffComponent>("CChrAlwaysEffComponent"_h);
    // The &= does not short-circuit, so the callback class is attempted even when the first class
    // fails.
    done &= varo::CompleteAndBindClass<CChrAlwaysEff_CallbackComponent>("CChrAlwaysEff_CallbackComponent"_h);
    return done;
}

namespace chr_always_eff_detail {
void CompleteChrAlwaysEffAtStartup() {
    CompleteChrAlwaysEffClass();
}
VARO_STARTUP_RECORD(kChrAlwaysEffRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteChrAlwaysEffAtStartup, nullptr, nullptr);
}  // namespace chr_always_eff_detail

namespace chr_always_eff_hold_detail {
CHR_ALWAYS_EFF_HOLD g_holds[kChrAlwaysEffHoldCapacity];
// Starts at 1 and skips 0, so that a handle is never 0, the mark of a free slot.
uint16_t g_holdGeneration = 1;
}  // namespace chr_always_eff_hold_detail

// Takes the first free slot and returns a handle with the generation in the upper 16 bits and the
// slot below: generation 3 in slot 5 gives 0x00030005. Returns 0 when the table is full.
uint32_t AddHold(uint32_t objectHandle) {
    using namespace chr_always_eff_hold_detail;
    for (uint32_t slot = 0; slot < kChrAlwaysEffHoldCapacity; ++slot) {
        CHR_ALWAYS_EFF_HOLD& hold = g_holds[slot];
        if (hold.handle != 0) continue;
        const uint16_t generation = g_holdGeneration;
        if (++g_holdGeneration == 0) g_holdGeneration = 1;
        hold = CHR_ALWAYS_EFF_HOLD{};
        hold.handle = (uint32_t{generation} << 16) | slot;
        hold.objectHandle = objectHandle;
        return hold.handle;
    }
    return 0;
}

// Comparing the whole handle rejects a stale one: once its slot is freed or reused, the stored
// value differs in its generation.
CHR_ALWAYS_EFF_HOLD* FindHold(uint32_t entryHandle) {
    using namespace chr_always_eff_hold_detail;
    const uint32_t slot = entryHandle & 0xFFFFu;
    if (entryHandle == 0 || slot >= kChrAlwaysEffHoldCapacity || g_holds[slot].handle != entryHandle) return nullptr;
    return &g_holds[slot];
}

// Raises hold bit 2 for the given time. With 0 seconds or less the countdown never runs, so the
// hold lasts until ClearHoldBit or FreeHold.
void StartTimedHold(uint32_t entryHandle, float seconds) {
    if (CHR_ALWAYS_EFF_HOLD* hold = FindHold(entryHandle)) {
        hold->bit = 2;
        hold->timer = seconds;
        hold->firstFrame = 1;
    }
}

// The value 255 makes the entry idle but keeps its slot and handle, so StartTimedHold can use it
// again.
void ClearHoldBit(uint32_t entryHandle) {
    if (CHR_ALWAYS_EFF_HOLD* hold = FindHold(entryHandle)) hold->bit = 255;
}

void FreeHold(uint32_t entryHandle) {
    if (CHR_ALWAYS_EFF_HOLD* hold = FindHold(entryHandle)) *hold = CHR_ALWAYS_EFF_HOLD{};
}

// The generation counter is not reset, so handles given out before do not match the next entries
// in the same slots.
void ClearHoldTable() {
    for (CHR_ALWAYS_EFF_HOLD& hold : chr_always_eff_hold_detail::g_holds) hold = CHR_ALWAYS_EFF_HOLD{};
}

// Raises the hold bits anew on each call, as the component clears them in its update; it therefore
// has to run once per frame.
void UpdateHoldTable(float dt) {
    bool firstServed = false;
    for (CHR_ALWAYS_EFF_HOLD& hold : chr_always_eff_hold_detail::g_holds) {
        if (hold.handle == 0 || hold.bit == 255) continue;
        if (hold.firstFrame != 0) {
            // Only one newly started hold is let in per call. Three started together begin on
            // three successive calls, and the timers of those waiting do not run.
            if (firstServed) continue;
            firstServed = true;
            hold.firstFrame = 0;
        }
        if (hold.timer > 0.0f) {
            hold.timer -= dt;
            // With 0.05 s and a dt of 0.02 the timer goes 0.03, 0.01, -0.01, so the bit is raised
            // on two calls and dropped on the third. The negated test also ends a hold whose time
            // became NaN.
            if (!(hold.timer > 0.0f)) {
                hold.bit = 255;
                continue;
            }
        }
        if (hold.bit >= 128) continue;
        // Values from 64 to 127 fold onto the 64 hold bits, so 66 raises bit 2. A missing object
        // or component is skipped and the entry stays in the table.
        if (CChrAlwaysEffComponent* effects = FindChrAlwaysEffComponent(varo::FindObjectBySearchHandle(hold.objectHandle)))
            effects->RaiseHold(hold.bit % 64u);
    }
}

// Appends to a list of at most 128 values and returns true only when the value was added; 0, a
// duplicate and a full list all give false and leave the list unchanged.
bool AddUnique(uint32_t values[128], uint16_t* count, uint32_t value) {
    if (values == nullptr || count == nullptr || value == 0 || *count >= 128) return false;
    for (uint16_t i = 0; i < *count; ++i) {
        if (values[i] == value) return false;
    }
    values[(*count)++] = value;
    return true;
}

}  // namespace vesk
