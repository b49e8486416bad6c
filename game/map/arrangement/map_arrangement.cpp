// The arranged map's property: its table, creation, set-up steps, events, forwarding to the
// block maps and its release.
#include "game/map/arrangement/map_arrangement.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_object.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/text/text_format.h"
#include "engine/light/light_manager.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/world/game_world.h"
#include "game/light/sky_sphere.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_events.h"
#include "game/map/dungeon/map_floor_assembly.h"
#include "game/map/arrangement/map_layout_registry.h"

namespace vesk {

using varo::operator""_h;

namespace arrangement_detail {

// Event arguments arrive as untyped pointers. The cast is unchecked, so T must be the type the
// sender passed at that position. Null stands for an argument that was not given, and each handler
// chooses its own default for it.
template <class T>
const T* Arg(void** args, uint32_t count, uint32_t i) {
    return args != nullptr && i < count ? static_cast<const T*>(args[i]) : nullptr;
}

// The events that only pass through to the block maps (answer: ready).
bool IsPassThrough(uint32_t hash) {
    // HandleEvent asks this only in its default branch, so a hash that has its own case there
    // gains nothing from being listed here.
    switch (hash) {
        case map_event::kCtrlOnGetPath:
        case map_event::kOnCreateObject:
        case map_event::kOnDeleteObject:
        case map_event::kOnFadeBlockPointLight:
        case map_event::kOnPlayMotion:
        case map_event::kOnStuffInstance:
        case map_event::kOnSetMeshVisible:
        case map_event::kOnPlayMapEffect:
        case map_event::kOnSetDrawMapEffect:
        case map_event::kOnResetDrawMapEffect:
        case map_event::kOnSetLodEnable:
        case map_event::kOnSetClipEnable:
        case map_event::kOnUpdateLodAndClip:
        case map_event::kOnUpdateEffectObject:
        case map_event::kOnSetDrawEffectObject:
        case map_event::kOnUpdateHideInstances:
        case map_event::kOnResetInstancesMtx:
        case map_event::kOnSetLodMeshVisible:
            return true;
        default:
            return false;
    }
}

// The fixed tables in one block: shapes, infos, blocks, the id index.
struct TableLayout {
    // Each offset is the end of the table before it, with no padding added, so a change of order
    // or entry type must keep every start aligned for its type. A new table also has to be counted
    // in kBytes, which sizes the allocation.
    static constexpr uint64_t kShapes = 0;
    static constexpr uint64_t kInfos = kShapes + sizeof(BlockRangeShape) * CMapArrangementParam::kShapeCapacity;
    static constexpr uint64_t kBlocks = kInfos + sizeof(BlockInfo) * CMapArrangementParam::kInfoCapacity;
    static constexpr uint64_t kIndex = kBlocks + sizeof(ArrangementBlock) * CMapArrangementParam::kBlockCapacity;
    static constexpr uint64_t kBytes = kIndex + sizeof(ArrangementBlockKey) * CMapArrangementParam::kBlockCapacity;
};

// `count` default entries at `at`: the first made by its constructor, the rest copied from those
// made already, doubling each time. The same entries as `new (at) T[count]`, in a few block copies
// instead of a constructor call per entry (the tables hold thousands, made for every map).
template <class T>
T* MakeDefaultTableEntries(uint8_t* at, uint32_t count) {
    // The byte copies need a trivially copyable type, and FreeTables hands the block back without
    // running destructors.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    T* first = new (at) T();
    for (uint32_t made = 1; made < count;) {
        // Copying at most what is already made keeps source and target apart, and the remainder
        // caps the last copy. For count 5 the made entries go 1, 2, 4, 5. One entry is constructed
        // before the loop, so count must be at least 1.
        const uint32_t copy = made < count - made ? made : count - made;
        std::memcpy(at + sizeof(T) * made, at, sizeof(T) * copy);  // begins the copies' lifetimes
        made += copy;
    }
    return first;
}

// While the game data's map table is being read, set-up waits (its records decide map kinds).
bool IsMapTableBusy() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSMapConfig* maps = root != nullptr ? root->GetTable<GDSMapConfig>(GameDataSlot::MapConfig) : nullptr;
    // Without game data or without the map table nothing counts as pending, so set-up is not held
    // back.
    return maps != nullptr && maps->IsLoadPending();
}

// The part of the allocator not in use, or 0 when the id has no allocator. StepToCreate records it
// once, on reaching kReady.
uint64_t AllocatorFigure(uint8_t id) {
    const varo::IAllocator* allocator = varo::GetAllocator(id);
    return allocator != nullptr ? uint64_t{allocator->GetSize()} - allocator->GetUsedSize() : 0;
}

}  // namespace arrangement_detail

