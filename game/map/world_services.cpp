// The field world's small services (see world_services.h).
#include "game/map/world_services.h"

#include "engine/file/class_path_resources.h"
#include "engine/file/preload_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/runtime/random_channels.h"
#include "game/data/data_groups.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_env_data_config.h"
#include "game/data/text_queries.h"
#include "game/world/game_world.h"
#include "game/system/slot_handle.h"
#include "game/world/objects/world_objects.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/maps/col_mesh_flag_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/map/map_config_set.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
using varo::operator""_h;

namespace world_services_detail {
// Keeps small pieces of field state in step with the world: the preloaded battle map, the voice
// banks, story time, capped counters, hit flashes and navigation link blocks. Apart from the hit
// flash generation, the state lives in the world, the managers or the game data, and the functions
// are separate entry points. Hit flashes need an order: AddCharaHitFlash hands out a handle, and
// MarkCharaHitFlash accepts it only while the slot still carries it.
constexpr uint16_t kHitFlashRandomChannel = 2;
constexpr const char* kVoiceBankTemplates[2] = {"#/sound/<VLG>/partvoice", "#/sound/<VLG>/event_stream_voice"};
// One counter serves all slots and moves on with each registration, so a reused slot gets a handle
// that differs from its previous one.
uint16_t g_hitFlashGeneration = 0;

// Asks the area first, then the world map, then falls back to "b01". A world map whose
// preloadNameHash is 0 counts as naming none.
uint32_t WantedBattleMap(const CScnGameWorld& world) {
    // An area's row decides even when its battle map is 0 (the preload then stays).
    if (const MapEnvEntry* area = world.GetAreaRecord()) return MapZoneRow::StageHash(*area);
    const MAP_DATA_INFO* map = world.GetWorldMapConfig();
    if (map != nullptr && map->preloadNameHash != 0) return static_cast<uint32_t>(map->preloadNameHash);
    return "b01"_h;
}

// The template with the voice language's code as "VLG".
void ExpandVoiceBank(char (&out)[256], const char* text, const char* language) {
    varo::TextTagArgs tags;
    tags.Add("VLG"_h, language != nullptr ? language : "");
    out[0] = '\0';
    varo::ExpandPathTemplate(out, sizeof out, text, &tags);
}
}  // namespace world_services_detail

using namespace world_services_detail;

void PreloadFieldBattleMap(CScnGameWorld& world, float frameTime) {
    // Without a live controlled object the wanted map is 0, which still counts the timer down but
    // leaves the current preload alone.
    const bool live = IsMapObjectLive(world.GetControlledPartySlot().objectHandle);
    UpdateBattleMapPreload(world, live ? WantedBattleMap(world) : 0, frameTime);
}

void UpdateBattleMapPreload(CScnGameWorld& world, uint32_t wanted, float frameTime) {
    float& timer = world.GetBattleMapRecheckTimer();
    // The timer keeps falling while nothing needs changing, and only a swap sets it back to 3 s. A
    // new wanted map is therefore taken at once when the last swap is long past; 1.2 s after a
    // swap it waits another 1.8 s.
    timer -= frameTime;
    if (timer > 0.0f || wanted == 0 || wanted == world.GetPreloadedBattleMap()) return;
    varo::PreLoadManager& preloads = varo::GetPreLoadManager();
    // The hash stored by the last swap is the key for this removal, so it must be read before
    // SetPreloadedBattleMap overwrites it.
    if (world.GetPreloadedBattleMap() != 0) preloads.Remove(world.GetPreloadedBattleMap(), kPreloadBattleMapCategory);
    preloads.AddByPath(wanted, kPreloadBattleMapCategory);
    world.SetPreloadedBattleMap(wanted);
    timer = kBattleMapRecheckTime;
}

void ReleaseBattleMapPreload(CScnGameWorld& world) {
    if (world.GetPreloadedBattleMap() != 0)
        varo::GetPreLoadManager().Remove(world.GetPreloadedBattleMap(), kPreloadBattleMapCategory);
    // Forgetting the hash keeps a later call from removing the same preload again, and lets the
    // same map be preloaded anew.
    world.SetPreloadedBattleMap(0);
}

bool ReloadVoiceBanks() {
    CGameSoundManager& sound = GetGameSoundManagerInstance();
    bool changed = false;
    for (const char* text : kVoiceBankTemplates) {
        char current[256];
        ExpandVoiceBank(current, text, GetVoiceLanguageCode());
        // A bank already loaded under the current language's name is kept, so a repeated call in
        // the same language leaves it alone.
        if (current[0] != '\0' && sound.HasSoundBank(current)) continue;
        // Which language was loaded before is not recorded, so the bank is unloaded under both
        // languages' names.
        for (int32_t language = 0; language < 2; ++language) {
            char other[256];
            ExpandVoiceBank(other, text, varo::GetLanguageCode(language));
            if (other[0] != '\0') sound.UnloadSoundBankByName(other);
        }
        sound.LoadSoundBank(current);
        changed = true;
    }
    return changed;
}

