// The battle scene's opening (state 1): the party and the encounter's enemies placed around the
// battle's centre, the party in the encounter's formation, then the camera intro that looks at
// the enemies, swings back to the controlled member and hands the camera to the player.
// See scene_battle.h.
#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/data/items/quest_tables.h"
#include "game/field/battle_transition.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/ride_records.h"
#include "game/field/hud/world_hud.h"
#include "game/funya/funya_manager.h"
#include "game/world/map/map_entry_table.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/party/party_status.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_battle_internal.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"

namespace vesk {
using varo::operator""_h;

namespace battlescene {

namespace init_detail {

constexpr float kPi = 3.14159265f;
// Degrees to radians: the intro's pitch of 5 becomes about 0.087.
constexpr float kDegrees = 0.017453292f;
// Matches no numbered case in UpdateCamera, so it falls to the default branch, which restores the
// camera and leaves the state.
constexpr uint8_t kCameraDone = 255;
constexpr uint32_t kBackRowKind = 0x10000;
constexpr uint32_t kMiasmaFlag = "is_miasma_btl_temp_bit_flg"_h;

// The scale applies to the second vector only: (1, 0, 0) plus (0, 0, 1) at scale 2 gives (1, 0,
// 2).
varo::TVector3 Add(const varo::TVector3& a, const varo::TVector3& b, float scale = 1.0f) {
    return varo::TVector3(a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale);
}

// The chase camera looks at `point` from `yaw`, the followed body `radius` wide and `height` tall.
void PointChaseCamera(CCameraCtrlChase& chase, const varo::TVector3& point, float yaw, float radius, float height) {
    CHASE_FOLLOW_SET set;
    set.position = varo::TVector4(point.x, point.y, point.z, 1.0f);
    set.yaw = yaw;
    set.extra = radius;
    set.height = height;
    set.autoTurn = 0;
    // The set is dropped, not queued, while the apply counter is 1 or more. Callers that need to
    // follow a moving body therefore call again on each update.
    if (chase.GetApplyCounter() < 1) chase.ApplyFollowSet(set);
}

// The chase camera on `point` with the member's body (0.5 wide, 1.5 tall without one).
void FollowMember(CCameraCtrlChase& chase, const MapObject& member, const varo::TVector3& point) {
    const bool body = member.charaSize.valid != 0;
    PointChaseCamera(chase, point, member.GetYaw(), body ? member.charaSize.radius : 0.5f,
                     body ? member.charaSize.height : 1.5f);
}

void SendRecalc(bool a, bool b) {
    if (varo::CCamera* camera = varo::GetCamera(0)) camera->SendRecalcCamera(a, b);
}

}  // namespace init_detail

using namespace init_detail;

// Looks the point up in the matrix cache by the active map object's name and the point's name. The
// output is written only on success, so a caller must not read it after a false result.
bool FindEncounterPoint(const CScnGameWorld& world, uint32_t pointName, varo::TVector3& out) {
    const MapTables& tables = world.GetMapTables();
    varo::IMatrixCache* cache = varo::GetMatrixCache();
    if (cache == nullptr || pointName == 0 || tables.activeMap >= kMapEntryCount) return false;
    const MapEntry& entry = tables.entries[tables.activeMap];
    if (!entry.IsUsed() || entry.object == nullptr) return false;
    uint32_t word = 0;
    const uint32_t key = static_cast<uint32_t>(entry.object->GetNameCrc());
    // A found word can still lack a slot; both are checked before the matrix is fetched through
    // it.
    if (!cache->Find(&word, key, pointName) || !varo::MatrixCacheWord::HasSlot(word)) return false;
    const varo::TMatrix34* m = cache->Get(&word, true);
    if (m == nullptr) return false;
    // The fourth column of the matrix holds the translation, which is the point's position.
    out = varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
    return true;
}

// Returns the centre and writes the yaw that points from it back towards the origin. Everything
// else in the opening is laid out from these two values.
varo::TVector3 ChooseBattleCentre(const varo::TVector3* point, float distance, uint32_t random, float& yaw) {
    // A point at exactly (0, 0, 0) counts as no point. It has no direction, and the scaling below
    // would divide by its zero length.
    if (point != nullptr && (point->x != 0.0f || point->y != 0.0f || point->z != 0.0f)) {
        varo::TVector3 centre = *point;
        const float length = std::sqrt(centre.x * centre.x + centre.y * centre.y + centre.z * centre.z);
        // A point nearer than the distance is pushed outwards, and a farther one is kept. For a
        // distance of 10, the point (3, 0, 4) has length 5, is scaled by 2 to (6, 0, 8) and gives
        // a yaw of about -2.50.
        if (length < distance) {
            const float scale = distance / length;
            centre = varo::TVector3(centre.x * scale, centre.y * scale, centre.z * scale);
        }
        yaw = std::atan2(-centre.x, -centre.z);
        return centre;
    }
    // The low five bits choose one of 32 directions, a sixteenth of pi apart, from just above -pi
    // up to pi. A random value of 15 gives 16 / 32 of a turn less pi, which is yaw 0 and a centre
    // at (0, 0, -distance).
    yaw = static_cast<float>((random & 31u) + 1u) / 32.0f * 2.0f * kPi - kPi;
    return varo::TVector3(-distance * std::sin(yaw), 0.0f, -distance * std::cos(yaw));
}

// Counts the main, enabled members over seven party positions, leaving out two of the guest types.
// The result selects the formation row, so it has to agree with the members that PlaceParty goes
// on to place.
uint8_t CountFormationMembers() {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return 0;
    CGDDPartyStatus& party = data->partyStatus;
    uint8_t count = 0;
    for (uint32_t position = 0; position < 7; ++position) {
        const CharaHandle handle = party.m_Collection.handles[position];
        const PARTY_CHARA_INFO_P* member = handle ? party.FindPartyMember(handle) : nullptr;
        if (member == nullptr || !member->isMain || member->isDisable) continue;
        if (member->partyType == kPartyCharaGuest2 || member->partyType == kPartyCharaGuest3) continue;
        ++count;
    }
    return count;
}

// Fills four layout ids: the controlled member's, two for the other members and the back row's.
// They are zeroed first, so a false result leaves no stale ids behind.
bool ChooseFormationRow(uint32_t encounter, uint8_t members, uint32_t (&layouts)[4]) {
    for (uint32_t& id : layouts) id = 0;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSPartyPlacementConfig>(GameDataSlot::PartyPlacementConfig) : nullptr;
    if (table == nullptr || !table->IsLoaded()) return false;
    const PartyPlacementRecord* placement = table->FindPlacement(encounter);
    // There are two fallbacks. An encounter without its own placement uses the default one, and a
    // member count without a row uses the default placement's row for three members.
    if (placement == nullptr) placement = table->GetDefaultPlacement();
    const PartyPlacementEntry* row = table->FindPlacementForMemberCount(placement, members);
    if (row == nullptr) row = table->FindPlacementForMemberCount(table->GetDefaultPlacement(), 3);
    if (row == nullptr) return false;
    layouts[0] = row->placements[0];
    layouts[1] = row->placements[1];
    layouts[2] = row->placements[2];
    layouts[3] = row->value4;
    return true;
}

// ---- 1: Init

void InitState::PlaceParty(CScnGameWorld& world, uint32_t encounter, float w) {
    // Needs m_battleCentre and m_facing, so Enter calls it after both are set. If no formation row
    // or layout table is available, the members stay where they are.
    uint32_t layouts[4];
    if (!ChooseFormationRow(encounter, CountFormationMembers(), layouts)) return;
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSLayoutConfig>(GameDataSlot::PartyLayout) : nullptr;
    if (table == nullptr || !table->IsLoaded()) return;
    const GameDataTableSet* data = GetGameDataContainer();
    const bool turnAround = data != nullptr && data->playRun.turnAround != 0;
    const uint32_t controlled = GetControlledPartySlot(world);
    const float cosW = std::cos(w);
    const float sinW = std::sin(w);
    uint32_t nextRow = 1;
    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
        const FieldPartySlot& member = world.GetFieldPartySlot(slot);
        MapObject* object = world.GetMapObjects().FindMapObjectByHandle(member.objectHandle);
        if (object == nullptr) continue;
        const bool counted = slot != controlled && member.memberKind != kBackRowKind;
        // The controlled member takes row 0 whatever its slot, and back-row members take row 3.
        // The rest are numbered from 1 in slot order: with slot 1 controlled, slots 0 and 2 get
        // rows 1 and 2. A number above 3 has no layout and is skipped.
        const uint32_t row = slot == controlled ? 0 : (member.memberKind == kBackRowKind ? 3 : nextRow);
        if (row > 3) continue;
        const LayoutPoint* layout = layouts[row] != 0 ? table->FindLayoutRecord(layouts[row]) : nullptr;
        if (layout == nullptr) continue;
        // Moves on only after a layout was found, so a member that could not be placed does not
        // use up a row.
        if (counted) ++nextRow;
        // Turns the layout offset about the vertical axis by w. A layout point of (0, 0, 1) comes
        // out as (sin w, 0, cos w), which is exactly the facing direction.
        const varo::TVector3 offset(layout->x * cosW + layout->z * sinW, layout->y, -layout->x * sinW + layout->z * cosW);
        const varo::TVector3 base = Add(m_battleCentre, offset);
        // Members are set down 2.0 ahead of their formation place. Step 3 of the camera intro
        // measures the controlled member against the unshifted place and moves the party back.
        const varo::TVector3 position = Add(base, m_facing, 2.0f);
        // Half a turn from w, so the party looks against the facing direction, towards the
        // enemies. The sign is chosen to keep the turned angle within -pi to pi: w of 1.0 gives
        // about -2.14, and -1.0 gives about 2.14.
        float yaw = layout->yaw + (w < 0.0f ? w + kPi : w - kPi);
        if (turnAround) yaw += kPi;
        // Kept without the 2.0 shift, because the camera intro uses it as the place where the
        // controlled member should end up.
        if (slot == controlled) m_playerStart = base;
        object->position = position;
        object->rotation.y = yaw;
        object->placedPosition = position;
        object->placedYaw = yaw;
        object->placed = 1;
        object->wordsD[0] = object->wordsD[1] = 0;
    }
}

void InitState::Enter(Context&) {
    TraceSceneState("SceneBattle", kBattleInit);
    TraceRoad("battle begins");
    // Switched on here, repeated on every Update and switched off in Leave.
    if (CMenuCharaStatus* enemies = GetCharaStatusMenu()) enemies->SetStartMode(true);
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        SetupFieldParty(*world, false);
        SelectFieldPartyMembers(*world);
    }
    // The members built before the battle (on the field) take part in it as well.
    if (CBattleManager* battle = GetBattleManager()) battle->SetPartyActive(true);
    // The squads follow the party; their units stop and wait hidden for the battle's start.
    if (CFunyaManager* funya = GetFunyaManager()) {
        funya->UpdatePartyFunyaSquads(false);
        funya->HoldFunyaUnits();
        funya->SetTasksSuspended(false);
    }
    const uint32_t encounter = CurrentEncounter();
    const float distance = GetBattleGlobalParam().encountOffsetDistance;
    // The battle faces the map's encounter point; without one, a random direction.
    varo::TVector3 point;
    // The test for a zero point repeats the one in ChooseBattleCentre on purpose. Without it, such
    // a point would skip the random draw here and still take the random branch there, always with
    // the value 0.
    const bool hasPoint = world != nullptr &&
                          FindEncounterPoint(*world, GetScnStateTrg().m_mapJump.pointName, point) &&
                          (point.x != 0.0f || point.y != 0.0f || point.z != 0.0f);
    const uint32_t random =
        !hasPoint && varo::GetRandomChannel(0) != nullptr ? varo::GetRandomChannel(0)->Rand(0) : 0;
    float w = 0.0f;
    // Also writes w, which the facing, the camera yaw and the party placement below all depend on.
    m_battleCentre = ChooseBattleCentre(hasPoint ? &point : nullptr, distance, random, w);
    m_facing = varo::TVector3(std::sin(w), 0.0f, std::cos(w));
    m_facingW = 0.0f;
    // The opposite of the facing direction: the intro camera looks the way the party does, towards
    // the enemies.
    m_battleYaw = w - kPi;

    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    enemies.placementMark = 0;
    float enemyYaw = std::atan2(m_battleCentre.x, m_battleCentre.z);
    // Turns the outward angle of the centre by half a circle, so the enemies face back towards the
    // origin. For a centre at (0, 0, -5) the result is 0, the same direction as w. The sign keeps
    // it within -pi to pi.
    enemyYaw = enemyYaw >= 0.0f ? enemyYaw - kPi : enemyYaw + kPi;
    const float centre[3] = {m_battleCentre.x, m_battleCentre.y, m_battleCentre.z};
    // The encounter's enemies stand in formation around the battle centre, facing the party.
    if (encounter != 0) {
        // Spawning in formation needs a known encounter. With encounter 0 nothing is spawned here,
        // and every existing group is made active below.
        const float base[4] = {centre[0], centre[1], centre[2], enemyYaw};
        enemies.SpawnGroupInFormation(encounter, base);
    }
    enemies.PlaceEncounter(encounter, enemyYaw, centre);
    if (encounter != 0) {
        enemies.SetGroupActive(encounter, true);
    } else {
        enemies.SetAllGroupsActive(true);
    }
    enemies.generationEnabled = 0;