using arrangement_detail::Arg;
using arrangement_detail::IsMapTableBusy;

CMapArrangementParam::CMapArrangementParam() {
    m_receivesMessages = 1;
}

// Detach only empties the layout and config sets and keeps the objects for another creation, so
// they are deleted here. FreeTables does nothing to the block if Detach has already given it back.
CMapArrangementParam::~CMapArrangementParam() {
    ReleaseLabyrinthTables(*this);
    FreeTables();
    delete m_layout;
    delete m_config;
}

// All four tables live in one block, so they are gained and lost together. A second call keeps the
// existing block with its entries and counts.
bool CMapArrangementParam::AllocateTables() {
    using L = arrangement_detail::TableLayout;
    if (m_tableBlock != nullptr) return true;
    void* block = varo::AllocateFromAllocator(L::kBytes, m_allocatorId);
    if (block == nullptr) return false;
    auto* bytes = static_cast<uint8_t*>(block);
    using arrangement_detail::MakeDefaultTableEntries;
    m_shapes = MakeDefaultTableEntries<BlockRangeShape>(bytes + L::kShapes, kShapeCapacity);
    m_infos = MakeDefaultTableEntries<BlockInfo>(bytes + L::kInfos, kInfoCapacity);
    m_blocks = MakeDefaultTableEntries<ArrangementBlock>(bytes + L::kBlocks, kBlockCapacity);
    m_index = MakeDefaultTableEntries<ArrangementBlockKey>(bytes + L::kIndex, kBlockCapacity);
    m_tableBlock = block;
    return true;
}

// The counts go to zero with the pointers, so the loops over the tables and the search in
// FindBlock end before touching a null table. m_allocatorId must still be the id the block was
// allocated with.
void CMapArrangementParam::FreeTables() {
    if (m_tableBlock != nullptr) varo::FreeToAllocator(m_tableBlock, m_allocatorId);
    m_tableBlock = nullptr;
    m_shapes = nullptr;
    m_infos = nullptr;
    m_blocks = nullptr;
    m_index = nullptr;
    m_shapeCount = m_infoCount = m_blockCount = 0;
}

// The result of Init is kept, so Detach ends only a queue that really started, and a failed start
// is tried again by the next call.
void CMapArrangementParam::Register() {
    // A queue of its own that is never given work (one job per worker, idle).
    if (!m_jobQueueStarted) m_jobQueueStarted = m_jobs.Init("CMapArrangementParamJob", m_allocatorId, nullptr);
}

// A linear search, as nothing here relies on the infos being sorted; the first entry with the id
// wins.
const BlockInfo* CMapArrangementParam::FindBlockInfo(uint32_t id) const {
    for (uint32_t i = 0; i < m_infoCount; ++i) {
        if (m_infos[i].id == id) return &m_infos[i];
    }
    return nullptr;
}

// A lower-bound search, which needs the first m_blockCount index entries in ascending id order.
// With ids {3, 8, 8, 15}, a search for 8 narrows high to 2 and then 1, moves low to 1, and returns
// the first of the two equals. An id that is absent gives null.
ArrangementBlock* CMapArrangementParam::FindBlock(uint32_t id) const {
    uint32_t low = 0;
    uint32_t high = m_blockCount;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (m_index[mid].id < id) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < m_blockCount && m_index[low].id == id ? m_index[low].block : nullptr;
}

// j counts within the block's own shapes. With firstShape 10 and shapeCount 3, j 2 gives table
// entry 12 and j 3 gives null. The second bound keeps an info whose run reaches past the filled
// part of the shape table from yielding an unfilled entry.
const BlockRangeShape* CMapArrangementParam::GetRangeShape(const ArrangementBlock& block, uint32_t j) const {
    const BlockInfo* info = GetBlockInfo(block);
    if (info == nullptr || j >= info->shapeCount) return nullptr;
    const uint32_t at = info->firstShape + j;
    return at < m_shapeCount ? &m_shapes[at] : nullptr;
}