void AddStoryTime(float frameTime) {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return;
    CGDDPhaseStatus& story = data->phaseStatus;
    // Only one of the two clocks moves per call: while an override is set, the time of day stands
    // still.
    if (story.m_timeOverride != kGameTimeNone) {
        story.m_timeOverride += frameTime;
    } else {
        story.m_Parmanent.m_EnvInfo.m_game_time += frameTime;
    }
}

void IncrementPlayCounter(uint32_t& counter) {
    if (counter < kPlayCounterMax) ++counter;
    // Brings down a value that was already above the cap, which the line before leaves as it is.
    // From 999,999,998 one call gives 999,999,999, and further calls change nothing.
    if (counter > kPlayCounterMax) counter = kPlayCounterMax;
}

bool MarkCharaHitFlash(CScnGameWorld& world, uint32_t handle, uint32_t event) {
    // The low 16 bits are the slot index that AddCharaHitFlash put into the handle; the range
    // check below guards the array access.
    const uint32_t index = handle & 0xFFFFu;
    if (event != 1 || handle == 0 || index >= CScnGameWorld::kHitFlashCount) return false;
    CHARA_HIT_FLASH& flash = world.GetHitFlashes()[index];
    // The whole handle is compared, generation included, so one kept after its slot was given to
    // another character changes nothing.
    if (flash.handle != handle) return false;
    varo::IRand* random = varo::GetRandomChannel(kHitFlashRandomChannel);
    // Without a random generator the hold is exactly 0.4 s.
    flash.holdTime = (random != nullptr ? random->RandFloat() : 0.0f) + 0.4f;
    flash.flagBit = 2;
    flash.oneShot = 1;
    return true;
}

uint32_t AddCharaHitFlash(CScnGameWorld& world, uint32_t objectId) {
    for (uint32_t i = 0; i < CScnGameWorld::kHitFlashCount; ++i) {
        CHARA_HIT_FLASH& flash = world.GetHitFlashes()[i];
        // A handle of 0 marks a free entry, which is why 0 can also be the result for a full
        // table.
        if (flash.handle != 0) continue;
        g_hitFlashGeneration = NextSlotGeneration(g_hitFlashGeneration);
        // Resets the whole entry before it is filled, so no hold time or flag of its former user
        // remains.
        flash = CHARA_HIT_FLASH{};
        flash.handle = SlotHandle::Make(static_cast<uint16_t>(i), g_hitFlashGeneration).value;
        flash.objectId = objectId;
        return flash.handle;
    }
    return 0;
}

void ResetFieldEnvironment(CScnGameWorld& world) {
    world.GetFieldMap().sky.Clear();
    world.GetEnvEffects(0).ResetFieldEnvEffects();
}

void ApplyNaviLinkBlocks(uint32_t slot) {
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    // The steps below only add blocks, so clearing first is what frees the links of doors that
    // have opened and of groups whose condition no longer holds.
    navi.ClearNaviLinkBlocks(slot);
    // The areas of the active map's conditional groups whose condition holds.
    const MapLayoutSet* layout = GetCurrentMapLayoutData();
    const GDSColMeshFlagConfig* groups =
        layout != nullptr && layout->config != nullptr && layout->config->colMeshFlag.IsLoaded() ? &layout->config->colMeshFlag
                                                                                                : nullptr;
    for (uint32_t i = 0; groups != nullptr && i < groups->m_bases.GetCount(); ++i) {
        const ColMeshFlagBase& group = groups->m_bases.Data()[i];
        // A group without a condition counts as one whose condition holds.
        if (group.condition != nullptr && !EvaluateCondition(group.condition)) continue;
        for (uint32_t k = 0; k < group.layoutCount; ++k) {
            const ColMeshFlagLayout* item = groups->GetLayout(&group, k);
            const AreaShape* area = item != nullptr ? FindLayoutGroupOnly(item->name) : nullptr;
            if (area != nullptr) navi.BlockNaviLinksInSlot(slot, *area, 0.0f, true);
        }
    }
    // Every door that stands closed or is closing.
    for (const MAP_DOOR_INFO& door : GetMapDoorManager().doors) {
        if (door.state == 0 || door.state == 2) UpdateMapDoorNavi(door, true, slot);
    }
}

}  // namespace vesk
