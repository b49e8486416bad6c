// The event player's state machine: start, part set-up, loading, playing, skipping, part switch
// and the end that gives the field back what the event changed.
#include "game/event/event_player.h"

#include <cstdio>
#include <iterator>
#include <cstring>
#include <new>

#include "engine/camera/camera_list.h"
#include "engine/file/class_path_resources.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/screen_fade.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/data_groups.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/event_resource_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/game_data_root.h"
#include "game/effect/shared_effect_params.h"
#include "game/event/event_action_lists.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_host.h"
#include "game/event/event_play_record.h"
#include "game/event/event_subtitles.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/object/property_values.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace event_player_detail {

alignas(CEventPlayer) unsigned char g_storage[sizeof(CEventPlayer)];
CEventPlayer* g_player = nullptr;
uint32_t g_renderFlags = 0;

constexpr uint32_t kEventMenu = "event_menu"_h;
constexpr uint32_t kCaptionMenu = "caption_menu"_h;
constexpr uint32_t kTalkWindow = "talk_window"_h;
constexpr uint32_t kEventTalkWindow = "talk_window_wevent"_h;
// The shadow block value the field sets start from and an event's end puts back.
constexpr uint32_t kCutShadowValue = 2;
constexpr float kFieldCutShadowValue = 30.0f;

// The event menu is there and running. A menu the menu controller cannot open at all is reported
// once and not waited for (the event would otherwise never leave its loading state).
bool IsEventMenuReady(uint8_t& reported) {
    const varo::CMenuObject* menu = varo::GetMenuObject(kEventMenu);
    if (menu != nullptr) return menu->IsRunning() && menu->m_active != 0;
    IEventHost* host = GetEventHost();
    if (host != nullptr && host->OpenMenu(kEventMenu)) return false;
    if (reported == 0) {
        varo::ReportBadData({"menu table", varo::kNoDataOffset, "event_menu", 0},
                            "the event menu cannot be opened; the event plays without it");
        reported = 1;
    }
    return true;
}

// Every layer of the menu closed at once.
void CloseMenuLayersNow(uint32_t menuId) {
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    if (menu == nullptr) return;
    for (varo::CMenuLayerObject& layer : menu->m_layers) {
        if (layer.IsInUse()) layer.ForceClose();
    }
}

CScnGameWorld* World() {
    return GetScnGameWorld();
}

const IEventActionLists* EventActionLists() {
    return Seam<IEventActionLists>::Get();
}

// The run's trace line of an event: its name, or its id without one.
void TraceEventLine(const EVENT_PART& part, const char* what) {
    if (part.name[0] != '\0') TraceRun("event: %s %s", part.name, what);
    else TraceRun("event: 0x%08X %s", part.eventId, what);
}

// The road trace's line of an event that begins or ends: its name, or its id without one.
void TraceRoadEvent(const EVENT_PART& part, const char* what) {
    if (part.name[0] != '\0')
        TraceRoad("event %s %s", part.name, what);
    else
        TraceRoad("event 0x%08X %s", part.eventId, what);
}

// The hash of a text, 0 for an empty one.
uint32_t HashOf(const char* text) {
    return text != nullptr && text[0] != '\0' ? varo::CalcNameHash(text) : 0;
}

// The tags of one part's paths: "LG", "VLG", and with a name "EVENT", "EVENT_FLD" and "CHAPTER".
struct PartTags {
    varo::TextTagArgs tags;
    char chapter[kEventNameSize] = {};
};

void BuildPartTags(PartTags& out, const EVENT_PART& part) {
    InitTextTagArgs(out.tags);
    if (part.name[0] == '\0') return;
    out.tags.Add("EVENT"_h, part.name);
    AddEventFieldTag(out.tags, part.env.fieldId);
    const char* underscore = std::strchr(part.name, '_');
    const size_t length = underscore != nullptr ? static_cast<size_t>(underscore - part.name) : std::strlen(part.name);
    std::memcpy(out.chapter, part.name, length < sizeof out.chapter ? length : sizeof out.chapter - 1);
    out.tags.Add("CHAPTER"_h, out.chapter);
}

// The tag list whose "EVENT" is another name (the chapter title's bank).
void ReplaceEventTag(varo::TextTagArgs& tags, const char* name) {
    for (uint32_t i = 0; i < tags.count; ++i) {
        if (tags.entries[i].nameHash == "EVENT"_h) tags.entries[i].text = name;
    }
}

}  // namespace event_player_detail