// The block keeps a plain pointer into the active map table, so it is checked on each use. It must
// lie inside the current table before it is read, and the record must still name this block and
// this map; otherwise the block counts as having no record.
const varo::ActiveMapRecord* CMapArrangementParam::GetActiveRecord(const ArrangementBlock& block) const {
    const MapTables* tables = GetMapTables();
    if (tables == nullptr || block.record == nullptr) return nullptr;
    const varo::ActiveMapRecord* first = tables->activeMaps;
    if (block.record < first || block.record >= first + tables->activeMapCount) return nullptr;
    return block.record->blockId == block.id && block.record->mapId == m_mapId ? block.record : nullptr;
}

CMapBlockParam* CMapArrangementParam::GetBlockParam(const ArrangementBlock& block) const {
    varo::IMapController* maps = varo::GetMapController();
    // A block has no slot until kOnCreateBlockInfo has created its map.
    if (maps == nullptr || block.slot == varo::kInvalidMapIndex) return nullptr;
    return FindOrAddComponent<CMapBlockParam>(maps->GetMapObject(block.slot), false);
}

// ---- creation and set-up ----------------------------------------------------------------------

bool CMapArrangementParam::CreateArrangement(void** args, uint32_t count) {
    // Arguments: 0 the model, 2 the map name, 3 the base path, 4 this map's own index. Only the
    // model is required; argument 1 is not read.
    const auto* model = Arg<MDL_HANDLE>(args, count, 0);
    if (m_state != kNotCreated || model == nullptr || model->serial == 0) return false;
    m_owner = GetObject();
    // The property's own memory handle wins, then the owner's, then 0. It is settled before the
    // tables are allocated because the same id is used later to free them.
    m_allocatorId = GetMemHandle() != 0 ? GetMemHandle() : (m_owner != nullptr ? m_owner->GetMemHandle() : 0);
    // On failure the state stays kNotCreated, so creation can be asked for again.
    if (!AllocateTables()) {
        varo::ReportBadData({"CMapArrangementParam", varo::kNoDataOffset, nullptr, 0},
                            "no memory for the block tables in area %u", m_allocatorId);
        return false;
    }
    m_state = kCreated;
    m_model = *model;
    if (const auto* own = Arg<uint32_t>(args, count, 4)) m_ownIndex = *own;
    const char* name = Arg<char>(args, count, 2);
    std::snprintf(m_mapName, sizeof m_mapName, "%s", name != nullptr ? name : "");
    // The id is hashed from the stored copy, so a name too long for the buffer gets the id of its
    // shortened text. GetActiveRecord compares this id with the map id of the records.
    m_mapId = varo::CalcNameHash(m_mapName);
    const char* base = Arg<char>(args, count, 3);
    std::snprintf(m_basePath, sizeof m_basePath, "%s", base != nullptr ? base : "");
    if (m_referenceTexturePath != nullptr && m_referenceTexturePath[0] != '\0') {
        // The texture is requested here but not waited for; StepToCreate does that in
        // kWaitTexture, its last step.
        if (CModelController* models = GetModelController()) models->LoadTexture(m_model, m_referenceTexturePath);
    }
    if (m_radiusToDestroyOffset < 0.0f) m_radiusToDestroyOffset = 0.0f;
    const uint32_t mapId = m_mapId;
    m_labyrinth = GetMapKind(mapId) == kLabyrinthMapKind;
    return true;
}

// Infos without a resource are skipped, and a resource that is no longer pending does not hold
// set-up back, whether or not its load succeeded.
bool CMapArrangementParam::AreBlockResourcesLoading() const {
    for (uint32_t i = 0; i < m_infoCount; ++i) {
        if (m_infos[i].resource != nullptr && m_infos[i].resource->IsLoadPending()) return true;
    }
    return false;
}

