// The rope component's settings: its property tables, the array set-ups and the clamped counts,
// its type and its creation by class name.
#include "game/chara/rope_component.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"

namespace vesk {

using varo::operator""_h;

namespace rope_component_detail {

// An unsigned value of 1 to 4 bytes given to a copy-in (the width of the entry's type), or a value
// record holding a number (length 0).
bool ReadCount(const void* source, uint32_t length, uint32_t* out) {
    // A length of 0 marks a value record, which is read as a number instead of copied as bytes.
    if (length == 0) return varo::ReadCopyInNumber(source, 0, out);
    if (source == nullptr || length > 4) return false;
    // Starts at 0 because a source of 1 to 3 bytes leaves the upper bytes untouched: the bytes 34
    // 12 (hex) give 0x1234.
    uint32_t value = 0;
    std::memcpy(&value, source, length);  // little-endian: the low bytes
    *out = value;
    return true;
}

// Writing this entry allocates instead of storing a value. A non-zero offset is refused, since the
// count must come whole in one write. A second write returns false, because SetupKeyInfo leaves an
// existing array alone.
bool SetupKeyInfoIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    uint32_t count = 0;
    if (offset != 0 || !ReadCount(source, length, &count)) return false;
    return static_cast<CRopeComponent*>(object)->SetupKeyInfo(count);
}

bool SetupGroundInfoIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length,
                       uint32_t offset) {
    uint32_t count = 0;
    if (offset != 0 || !ReadCount(source, length, &count)) return false;
    return static_cast<CRopeComponent*>(object)->SetupGroundInfo(count);
}

// A count written by data never passes the records its array holds.
bool KeyInfoNumIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    // Too large a count is clamped and still reported as a success: 12 written to an array of 8
    // stores 8. Before the set-up the capacity is 0, so the stored count is 0 too.
    uint32_t count = 0;
    if (offset != 0 || !ReadCount(source, length, &count)) return false;
    static_cast<CRopeComponent*>(object)->SetKeyInfoNum(count);
    return true;
}

// Follows the same rules as KeyInfoNumIn, against the ground records' capacity.
bool GroundInfoNumIn(const varo::PropertyDesc*, void* object, const void* source, uint32_t length, uint32_t offset) {
    uint32_t count = 0;
    if (offset != 0 || !ReadCount(source, length, &count)) return false;
    static_cast<CRopeComponent*>(object)->SetGroundInfoNum(count);
    return true;
}