using namespace event_player_detail;

CEventPlayer* GetEventPlayer() {
    if (g_player == nullptr) g_player = ::new (g_storage) CEventPlayer();
    return g_player;
}

void SetEventPlayer(CEventPlayer* player) {
    g_player = player;
}

uint32_t& EventRenderFlags() {
    return g_renderFlags;
}

bool AddEventFieldTag(varo::TextTagArgs& tags, uint8_t fieldId) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEventFldDef* fields = root != nullptr ? root->GetTable<GDSEventFldDef>(GameDataSlot::EventFldDef) : nullptr;
    const EventFldDefRecord* field = fields != nullptr && fieldId != 0 ? fields->FindFldDef(fieldId) : nullptr;
    if (field == nullptr || field->name == nullptr) return false;
    tags.Add("EVENT_FLD"_h, field->name);
    return true;
}

EVENT_PLAY_ENV ReadEventPlayEnv(const EventEnvRecord* record) {
    EVENT_PLAY_ENV env;
    if (record == nullptr) return env;
    env.kind = record->value3;
    env.cameraReset = record->switch10;
    // A map id is a name hash: the file's signed value holds its bits, whatever the top one.
    env.mapId = static_cast<uint32_t>(record->value17);
    for (int i = 0; i < 3; ++i) env.position[i] = record->floats[i];
    env.fieldId = record->value24;
    env.noSkip = record->switch29;
    // The camera switches after the camera reset: the field camera kept, the two capture effects
    // of the still screen, the party-action wait of the cut start.
    env.keepCamera = record->switch11;
    env.captureEffects = static_cast<uint8_t>((record->switch12to15[0] != 0 ? 1u : 0u) |
                                              (record->switch12to15[1] != 0 ? 2u : 0u));
    env.partyWait = record->switch12to15[2];
    env.positionFlags = record->value4;
    return env;
}

// ---- Life --------------------------------------------------------------------------------------

bool CEventPlayer::Init() {
    if (m_listsMade != 0) return true;
    bool made = m_moves.Create(kEventAreaId, kEventMoveCapacity, true);
    made = m_talkCharas.Create(kEventAreaId, kTalkCharaCapacity, true) && made;
    for (EVENT_PART& part : m_parts) {
        made = part.objects.Create(kEventAreaId, kEventObjectCapacity, true) && made;
        made = part.reservations.Create(kEventAreaId, kEventReservationCapacity, true) && made;
    }
    m_listsMade = 1;
    return made;
}

void CEventPlayer::Term() {
    if (m_state != kEventPlayerIdle) End();
    const IEventActionLists* actions = EventActionLists();
    for (uint32_t p = 0; p < kEventPartCount; ++p) {
        EVENT_PART& part = m_parts[p];
        if (actions != nullptr) actions->Release(*this, p);
        ReleaseEventLightCopies(part);
        part.lights.Release();
        part.objects.Release();
        part.reservations.Release();
        part.trackStorage.Free();
        part.track = nullptr;
    }
    m_moves.Release();
    m_talkCharas.Release();
    SetCameraAnime(nullptr);
    m_listsMade = 0;
    if (m_scriptSet.IsSetUp()) m_scriptSet.Term();
}

const GDSEventPlayConfig* CEventPlayer::GetEventData(int32_t slot) const {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEventPlayConfig* data = root != nullptr ? GetEventSlotEntry(*this, root->m_eventData, slot) : nullptr;
    return data != nullptr && data->IsLoaded() ? data : nullptr;
}

const GDSEventSubtitleConfig* CEventPlayer::GetSubtitleConfig(int32_t slot) const {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSEventSubtitleConfig* config =
        root != nullptr ? GetEventSlotEntry(*this, root->m_eventSubtitles, slot) : nullptr;
    return config != nullptr && config->IsLoaded() ? config : nullptr;
}

// ---- Start ---------------------------------------------------------------------------------------

