// Model display classes: level-of-detail distances, the reference-loop parameter table build,
// the menu-model component starts, the reflection-probe adder and the class registrations.
#include "engine/model/model_display.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/model/mesh_slot_buffers.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/file/res_pack.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"

namespace varo {
namespace model_display_detail {

// "SetupLodDistance": from the stored values a pointer value whose count is the byte length;
// through a raw write the bytes themselves.
bool LodDistanceCopyIn(const PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t) {
    if (object == nullptr || source == nullptr) return false;
    auto* info = static_cast<gmdCObjModelLodInfo*>(object);
    // The length tells the two forms apart: nonzero means source is the distance block itself, 0
    // means source is a ParamValue pointing to it. Either way only the address is kept, so the
    // block has to outlive its use here.
    if (length != 0) {
        info->SetDistanceBlock(source, length);
        return true;
    }
    const auto* value = static_cast<const ParamValue*>(source);
    // A value of another type is refused and the distances set earlier stay.
    if (value->m_type != kParamPointer) return false;
    info->SetDistanceBlock(value->GetPointer(), value->m_count);
    return true;
}

uint32_t SetupCount(const void* source, uint32_t length) {
    uint32_t n = 0;
    // An unreadable number becomes 0, which SetupConfigs accepts as nothing to make.
    return ReadCopyInNumber(source, length, &n) ? n : 0u;
}

bool ReferenceLoopBeginHook(const PropertyDesc*, void* object, const void*, uint32_t, uint32_t) {
    // The record's value is ignored; only its place in the stream matters, as it has to come
    // before the records that allocate.
    return object != nullptr && static_cast<CReferenceLoopAnimeComponent*>(object)->SetupBegin();
}

bool ReferenceLoopConfigNumHook(const PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t) {
    if (object == nullptr) return false;
    return static_cast<CReferenceLoopAnimeComponent*>(object)->SetupConfigs(SetupCount(source, length));
}

bool ReferenceLoopEndHook(const PropertyDesc*, void* object, const void*, uint32_t, uint32_t) {
    return object != nullptr && static_cast<CReferenceLoopAnimeComponent*>(object)->SetupEnd();
}

// The memory area of the reference-loop packs.
constexpr uint8_t kRefLoopPackArea = 24;

}  // namespace model_display_detail

// ---- gmdCObjModelLodInfo ----

// clang-format off
VARO_PROPERTY_TABLE(gmdCObjModelLodInfo, CProperty::PropertyTable()){
    VARO_PROP_FULL(m_pLodDistance, "SetupLodDistance", nullptr, &model_display_detail::LodDistanceCopyIn, 0, 0, 0),
    VARO_PROP_COUNTED(m_pLodDistance, "m_lodDistanceNum"),
    VARO_PROP(m_lodDistanceNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void gmdCObjModelLodInfo::SetDistanceBlock(const void* block, uint32_t bytes) {
    // A tail shorter than one float is dropped, so 10 bytes give 2 distances. A null block gives
    // count 0 whatever the byte length.
    const uint32_t n = block != nullptr ? bytes / 4u : 0u;
    m_pLodDistance = static_cast<const float*>(block);
    // The clamp has to come before the cast: 1028 bytes are 257 distances and are kept as 255,
    // while the bare cast would wrap to 1.
    m_lodDistanceNum = static_cast<uint8_t>(n > 255u ? 255u : n);  // the count is one byte
}

void gmdCObjModelLodInfo::ApplyResProperty(CResProperty* resProperty) {
    // The base call has to run first, since it brings in the distances that ApplyToModel hands on.
    CProperty::ApplyResProperty(resProperty);
    ApplyToModel();
}

bool gmdCObjModelLodInfo::ApplyToModel() {
    CModelObject* owner = GetOwnerObject();
    // Register may run before the data arrives; it then stops here without touching the model, and
    // the call from ApplyResProperty does the work.
    if (owner == nullptr || m_pLodDistance == nullptr || m_lodDistanceNum == 0) return false;
    owner->GetModel().SetLodDistances(m_pLodDistance, m_lodDistanceNum);
    return true;
}

// ---- CReferenceLoopAnimeComponent ----

// clang-format off
VARO_PROPERTY_TABLE(CReferenceLoopAnimeComponent, CComponent::PropertyTable()){
    // The records depend on their order: "Begin" opens the group, "REF_CONFIG_NUM" makes the array
    // that "REF_CONFIG" fills, and "End" reads the finished parameters. The three hooked entries
    // name m_refConfigListNum but call the set-up methods instead of storing their value in it.
    VARO_PROP_FULL(m_refConfigListNum, "Begin", nullptr, &model_display_detail::ReferenceLoopBeginHook, 0, 0, 0),
    VARO_PROP_NAMED(m_pMotFilePath, "MOT_FILE_PATH", CopyFieldOut, CopyFieldIn),
    VARO_PROP_NAMED(m_motionNameCrc, "MOTION_NAME_CRC", CopyFieldOut, CopyFieldIn),
    VARO_PROP_FULL(m_refConfigListNum, "REF_CONFIG_NUM", nullptr, &model_display_detail::ReferenceLoopConfigNumHook, 0, 0, 0),
    VARO_PROP_FULL(m_pRefConfig, "REF_CONFIG", CopyFieldOut, CopyFieldIn, ConstCrc32("m_refConfigListNum"), 0, 0),
    VARO_PROP_RO(m_refConfigListNum),
    VARO_PROP_FULL(m_refConfigListNum, "End", nullptr, &model_display_detail::ReferenceLoopEndHook, 0, 0, 0),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CReferenceLoopAnimeComponent::StaticComponentType() {
    static CComponentType s_type("CReferenceLoopAnimeComponent", kPhase02);
    return &s_type;
}

CReferenceLoopAnimeComponent::~CReferenceLoopAnimeComponent() {
    // Detach nulls m_pPack after its own DecRef, so the reference is given back once whether or
    // not Detach ran before.
    if (m_pPack != nullptr) m_pPack->DecRef();
    m_pPack = nullptr;
    ReleaseConfigs();
    FreeBlock(m_pEntries);
    m_pEntries = nullptr;
    CloseGroup();
    m_entryCount = m_entryCapacity = 0;
}

void CReferenceLoopAnimeComponent::CloseGroup() {
    // Clearing the id makes further calls do nothing, which lets SetupEnd, ApplyResProperty and
    // the destructor all call this. A group this component did not open is left alone.
    if (m_groupAreaId != 0) EndGroupOnArea(m_groupAreaId);
    m_groupAreaId = 0;
}

void CReferenceLoopAnimeComponent::ApplyResProperty(CResProperty* resProperty) {
    CComponent::ApplyResProperty(resProperty);
    CloseGroup();
}

uint8_t CReferenceLoopAnimeComponent::AreaId() const {
    uint8_t id = m_pObject != nullptr ? m_pObject->GetMemHandle() : 0;
    // The masked bits decide: a handle with bits set only outside kAreaIdMask counts as having no
    // area.
    if ((id & kAreaIdMask) == 0) id = GetMemHandle();
    return static_cast<uint8_t>(id & kAreaIdMask);
}

void CReferenceLoopAnimeComponent::FreeBlock(void* block) {
    // The area recorded at allocation is used, not a fresh AreaId(), whose answer depends on the
    // current owner. Both arrays share this one id, so neither may be allocated from another area
    // while the other lives.
    if (block != nullptr) FreeToAllocator(block, m_arrayAreaId);
}

void CReferenceLoopAnimeComponent::ReleaseConfigs() {
    if (m_pRefConfig != nullptr) {
        // The block was filled by placement new, so each configuration has its parameters released
        // and its destructor called before the raw memory goes back. The count has to stay valid
        // until this loop ends.
        for (uint32_t i = 0; i < m_refConfigListNum; ++i) {
            ReleaseRefParams(&m_pRefConfig[i]);
            m_pRefConfig[i].~REF_CONFIG();
        }
        FreeBlock(m_pRefConfig);
    }
    m_pRefConfig = nullptr;
    m_refConfigListNum = 0;
}

bool CReferenceLoopAnimeComponent::SetupBegin() {
    // Without an owner, or when the allocator keeps no groups or already has one open, the data
    // is read without a group of its own. The group is opened once, and only before the data
    // has made any block: a block made outside it and replaced inside it could not be given
    // back while the group holds the allocator's frees.
    if (m_groupAreaId != 0 || m_groupOpened != 0 || m_pObject == nullptr) return true;
    if (m_pRefConfig != nullptr || m_pEntries != nullptr) return true;
    const uint8_t id = AreaId();
    void* work = id != 0 ? m_pObject->GetWorkMemory() : nullptr;
    // The id is recorded only when the group really opened, so CloseGroup has nothing to end after
    // a failure. m_groupOpened outlives the close and turns away a second "Begin".
    if (work != nullptr && BeginGroupOnBlock(id, work)) {
        m_groupAreaId = id;
        m_groupOpened = 1;
    }
    return true;
}

bool CReferenceLoopAnimeComponent::SetupConfigs(uint32_t count) {
    // Made once: a second count would orphan the configurations the first one made.
    if (m_pRefConfig != nullptr) return false;
    // Zero succeeds without making an array, so a later nonzero count can still make one.
    if (count == 0) return true;
    const uint8_t id = m_arrayAreaId != 0 ? m_arrayAreaId : AreaId();
    if (id == 0) return false;
    // The count is widened to 64 bits first, so a large one cannot wrap into a small allocation.
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(REF_CONFIG), id, {16, 0});
    if (block == nullptr) return false;  // the count stays 0
    m_arrayAreaId = id;
    std::memset(block, 0, size_t{count} * sizeof(REF_CONFIG));
    m_pRefConfig = static_cast<REF_CONFIG*>(block);
    for (uint32_t i = 0; i < count; ++i) {
        ::new (&m_pRefConfig[i]) REF_CONFIG();
        m_pRefConfig[i].allocatorId = id;
    }
    // The count is set last, once every element is constructed, so ReleaseConfigs and the update
    // loops never reach an unbuilt one.
    m_refConfigListNum = count;
    return true;
}

bool CReferenceLoopAnimeComponent::SetupEnd() {
    // The table is built while the group is still open, so its block falls inside the group too.
    // The group is closed even when the build fails.
    const bool made = BuildEntries();
    CloseGroup();
    return made;
}

bool CReferenceLoopAnimeComponent::BuildEntries() {
    // A repeated "End" starts over. Pointer and counts are cleared before any early return, so a
    // failed rebuild leaves an empty table and not a freed one.
    FreeBlock(m_pEntries);
    m_pEntries = nullptr;
    m_entryCount = m_entryCapacity = 0;
    // The capacity is the total number of parameters, the size needed if no two shared an entry.
    // The entries added below can never exceed it, so adding one needs no bounds check.
    uint64_t capacity = 0;
    for (uint32_t c = 0; c < m_refConfigListNum; ++c) {
        if (m_pRefConfig[c].REF_PARAM != nullptr) capacity += m_pRefConfig[c].paramListNum;
    }
    if (capacity == 0) return true;
    if (capacity > 0xFFFFu) return false;  // entry indices are 16 bits
    const uint8_t id = m_arrayAreaId != 0 ? m_arrayAreaId : AreaId();
    void* block = id != 0 ? AllocateFromAllocator(capacity * sizeof(REF_LOOP_ENTRY), id, {16, 0}) : nullptr;
    if (block == nullptr) return false;
    m_arrayAreaId = id;
    m_pEntries = static_cast<REF_LOOP_ENTRY*>(block);
    m_entryCapacity = static_cast<uint32_t>(capacity);
    for (uint32_t c = 0; c < m_refConfigListNum; ++c) {
        REF_CONFIG& config = m_pRefConfig[c];
        if (config.REF_PARAM == nullptr) continue;
        for (uint32_t p = 0; p < config.paramListNum; ++p) {
            CReferenceLoopAnime::REF_CONFIG::PARAM& param = config.REF_PARAM[p];
            // Parameters with the same source bone and nearly the same speed share an entry. For
            // one bone with speeds 1.0, 1.0 and 0.5, the first adds entry 0, the second finds it
            // and the third adds entry 1, so their sourceNumber values are 0, 0 and 1.
            uint32_t index = 0;
            while (index < m_entryCount &&
                   !(m_pEntries[index].boneHash == config.SRC_ANIME_BONE_CRC &&
                     std::fabs(m_pEntries[index].speed - param.MOTION_SPEED) <= kSpeedTolerance)) {
                ++index;
            }
            if (index == m_entryCount) {
                REF_LOOP_ENTRY* entry = ::new (&m_pEntries[m_entryCount++]) REF_LOOP_ENTRY();
                entry->boneHash = config.SRC_ANIME_BONE_CRC;
                entry->speed = param.MOTION_SPEED;
            }
            // An index is stored, not an address; UpdatePhase02 turns it into a pointer on each
            // run. The cast loses nothing because the capacity was limited to 0xFFFF.
            param.sourceNumber = static_cast<uint16_t>(index);
        }
    }
    return true;
}

void CReferenceLoopAnimeComponent::Register() {
    CComponent::Register();
    // A pack already held is kept, so a repeated Register takes no second reference.
    if (m_pPack != nullptr || m_pMotFilePath == nullptr) return;
    m_pPack = RequestPackLoad(model_display_detail::kRefLoopPackArea, m_pMotFilePath, 0, nullptr, true);
    if (m_pPack != nullptr) m_pPack->AddRef();
}

void CReferenceLoopAnimeComponent::Detach() {
    if (m_pPack != nullptr) m_pPack->DecRef();
    m_pPack = nullptr;
    // This points at a part of the pack, so it must not outlive the reference dropped above.
    m_pMotionChunk = nullptr;
    CComponent::Detach();
}

bool CReferenceLoopAnimeComponent::RunSetup() {
    using namespace model_display_detail;
    // a. The pack's motion part, the motion in it and each entry's source bone.
    const uint32_t entries = m_pPack->GetEntryCount();
    CResBase** parts = m_pPack->GetEntryPointers();
    for (uint32_t i = 0; parts != nullptr && i < entries; ++i) {
        CResBase* part = parts[i];
        if (part == nullptr || part->GetHeaderWord() != kTagQ7MT) continue;
        // False here makes UpdatePhase02 run the whole set-up again on its next call, so every
        // step has to bear repeating.
        if (!part->IsLoaded()) return false;
        m_pMotionChunk = static_cast<CResAnime*>(part);
        const uint16_t motion = m_pMotionChunk->FindMotion(m_motionNameCrc);
        // A motion that is not found becomes 0xFFFF, on which the update skips sampling; set-up
        // can still complete.
        m_motionIndex = motion < m_pMotionChunk->GetMotionCount() ? motion : 0xFFFF;
        for (uint32_t e = 0; e < m_entryCount; ++e) {
            const uint16_t target = m_pMotionChunk->FindTarget(m_pEntries[e].boneHash);
            if (target < m_pMotionChunk->GetTargetCount()) m_pEntries[e].sourceBone = target;
        }
    }
    // b. The model's bones and its own pose.
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr || model->GetBoneCount() == 0) return false;
    // The update writes into the local pose, so one has to exist before set-up can count as done.
    if (model->GetLocalPose() == nullptr && !model->ResetPose(0)) return false;
    // c. Targets.
    for (uint32_t c = 0; c < m_refConfigListNum; ++c) {
        REF_CONFIG& config = m_pRefConfig[c];
        // A negative index means unresolved, so a retry keeps the targets already found. A bone
        // the model lacks stays negative without failing set-up, and the update passes over it.
        if (config.TRG_MODEL_BONE_CRC != 0 && config.targetBoneIndex < 0) {
            const uint16_t bone = model->FindBoneIndex(config.TRG_MODEL_BONE_CRC, 0xFFFF);
            if (bone < model->GetBoneCount()) config.targetBoneIndex = bone;
        }
        if (config.TRG_MODEL_MATERIAL_CRC == 0 || config.targetMaterialIndex >= 0) continue;
        for (uint8_t slot = 0; slot < model->GetSlotCount(); ++slot) {
            MESH_PART_INFO* part = model->GetPart(slot);
            if (part == nullptr || part->m_pMesh == nullptr) continue;
            // The search waits for a slot that has a mesh but is not ready, since skipping it
            // could miss the material for good once set-up is marked done.
            if (!model->IsSlotBuilt(slot) || !part->m_pMesh->IsLoaded()) return false;
            const int32_t material = model->FindMaterial(slot, config.TRG_MODEL_MATERIAL_CRC);
            if (material < 0) continue;
            // Despite its name the field holds the mesh slot, not the material's index within the
            // mesh; the update passes it to GetPart.
            config.targetMaterialIndex = slot;
            for (uint32_t p = 0; config.REF_PARAM != nullptr && p < config.paramListNum; ++p) {
                // "<material>_tex<n>": the material's hash carried on through the suffix.
                char suffix[16];
                // A TEX_IDX of 2 gives "_tex2" and n = 5. The longest 32-bit number needs 4 + 10
                // characters and the terminator, 15 bytes in all, so it fits.
                const int n = std::snprintf(suffix, sizeof suffix, "_tex%u", config.REF_PARAM[p].TEX_IDX);
                // A finished CRC is the complement of its running value. Inverting it restores the
                // state after the material's name, the suffix bytes continue from there, and the
                // final inversion gives the hash of the joined name without needing the name's
                // text.
                uint32_t running = ~config.TRG_MODEL_MATERIAL_CRC;
                for (int k = 0; k < n; ++k) running = CrcStep(running, static_cast<uint8_t>(suffix[k]));
                config.REF_PARAM[p].texTransformEntry = part->m_pMesh->FindUvTransform(~running);
            }
            if (part->m_pUvParams == nullptr) model->ResetMeshMaterialParams(slot);
            // The first slot that has the material wins; later slots are not searched.
            break;
        }
    }
    return true;
}

void CReferenceLoopAnimeComponent::UpdatePhase02() {
    using namespace model_display_detail;
    // 1. The pack loaded.
    if (m_pPack == nullptr || m_pPack->IsLoadPending() || !m_pPack->IsLoaded()) return;
    // 2. Set-up, retried until it completes.
    if (m_setupDone == 0) {
        if (!RunSetup()) return;
        m_setupDone = 1;
    }
    gmdCObjModel* model = GetObjectModel(m_pObject);
    if (model == nullptr) return;
    // 3. Advance and sample each entry.
    if (m_pMotionChunk != nullptr && m_motionIndex != 0xFFFF) {
        // Each entry advances once per update however many parameters share it; advancing per
        // parameter would run a shared motion too fast.
        for (uint32_t e = 0; e < m_entryCount; ++e) {
            REF_LOOP_ENTRY& entry = m_pEntries[e];
            // The entry's transform and time go in as the previous state and the advanced ones are
            // stored back, so the loop carries on from update to update.
            CReferenceLoopAnime::SourceState state{entry.transform, entry.loopTime};
            AdvanceRefLoopFrame(&state, {m_pMotionChunk, m_motionIndex, entry.sourceBone, GetDeltaTime(), entry.speed});
            entry.transform = state.transform;
            entry.loopTime = state.frame;
        }
    }
    // 4. The mapped channels.
    bool texChanged = false;
    BONE_POSE* local = model->GetLocalPose();
    for (uint32_t c = 0; c < m_refConfigListNum; ++c) {
        REF_CONFIG& config = m_pRefConfig[c];
        for (uint32_t p = 0; config.REF_PARAM != nullptr && p < config.paramListNum; ++p) {
            const uint16_t e = config.REF_PARAM[p].sourceNumber;
            // The pointers are made anew each time because another "End" may have replaced the
            // table. An index past the count, as after a failed build, gives null and not a stale
            // address.
            config.REF_PARAM[p].source = e < m_entryCount ? &m_pEntries[e].transform : nullptr;
        }
        // The bone count is checked again here because the index was resolved in an earlier step
        // and the model may have changed since.
        if (config.targetBoneIndex >= 0 && local != nullptr && config.targetBoneIndex < model->GetBoneCount()) {
            BONE_POSE& pose = local[config.targetBoneIndex];
            ApplyRefParamsToBoneTransform(&pose, pose, config.REF_PARAM, config.paramListNum);
        }
        if (config.targetMaterialIndex >= 0) {
            MESH_PART_INFO* part = model->GetPart(static_cast<uint8_t>(config.targetMaterialIndex));
            if (part == nullptr) continue;
            // Set-up already made these parameters; they are made again if the part has lost them,
            // and the configuration is skipped if that yields none.
            if (part->m_pUvParams == nullptr) model->ResetMeshMaterialParams(static_cast<uint8_t>(config.targetMaterialIndex));
            if (part->m_pUvParams == nullptr || part->m_uvTransformCount == 0) continue;
            ApplyRefParamsToTexTransforms(part->m_pUvParams, part->m_uvTransformCount, config.REF_PARAM,
                                          config.paramListNum);
            texChanged = true;
        }
    }
    // 5. Rebuilt texture transforms.
    if (texChanged) {
        // The rebuild waits until all configurations have written, so a slot that several of them
        // target is rebuilt once. It covers every slot that has both arrays, not just those
        // written.
        for (uint8_t slot = 0; slot < model->GetSlotCount(); ++slot) {
            MESH_PART_INFO* part = model->GetPart(slot);
            if (part != nullptr && part->m_pUvParams != nullptr && part->m_pUvTransforms != nullptr) MakeUvTransforms(*part);
        }
    }
}

// ---- reflection probe ----

CProperty* AddCharaReflectionProbe(CObject* object) {
    using varo::operator""_h;
    constexpr uint32_t kHash = "CCharaReflectionProbe"_h;
    if (object == nullptr) return nullptr;
    // One probe an object: an object that has one keeps it.
    if (CObjectLink* existing = object->FindProperty(kHash, false)) return dynamic_cast<CProperty*>(existing);
    ClassRegistration* registered = FindClassRegistration(kHash);
    // An unregistered class or one whose creator is still pending gives null here, before any
    // creation is tried, so a later call can succeed.
    if (registered == nullptr || IsClassCreatorPending(registered)) return nullptr;
    return CreateRegisteredObject(object, 0, kHash);
}

// ---- registrations ----

namespace model_display_detail {

void CompleteModelDisplayClasses() {
    using varo::operator""_h;
    // The hash has to be that of the class name, since lookups such as FindClassRegistration go by
    // it.
    CompleteAndBindClass<gmdCObjModelLodInfo>("gmdCObjModelLodInfo"_h);
    CompleteAndBindClass<CReferenceLoopAnimeComponent>("CReferenceLoopAnimeComponent"_h);
}

// The record passes the function to start-up by address, so the classes are bound without a direct
// call from here.
VARO_STARTUP_RECORD(kModelDisplayClassesRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteModelDisplayClasses, nullptr, nullptr);

}  // namespace model_display_detail

}  // namespace varo
