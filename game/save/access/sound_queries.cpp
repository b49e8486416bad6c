// Sound choices over the root's sound tables.
#include "game/save/access/sound_queries.h"

#include <cstdio>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "game/data/data_groups.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_sound_config.h"
#include "game/effect/game_effect_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "game/system/seam.h"

namespace vesk {
namespace sound_queries_detail {

// Looked up anew for each query, so callers test for null each time and no pointer is held across
// a reload.
const GDSMapSoundConfig* MapSounds() {
    return LoadedGameTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
}

}  // namespace sound_queries_detail

const MapSoundEntry* FirstEnabledEntry(const MapSoundRecord* record) {
    return MapSoundRecord::FirstEnabledEntry(record);
}

// Order is priority: the first entry whose condition holds wins and later conditions are not
// evaluated. An entry that always applies must therefore stand last, or it hides those after it.
// The result points into the caller's array.
const MapSoundEntry* FirstEnabledEntryOf(const MapSoundEntry* entries, uint32_t count) {
    if (entries == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (EvaluateCondition(entries[i].condition)) return entries + i;
    }
    return nullptr;
}

const MapSoundEntry* SelectMapSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectMapSoundEntry(mapId) : nullptr;
}
const MapSoundEntry* SelectAmbientSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectAmbientSoundEntry(mapId) : nullptr;
}
const MapSoundEntry* SelectBattleSoundEntry(uint32_t mapId) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr ? sounds->SelectBattleSoundEntry(mapId) : nullptr;
}

// Searches the kMapBgm list alone and returns the whole record, with no entry chosen yet;
// FirstEnabledEntry makes that choice.
const MapSoundRecord* FindMapSoundEntry(uint32_t id) {
    const GDSMapSoundConfig* sounds = sound_queries_detail::MapSounds();
    return sounds != nullptr && id != 0 ? sounds->FindMapSoundRecord(GDSMapSoundConfig::kMapBgm, id) : nullptr;
}

// The kind is the index into kSlots: 0 characters, 1 effects, 2 menus, 3 status effects. No loaded
// check is made here, which is why GetCharaSoundFolder asks IsLoaded itself.
const GDSMotionSoundConfig* GetMotionSeTable(uint32_t kind) {
    static constexpr GameDataSlot kSlots[4] = {GameDataSlot::CharaMotionSEConfig, GameDataSlot::EffectMotionSEConfig,
                                               GameDataSlot::MenuMotionSEConfig, GameDataSlot::StatusEffMotionSEConfig};
    const GameDataRoot* root = GetGameDataRoot();
    return kind < 4 && root != nullptr ? root->GetTable<GDSMotionSoundConfig>(kSlots[kind]) : nullptr;
}

const MotionSoundModel* FindMotionSeRecord(uint32_t kind, uint32_t modelNameHash) {
    const GDSMotionSoundConfig* table = GetMotionSeTable(kind);
    const MotionSoundModel* model = table != nullptr ? table->FindModel(modelNameHash) : nullptr;
    if (model == nullptr || model->alias == 0) return model;
    // An alias is followed one step only. If A names B and B names C, asking for A gives B's
    // record, not C's, which also means that records naming each other cannot loop.
    return table->FindModel(model->alias);
}

// The set's folder and name are joined into a template, its tags are expanded, and the result is
// added as a bank. The component needs its sound set bound beforehand, or this answers false.
bool LoadVoiceEventBank(CMotionSoundComponent* component) {
    const MotionSoundModel* set = component != nullptr ? component->GetSoundSet() : nullptr;
    if (set == nullptr || set->basePath == nullptr || set->name == nullptr) return false;
    char joined[CMotionSoundComponent::kBankPathCapacity * 2];
    const int length = std::snprintf(joined, sizeof joined, "%s%s", set->basePath, set->name);
    // snprintf returns the length the full text would have had, so a value equal to the buffer
    // size already means the last character was lost. A cut path would name a different bank.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof joined) return false;  // empty, or cut short
    char path[CMotionSoundComponent::kBankPathCapacity * 2];
    varo::TextTagArgs tags;
    if (!varo::ExpandPathTemplate(path, sizeof path, joined, &InitTextTagArgs(tags)) || path[0] == '\0') return false;
    // The hash is taken from the expanded path, not the template, so two templates that expand
    // alike give the same id.
    return component->AddSoundBank(path, varo::CalcNameHash(path));
}