void CEventPlayer::PreparePart(uint32_t index) {
    EVENT_PART& part = m_parts[index];
    part.environment = FindEventEnvRecord(part.eventId);
    part.env = ReadEventPlayEnv(part.environment);
    part.name[0] = '\0';
    if (part.environment == nullptr) return;  // no tags, no data, no sound, no map
    const char* name = part.environment->strings[0] != nullptr ? part.environment->strings[0] : "";
    if (std::strlen(name) >= kEventNameSize) {
        // A cut name would make the paths of another event: this part runs without them.
        varo::ReportBadData({"EventEnvConfig", varo::kNoDataOffset, "EVENT_ENV_CONFIG", part.eventId},
                            "event name \"%.40s...\" has %u characters or more; the event runs without its data",
                            name, kEventNameSize);
        return;
    }
    std::memcpy(part.name, name, std::strlen(name) + 1);
    PartTags tags;
    BuildPartTags(tags, part);
    TakeEventPlayData(part.eventId, index, &tags.tags);

    char path[256];
    if (varo::ExpandPathTemplate(path, sizeof path, "common/sound/event/<EVENT>.cfg.bin", &tags.tags))
        EventSound::Load(*this, path, index);

    char bankEvent[kEventNameSize] = {};
    if (std::strcmp(part.name, "chapter_title") == 0) {
        const uint32_t chapter = static_cast<uint32_t>(PropertyValues::GetInt("ev_chapter"_h, 0));
        std::snprintf(bankEvent, sizeof bankEvent, "chapter_%02u", chapter);
        ReplaceEventTag(tags.tags, bankEvent);
    }
    part.bankPath[0] = '\0';
    part.bankHash = 0;
    char bank[kEventBankPathSize];
    if (!varo::ExpandPathTemplate(bank, sizeof bank, "#/sound/<VLG>/<EVENT>", &tags.tags)) return;
    CGameSoundManager* sound = GetGameSoundManager();
    if (sound != nullptr && bank[0] != '\0' && sound->LoadSoundBank(bank)) {
        std::memcpy(part.bankPath, bank, sizeof part.bankPath);
        part.bankHash = HashOf(bank);
    }
}

bool CEventPlayer::Start(uint32_t eventId) {
    if (!(m_state == kEventPlayerIdle || m_state > kEventPlayerPlaying) || eventId == 0) return false;
    if (m_state != kEventPlayerIdle) End();
    Init();
    for (EVENT_PART& part : m_parts) {
        part.eventId = 0;
        part.environment = nullptr;
        part.env = EVENT_PLAY_ENV{};
    }
    m_part = 0;
    m_partCount = 1;
    m_parts[0].eventId = eventId;
    if (CScnGameWorld* world = World()) {
        EventRequestQueue& queue = world->GetEventRequests();
        for (uint32_t n = 1; n < kEventPartCount; ++n) {
            const EVENT_REQUEST* next = queue.FindContinuation(n);
            if (next == nullptr) break;
            m_parts[n].eventId = next->id;
            m_partCount = n + 1;
        }
    }
    m_skipRequested = 0;
    m_startedParts = 0;
    varo::GetRenderPipeline().m_viewportMode = varo::GetRenderPipeline().m_viewportModeBase;
    m_menuMode = 0;
    m_menuModeValue = 0;
    for (uint32_t i = 0; i < m_partCount; ++i) PreparePart(i);
    if (!SetupPartMap()) return false;
    m_hold = 1;
    TraceEventLine(m_parts[0], "started");
    TraceRoadEvent(m_parts[0], "begins");
    m_traced = 1;
    return true;
}

