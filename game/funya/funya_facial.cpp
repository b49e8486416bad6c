// Funya expressions: the base motion, the face and the weighted positions written to the
// character's motion entries.
#include "game/funya/funya_facial.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/loaded_table.h"
#include "game/funya/funya_manager.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_facial_detail {

constexpr uint16_t kRandomChannel = 5;
// The names here and below are hashed at compile time, so the tables hold plain numbers and a
// changed spelling silently becomes another motion.
constexpr uint32_t kBaseMotion = "フニャフニャ1L"_h;
// Indexed by facial type 0-3, so the order must follow FunyaFacialType: normal, happy, angry, sad.
constexpr uint32_t kFaces[4] = {"楽01"_h, "喜01"_h, "怒01"_h, "哀01"_h};
constexpr uint32_t kDefaultPosition = "表情位置1L"_h;
constexpr uint8_t kBaseSlot = 2;
constexpr uint8_t kFaceSlot = 3;
// The highest entry written here is 5: the face at 3, then positions at 4 and 5.
constexpr uint8_t kSlotCount = 6;
// A funya's game character (the large variant) carries this kind bit.
constexpr uint32_t kFunyaKindBit = 0x20;

struct POSITION_PAIR {
    uint32_t a;
    float weightA;
    uint32_t b;
    float weightB;
};
// The six ways to take two of the four positions. The weights are ceilings: a random pick scales
// each by its own random float.
constexpr POSITION_PAIR kPairs[6] = {
    {"表情位置1L"_h, 1.0f, "表情位置2L"_h, 1.0f}, {"表情位置1L"_h, 1.0f, "表情位置3L"_h, 0.7f},
    {"表情位置1L"_h, 1.0f, "表情位置4L"_h, 0.7f}, {"表情位置2L"_h, 1.0f, "表情位置3L"_h, 0.7f},
    {"表情位置2L"_h, 1.0f, "表情位置4L"_h, 0.7f}, {"表情位置3L"_h, 1.0f, "表情位置4L"_h, 1.0f},
};

// The modulo keeps the result below n whatever range the channel returns; n must not be 0. Without
// a channel the result is 0, the first table entry.
uint32_t DrawBelow(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
    return random != nullptr ? random->Rand(n) % n : 0;
}
float DrawFloat() {
    varo::IRand* random = varo::GetRandomChannel(kRandomChannel);
    return random != nullptr ? random->RandFloat() : 1.0f;
}

// Does nothing without a game world or for a slot of 6 or above, and reports neither to the
// caller.
void SetSlot(uint32_t charaHandle, uint8_t slot, uint32_t motion, float weight) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || slot >= kSlotCount) return;
    CMapObjectManager::MotionRequest request;
    request.motion = motion;
    request.blend = weight;
    request.slot = slot;
    world->GetMapObjects().SetMapObjectEntry(charaHandle, request);
}

// The face's motion in the funya common act data; 0 while the data loads or lacks the face.
uint32_t FaceMotion(uint32_t face) {
    CFunyaManager* manager = GetFunyaManager();
    const EA_ACT_DATA* entry = manager != nullptr ? manager->GetCharaManager().GetActData() : nullptr;
    const RES_EA_ACT_DATA* data = entry != nullptr ? entry->data : nullptr;
    // Data that nobody holds or that is still loading counts as missing, so its sets are not
    // searched until the load is complete.
    if (data == nullptr || data->GetRefCount() == 0 || data->IsLoadPending()) return 0;
    const EA_ACT_EX_INFO* set = FindEaActSet(data, face);
    if (set == nullptr) return 0;
    // The set's first motion name wins; the motion id is only the fallback, and it may itself be
    // 0, which callers read as no face.
    return set->motionNames[0] != 0 ? set->motionNames[0] : set->motionId;
}

void FloatBits(uint32_t& word, float value) {
    std::memcpy(&word, &value, sizeof word);
}

}  // namespace funya_facial_detail