    CBattleManager* battle = GetBattleManager();
    if (battle != nullptr) {
        battle->hudBytes[0] = battle->hudBytes[1] = 1;
        SetCharaStatusInitValue(1);  // the enemy panels: in battle
        if (GetTempBitFlag(&kMiasmaFlag)) battle->miasmaTime = -1.0f;
    }
    // The encounter's generate record: its victory caption and music types.
    const EnemyEncounter* record = enemies.FindEncounter(encounter);
    static constexpr uint32_t kTelopType = "end_victory_telop_type"_h;
    static constexpr uint32_t kMusicType = "end_victory_bgm_type"_h;
    // StartVictory reads the music type at the other end of the battle. Without a record the
    // caption type is 1 and the music type 0, the one whose cue depends on the miasma flag.
    SetTempByteFlag(&kTelopType, record != nullptr ? record->victoryTelopType : 1);
    SetTempByteFlag(&kMusicType, record != nullptr ? record->victoryMusicType : 0);

    ClearBattlePopups();
    SetBattlePopupFlags(0);
    // The battle starts with an empty announce log.
    if (CMenuAnnounceLog* log = GetAnnounceLog()) {
        // Both battle ends raise the log's priority, so the opening also puts it back before
        // clearing the text.
        log->ResetDrawPriority();
        log->ClearLog();
    }
    if (world != nullptr) RefreshAnnounceLog(*world);
    if (GameDataTableSet* data = GetGameDataContainer()) data->playRun.areaKillCount = 0;
    SetHudPair(1, 0);
    if (varo::CMenuObject* panels = varo::GetMenuObject("player_status_menu"_h))
        panels->SetAllLayersHidden(kPanelHideBattle, false);
    if (world != nullptr) PlaceParty(*world, encounter, w);
    m_step = 0;
    m_cameraStep = 0;
    m_timer = 0.0f;
}