bool CEventPlayer::SetupPartMap() {
    if (m_part >= kEventPartCount) return false;
    m_state = kEventPlayerLoading;
    m_partyWaitTime = 0.0f;
    m_partyWaitRunning = 0;
    EventObjects::ClearPart(*this, m_part);
    EVENT_PART& part = m_parts[m_part];
    const EVENT_PLAY_ENV& env = part.env;
    m_skipForbidden = (env.kind >= 4 && env.kind <= 6) ? 1 : env.noSkip;
    if (std::strcmp(part.name, "ev09_6350") == 0) {
        const uint32_t cleared = "flg_game_clear_01"_h;
        if (GetGlobalBitFlag(&cleared)) m_skipForbidden = 0;
    }
    m_keepEventCamera = (env.keepCamera != 0 || env.kind == 4) ? 1 : 0;
    m_cameraRenderFlag = ((env.kind == 1 || env.kind == 3) && env.keepCamera == 0) ? 1 : 0;
    m_eventMap = 0;
    if (env.mapId == 0) return true;
    CScnGameWorld* world = World();
    varo::IMapController* maps = varo::GetMapController();
    if (world != nullptr && env.mapId == world->GetWorldMapId()) {
        const uint32_t current = world->GetWorldMapIndex();
        // Without position flags the player character stands at the record's place for the
        // event, facing as it did.
        if (env.positionFlags == 0) {
            if (MapObject* leader = FindControlledMember(*world)) {
                leader->position = varo::TVector3(env.position[0], env.position[1], env.position[2]);
                leader->placed = 1;
                leader->placedPosition = leader->position;
                leader->placedYaw = leader->rotation.y;
            }
        }
        if (IEventHost* host = GetEventHost()) host->RegisterFieldMapBlocks(*this, current);
        RegisterEventObject(*this, "ActiveScnMap", kEventObjectMap, current, 1);
        if (maps != nullptr) {
            float position[3] = {env.position[0], env.position[1], env.position[2]};
            void* args[1] = {position};
            const uint32_t hash = "OnUpdateActiveRange"_h;
            maps->SendMapEvent(current, &hash, args, 1, 0);
        }
        return true;
    }
    if (maps == nullptr) return false;
    float transform[10] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, env.position[0], env.position[1], env.position[2]};
    varo::MapCreateInfo info;
    info.name = "EvMap_OnSetup";
    info.transform = transform;
    info.dataId = env.mapId;
    info.kind = 19;
    uint32_t index = varo::kInvalidMapIndex;
    if (!maps->CreateMap(kEventAreaId, &index, info)) return false;
    RegisterEventObject(*this, "EvMap_OnSetup", kEventObjectMap, index, 0);
    m_eventMap = 1;
    return true;
}

// ---- Frames --------------------------------------------------------------------------------------

void CEventPlayer::Update(float dt, float fps) {
    switch (m_state) {
        case kEventPlayerLoading: {
            EVENT_PART& part = m_parts[m_part];
            if (IsEventDataLoading(m_part)) return;
            CGameSoundManager* sound = GetGameSoundManager();
            if (part.bankHash != 0 && sound != nullptr && sound->IsSoundBankLoading(part.bankPath)) return;
            if (!IsEventMenuReady(m_menuReported)) return;
            Load();
            BeginPlay(false);
            return;
        }
        case kEventPlayerHeld:
            if (m_hold == 0) m_state = kEventPlayerPlaying;
            return;
        case kEventPlayerPlaying:
            UpdatePlaying(dt, fps);
            return;
        default:
            return;
    }
}

void CEventPlayer::UpdatePlaying(float dt, float fps) {
    m_partyWaitTime = m_partyWaitRunning != 0 ? m_partyWaitTime + dt : 0.0f;
    EventTrack* track = m_parts[m_part].track;
    if (track == nullptr) {
        m_state = kEventPlayerFinished;
        return;
    }
    EventObjects::RefreshTrackedEffects(*this);
    if (m_skipRequested != 0) {
        varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
        if (fades != nullptr && !varo::IsFadeOutComplete(fades)) {
            const varo::FADE_SLOT& slot = fades->slots[varo::kFadeSlotMain];
            if (slot.timer.IsBusy() && slot.to[3] >= 1.0f) return;
            static constexpr float kClearBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            static constexpr float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            varo::ClearFadeSlot(fades, varo::kFadeSlotMain);
            varo::StartFade(fades, varo::kFadeSlotMain, kClearBlack, kOpaqueBlack, kEventSkipFadeTime, false);
            return;
        }
        if (track->HasAttribute(kEventAttrSkipFixRef) && !track->IsEnded()) {
            track->Skip();
            EventMoves::Update(*this, dt, true);
            return;
        }
        if (!track->IsEnded()) track->Skip();
        GoToNextPart(dt, fps);
        return;
    }
    track->Run(dt, fps);
    EventMotions::Update(*this);
    if (const IEventActionLists* actions = EventActionLists()) actions->Update(*this, m_actionPart, dt);
    EventObjects::FollowInterestObjects(*this);
    PublishCameraGroup();
    EventMoves::Update(*this, dt, false);
    TalkChara::Update(*this, dt);
    m_parts[m_part].sound.Advance(track->GetTime() * 0.5f, static_cast<float>(track->GetStepCount()));
    Subtitles::Update(*this, fps > 0.0f ? track->GetTime() / fps : 0.0f);
    if (track->IsEnded()) GoToNextPart(dt, fps);
}