void CompleteAtStartup() {
    CompleteRopeComponentClass();
}
// Has the class completed at start-up, so that the registry can then create the component by name.
VARO_STARTUP_RECORD(kRopeComponentRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace rope_component_detail

using namespace rope_component_detail;

// clang-format off
VARO_PROPERTY_TABLE(CRopeComponent::KEY_INFO, nullptr){
    // boneIndex is left out of this table: BindInfos fills it from the name's crc, so data names a
    // bone and never gives its index.
    VARO_PROP(boneNameCrc),
    VARO_PROP(weight),
    VARO_PROP(weightRotZ),
    VARO_PROP(weightFade),
    VARO_PROP(limitRot),
    VARO_PROP(limitRotZ),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CRopeComponent::GROUND_INFO, nullptr){
    // The speed, ground height, grounded byte and both indices belong to the simulation and are
    // not offered to data.
    VARO_PROP(boneNameCrc),
    VARO_PROP(height),
    VARO_PROP(gravity),
} VARO_PROPERTY_TABLE_END;

// The set-up entries are write-only and keep nothing of their own in the object. Data reaches the
// records through the arrays' element tables only: the array pointers themselves take no value.
VARO_PROPERTY_TABLE(CRopeComponent, varo::CComponent::PropertyTable()){
    // The chain arrays, their count and m_ready have no entries, as InitChains makes them from the
    // skeleton.
    VARO_PROP(m_globalWeight),
    VARO_PROP(m_limitGravityVeloY),
    VARO_PROP(m_veloYRate),
    VARO_PROP(m_groundIntpRate),
    VARO_PROP(m_isEnableGravity),
    VARO_PROP(m_groundRotLimit),
    VARO_PROP(m_isSetGround),
    ::varo::MakePropEntry<uint32_t>("SetupInfoNum", 0, 4, nullptr, &SetupKeyInfoIn),
    VARO_PROP_FULL(m_keyInfo, "m_keyInfo", ::varo::CopyFieldOut, nullptr, ::varo::ConstCrc32("m_keyInfoNum"), 0, 0),
    VARO_PROP_NAMED(m_keyInfoNum, "m_keyInfoNum", ::varo::CopyFieldOut, &KeyInfoNumIn),
    ::varo::MakePropEntry<uint32_t>("SetupGroundInfoNum", 0, 4, nullptr, &SetupGroundInfoIn),
    VARO_PROP_FULL(m_groundInfo, "m_groundInfo", ::varo::CopyFieldOut, nullptr,
                   ::varo::ConstCrc32("m_groundInfoNum"), 0, 0),
    VARO_PROP_NAMED(m_groundInfoNum, "m_groundInfoNum", ::varo::CopyFieldOut, &GroundInfoNumIn),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CRopeComponent::StaticComponentType() {
    // Made once, on the first call, and shared by later calls. The phase given here goes with the
    // UpdatePhase04 override.
    static varo::CComponentType s_type("CRopeComponent", varo::kPhase04);
    return &s_type;
}

// The chain arrays and the records are released separately, because each block must return to the
// area noted when it was taken.
CRopeComponent::~CRopeComponent() {
    FreeChains();
    FreeArrays();
}

// The area id sits in the handle bits under kAreaIdMask. An id of 0 counts as none, so a component
// without an owner, or whose owner has no area, uses its own.
uint8_t CRopeComponent::ArrayArea() const {
    const varo::CObject* owner = GetObject();
    uint8_t area = owner != nullptr ? static_cast<uint8_t>(owner->GetMemHandle() & varo::kAreaIdMask) : 0;
    if (area == 0) area = static_cast<uint8_t>(GetMemHandle() & varo::kAreaIdMask);
    return area;
}

bool CRopeComponent::SetupKeyInfo(uint32_t count) {
    // The count is kept in 16 bits, hence the upper bound. The array never grows or moves once
    // taken, so pointers to its records hold until FreeArrays.
    if (m_keyInfo != nullptr || count == 0 || count > 0xFFFF) return false;
    const uint8_t area = ArrayArea();
    void* block = varo::AllocateFromAllocator(uint64_t{count} * sizeof(KEY_INFO), area, {16, 0});
    if (block == nullptr) return false;
    m_keyInfo = static_cast<KEY_INFO*>(block);
    // The block is raw memory, and the defaults are not all zero: limitRot starts at -1 (no limit)
    // and boneIndex at 0xFFFF (unresolved).
    for (uint32_t i = 0; i < count; ++i) ::new (&m_keyInfo[i]) KEY_INFO();
    // Remembered for the release, because a later ArrayArea call could answer differently if the
    // owner has changed.
    m_keyInfoArea = area;
    m_keyInfoCapacity = static_cast<uint16_t>(count);
    m_keyInfoNum = static_cast<uint16_t>(count);
    return true;
}

// Works as SetupKeyInfo does. The bound of 0xFFFF records also keeps the highest index at 0xFFFE,
// so no real entry can be mistaken for the parentEntry value 0xFFFF, which means none.
bool CRopeComponent::SetupGroundInfo(uint32_t count) {
    if (m_groundInfo != nullptr || count == 0 || count > 0xFFFF) return false;
    const uint8_t area = ArrayArea();
    void* block = varo::AllocateFromAllocator(uint64_t{count} * sizeof(GROUND_INFO), area, {16, 0});
    if (block == nullptr) return false;
    m_groundInfo = static_cast<GROUND_INFO*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (&m_groundInfo[i]) GROUND_INFO();
    m_groundInfoArea = area;
    m_groundInfoCapacity = static_cast<uint16_t>(count);
    m_groundInfoNum = static_cast<uint16_t>(count);
    return true;
}

// The records own nothing, so their memory is returned without running destructors. With the
// counts back at 0 the finders return null, and with null pointers a new set-up would be accepted.
void CRopeComponent::FreeArrays() {
    if (m_keyInfo != nullptr) varo::FreeToAllocator(m_keyInfo, m_keyInfoArea);
    if (m_groundInfo != nullptr) varo::FreeToAllocator(m_groundInfo, m_groundInfoArea);
    m_keyInfo = nullptr;
    m_groundInfo = nullptr;
    m_keyInfoNum = m_groundInfoNum = 0;
    m_keyInfoCapacity = m_groundInfoCapacity = 0;
}

CRopeComponent* FindRopeComponent(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // Walks the object's own property list, not its children, and returns the first match if there
    // are several.
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* rope = dynamic_cast<CRopeComponent*>(link)) return rope;
    }
    return nullptr;
}

CRopeComponent* CreateRopeComponent(varo::CObject* owner, uint8_t flag) {
    if (owner == nullptr) return nullptr;
    varo::CProperty* made = varo::CreateRegisteredObject(owner, flag, "CRopeComponent"_h);
    if (made == nullptr) {
        // The registry cannot make it (its creator is not bound yet): from the class's own entry.
        static varo::ClassRegistration s_entry{"CRopeComponent", &CRopeComponent::Create};
        // The entry is static, so each call that comes this way passes the same one, and it
        // outlives the call.
        made = varo::CreateFromClassPool(owner, flag, &s_entry, true, nullptr);
    }
    // Gives null both when nothing was made and when the object made is not a rope component.
    return dynamic_cast<CRopeComponent*>(made);
}

// Run by the start-up record above; its result is dropped there, so only a direct caller sees a
// failure.
bool CompleteRopeComponentClass() {
    return varo::CompleteAndBindClass<CRopeComponent>("CRopeComponent"_h);
}

}  // namespace vesk
