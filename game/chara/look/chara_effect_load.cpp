// Character effect preloading (see chara_effect_load.h).
#include "game/chara/look/chara_effect_load.h"

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/game_data_root.h"

namespace vesk {
using varo::operator""_h;

namespace chara_effect_load_detail {

// The other functions here reach the table through this one, which asks again at each call and
// keeps no pointer. A table that is still loading counts as absent.
const GDSEffectConfig* EffectTable() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEffectConfig* table = root != nullptr ? root->GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Several motion records may carry the same group number, and the walk visits them all. An id
// listed twice is passed twice, so preload and release stay balanced as long as both walk the same
// definition. A group without records still answers true.
template <class Each>
bool ForEachEffectOfGroup(const EffectCharaRecord* definition, uint32_t group, Each each) {
    if (definition == nullptr) return false;
    for (int32_t m = 0; definition->motions != nullptr && m < definition->motionCount; ++m) {
        const EffectCharaMotion& record = definition->motions[m];
        if (record.value1 != group || record.data.values == nullptr) continue;
        for (int32_t i = 0; i < record.data.count; ++i) each(record.data.values[i]);
    }
    return true;
}

}  // namespace chara_effect_load_detail

using namespace chara_effect_load_detail;

const EffectCharaRecord* FindCharaEffectDef(uint32_t id) {
    const GDSEffectConfig* table = EffectTable();
    return table != nullptr && id != 0 ? table->FindChara(id) : nullptr;
}

bool HasCharaEffectDef(uint32_t id) {
    return FindCharaEffectDef(id) != nullptr;
}

const char* GetCharaEffectDefName(uint32_t id) {
    const EffectCharaRecord* definition = FindCharaEffectDef(id);
    // Offset 0 stands for "no name", so it is not looked up as text.
    if (definition == nullptr || definition->modelNameOffset == 0) return nullptr;
    const int32_t offset = static_cast<int32_t>(definition->modelNameOffset);
    // The table needs no null check here: a definition was found, which happens only with a loaded
    // table.
    return EffectTable()->GetTextAt(&offset);
}

bool MakeCharaEffectEventPath(char* out, uint32_t capacity, const char* name) {
    const GDSEffectConfig* table = EffectTable();
    // Emptied before the checks, so the early failure below leaves an empty string and not old
    // text.
    if (out != nullptr && capacity != 0) out[0] = '\0';
    if (table == nullptr || name == nullptr || name[0] == '\0') return false;
    return table->BuildEventEffectPath(out, capacity, name);
}

bool PreloadEffectGroup(const EffectCharaRecord* definition, uint32_t group) {
    return ForEachEffectOfGroup(definition, group, [](uint32_t id) { varo::GetEffectController()->PreBuildById(id); });
}

bool ReleaseEffectGroup(const EffectCharaRecord* definition, uint32_t group) {
    return ForEachEffectOfGroup(definition, group,
                                [](uint32_t id) { varo::GetEffectController()->ReleaseEffectResource(id); });
}

uint32_t GetCharaEffectGroupMask(uint32_t kind) {
    // Kind 0x10 gives 1 (group 0), kind 0x800 gives 3 | 4 = 7 (groups 0 to 2), and kind 0x810
    // gives 1 | 4 = 5 (groups 0 and 2).
    const uint32_t base = (kind & 0x100410u) != 0 ? 1u : 3u;
    return base | ((kind & 0x9800u) != 0 ? 4u : 0u);
}

void CCharaEffectLoadProperty::Detach() {
    Release();
    TAddPropertyCreator::Detach();
}

void CCharaEffectLoadProperty::Load(uint32_t id, uint32_t mask) {
    // Must come before the new id and mask are stored, because Release reads the old ones to know
    // what to give back.
    if (m_groupMask != 0) Release();
    m_definitionId = id;
    m_groupMask = mask;
    const EffectCharaRecord* definition = FindCharaEffectDef(id);
    if (definition == nullptr) return;
    // The record as its reader keeps it names no base definition: only its own groups load.
    for (uint32_t group = 0; group < kGroupCount; ++group) {
        // Mask 5 loads groups 0 and 2. Bits above 2 are stored but select nothing.
        if ((mask & (1u << group)) != 0) PreloadEffectGroup(definition, group);
    }
}

void CCharaEffectLoadProperty::Release() {
    // Looked up again from the stored id, so no record pointer is held between loads.
    const EffectCharaRecord* definition = FindCharaEffectDef(m_definitionId);
    if (definition != nullptr) {
        for (uint32_t group = 0; group < kGroupCount; ++group) {
            if ((m_groupMask & (1u << group)) != 0) ReleaseEffectGroup(definition, group);
        }
    }
    // With id 0 no definition is found, so a second Release, such as Detach after an explicit one,
    // gives nothing back twice.
    m_definitionId = 0;
    m_groupMask = 0;
}

CCharaEffectLoadProperty* AddCharaEffectLoadProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CCharaEffectLoadProperty*>(varo::CreateRegisteredObject(object, 0, "CCharaEffectLoadProperty"_h));
}

bool CompleteCharaEffectLoadClass() {
    return varo::CompleteAndBindClass<CCharaEffectLoadProperty>("CCharaEffectLoadProperty"_h);
}

namespace chara_effect_load_detail {
void CompleteAtStartup() {
    CompleteCharaEffectLoadClass();
}
VARO_STARTUP_RECORD(kCharaEffectLoadRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace chara_effect_load_detail

}  // namespace vesk