void CEventPlayer::GoToNextPart(float dt, float fps) {
    if (!NextPart()) {
        m_state = kEventPlayerFinished;
        return;
    }
    if (EventTrack* track = m_parts[m_part].track) track->Run(dt, fps);
    if (m_cutStarted != 0) SwitchPart(true);
}

// ---- Loading and the start of play ---------------------------------------------------------------

void CEventPlayer::Load() {
    if (m_state != kEventPlayerLoading) return;
    EVENT_PART& part = m_parts[m_part];
    part.trackStorage.Free();
    part.track = nullptr;
    const GDSEventPlayConfig* data = GetEventData(-1);
    const uint32_t count = data != nullptr ? data->m_commands.GetCount() : 0;
    if (count != 0 && part.trackStorage.Init(kEventAreaId, count)) {
        for (uint32_t i = 0; i < count; ++i) {
            const EventCommandRecord* record = data->GetCommandAt(i);
            if (record != nullptr) part.trackStorage.AddCommand(ToEventCommand(*record));
        }
        part.track = &part.trackStorage;
    }
    if (const IEventActionLists* actions = EventActionLists()) actions->Create(*this, m_part);
    m_moves.Clear();
    m_talkCharas.Clear();
    EventCuts::Build(*this, m_part);
    // The event lights of this part and the next, for the parts whose kind asks for them.
    for (uint32_t p = m_part; p <= m_part + 1 && p < m_partCount; ++p) {
        if (m_parts[p].env.kind != 3) continue;
        PartTags tags;
        BuildPartTags(tags, m_parts[p]);
        char path[256];
        if (!varo::ExpandPathTemplate(path, sizeof path, "common/event/cfg/other/light/<EVENT>/light_list.cfg.bin",
                                      &tags.tags))
            continue;
        EventCommand command = EventCommand::Make("CMND_EV_LOAD_LIGHT"_h, 0.0f);
        command.Add(varo::ParamValue::Text(path));
        command.Add(varo::ParamValue::Int(static_cast<int32_t>(p)));
        DispatchEventCommands(command, part.track, 0);
    }
    if (GetSubtitleConfig(-1) != nullptr) {
        Subtitles::Open(*this);
        m_subtitles.shown = 0;
    }
}

void CEventPlayer::PublishCameraGroup() {
    IEventHost* host = GetEventHost();
    if (host == nullptr) return;
    uint32_t handles[kEventCameraGroupSize];
    uint32_t count = 0;
    const EventObjectList& list = GetCurrentPart().objects;
    if (m_state == kEventPlayerPlaying && list.IsCreated()) {
        for (const EvObjInfo& info : list) {
            if (count >= kEventCameraGroupSize) break;
            if (info.kind == kEventObjectChara && info.target != 0) handles[count++] = info.target;
        }
    }
    host->PublishEventGroup(handles, count);
}

void CEventPlayer::SetupCameraControllers() {
    const EventTrack* track = m_parts[m_part].track;
    if (track == nullptr) return;
    for (uint32_t i = 0; i < std::size(kEventCameraUses); ++i) {
        const EVENT_CAMERA_USE& use = kEventCameraUses[i];
        if (!track->HasAttribute(use.attribute) || varo::FindCameraComponent(use.classHash) != nullptr) continue;
        varo::AddMainCameraComponent(use.classHash);
        if (varo::CComponent* made = varo::FindCameraComponent(use.classHash)) {
            made->SetEnable(false);
            m_madeCameras |= static_cast<uint8_t>(1u << i);
        }
    }
}