// One step; true while set-up goes on.
bool CMapArrangementParam::StepToCreate() {
    // Each call does at most one state's work: kCreated, kWaitLights, kWaitConfig, then
    // kWaitTexture if a reference texture is set, then kReady. False means there is nothing
    // further to step, which is true both of a finished map and of one never created; the state
    // tells them apart.
    if (m_state == kReady) return false;
    if (m_state == kNotCreated) return false;
    // Checked ahead of the states, so a pending map table pauses set-up wherever it stands.
    if (IsMapTableBusy()) return true;
    switch (m_state) {
        case kCreated: {
            CModelController* models = GetModelController();
            // The skeleton is taken from the model's object, or from the owner when the controller
            // has no object for that model.
            varo::CObject* object = models != nullptr ? models->GetModelObject(m_model) : m_owner;
            if (object == nullptr) object = m_owner;
            varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
            varo::CResSkeleton* skeleton = model != nullptr ? model->GetSkeleton() : nullptr;
            if (skeleton == nullptr || skeleton->IsLoadPending() || !skeleton->IsLoaded()) {
                // A skeleton whose load failed has no node tree: the map stands without blocks.
                if (skeleton == nullptr || skeleton->IsLoadPending()) return true;
            }
            // Build also fails for a skeleton without names. m_data is then null, and the steps
            // below still run.
            if (!m_table.IsBuilt() && skeleton->IsLoaded()) m_table.Build(*skeleton, m_allocatorId);
            m_data = m_table.IsBuilt() ? &m_table.Get() : nullptr;
            if (m_config == nullptr) m_config = CreateMapConfigSet();
            // The config starts loading here and is waited for in kWaitConfig, so it loads while
            // the lights are being prepared.
            LoadMapConfigSet(*m_config, m_allocatorId, m_basePath, m_mapName);
            ScanArrangeData();
            if (m_labyrinth) {
                AssembleLabyrinthFloor(*this);
            } else {
                BuildBlocksInNodeOrder();
                // FindBlock can be used only from here on, as its search relies on the sorted
                // index.
                SortBlocksAndIndex();
            }
            // Runs once the blocks of either kind of map exist. A light node of 0 means the block
            // has no light of its own.
            for (uint32_t i = 0; i < m_blockCount; ++i) {
                ArrangementBlock& block = m_blocks[i];
                const BlockInfo* info = GetBlockInfo(block);
                if (info != nullptr && info->lightNode != 0) {
                    block.light.object = LoadBlockLight(info->lightNode);
                }
            }
            if (m_labyrinth) PrepareLabyrinthPlacements(*this);
            // Set last, so the table build, the scan and the block creation above are not repeated
            // by the next call.
            m_state = kWaitLights;
            return true;
        }
        case kWaitLights:
            if (!PrepareGlobalLight()) return true;
            // Registering lights and reading floor ranges happen once, on leaving this state, so
            // both wait until no block resource and no light is still loading.
            if (AreBlockResourcesLoading() || AreLightsLoading()) return true;
            RegisterAllLights();
            ReadFloorRanges();
            m_state = kWaitConfig;
            return true;
        case kWaitConfig:
            if (m_config != nullptr && IsMapConfigSetLoading(*m_config)) return true;
            // A layout set left from an earlier creation is filled again rather than replaced;
            // Detach empties it but does not delete it.
            if (m_layout == nullptr) m_layout = ConstructMapLayoutSet();
            if (m_config != nullptr) BuildMapLayoutSet(*m_layout, m_mapId, *m_config);
            RegisterMapLayoutSet(m_layout);
            EvaluateBlockConditions();
            if (m_labyrinth) DrawLabyrinthVariants(*this);
            // Without a reference texture the state becomes kReady at once, and the block after
            // the switch finishes set-up within this same call.
            m_state = m_referenceTexturePath != nullptr && m_referenceTexturePath[0] != '\0' ? kWaitTexture : kReady;
            break;
        case kWaitTexture: {
            CModelController* models = GetModelController();
            // A texture request still queued has not reached the model yet.
            if (models != nullptr &&
                (models->IsModelLoading(m_model) || models->HasQueuedRequest(m_model, kMdlRequestLoadTexture)))
                return true;
            m_state = kReady;
            break;
        }
        default:
            break;
    }
    if (m_state == kReady) {
        m_allocatorFigure = arrangement_detail::AllocatorFigure(m_allocatorId);
        m_loadedMemory = 0;
        return false;
    }
    return true;
}

