// The model IK component's configuration, set-up, per-frame update and job protocol (the solve
// itself is model_ik_solve.cpp). Counts written from data never pass what was allocated.
#include "game/chara/model_ik.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/shared_job_queues.h"

namespace vesk {

using varo::operator""_h;

namespace model_ik_detail {

// An unsigned value of 1 to 4 bytes given to a copy-in, or a value record holding a number.
bool ReadCount(const void* source, uint32_t length, uint32_t* out) {
    // A zero length means the source is a value record, not raw bytes, and the helper's result
    // then decides success.
    if (length == 0) return varo::ReadCopyInNumber(source, 0, out);
    if (source == nullptr || length > 4) return false;
    uint32_t value = 0;
    // The word starts at zero, so on a little-endian target a shorter value widens cleanly: the
    // bytes 34 12 with length 2 give 0x1234.
    std::memcpy(&value, source, length);
    *out = value;
    return true;
}

// "SetupJointNum": {chain count, joint count, link pose count}; fewer than 12 bytes leave the
// link pose count 0. A value record gives the counts as its elements.
bool SetupJointNumIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    // The three counts form one set-up call, so a write that starts part-way in is refused.
    if (offset != 0 || source == nullptr) return false;
    uint32_t counts[3] = {0, 0, 0};
    if (length == 0) {
        const auto* value = static_cast<const varo::ParamValue*>(source);
        // A record with fewer than three elements leaves the rest 0. A missing link count is
        // accepted, but SetupJointNum refuses a missing chain or joint count.
        const uint32_t n = value->m_count < 3 ? value->m_count : 3;
        if (value->m_type == varo::kParamText || value->m_type == varo::kParamPointer) return false;
        for (uint32_t i = 0; i < n; ++i) {
            // Negative numbers become 0 instead of wrapping to a huge unsigned count, so -1 chains
            // is refused and -1 links means none.
            const int32_t v = value->GetInt(i);
            counts[i] = v > 0 ? static_cast<uint32_t>(v) : 0u;
        }
    } else {
        // Only whole words are taken: 10 bytes copy 8 and give chains and joints. 3 bytes copy
        // nothing, and the zero chain count then makes SetupJointNum refuse.
        std::memcpy(counts, source, length < 12 ? (length / 4) * 4 : 12);
    }
    return static_cast<gmdCObjModelIK*>(object)->SetupJointNum(counts[0], counts[1], counts[2]);
}

// The setter is a template argument, so each count property gets its own plain function for the
// table. True means that a number was read, not that it was stored as given, because the setters
// clamp it.
template <void (gmdCObjModelIK::*Set)(uint32_t)>
bool CountIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    uint32_t count = 0;
    if (offset != 0 || !ReadCount(source, length, &count)) return false;
    (static_cast<gmdCObjModelIK*>(object)->*Set)(count);
    return true;
}

void CompleteAtStartup() {
    CompleteModelIKClass();
}
// The start-up record binds the class while the program starts, through the same
// CompleteModelIKClass that can also be called directly.
VARO_STARTUP_RECORD(kModelIKRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

// GetPivotFootPosition uses this to tell whether exactly one foot is left in a chain mask.
uint32_t BitCount(uint32_t mask) {
    return static_cast<uint32_t>(__builtin_popcount(mask));
}

}  // namespace model_ik_detail

using namespace model_ik_detail;

// clang-format off
VARO_PROPERTY_TABLE(CModelIK::RES_JOINT_LIST, nullptr){
    // A chain is a run of jointNum entries in the joint array starting at jointIdx. SetupWork
    // works out a start that lies past the array, and SetChainIkRate finds chains by nameCrc.
    VARO_PROP(nameCrc),
    VARO_PROP(jointIdx),
    VARO_PROP(jointNum),
    VARO_PROP(footWidth),
    VARO_PROP(baseLocalHeight),
    VARO_PROP(baseMaxHeight),
} VARO_PROPERTY_TABLE_END;