// The enemy the intro frames: the largest of the battle's enemies with a body.
const CHARA_COLLISION_SIZE* FindLargestEnemy(CScnGameWorld& world, const CBattleManager* battle) {
    // Compares by radius alone, so a tall thin enemy loses to a short wide one, and the first of
    // two equals is kept. The result points into the map object itself and should not be held
    // beyond the current call.
    if (battle == nullptr) return nullptr;
    const CHARA_COLLISION_SIZE* largest = nullptr;
    for (const BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0) continue;
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
        if (object == nullptr || object->charaSize.valid == 0) continue;
        if (largest == nullptr || object->charaSize.radius > largest->radius) largest = &object->charaSize;
    }
    return largest;
}

// Step 0 frames the enemies, 1 holds the shot, 2 turns back to the member and opens the heads-up,
// 3 moves the party into place, 4 follows the member, and the default branch hands the camera
// over. Each step returns false, so it is seen for at least one update.
bool InitState::UpdateCamera(Context& c) {
    CCameraCtrlChase* chase = FindChaseCamera();
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* player = world != nullptr ? FindControlledMember(*world) : nullptr;
    // Checked on every update, which is why steps 0 to 4 use the chase camera without testing it.
    // Without one, the intro is skipped and the battle still begins.
    if (chase == nullptr) m_cameraStep = kCameraDone;
    switch (m_cameraStep) {
        case 0: {
            const CHARA_COLLISION_SIZE* enemy = world != nullptr ? FindLargestEnemy(*world, GetBattleManager()) : nullptr;
            float pitch = 5.0f;
            float radius = 0.5f;
            if (enemy != nullptr && enemy->radius > 0.0f) {
                // Backs the camera off by the enemy's height. An enemy 4.0 tall with a saved
                // distance of 6.0 gives 11.0.
                chase->SetCamLength(enemy->height * 1.25f + m_savedCameraDistance);
                radius = enemy->radius;
                // Wider enemies lower the pitch, down to -8 degrees: a radius of 2.0 gives 2
                // degrees, and 10.0 would give -10 and is held at -8. With no sized enemy the
                // pitch stays at 5 and the camera length is not changed.
                pitch = std::max(5.0f - enemy->radius * 1.5f, -8.0f);
            }
            chase->SetRotBaseX(pitch * kDegrees);
            chase->SetDirection(varo::TVector3(std::sin(m_battleYaw), 0.0f, std::cos(m_battleYaw)));
            PointChaseCamera(*chase, Add(m_battleCentre, m_facing, 2.0f), m_battleYaw, radius, 1.5f);
            SendRecalc(true, false);
            m_cameraStep = 1;
            m_timer = 0.7f;
            return false;
        }
        case 1:
            m_timer -= c.deltaTime;
            if (m_timer > 0.0f) return false;
            // The menus and popups come back only when the enemy shot has been held for its full
            // time.
            HideAllMenus(false);
            SetBattlePopupFlags(GetBattlePopupFlags() & ~kPopupsHidden);
            m_cameraStep = 2;
            return false;
        case 2: {
            SetHudPair(0, 1);
            // The intro is over: the battle's heads-up (its screens and the party panels) opens.
            if (CBattleManager* battle = GetBattleManager()) RequestBattleHud(battle->m_hudBridge, 0, 1);
            SetPlayerStatusShown(false);
            SetCharaStatusInitValue(0);
            if (const GameDataTableSet* data = GetGameDataContainer(); data != nullptr && data->playRun.weaponGaugeReset != 0)
                ResetFrontPartyWeaponGauges();
            if (player != nullptr) {
                chase->SetCamLength(m_savedCameraDistance);
                chase->SetRotBaseX(m_savedCameraPitch);
                // Aims at the formation place and not at the member, which may still stand 2.0
                // ahead of it. Only the height comes from the member's current position.
                FollowMember(*chase, *player, varo::TVector3(m_playerStart.x, player->position.y, m_playerStart.z));
                SendRecalc(false, false);
                // Stays in force through steps 3 and 4, until the default branch restores the
                // normal rate.
                chase->OverrideInterpRate(GetBattleGlobalParam().encountCameraInterpRate);
            }
            m_cameraStep = 3;
            m_timer = 0.75f;
            return false;
        }
        case 3: {
            const GameDataTableSet* data = GetGameDataContainer();
            if (player != nullptr && (data == nullptr || data->playRun.weaponGaugeReset == 0)) {
                const float dx = player->position.x - m_playerStart.x;
                const float dy = player->position.y - m_playerStart.y;
                const float dz = player->position.z - m_playerStart.z;
                // Compares squared lengths, so 0.01 means a distance of 0.1. Straight after
                // placement the gap is about 2.0, or 4.0 squared, and movement is requested. Only
                // the controlled member is measured, yet every slot with an object is moved, which
                // keeps the formation together.
                if (dx * dx + dy * dy + dz * dz >= 0.01f) {
                    for (uint32_t slot = 0; slot < kFieldPartySlotCount; ++slot) {
                        MapObject* object =
                            world->GetMapObjects().FindMapObjectByHandle(world->GetFieldPartySlot(slot).objectHandle);
                        if (object == nullptr) continue;
                        // Against the facing direction, undoing the shift that PlaceParty added.
                        // The request is made again on each update until the controlled member is
                        // close enough.
                        object->moveDelta = varo::TVector3(-m_facing.x, -m_facing.y, -m_facing.z);
                        object->moveRequest = 1;
                    }
                }
            }
            m_timer -= c.deltaTime;
            if (m_timer > 0.0f) return false;
            m_cameraStep = 4;
            // How long step 4 follows the member comes from the battle's parameters, unlike the
            // fixed times of the earlier steps.
            m_timer = GetBattleGlobalParam().encountCameraInterpTime;
            return false;
        }
        case 4:
            if (player != nullptr) {
                FollowMember(*chase, *player, player->position);
                // Aboard a vehicle the camera keeps the vehicle's camera offset.
                if (const RideInfo* ride = FindPlayerRide(world->GetMapObjects())) {
                    // Starts from the camera's current extras and replaces only the offset, so the
                    // other field settings are kept.
                    CHASE_FIELD_EXTRAS extras = chase->GetFieldExtras();
                    extras.offset = ride->cameraOffset;
                    chase->ApplyFieldExtras(extras);
                }
            }
            m_timer -= c.deltaTime;
            if (m_timer > 0.0f) return false;
            m_cameraStep = kCameraDone;
            return false;
        default: {
            if (chase != nullptr) {
                // Returns the rate, length and pitch to what they were before the intro, even if
                // the last follow set was not applied.
                chase->RestoreInterpRate();
                chase->SetCamLength(m_savedCameraDistance);
                chase->SetRotBaseX(m_savedCameraPitch);
            }
            if (CBattleManager* battle = GetBattleManager()) battle->introMark = 0;
            // Control goes to the player only here, in the same update that names the main state.
            uint64_t on = 1;
            varo::SendMainCameraEvent("EnableUserControl"_h, &on, 1);
            c.nextState = kBattleMain;
            return true;
        }
    }
}