// ---- events -------------------------------------------------------------------------------------

uint8_t CMapArrangementParam::Forward(uint32_t hash, void** args, uint32_t count) {
    // Sends the event to each block that has a map and joins the answers with OR, so one block
    // answering 1 among zeros gives 1. Blocks without a slot are skipped. HandleEvent does not use
    // the joined answer.
    varo::IMapController* maps = varo::GetMapController();
    if (maps == nullptr) return 0;
    uint8_t answer = 0;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        if (m_blocks[i].slot != varo::kInvalidMapIndex) answer |= maps->SendMapEvent(m_blocks[i].slot, &hash, args, count, 0);
    }
    return answer;
}

// Adds the owner's own resource and its model's resources to the save set under one key: the id in
// argument 0, or the map id if none is given. True means at least one of them was added.
bool CMapArrangementParam::SaveResource(void** args, uint32_t count) {
    if (!IsReady() || m_owner == nullptr) return false;
    const auto* id = Arg<uint32_t>(args, count, 0);
    const uint32_t key = id != nullptr ? *id : m_mapId;
    bool added = false;
    if (auto* own = static_cast<varo::CResObject*>(m_owner->m_pResObject)) added |= varo::CSaveRes::Add(own, key);
    if (varo::gmdCObjModel* model = varo::GetObjectModel(m_owner)) {
        // A model that comes from an object resource is saved through that one resource; only a
        // model without it has its skeleton and texture added separately.
        if (varo::CResBase* pack = reinterpret_cast<varo::CResBase*>(model->GetObjectResource())) {
            added |= varo::CSaveRes::Add(pack, key);
        } else {
            if (model->GetSkeleton() != nullptr) added |= varo::CSaveRes::Add(model->GetSkeleton(), key);
            if (model->GetTexture() != nullptr) added |= varo::CSaveRes::Add(reinterpret_cast<varo::CResBase*>(model->GetTexture()), key);
        }
    }
    return added;
}