using namespace funya_facial_detail;

uint32_t GetFunyaFaceName(uint8_t type) {
    const uint32_t picked = type >= kFunyaFacialRandom ? DrawBelow(4) : type;
    // The mask bounds the table index. Type 2 gives entry 2, while type 7 is drawn at random from
    // the four.
    return kFaces[picked & 3u];
}

FUNYA_FACE_RESULT PlayFunyaFacialMotion(uint32_t charaHandle, const FUNYA_FACE_REQ& request) {
    FUNYA_FACE_RESULT result;
    SetSlot(charaHandle, kBaseSlot, kBaseMotion, -1.0f);
    const uint32_t face = request.face != 0 ? request.face : GetFunyaFaceName(request.type);
    // Positions take the entries after the last one written. With a face they go to 4 and 5;
    // without one they start at 3, the face's own entry.
    uint8_t slot = kFaceSlot;
    if (const uint32_t motion = FaceMotion(face); motion != 0) {
        SetSlot(charaHandle, kFaceSlot, motion, -1.0f);
        result.face = face;
        slot = kFaceSlot + 1;
    }
    // The pair and its two weights are drawn even when the request names positions, so each call
    // takes the same draws here. For the second pair, draws of 0.5 and 0.5 give weights 0.5 and
    // 0.35.
    const POSITION_PAIR& drawn = kPairs[DrawBelow(6)];
    POSITION_PAIR chosen{drawn.a, drawn.weightA * DrawFloat(), drawn.b, drawn.weightB * DrawFloat()};
    // One named position is enough to replace the whole random pair; the other then stays 0 and is
    // not written below.
    if (request.positionA != 0 || request.positionB != 0) {
        chosen = POSITION_PAIR{request.positionA, request.weightA, request.positionB, request.weightB};
        result.requestPairs[0] = request.positionA;
        FloatBits(result.requestPairs[1], request.weightA);
        result.requestPairs[2] = request.positionB;
        FloatBits(result.requestPairs[3], request.weightB);
    }
    result.positionA = chosen.a;
    result.weightA = chosen.weightA;
    result.positionB = chosen.b;
    result.weightB = chosen.weightB;
    if (chosen.a != 0) SetSlot(charaHandle, slot++, chosen.a, chosen.weightA);
    if (chosen.b != 0) SetSlot(charaHandle, slot++, chosen.b, chosen.weightB);
    return result;
}

FUNYA_FACE_RESULT PlayFunyaFacialMotionAuto(uint32_t charaHandle) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(charaHandle) : nullptr;
    if (object == nullptr) return FUNYA_FACE_RESULT{};
    FUNYA_FACE_REQ request;
    // The random type matters only while the request's face stays 0, which is the case for a
    // character without the funya kind bit.
    request.type = kFunyaFacialRandom;
    if ((object->kind & kFunyaKindBit) != 0) {
        const GDSCharaBase* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
        const uint32_t faceId = object->createWords[1];
        // An id of 0 means no facial record, so it takes the same fallback as an id the table
        // lacks.
        const FunyaFacialRecord* facial = bases != nullptr && faceId != 0 ? bases->FindFunyaFacial(faceId) : nullptr;
        if (facial != nullptr) {
            request.face = static_cast<uint32_t>(facial->value2);
            request.positionA = static_cast<uint32_t>(facial->pairs[0].value);
            request.weightA = facial->pairs[0].weight;
            request.positionB = static_cast<uint32_t>(facial->pairs[1].value);
            request.weightB = facial->pairs[1].weight;
        } else {
            // Position B stays 0 here, so the fallback shows the first face with a single position
            // at full weight.
            request.face = kFaces[0];
            request.positionA = kDefaultPosition;
            request.weightA = 1.0f;
        }
    }
    return PlayFunyaFacialMotion(charaHandle, request);
}

}  // namespace vesk