void InitState::Leave(Context&) {
    if (CMenuCharaStatus* enemies = GetCharaStatusMenu()) enemies->SetStartMode(false);
}

// Step 0 waits for loading, step 1 readies the field once and every later update belongs to the
// camera intro.
bool InitState::Update(Context& c) {
    CScnGameWorld* world = GetScnGameWorld();
    // The enemy panels open with the heads-up during this state, and start with the opening
    // cleared: they are told it runs every frame of it.
    if (CMenuCharaStatus* enemies = GetCharaStatusMenu()) enemies->SetStartMode(true);
    switch (m_step) {
        case 0:
            // The party, the battle characters and the squads are each waited for. The transition
            // ends only in step 1, so it remains in place while any of them is still loading.
            if (world != nullptr && IsPartyLoading(*world)) return false;
            if (const CBattleManager* battle = GetBattleManager(); battle != nullptr && battle->IsAnyCharaLoading()) return false;
            if (const CFunyaManager* funya = GetFunyaManager(); funya != nullptr && funya->IsAnyFunyaUnitBusy()) return false;
            m_step = 1;
            return false;
        case 1:
            if (world != nullptr) SetPartyBattleMode(*world, true, true, 0, 0);
            SendRecalc(true, false);
            EndBattleTransition();
            if (CGameSoundManager* sound = GetGameSoundManager()) {
                sound->UpdateBgm(true, false);
                sound->UpdateAmbient(true, false);
            }
            if (CCameraCtrlChase* chase = FindChaseCamera()) {
                // Saved before the intro first changes the camera. Step 0 of UpdateCamera adds to
                // this distance, and steps 2 and the default branch return to both values, so
                // saving later would keep the intro's own framing.
                m_savedCameraDistance = chase->GetCamLength();
                m_savedCameraPitch = chase->GetRotBaseX();
            }
            m_step = 2;
            m_cameraStep = 0;
            return false;
        default:
            return UpdateCamera(c);
    }
}

}  // namespace battlescene
}  // namespace vesk