namespace sound_queries_detail {
// Must stay the index of EffectMotionSEConfig in GetMotionSeTable's slot list.
constexpr uint32_t kEffectMotionSoundKind = 1;

// Serves effects in two steps: the bank is loaded ahead by effect id, and the sound set is bound
// later to each object. Both steps find their record through FindMotionSeRecord, so an alias leads
// them to the same one.
class EffectSoundLinks final : public IEffectSoundLinks {
public:
    void LoadEffectSoundBank(uint32_t effectId) const override {
        // The effect id is passed where the lookup takes a model name hash; the effect table is
        // searched by that id.
        const MotionSoundModel* record = FindMotionSeRecord(kEffectMotionSoundKind, effectId);
        CGameSoundManager* sounds = GetGameSoundManager();
        if (record == nullptr || sounds == nullptr || record->basePath == nullptr || record->basePath[0] == '\0' ||
            record->name == nullptr || record->name[0] == '\0')
            return;
        char bank[CMotionSoundComponent::kBankPathCapacity * 2];
        const int length = std::snprintf(bank, sizeof bank, "%s%s", record->basePath, record->name);
        // The joined path is used as it stands, without the tag expansion LoadVoiceEventBank does.
        // A path that does not fit is dropped and nothing is loaded.
        if (length > 0 && static_cast<size_t>(length) < sizeof bank) sounds->LoadSoundBank(bank);
    }
    void BindEffectMotionSounds(varo::CObject* object, uint32_t effectId, uint8_t areaId) const override {
        const MotionSoundModel* record = FindMotionSeRecord(kEffectMotionSoundKind, effectId);
        // The record is looked up first so that an effect without motion sounds does not gain a
        // component.
        CMotionSoundComponent* component = record != nullptr ? FindOrAddMotionSoundComponent(object, areaId) : nullptr;
        if (component == nullptr) return;
        component->BindSoundSet(record, nullptr);  // the bank is the pre-build's
        component->m_fadeOnDisable = 0;
    }
    // Only looks for a component and never adds one. True means the object had a component, not
    // that a sound was playing.
    bool StopObjectSounds(varo::CObject* object, float fadeTime) const override {
        CMotionSoundComponent* component = FindMotionSoundComponent(object);
        if (component == nullptr) return false;
        StopOwnedSounds(component, fadeTime);
        return true;
    }
};
// Defined before its link because objects in one file are initialized in order, and the link is
// built from this one.
const EffectSoundLinks kEffectSoundLinks;
const SeamLink<IEffectSoundLinks> kEffectSoundLinksLink{kEffectSoundLinks};

// The character banks' folder is the character motion-sound table's sound folder
// ("SOUND_BASE_PATH"); the name comes from the character's motion set file.
class CharaSoundBankNames final : public ICharaSoundBankNames {
public:
    const char* GetCharaSoundFolder() const override {
        const GDSMotionSoundConfig* table = GetMotionSeTable(0);
        // The pointer belongs to the table, so it should be used at once and not kept beyond the
        // table's life.
        return table != nullptr && table->IsLoaded() ? table->m_pBasePath : nullptr;
    }
    bool BuildCharaMotionFileName(char* out, uint32_t capacity, uint32_t charaId,
                                  uint32_t motionSetIndex) const override {
        // The `vesk::` is needed: the plain name would find this member first and call itself
        // without end.
        return vesk::BuildCharaMotionFileName(out, capacity, charaId, motionSetIndex);
    }
};
// As with the effect links, the object comes before the link that is built from it.
const CharaSoundBankNames kCharaSoundBankNames;
const SeamLink<ICharaSoundBankNames> kCharaSoundBankNamesLink{kCharaSoundBankNames};
}  // namespace sound_queries_detail

}  // namespace vesk