void CEventPlayer::BeginPlay(bool continuation) {
    m_state = kEventPlayerPlaying;
    if (!continuation) {
        ResetTalkers();
        ClearFacialSync();
    }
    m_talkExtraValue = 2.0f;
    m_talkExtraFlag = 0;
    EventTrack* track = m_parts[m_part].track;
    if (track != nullptr) track->Start();
    m_moveOwner = track;
    SetupCameraControllers();
    // The part's light data object, the parent of the light objects its lights make.
    if (m_parts[m_part].lightDataObject == nullptr) {
        char name[32];
        std::snprintf(name, sizeof name, "LightDataObj%u", m_part);
        m_parts[m_part].lightDataObject = varo::CreatePooledObject(kEventAreaId, name, nullptr, 0);
    }
    if (track == nullptr || !track->HasAttribute(kEventAttrCutStart)) {
        m_state = kEventPlayerHeld;
        m_cutStarted = 1;
    }
    if (m_part == 0) {
        if (IEventHost* host = GetEventHost()) host->OpenMenu(kEventMenu);
        m_savedRenderBit = (EventRenderFlags() & kEventRenderCameraBit) != 0 ? 1 : 0;
    }
    ++m_startedParts;
}

bool CEventPlayer::NextPart() {
    CScnGameWorld* world = World();
    if (world == nullptr || !world->GetEventRequests().HasContinuation()) return false;
    if (m_part + 1 >= m_partCount) return false;
    ++m_part;
    ResetPartState();
    if (!SetupPartMap()) {
        m_state = kEventPlayerFinished;
        return false;
    }
    Load();
    BeginPlay(true);
    // The chained event takes over the performance.
    TraceEventLine(m_parts[m_part], "started");
    TraceRoadEvent(m_parts[m_part], "follows");
    return true;
}

void CEventPlayer::ReleasePart(uint32_t index) {
    EVENT_PART& part = m_parts[index];
    EventObjects::Release(*this, index);
    EventSound::Release(*this, index);
    if (part.bankPath[0] != '\0') {
        if (CGameSoundManager* sound = GetGameSoundManager()) sound->UnloadSoundBankByName(part.bankPath);
    }
    part.bankPath[0] = '\0';
    part.bankHash = 0;
    EventCuts::Release(*this, index);
    ReleaseEventLightCopies(part);
    part.lights.Release();
    part.lightsOn = 0;
    part.cameraPlacement = EVENT_CAMERA_PLACEMENT{};
    EventObjects::ClearPart(*this, index);
    if (const IEventActionLists* actions = EventActionLists()) actions->Release(*this, index);
    for (uint32_t& effect : part.trackedEffects) effect = 0;
}

void CEventPlayer::SwitchPart(bool carryOver) {
    m_savedChase = 0;
    m_savedBattle = 0;
    if (const varo::CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h)) m_savedChase = chase->GetEnable() ? 1 : 0;
    if (const varo::CComponent* battle = varo::FindCameraComponent("CCameraCtrlBattle"_h))
        m_savedBattle = battle->GetEnable() ? 1 : 0;
    m_cameraSaved = 1;
    if (carryOver && m_part > 0) {
        const uint32_t previous = m_part - 1;
        // The cameras the new part's track does not use go.
        const EventTrack* track = m_parts[m_part].track;
        for (const EVENT_CAMERA_USE& use : kEventCameraUses) {
            if (track == nullptr || !track->HasAttribute(use.attribute)) DropCamera(use.classHash);
        }
        ResetTalkers();
        ClearFacialSync();
        ReleasePart(previous);
        m_actionPart = m_part;
    }
    TakeOverFieldCamera();
}

// ---- Skipping ------------------------------------------------------------------------------------

bool CEventPlayer::IsSkipAllowed(bool* showPrompt) const {
    bool allowed = true;
    bool show = true;
    auto answer = [&](bool a, bool s) {
        if (showPrompt != nullptr) *showPrompt = s;
        return a;
    };
    const uint8_t kind = GetEnvironmentKind();
    if (m_skipForbidden != 0) {
        allowed = false;
        if (kind >= 4 && kind <= 6) show = false;
    }
    const EventTrack* track = GetCurrentTrack();
    if (track == nullptr || track->GetCapacity() == 0 || track->GetState() == kEventTrackEmpty) return answer(false, false);
    if (m_state < kEventPlayerPlaying || m_hold != 0) return answer(false, false);
    if (track->HasAttribute(kEventAttrForbidSkip)) allowed = false;
    if (track->IsEnded()) return answer(false, false);
    const varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (fades != nullptr) {
        const varo::FADE_SLOT& slot = fades->slots[varo::kFadeSlotMain];
        if (varo::IsFadeOutComplete(fades)) return answer(false, false);
        if (slot.timer.IsBusy() && varo::GetFadeAlpha(fades, varo::kFadeSlotMain) > 0.5f) return answer(false, false);
    }
    return answer(allowed, show);
}

