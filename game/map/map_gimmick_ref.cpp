// The character-to-gimmick binding and its lookup (see map_gimmick_ref.h).
#include "game/map/map_gimmick_ref.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/field/map_object.h"
#include "game/map/map_object_properties.h"

namespace vesk {

using varo::operator""_h;

// Ties a character to its gimmick by name hash only, so each question looks the object up again,
// and an object that is no longer found just gives false. Binding with hash 0 returns before
// either field is written, so an earlier binding stays. IsMapObjectOnGimmickType follows the whole
// chain from record to object to reference to type name.
void BindMapObjectToGimmick(MapObject& character, uint32_t refObjectNameHash) {
    if (refObjectNameHash == 0) return;
    character.gimmickHeld = 1;
    character.gimmickNameHash = refObjectNameHash;
}

void ReleaseMapObjectGimmick(MapObject& character) {
    character.gimmickHeld = 0;
    character.gimmickNameHash = 0;
}

CMapGimmickRef* FindMapGimmickRef(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    varo::CObjectLink* link = object->FindProperty("CMapGimmickRef"_h);
    return link != nullptr ? dynamic_cast<CMapGimmickRef*>(link) : nullptr;
}

// A stored name that fills the array has no terminator, hence strnlen and two cases. A shorter
// stored name must match in full ("Lift" does not match "LiftB"); a full one needs at least as
// many wanted characters.
bool IsGimmickRefType(const CMapGimmickRef& ref, const char* typeName) {
    if (typeName == nullptr || typeName[0] == '\0') return false;
    constexpr size_t kStored = sizeof ref.m_typeName;
    const size_t stored = strnlen(ref.m_typeName, kStored);
    const size_t wanted = strlen(typeName);
    if (stored == 0) return false;
    if (stored < kStored) return stored == wanted && std::memcmp(ref.m_typeName, typeName, stored) == 0;
    return wanted >= kStored && std::memcmp(ref.m_typeName, typeName, kStored) == 0;
}

bool IsMapObjectOnGimmickType(const MapObject& character, const char* typeName) {
    if (character.gimmickHeld == 0 || character.gimmickNameHash == 0) return false;
    const CMapGimmickRef* ref = FindMapGimmickRef(varo::FindObjectByNameHash(character.gimmickNameHash));
    return ref != nullptr && IsGimmickRefType(*ref, typeName);
}

}  // namespace vesk