// The answer is this map's own: the answers of the block maps are not merged into it. Some cases
// need kReady and others run in any state, so a case that reads set-up data must check for itself.
bool CMapArrangementParam::HandleEvent(uint32_t hash, void** args, uint32_t count) {
    switch (hash) {
        case map_event::kCtrlOnCreate:
            return CreateArrangement(args, count);
        case map_event::kCtrlOnStepToCreate:
            return StepToCreate();
        case map_event::kCtrlOnCreateOther:
            return CreateOther(args, count);
        case map_event::kCtrlOnChildSetup:
            return true;
        case map_event::kOnCreateBlockInfo: {
            if (!IsReady()) return false;
            varo::IMapController* maps = varo::GetMapController();
            bool made = false;
            for (uint32_t i = 0; i < m_blockCount && maps != nullptr; ++i) {
                ArrangementBlock& block = m_blocks[i];
                // Blocks that already have a map are skipped, so repeating the event creates only
                // those that are missing or failed before.
                if (block.slot != varo::kInvalidMapIndex) continue;
                varo::MapCreateInfo info;
                info.name = block.name;
                info.dataId = block.id;
                info.parent = m_ownIndex;
                info.kind = kMapKindBlock;
                uint32_t slot = varo::kInvalidMapIndex;
                if (maps->CreateMapKept(m_allocatorId, &slot, info)) {
                    // The slot is stored only on success; a block whose map could not be created
                    // keeps the invalid index and is left out by Forward.
                    block.slot = slot;
                    made = true;
                }
            }
            return made;
        }
        case map_event::kOnCreateBlockLight: {
            const auto* ids = Arg<uint32_t>(args, count, 0);
            const auto* n = Arg<uint32_t>(args, count, 1);
            // Without an id list the count is forced to 0, whatever count was sent.
            return CreateBlockLights(ids, ids != nullptr && n != nullptr ? *n : 0);
        }
        case map_event::kOnReleaseBlockLight:
            return ReleaseBlockLights();
        case map_event::kOnApplyLight: {
            const auto* flag = Arg<uint8_t>(args, count, 0);
            // A missing flag means apply. The map's own lights are handled in any state, but the
            // blocks hear of it only once the map is ready.
            ApplyLights(flag == nullptr || *flag != 0);
            if (IsReady()) Forward(hash, args, count);
            return true;
        }
        case map_event::kOnUpdateActiveRange: {
            const auto* point = Arg<varo::TVector3>(args, count, 0);
            const auto* radius = Arg<float>(args, count, 1);
            const auto* height = Arg<float>(args, count, 2);
            const auto* create = Arg<uint8_t>(args, count, 3);
            if (point == nullptr) return false;
            const float at[3] = {point->x, point->y, point->z};
            // Only the point is required. A missing radius or height is passed on as -1, and a
            // missing create flag as 1.
            return UpdateActiveRange(at, radius != nullptr ? *radius : -1.0f, height != nullptr ? *height : -1.0f,
                                     create != nullptr ? *create : 1);
        }
        case map_event::kCtrlOnCalcActors:
            return CalcActors(args, count);
        case map_event::kOnSetSkyModelInfo: {
            if (!IsReady()) return false;
            const char* name = Arg<char>(args, count, 0);
            const auto* time = Arg<float>(args, count, 1);
            const float fade = time != nullptr ? *time : 0.0f;
            if (CScnGameWorld* world = GetScnGameWorld()) {
                CSkySphere& sky = world->GetFieldMap().sky;
                // No name selects the default sky model. When the model cannot be set, the present
                // sky is faded out over the same time instead.
                if (!sky.SetSkyModel(name != nullptr ? name : m_skyModelDefault, fade)) sky.FadeOutSky(fade);
            }
            return true;
        }
        case map_event::kOnUpdateMapGameData:
            if (!IsReady() || m_layout == nullptr) return false;
            RefreshMapLayoutConditions(*m_layout);
            RefreshLayoutActive(*m_layout);
            return true;
        case map_event::kOnCheckValidCondition:
            // This case does not need kReady; the config check skips a layout set that has none to
            // refresh from.
            if (m_layout != nullptr && m_layout->config != nullptr) RefreshMapLayoutConditions(*m_layout);
            EvaluateBlockConditions();
            // Block conditions can change while the point stays where it is, so the active range
            // is marked as out of date.
            m_rangeDirty = true;
            Forward(hash, args, count);
            return true;
        case map_event::kOnPrepareDraw:
            if (!IsReady()) return false;
            if (m_owner != nullptr) m_owner->SendEvent(map_event::kUniBlockPropUpdate, nullptr, 0);
            Forward(hash, args, count);
            return true;
        case map_event::kOnSetEnable: {
            const auto* on = Arg<uint8_t>(args, count, 0);
            const auto* bits = Arg<uint32_t>(args, count, 1);
            // Without a mask the flag bit is 1; only the low 16 bits of a given mask are used. A
            // missing on value switches the bits off.
            const uint16_t mask = static_cast<uint16_t>(bits != nullptr ? *bits : 1u);
            varo::CObject* model = GetModelController() != nullptr ? GetModelController()->GetModelObject(m_model) : nullptr;
            if (model == nullptr) model = m_owner;
            if (model != nullptr) model->SetFlag(mask, on != nullptr && *on != 0);
            // The lights follow bit 0x1 as it stands after the change, not the argument. Switching
            // on mask 0x2 alone therefore leaves them on or off according to bit 0x1.
            if (IsReady()) SetLightsEnabled(model != nullptr && model->HasFlag(0x1));
            Forward(hash, args, count);
            return true;
        }
        case map_event::kOnSaveResource: {
            const bool added = SaveResource(args, count);
            Forward(hash, args, count);
            return added;
        }
        case map_event::kOnSetAlwaysActiveRange: {
            const auto* on = Arg<uint8_t>(args, count, 0);
            // A missing argument switches the setting off.
            m_isAlwaysActiveRange = on != nullptr && *on != 0;
            m_rangeDirty = true;
            Forward(hash, args, count);
            return true;
        }
        default:
            if (arrangement_detail::IsPassThrough(hash)) {
                // Before kReady these events are refused, so the sender gets false instead of a
                // silent loss.
                if (!IsReady()) return false;
                Forward(hash, args, count);
                return true;
            }
            return false;
    }
}