// ---- The end -------------------------------------------------------------------------------------

void CEventPlayer::ResetPartState() {
    m_hold = 0;
    m_cutStarted = 0;
    m_skipForbidden = 0;
    m_talkExtraValue = 2.0f;
    m_talkExtraFlag = 0;
    CloseMenuLayersNow(kTalkWindow);
    CloseMenuLayersNow(kEventTalkWindow);
    if (IEventHost* host = GetEventHost()) {
        host->CloseMenu(kCaptionMenu);
        host->ResetEventMenu();
    }
    m_moves.Clear();
    // The talk characters' face layers stop with the part: nothing would fade them out after.
    TalkChara::StopAll(*this);
    m_talkCharas.Clear();
    Subtitles::Reset(*this);
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return;
    uint8_t enable = 1;
    void* enableArgs[1] = {&enable};
    const uint32_t onSetEnable = "OnSetEnable"_h;
    maps->SendEventToCurrentMap(&onSetEnable, enableArgs, 1, 0);
    // The maps read a motion's name hash.
    uint32_t stand = "stand"_h;
    void* standArgs[1] = {&stand};
    uint8_t on = 1;
    void* onArgs[1] = {&on};
    varo::MapMessageEntry entries[] = {
        {m_standFlag != 0 ? "OnPlayMotion"_h : 0u, standArgs, 1},
        {"OnApplyLight"_h, nullptr, 0},
        {"OnResetInstancesMtx"_h, nullptr, 0},
        {"OnSetLodEnable"_h, onArgs, 1},
        {"OnSetClipEnable"_h, onArgs, 1},
        {"OnResetDrawMapEffect"_h, nullptr, 0},
    };
    varo::MapMessageBatch batch{entries, sizeof entries / sizeof entries[0]};
    maps->SendMapMessage(maps->GetCurrentMap(), &batch, 0);
}

void CEventPlayer::RestoreFieldMap() {
    CScnGameWorld* world = World();
    if (m_eventMapCurrent != 0) {
        if (varo::IMapController* maps = varo::GetMapController()) maps->SetCurrentMap(m_mapBeforeCut);
    }
    if (m_fieldMapHidden != 0 && world != nullptr) world->SetMapEnable(true, 1);
    m_eventMapCurrent = 0;
    m_fieldMapHidden = 0;
}

void CEventPlayer::SaveCameraPlane(bool farPlane, float value) {
    uint8_t& saved = farPlane ? m_cutSettings.farSaved : m_cutSettings.nearSaved;
    if (saved != 0) return;
    (farPlane ? m_cutSettings.farPlane : m_cutSettings.nearPlane) = value;
    saved = 1;
}

void CEventPlayer::RestoreCutSettings() {
    if (varo::CCamera* camera = varo::GetCamera(0)) {
        if (m_cutSettings.nearSaved != 0) camera->SetNear(m_cutSettings.nearPlane);
        if (m_cutSettings.farSaved != 0) camera->SetFar(m_cutSettings.farPlane);
        if (m_cutSettings.nearSaved != 0 || m_cutSettings.farSaved != 0) camera->MarkProjectionDirty();
    }
    m_cutSettings = CUT_SETTINGS{};
    // The field's camera takes over from the event's: its first light step after the event
    // jumps to the field's lights rather than blending from the last cut's.
    if (IEventHost* host = GetEventHost()) host->MarkCameraCut();
    // The shadow value a cut's projected-shadow command may have moved goes back to the field's
    // (the map's own set is applied again further on).
    GetSharedEffectParams().mapTypeValues[kCutShadowValue] = kFieldCutShadowValue;
    m_cutActive = 0;
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_viewportMode = pipeline.m_viewportModeBase;
}