// Each angle limit can be set by single axis or as a whole vector. Both forms write the same
// storage, so the later write wins, and the offsets 4 and 8 rely on x, y and z being consecutive
// floats.
VARO_PROPERTY_TABLE(CModelIK::RES_JOINT, nullptr){
    VARO_PROP(boneName),
    VARO_PROP(type),
    ::varo::MakePropEntry<float>("angleMinX", offsetof(VaroPropClass, angleMin), 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    ::varo::MakePropEntry<float>("angleMinY", offsetof(VaroPropClass, angleMin) + 4, 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    ::varo::MakePropEntry<float>("angleMinZ", offsetof(VaroPropClass, angleMin) + 8, 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    ::varo::MakePropEntry<float>("angleMaxX", offsetof(VaroPropClass, angleMax), 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    ::varo::MakePropEntry<float>("angleMaxY", offsetof(VaroPropClass, angleMax) + 4, 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    ::varo::MakePropEntry<float>("angleMaxZ", offsetof(VaroPropClass, angleMax) + 8, 4, ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(angleMin, "angleMin", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
    VARO_PROP_NAMED(angleMax, "angleMax", ::varo::CopyFieldOut, ::varo::CopyFieldIn),
} VARO_PROPERTY_TABLE_END;

// SetupWork overwrites boneIdx from boneName for every link in use, so a loaded index does not
// survive set-up.
VARO_PROPERTY_TABLE(gmdCObjModelIK::LINK_POSE, nullptr){
    VARO_PROP(boneName),
    VARO_PROP(boneIdx),
    VARO_PROP(jointIdx),
    VARO_PROP(rate),
} VARO_PROPERTY_TABLE_END;

// The set-up entry keeps nothing of its own; the arrays take values through their element tables
// only, and only as many as their (clamped) counts say.
VARO_PROPERTY_TABLE(gmdCObjModelIK, varo::CComponent::PropertyTable()){
    ::varo::MakePropEntry<uint32_t[3]>("SetupJointNum", 0, 12, nullptr, &SetupJointNumIn),
    VARO_PROP_FULL(m_pResJointList, "m_pResJointList", ::varo::CopyFieldOut, nullptr, ::varo::ConstCrc32("m_jointListNum"), 0, 0),
    VARO_PROP_FULL(m_pResJoint, "m_pResJoint", ::varo::CopyFieldOut, nullptr, ::varo::ConstCrc32("m_jointNum"), 0, 0),
    VARO_PROP_FULL(m_pLinkPose, "m_pLinkPose", ::varo::CopyFieldOut, nullptr, ::varo::ConstCrc32("m_linkPoseNum"), 0, 0),
    VARO_PROP_NAMED(m_jointListNum, "m_jointListNum", ::varo::CopyFieldOut, &CountIn<&gmdCObjModelIK::SetJointListNum>),
    VARO_PROP_NAMED(m_jointNum, "m_jointNum", ::varo::CopyFieldOut, &CountIn<&gmdCObjModelIK::SetJointNum>),
    VARO_PROP_NAMED(m_linkPoseNum, "m_linkPoseNum", ::varo::CopyFieldOut, &CountIn<&gmdCObjModelIK::SetLinkPoseNum>),
    VARO_PROP(m_baseOffset),
    VARO_PROP(m_baseBoneName),
    VARO_PROP(m_baseBoneIdx),
    VARO_PROP(m_calcNum),
    VARO_PROP(m_interpRate),
    VARO_PROP(m_enableCalcFlag),
    VARO_PROP(m_rootForceRotRate),
    VARO_PROP(m_pivotFootRate),
    VARO_PROP(m_constraintFootRate),
    VARO_PROP(m_checkPrevLength),
    VARO_PROP(m_canRotByPivotFoot),
    VARO_PROP(m_enableJointListFlag),
    VARO_PROP(m_baseOffsetInterpRate),
    VARO_PROP(m_baseRotateRate),
    VARO_PROP(m_baseHeightOffset),
    VARO_PROP_FULL(m_jointListNowRate, "m_jointListNowRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn, ::varo::ConstCrc32("m_jointListNum"), 0, 0),
    VARO_PROP_FULL(m_jointListRate, "m_jointListRate", ::varo::CopyFieldOut, ::varo::CopyFieldIn, ::varo::ConstCrc32("m_jointListNum"), 0, 0),
    VARO_PROP(m_ikRate),
    VARO_PROP(m_ikFilterNo),
    VARO_PROP(m_enableBaseOffset),
    VARO_PROP(m_forceDisableBaseOffset),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* gmdCObjModelIK::StaticComponentType() {
    // The type object is built on first use, so callers need no particular start-up order. Its
    // phase is the one UpdatePhase04 runs in.
    static varo::CComponentType s_type("gmdCObjModelIK", varo::kPhase04);
    return &s_type;
}

// Both calls null what they free, so destruction after Detach releases nothing twice.
gmdCObjModelIK::~gmdCObjModelIK() {
    FreeWork();
    FreeConfiguration();
}

// Picks the memory area for the arrays: the owner's when it has a non-zero one, otherwise the
// component's own. The answer can change with the owner, so each allocation's area is stored and
// used again when it is freed.
uint8_t gmdCObjModelIK::ArrayArea() const {
    const varo::CObject* owner = GetObject();
    uint8_t area = owner != nullptr ? static_cast<uint8_t>(owner->GetMemHandle() & varo::kAreaIdMask) : 0;
    if (area == 0) area = static_cast<uint8_t>(GetMemHandle() & varo::kAreaIdMask);
    return area;
}

// The model component is only borrowed, so its pointer is dropped and not freed. The arrays go
// too, which means the component must be configured again before it can solve.
void gmdCObjModelIK::Detach() {
    FreeWork();
    FreeConfiguration();
    m_pModelComponent = nullptr;
    varo::CComponent::Detach();
}

// The message only raises requests. The joint work is reset in the next UpdatePhase04 that finds a
// pose ready, before the solve is queued, so a running job never sees it half cleared. Other
// messages return false.
bool gmdCObjModelIK::OnMessage(uint32_t hash, void*, int32_t, const void*) {
    if (hash != "ResetIK"_h) return false;
    m_resetRequest = 1;
    m_snapRequest = 1;
    return true;
}

// The hooks sit on the type, not on an instance, so one flush and one join bracket the updates of
// all its components.
void gmdCObjModelIK::Register() {
    varo::CComponent::Register();
    varo::CComponentType* type = StaticComponentType();
    type->SetPreUpdate(&BeginIkJobs);
    type->SetPostUpdate(&EndIkJobs);
}

// ---- configuration ----

bool gmdCObjModelIK::SetupJointNum(uint32_t chains, uint32_t joints, uint32_t links) {
    // Set-up works once; a second call fails until FreeConfiguration has cleared the list. The
    // counts are kept in 16 bits, hence the 0xFFFF limit, and zero links is allowed.
    if (m_pResJointList != nullptr || chains == 0 || joints == 0 || joints > 0xFFFF || links > 0xFFFF) return false;
    // Too many chains are cut down instead of refused. The chain flags hold one bit per chain, so
    // the count has to stay bounded.
    if (chains > CModelIK::kMaxChains) chains = CModelIK::kMaxChains;
    const uint8_t area = ArrayArea();
    const uint64_t chainBytes = uint64_t{chains} * sizeof(RES_JOINT_LIST);
    const uint64_t jointBytes = uint64_t{joints} * sizeof(RES_JOINT);
    const uint64_t linkBytes = uint64_t{links} * sizeof(LINK_POSE);
    auto* list = static_cast<RES_JOINT_LIST*>(varo::AllocateFromAllocator(chainBytes, area, {16, 0}));
    auto* joint = static_cast<RES_JOINT*>(varo::AllocateFromAllocator(jointBytes, area, {16, 0}));
    LINK_POSE* link = links != 0 ? static_cast<LINK_POSE*>(varo::AllocateFromAllocator(linkBytes, area, {16, 0}))
                                 : nullptr;
    // It is all or nothing: if one allocation fails, the others are given back and no member has
    // changed, so the call can be repeated.
    if (list == nullptr || joint == nullptr || (links != 0 && link == nullptr)) {
        if (list != nullptr) varo::FreeToAllocator(list, area);
        if (joint != nullptr) varo::FreeToAllocator(joint, area);
        if (link != nullptr) varo::FreeToAllocator(link, area);
        return false;
    }
    for (uint32_t i = 0; i < chains; ++i) ::new (&list[i]) RES_JOINT_LIST();
    for (uint32_t i = 0; i < joints; ++i) {
        ::new (&joint[i]) RES_JOINT();
        joint[i].type = 0;
    }
    // A link the data never fills keeps name 0 and full rate. It only takes part if SetupWork can
    // resolve its name to a bone.
    for (uint32_t i = 0; i < links; ++i) {
        ::new (&link[i]) LINK_POSE();
        link[i].boneName = 0;
        link[i].rate = 1.0f;
    }
    m_pResJointList = list;
    m_pResJoint = joint;
    m_pLinkPose = link;
    m_configArea = area;
    m_ownsArrays = true;
    // The capacity records what was allocated and stays fixed, while the count beside it may be
    // lowered and raised again within that limit by the setters.
    m_jointListCapacity = m_jointListNum = static_cast<uint16_t>(chains);
    m_jointCapacity = m_jointNum = static_cast<uint16_t>(joints);
    m_linkPoseCapacity = m_linkPoseNum = static_cast<uint16_t>(links);
    return true;
}

void gmdCObjModelIK::SetJointListNum(uint32_t count) {
    const uint32_t cap = m_jointListCapacity < CModelIK::kMaxChains ? m_jointListCapacity : CModelIK::kMaxChains;
    // Once the work is set up its per-chain arrays are as long as the chain count was then.
    const uint32_t work = IsWorkReady() ? m_ik.m_workChains : cap;
    // The smaller limit wins. With 4 chains allocated, a request for 3 gives 3 before the work
    // exists, but gives 2 if the work was set up for 2.
    const uint32_t limit = cap < work ? cap : work;
    m_jointListNum = static_cast<uint16_t>(count < limit ? count : limit);
}

// Follows the same rule as the chain count: with 20 joints allocated and work made for 12, a
// request for 16 gives 12.
void gmdCObjModelIK::SetJointNum(uint32_t count) {
    const uint32_t work = IsWorkReady() ? m_ik.m_workJoints : m_jointCapacity;
    const uint32_t limit = m_jointCapacity < work ? m_jointCapacity : work;
    m_jointNum = static_cast<uint16_t>(count < limit ? count : limit);
}

// Links have no work array of their own, so the allocation is the only limit.
void gmdCObjModelIK::SetLinkPoseNum(uint32_t count) {
    m_linkPoseNum = static_cast<uint16_t>(count < m_linkPoseCapacity ? count : m_linkPoseCapacity);
}

// Arrays are freed only when SetupJointNum made them, but the pointers are cleared either way.
// Zero capacities make later count writes clamp to 0, and the null list lets SetupJointNum run
// again.
void gmdCObjModelIK::FreeConfiguration() {
    if (m_ownsArrays) {
        if (m_pResJointList != nullptr) varo::FreeToAllocator(m_pResJointList, m_configArea);
        if (m_pResJoint != nullptr) varo::FreeToAllocator(m_pResJoint, m_configArea);
        if (m_pLinkPose != nullptr) varo::FreeToAllocator(m_pLinkPose, m_configArea);
    }
    m_pResJointList = nullptr;
    m_pResJoint = nullptr;
    m_pLinkPose = nullptr;
    m_ownsArrays = false;
    m_jointListNum = m_jointNum = m_linkPoseNum = 0;
    m_jointListCapacity = m_jointCapacity = m_linkPoseCapacity = 0;
}

// The blocks must be freed before m_ik is reset, because the reset also wipes their pointers and
// the area they came from.
void gmdCObjModelIK::FreeWork() {
    if (m_ik.m_pJointWork != nullptr) varo::FreeToAllocator(m_ik.m_pJointWork, m_ik.m_workArea);
    if (m_ik.m_pChainWork != nullptr) varo::FreeToAllocator(m_ik.m_pChainWork, m_ik.m_workArea);
    if (m_ik.m_pScratch != nullptr) varo::FreeToAllocator(m_ik.m_pScratch, m_ik.m_workArea);
    // The rate block is held outside m_ik but was allocated from the same area, so it too has to
    // go before the reset.
    if (m_pRateBlock != nullptr) varo::FreeToAllocator(m_pRateBlock, m_ik.m_workArea);
    m_ik = CModelIK();
    m_pRateBlock = nullptr;
    // Both rate pointers point into the block just freed, so they are cleared and not freed
    // themselves.
    m_jointListNowRate = nullptr;
    m_jointListRate = nullptr;
    m_enableJointListFlag = 0;
}

// ---- chains and rates ----

void gmdCObjModelIK::SetAllChainsAutomatic(bool automatic) {
    // The whole mask is replaced, so chains that SetChainIkRate took out of automatic control come
    // back when this is switched on.
    m_autoJointListFlag = automatic ? AllChainsMask() : 0u;
}

// Sets the rate of every chain with the given name, or of all chains for "ALL", and returns
// whether any matched. Chains that share a name all change.
bool gmdCObjModelIK::SetChainIkRate(uint32_t nameHash, float rate, bool forced) {
    if (m_pResJointList == nullptr) return false;
    const bool all = nameHash == "ALL"_h;
    bool any = false;
    for (uint32_t c = 0; c < m_jointListNum; ++c) {
        if (!all && m_pResJointList[c].nameCrc != nameHash) continue;
        SetChainRate(c, rate);
        // A chain set by hand leaves automatic control. For chain 1 the mask 0b111 becomes 0b101,
        // and the other chains keep their bits.
        m_autoJointListFlag &= ~(1u << c);
        if (forced) {
            m_forceJointListFlag |= 1u << c;
        } else {
            m_forceJointListFlag &= ~(1u << c);
        }
        any = true;
    }
    return any;
}

// Gives 0 for a chain out of range and while the work is not set up, so callers need no check of
// their own.
float gmdCObjModelIK::GetChainRate(uint32_t chain) const {
    return m_jointListRate != nullptr && chain < m_jointListNum ? m_jointListRate[chain] : 0.0f;
}

float gmdCObjModelIK::GetChainNowRate(uint32_t chain) const {
    return m_jointListNowRate != nullptr && chain < m_jointListNum ? m_jointListNowRate[chain] : 0.0f;
}

// Ignored until SetupWork has made the rate arrays, and for a chain past the current count.
void gmdCObjModelIK::SetChainRate(uint32_t chain, float rate) {
    if (m_jointListRate != nullptr && chain < m_jointListNum) m_jointListRate[chain] = rate;
}

void gmdCObjModelIK::SetChainNowRate(uint32_t chain, float rate) {
    if (m_jointListNowRate != nullptr && chain < m_jointListNum) m_jointListNowRate[chain] = rate;
}

// ---- work set-up ----

bool gmdCObjModelIK::SetupWork() {
    varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr || m_pResJointList == nullptr || m_pResJoint == nullptr) return false;
    varo::gmdCObjModel& model = owner->GetModel();
    const varo::CResSkeleton* skeleton = model.GetSkeleton();
    const uint16_t bones = model.GetBoneCount();
    // Bone indices found in the skeleton are checked against the model's bone count and later used
    // with its pose, so the two counts must agree.
    if (skeleton == nullptr || bones == 0 || skeleton->GetBoneCount() != bones) return false;
    const uint32_t chains = m_jointListNum;
    const uint32_t joints = m_jointNum;
    if (chains == 0 || joints == 0) return false;
    const uint8_t area = ArrayArea();
    auto* jointWork = static_cast<CModelIK::JOINT_WORK*>(
        varo::AllocateFromAllocator(uint64_t{joints} * sizeof(CModelIK::JOINT_WORK), area, {16, 0}));
    auto* chainWork = static_cast<CModelIK::CHAIN_WORK*>(
        varo::AllocateFromAllocator(uint64_t{chains} * sizeof(CModelIK::CHAIN_WORK), area, {16, 0}));
    auto* rates = static_cast<float*>(varo::AllocateFromAllocator(uint64_t{chains} * 2 * sizeof(float), area, {16, 0}));
    auto* scratch = static_cast<CModelIK::JOINT_SCRATCH*>(
        varo::AllocateFromAllocator(uint64_t{joints} * sizeof(CModelIK::JOINT_SCRATCH), area, {16, 0}));
    // As with the configuration, a partial allocation is given back whole, so IsWorkReady cannot
    // see half a set-up.
    if (jointWork == nullptr || chainWork == nullptr || rates == nullptr || scratch == nullptr) {
        if (jointWork != nullptr) varo::FreeToAllocator(jointWork, area);
        if (chainWork != nullptr) varo::FreeToAllocator(chainWork, area);
        if (rates != nullptr) varo::FreeToAllocator(rates, area);
        if (scratch != nullptr) varo::FreeToAllocator(scratch, area);
        return false;  // tried again next update
    }
    for (uint32_t i = 0; i < joints; ++i) {
        ::new (&jointWork[i]) CModelIK::JOINT_WORK();
        ::new (&scratch[i]) CModelIK::JOINT_SCRATCH();
    }
    for (uint32_t i = 0; i < chains; ++i) ::new (&chainWork[i]) CModelIK::CHAIN_WORK();
    m_ik.m_pJointWork = jointWork;
    m_ik.m_pChainWork = chainWork;
    m_ik.m_pScratch = scratch;
    // These lengths stay as they are until FreeWork. SetJointListNum and SetJointNum clamp to
    // them, so a later count cannot run past the work arrays.
    m_ik.m_workJoints = static_cast<uint16_t>(joints);
    m_ik.m_workChains = static_cast<uint16_t>(chains);
    m_ik.m_workArea = area;
    m_pRateBlock = rates;
    m_jointListNowRate = rates;
    // One block holds both arrays. With 3 chains it has 6 floats: 0 to 2 are the current rates and
    // 3 to 5 the wanted ones.
    m_jointListRate = rates + chains;
    for (uint32_t c = 0; c < chains; ++c) {
        // Each chain starts with a current rate of 0 and a wanted rate of 1.
        m_jointListNowRate[c] = 0.0f;
        m_jointListRate[c] = 1.0f;
    }

    // 1. The base bone (bone 0 when absent).
    m_baseBoneIdx = skeleton->FindBone(m_baseBoneName, 0);
    // 2. The chains: each joint's bone must be the child of the one before.
    m_enableJointListFlag = 0;
    for (uint32_t c = 0; c < chains; ++c) {
        RES_JOINT_LIST& list = m_pResJointList[c];
        // A start past the joint array means the chain follows the one before it. If chain 0
        // starts at 0 with 3 joints, chain 1 is given 3; with no usable previous chain the start
        // is 0.
        if (list.jointIdx >= joints) {
            const RES_JOINT_LIST* previous = c > 0 ? &m_pResJointList[c - 1] : nullptr;
            const uint32_t next = previous != nullptr && previous->jointIdx < joints
                                      ? uint32_t{previous->jointIdx} + previous->jointNum
                                      : 0u;
            // The clamp keeps the sum from wrapping in the 16-bit field. As there are at most
            // 0xFFFF joints, a start clamped to 0xFFFF fails the range test below.
            list.jointIdx = static_cast<uint16_t>(next < 0xFFFF ? next : 0xFFFF);
        }
        // A chain past the joint array or without joints stays invalid.
        if (list.jointNum == 0 || uint32_t{list.jointIdx} + list.jointNum > joints) continue;
        bool valid = true;
        for (uint32_t j = 0; j < list.jointNum; ++j) {
            CModelIK::JOINT_WORK& work = jointWork[list.jointIdx + j];
            const uint16_t bone = skeleton->FindBone(m_pResJoint[list.jointIdx + j].boneName);
            work.bone = bone;
            work.parent = bone < bones ? skeleton->GetParent(bone) : 0xFFFF;
            // A bad joint marks the chain invalid but does not end the loop, so every joint of the
            // chain still gets its bone and parent. The first joint's parent is not tested, as a
            // chain may hang from any bone.
            if (bone >= bones) {
                valid = false;
            } else if (j > 0 && work.parent != jointWork[list.jointIdx + j - 1].bone) {
                valid = false;
            }
        }
        if (valid) m_enableJointListFlag |= 1u << c;
    }
    // 3. The link poses.
    for (uint32_t i = 0; i < m_linkPoseNum; ++i) {
        LINK_POSE& link = m_pLinkPose[i];
        // The bone count serves as the "no bone" mark, since valid indices are below it. Links
        // that fail a test below keep it.
        link.boneIdx = bones;
        // Written as a negated comparison so that a NaN rate is skipped along with zero and
        // negative ones.
        if (link.jointIdx >= joints || !(link.rate > 0.0f)) continue;
        const uint16_t bone = skeleton->FindBone(link.boneName);
        if (bone < bones) link.boneIdx = bone;
    }
    // Kept for FinishSolve, which tests it for null, so a model without this component is allowed.
    m_pModelComponent = varo::FindModelComponent(owner);
    m_receivesMessages = 1;
    return true;
}

// ---- per frame ----

void gmdCObjModelIK::UpdatePhase04() {
    varo::CModelObject* owner = GetOwnerObject();
    if (owner == nullptr) return;
    varo::gmdCObjModel& model = owner->GetModel();
    // Set-up waits until the model has bones, so a component whose model arrives later starts
    // working by itself.
    if (!IsWorkReady()) {
        if (model.GetBoneCount() == 0 || !SetupWork()) return;
    }
    // A pending reset is left untouched by this return and is carried out once the pose is ready.
    if (!model.IsPoseReady() || model.GetLocalPose() == nullptr || model.GetBoneMatrices() == nullptr) return;
    // Puts the joint rotations and the base back to identity and forgets the feet in use. This has
    // to come before the enqueue, because afterwards a worker may already be using the same work.
    if (m_resetRequest != 0) {
        for (uint32_t i = 0; i < m_ik.m_workJoints; ++i) {
            m_ik.m_pJointWork[i].delta = varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
            m_ik.m_pJointWork[i].prevDelta = varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
        }
        m_baseRotation = varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
        m_baseOffset = varo::TVector3(0.0f, 0.0f, 0.0f);
        m_usedFeet = m_prevUsedFeet = 0;
        m_resetRequest = 0;
    }
    m_objectMatrix = owner->GetWorldMatrix();
    // The matrix keeps its translation in the fourth column. The matrix and position are copied
    // here so that the solve has them to hand on a worker thread, and GetPivotFootPosition reads
    // the same copies later.
    m_position = varo::TVector3(m_objectMatrix.m[0][3], m_objectMatrix.m[1][3], m_objectMatrix.m[2][3]);
    m_solveDt = GetDeltaTime();
    // Cleared before every solve, so that FinishSolve acts only on a change made by this one.
    m_poseChanged = 0;
    if (varo::EnqueueComponent(&varo::GetModelIkJobQueue(), this)) {
        // Tells EndIkJobs that this component still needs FinishSolve; one solved on the spot
        // below has already had it.
        m_queued = 1;
        return;
    }
    // No queue or no node memory: solved now.
    m_queued = 0;
    SolveIk();
    FinishSolve();
}

// The pointer goes back through CComponent, the type it was queued as, before the downcast.
// FinishSolve is not called here because it touches the owner and the model component, which is
// left to the joining thread.
void gmdCObjModelIK::SolveIkJob(void* item, uint32_t) {
    if (item == nullptr) return;
    static_cast<gmdCObjModelIK*>(static_cast<varo::CComponent*>(item))->SolveIk();
}

// Runs before the type's components update, so the handler is in place when UpdatePhase04 queues
// the first item.
bool gmdCObjModelIK::BeginIkJobs(varo::CComponentType*, uint32_t) {
    varo::ParallelJobQueue& queue = varo::GetModelIkJobQueue();
    // Installed every frame: the start-up (or a test) may have made the queue again since.
    queue.SetHandler(&SolveIkJob);
    varo::FlushComponentJobQueue(&queue);
    return true;
}

void gmdCObjModelIK::EndIkJobs(varo::CComponentType* type, uint32_t) {
    // The joining thread always finishes the frame's items, whether or not the workers still run.
    varo::GetModelIkJobQueue().Join();
    if (type == nullptr) return;
    // The walk is only valid after the join, when no worker is still writing a result. Clearing
    // m_queued makes sure each solve is finished once.
    for (varo::CComponent* c = type->GetFirst(); c != nullptr; c = c->GetNextComponent()) {
        auto* ik = static_cast<gmdCObjModelIK*>(c);
        if (ik->m_queued == 0) continue;
        ik->m_queued = 0;
        ik->FinishSolve();
    }
}

void gmdCObjModelIK::FinishSolve() {
    // A solve that left the pose alone costs nothing more: no pose reset is asked for and the
    // owner is not marked as changed.
    if (m_poseChanged == 0) return;
    m_poseChanged = 0;
    // The pose goes back to the animation's before the next evaluation, so that the IK's
    // rotations and offsets never add up over frames.
    if (m_pModelComponent != nullptr) m_pModelComponent->m_bReserveInitPose = 1;
    if (varo::CObject* owner = GetObject()) owner->MarkTransformChanged();
}

// Works out where the character should stand when it turns about its planted foot. The output is
// written on every call with a non-null pointer, falling back to the position of the last update;
// the result says whether a single pivot foot was found.
bool gmdCObjModelIK::GetPivotFootPosition(varo::TVector3* outPosition, float yawDelta) const {
    if (outPosition == nullptr) return false;
    varo::TVector3 position = m_position;
    // Feet on disabled chains do not count. With m_usedFeet 3 and chain 1 disabled (mask 2), pivot
    // is 1 and chain 0 is the pivot foot.
    const uint32_t pivot = m_usedFeet & ~m_disableJointListFlag;
    const bool one = m_jointListNum == 2 && IsWorkReady() && BitCount(pivot) == 1;
    if (one) {
        // Moves the position by a share of the pivot foot's drift: a rate of 0.5 follows half of
        // it.
        if (m_constraintFootRate > 0.0f) {
            position.x += m_constraintFootRate * m_pivotDrift.x;
            position.y += m_constraintFootRate * m_pivotDrift.y;
            position.z += m_constraintFootRate * m_pivotDrift.z;
        }
        if (yawDelta != 0.0f) {
            // Exactly one bit is set and there are two chains, so anything but 1 means chain 1.
            const uint32_t c = pivot == 1u ? 0u : 1u;
            const varo::TVector4& t = m_ik.m_pChainWork[c].target;
            const varo::TVector3 local(t.x, t.y, t.z);
            const varo::TVector3 turned = varo::RotateVectorByMatrix(m_objectMatrix, local);
            // The target is relative to the object, so it is rotated and added to the position. At
            // m_pivotFootRate 0 the pivot is the position itself and turning moves nothing; at 1
            // it is the foot.
            const varo::TVector3 p(position.x + m_pivotFootRate * turned.x, position.y + m_pivotFootRate * turned.y,
                                   position.z + m_pivotFootRate * turned.z);
            // The offset from the pivot foot turned about the vertical axis by the yaw delta.
            varo::TMatrix44 turn;
            varo::MakeRotationYMatrix44(turn, yawDelta);
            varo::TVector4 offset(position.x - p.x, 0.0f, position.z - p.z, 0.0f);
            varo::TransformVec4ByMatrix44T(offset, turn, offset);
            // With the position at x 1 and the pivot at x 2, the offset is -1; a half turn makes
            // it 1 and the result is x 3. The height is left as it was.
            position.x = p.x + offset.x;
            position.z = p.z + offset.z;
        }
    }
    *outPosition = position;
    return one;
}

// Returns null both for a null object and when no component of this class is in its list.
gmdCObjModelIK* FindModelIK(varo::CObject* object) {
    return object != nullptr ? varo::FindLinkOfClass<gmdCObjModelIK>(object->GetFirstProperty()) : nullptr;
}

bool CompleteModelIKClass() {
    // The hashed name is the same one that StaticComponentType gives the type, and the two must
    // stay equal.
    return varo::CompleteAndBindClass<gmdCObjModelIK>("gmdCObjModelIK"_h);
}

}  // namespace vesk