// DispatchMapMessage unpacks the message and calls back into HandleEvent, so every event reaches
// the map through that one switch.
bool CMapArrangementParam::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    return map_event::DispatchMapMessage(hash, argument, count,
                                         [this](uint32_t h, void** a, uint32_t c) { return HandleEvent(h, a, c); });
}

// ---- release ------------------------------------------------------------------------------------

void CMapArrangementParam::Detach() {
    // Teardown runs from users to storage: queue and lights first, then the block maps, resources
    // and layout, and the tables last. The block slots and resource pointers live in those tables,
    // so freeing them earlier would lose what has to be released.
    if (m_jobQueueStarted) m_jobs.Term();
    m_jobQueueStarted = false;
    ReleaseBlockLights();
    varo::IMapController* maps = varo::GetMapController();
    varo::CLightManager* lights = varo::GetLightManager();
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        if (block.slot != varo::kInvalidMapIndex && maps != nullptr) maps->ReleaseMap(block.slot);
        if (lights != nullptr) lights->RemoveLight(block.light.slot);
        // Back to defaults, so a released slot or light is not found again by the later steps.
        block = ArrangementBlock();
    }
    for (uint32_t i = 0; i < m_infoCount; ++i) {
        // Gives back the reference held through this info; the pointer is then cleared so that it
        // is not given back twice.
        if (m_infos[i].resource != nullptr) m_infos[i].resource->DecRef();
        m_infos[i].resource = nullptr;
        m_infos[i].valid = 1;
    }
    ReleaseAllLights();
    // Taken out of the registry before it is emptied, so the registry does not offer a cleared
    // layout.
    UnregisterMapLayoutSet(m_layout);
    RemoveMapAreasOfMap(m_mapId);
    if (m_layout != nullptr) ClearMapLayoutSet(*m_layout);
    if (m_config != nullptr) ReleaseMapConfigSet(*m_config);
    ReleaseLabyrinthTables(*this);
    m_table.Release();
    // m_data points into m_table, so it is cleared along with it.
    m_data = nullptr;
    FreeTables();
    // Opens the way for CreateArrangement, which accepts only this state.
    m_state = kNotCreated;
    m_owner = nullptr;
    CProperty::Detach();
}

// Walks the object's property links and returns the first that is a CMapArrangementParam or
// derives from it, or null if there is none.
CMapArrangementParam* FindArrangementParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* arrangement = dynamic_cast<CMapArrangementParam*>(link)) return arrangement;
    }
    return nullptr;
}

// clang-format off
VARO_PROPERTY_TABLE(CMapArrangementParam, varo::CProperty::PropertyTable()){
    // CreateArrangement already reads the texture path and limits the destroy offset, so those
    // values must be set before the create event. The base class's table is chained in front.
    VARO_PROP(m_radiusToBuild),
    VARO_PROP(m_heightToBuild),
    VARO_PROP(m_radiusToDestroyOffset),
    VARO_PROP(m_referenceTexturePath),
    VARO_PROP(m_skyModelDefault),
    VARO_PROP(m_isAlwaysActiveRange),
} VARO_PROPERTY_TABLE_END;
// clang-format on

bool CompleteMapArrangementParamClass() {
    // The class is bound under the hash of its name, so this string must stay the same as the name
    // that data and lookups use.
    return varo::CompleteAndBindClass<CMapArrangementParam>("CMapArrangementParam"_h);
}

namespace arrangement_detail {
void Complete() {
    CompleteMapArrangementParamClass();
}
// Has Complete run in the class registration stage of start-up; without this record nothing here
// would call it.
VARO_STARTUP_RECORD(kMapArrangementParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &Complete, nullptr, nullptr);
}  // namespace arrangement_detail

// Null when there is no actor controller or no block contains the point. The result is the entry
// itself, not a copy, so it must not be kept past the arrangement's Detach, which resets and frees
// its blocks.
const ArrangementBlock* FindMapBlockAt(const varo::TVector3& point) {
    varo::IMapActorController* actors = varo::GetMapActorController();
    const float position[3] = {point.x, point.y, point.z};
    varo::MapActorResult result;
    if (actors == nullptr || !actors->CalcActorAtPoint(&result, position, kActorMembership)) return nullptr;
    return static_cast<const ArrangementBlock*>(result.blockEntry);
}

}  // namespace vesk