void CEventPlayer::End() {
    const bool played = m_state != kEventPlayerIdle || m_partCount != 0;
    if (m_traced != 0) {
        TraceEventLine(m_parts[0], "ended");
        TraceRoadEvent(m_parts[0], "ends");
    }
    m_traced = 0;
    m_state = kEventPlayerIdle;
    PublishCameraGroup();  // no group while no event plays
    ResetPartState();
    ResetTalkers();
    ClearFacialSync();
    RestoreCutSettings();
    // Before the parts go: an event map that is still the current map would be kept.
    RestoreFieldMap();
    // Parts 3, 2, 1, 0: a later part's objects go before those it may stand on.
    for (uint32_t p = kEventPartCount; p-- > 0;) ReleasePart(p);
    if (m_captureOn != 0) SetCaptureScreen(false, m_captureMode);
    if (IEventHost* host = GetEventHost()) {
        host->RefreshControlFlags();
        host->ClearNpcEventMarks();
    }
    for (EVENT_PART& part : m_parts) {
        part.trackStorage.Free();
        part.track = nullptr;
    }
    // The event's own screen fade does not outlive it. The main fade stays: after a skip it is
    // the black the field fades in from.
    varo::ClearFadeSlot(varo::GetFadeSlotSet(), varo::kFadeSlotEvent);
    m_moveOwner = nullptr;
    ReleaseCameras();
    if (IEventHost* host = GetEventHost()) host->ReapplyMapTypeParams();
    for (EVENT_PART& part : m_parts) {
        part.environment = nullptr;
        part.env = EVENT_PLAY_ENV{};
        part.eventId = 0;
        part.name[0] = '\0';
    }
    if (m_savedRenderBit != 0) {
        EventRenderFlags() |= kEventRenderCameraBit;
    } else {
        EventRenderFlags() &= ~kEventRenderCameraBit;
    }
    for (uint32_t& slot : m_soundSlots) slot = 0;
    m_skipRequested = 0;
    m_keepEventCamera = 0;
    m_cameraRenderFlag = 0;
    m_moviePlayed = 0;
    m_leaderOnMapModel = 0;
    m_part = 0;
    m_partCount = 0;
    m_actionPart = 0;
    m_startedParts = 0;
    m_menuReported = 0;
    // The request the event was played for leaves the queue with its continuations.
    if (played) {
        if (CScnGameWorld* world = World()) {
            world->GetEventRequests().RemoveCurrent();
            // A window tutorial asked for while the event ran is shown now it has ended.
            world->GetTutorialQueue().PushPending();
        }
        // What the event's sequences left for its end, once.
        const EVENT_END_REQUESTS requests = m_endRequests;
        m_endRequests = EVENT_END_REQUESTS{};
        if (IEventHost* host = GetEventHost()) host->ApplyEventEndRequests(requests);
    }
    // The lists live while an event does: between events nothing holds event memory.
    for (EVENT_PART& part : m_parts) {
        part.objects.Release();
        part.reservations.Release();
    }
    m_moves.Release();
    m_talkCharas.Release();
    SetCameraAnime(nullptr);
    m_listsMade = 0;
}

// ---- Tracks ------------------------------------------------------------------------------------

bool CEventPlayer::JumpToTag(const char* tag) {
    EventTrack* track = GetCurrentTrack();
    return track != nullptr && JumpToEventTag(*track, tag);
}

void CEventPlayer::SetTrackHold(bool on) {
    if (EventTrack* track = GetCurrentTrack()) track->SetHold(on);
}

void CEventPlayer::CountStep() {
    if (EventTrack* track = GetCurrentTrack()) track->CountStep();
}

// ---- The event script ----------------------------------------------------------------------------

void CEventPlayer::ReleaseScript() {
    if (m_scriptSet.IsSetUp()) m_scriptSet.Term();
}

bool CEventPlayer::PrepareScript() {
    if (!m_scriptSet.IsSetUp()) {
        const char* path = varo::GetClassPropertyString("DataNamedPath"_h, "EventScript"_h);
        if (path == nullptr || path[0] == '\0') return true;  // the game has no event script
        varo::LuaScriptSetDesc desc;
        desc.m_pPath = path;
        desc.m_scriptAreaId = kEventScriptArea;
        desc.m_resourceAreaId = kEventScriptArea;
        m_scriptSet.Setup(desc);
    }
    if (m_scriptSet.IsAnyLoading()) return false;
    if (!m_scriptSet.IsStarted()) {
        IEventHost* host = GetEventHost();
        if (host != nullptr) m_scriptSet.SetStateHook(host->GetGeneralCommandRegistrar());
        m_scriptSet.Start();
    }
    return true;
}

}  // namespace vesk
