// The facial component: its tables and messages, the layer cross-fades, the eye and the
// automatic talking mouth (see chara_facial.h).
#include "game/chara/look/chara_facial.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/res_property.h"
#include "engine/runtime/random_channels.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;
using varo::PLAY_MANAGE_INFO;

namespace chara_facial_detail {

// One row of the mode table. The mode is an index into the emotion motion table, so the numbers
// must agree with the order of kDefaultEmotion.
struct ModeName {
    uint32_t hash;
    uint32_t mode;
};

// The 26 mode names, sorted by hash by the compiler and searched by bisection.
constexpr std::array<ModeName, CCharaFacial::kModeCount> MakeModeTable() {
    std::array<ModeName, CCharaFacial::kModeCount> table = {{
        {varo::ConstCrc32("NORMAL"), 0},    {varo::ConstCrc32("JOY"), 1},       {varo::ConstCrc32("ANGER"), 2},
        {varo::ConstCrc32("SAD"), 3},       {varo::ConstCrc32("HAPPY"), 4},     {varo::ConstCrc32("SERIOUS"), 5},
        {varo::ConstCrc32("PAIN"), 6},      {varo::ConstCrc32("DOWN"), 7},      {varo::ConstCrc32("JOY2"), 8},
        {varo::ConstCrc32("SERIOUS2"), 9},  {varo::ConstCrc32("SMILE"), 10},    {varo::ConstCrc32("SURPRISE"), 11},
        {varo::ConstCrc32("SURPRISE2"), 12}, {varo::ConstCrc32("DUBIOUS"), 13}, {varo::ConstCrc32("TIRED"), 14},
        {varo::ConstCrc32("PAZZLE"), 15},   {varo::ConstCrc32("PAZZLE2"), 16},  {varo::ConstCrc32("SERIOUS4"), 17},
        {varo::ConstCrc32("PAIN2"), 18},    {varo::ConstCrc32("SLEEP"), 19},    {varo::ConstCrc32("CLOSEEYE"), 20},
        {varo::ConstCrc32("BEAM"), 21},     {varo::ConstCrc32("MIASMA"), 22},   {varo::ConstCrc32("WINK"), 23},
        {varo::ConstCrc32("THOUGHT"), 24},  {varo::ConstCrc32("CRY"), 25},
    }};
    // FindFacialMode bisects the table and relies on this order. Rows may therefore be added above
    // in any order, as long as kModeCount matches.
    std::sort(table.begin(), table.end(), [](const ModeName& a, const ModeName& b) { return a.hash < b.hash; });
    return table;
}
constexpr std::array<ModeName, CCharaFacial::kModeCount> kModeTable = MakeModeTable();

// The motions of the built-in tables (hashes of their UTF-8 names).
constexpr uint32_t kDefaultEmotion[CCharaFacial::kModeCount] = {
    "普通1L"_h,   "喜1L"_h,   "怒1L"_h,   "哀1L"_h,   "楽1L"_h,   "真剣1L"_h, "苦痛1L"_h,
    "やられ1L"_h, "喜2L"_h,   "真剣2L"_h, "笑顔1L"_h, "驚き1L"_h, "驚き2L"_h, "怪訝1L"_h,
    "疲れ1L"_h,   "困惑1L"_h, "困惑2L"_h, "真剣4L"_h, "苦痛2L"_h, "睡眠1L"_h, "シリアス目閉じ1L"_h,
    "微笑1L"_h,   "魔瘴気1L"_h, "ウインク1L"_h, "思案1L"_h, "泣き顔1L"_h,
};
// Indexed by the mouth number given to SetLip. Entry 0 is "no motion", and entry 1 is the talking
// motion that StartTalkLip and UpdateAutoLip use.
constexpr uint32_t kDefaultLip[CCharaFacial::kLipCount] = {
    0, "会話普通1L"_h, "ん"_h, "あ"_h, "い"_h, "う"_h, "え"_h, "お"_h, "ま"_h, "か"_h, "さ"_h, "た"_h,
};
constexpr uint32_t kDefaultEye = "目閉1L"_h;

// Restarts a timer at `start` seconds into `duration` (linear progress, ease parameter 2.0); a
// duration not above 0 finishes it at once.
void RestartTimer(varo::EaseTimer& timer, float duration, float start) {
    timer.kind = 0;
    timer.parameter = 2.0f;
    // Written negated so that a NaN duration also finishes the timer instead of reaching the
    // division below.
    if (!(duration > 0.0f)) {
        timer.elapsed = timer.duration = 0.0f;
        timer.progress = varo::kEaseFinished;
        return;
    }
    timer.duration = duration;
    if (!(start < duration)) {
        timer.elapsed = duration;
        timer.progress = varo::kEaseFinished;
        return;
    }
    timer.elapsed = start > 0.0f ? start : 0.0f;
    // Start 0.05 in a duration of 0.2 gives 0.25 * 65535, cut to 16383.
    timer.progress = static_cast<uint16_t>(timer.elapsed / duration * 65535.0f);
}

// The finished mark is tested by itself, so a finished timer gives exactly 1.
float Progress(const varo::EaseTimer& timer) {
    return timer.progress == varo::kEaseFinished ? 1.0f : static_cast<float>(timer.progress) / 65535.0f;
}

void ClearTrack(CCharaFacial::FACIAL_TRACK& track) {
    track = CCharaFacial::FACIAL_TRACK();
}

// Argument i of a named message: a pointer to its value, or null past the count.
template <class T>
const T* Arg(const void* argument, int32_t count, int32_t i) {
    // Named messages pass an array of pointers, one per argument. Motion events pass an array of
    // ParamValue instead and must not be read with this.
    if (argument == nullptr || i >= count) return nullptr;
    return static_cast<const T*>(static_cast<void* const*>(argument)[i]);
}

template <class T>
T ArgOr(const void* argument, int32_t count, int32_t i, T fallback) {
    // The fallback serves both for an argument past the count and for a null pointer in the array.
    const T* value = Arg<T>(argument, count, i);
    return value != nullptr ? *value : fallback;
}

void CompleteAtStartup() {
    CompleteCharaFacialClass();
}
VARO_STARTUP_RECORD(kCharaFacialRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace chara_facial_detail

using namespace chara_facial_detail;

// clang-format off
VARO_PROPERTY_TABLE(CCharaFacial, varo::CComponent::PropertyTable()){
    VARO_PROP_RO(m_pAnimeNameEmotion),
    VARO_PROP_RO(m_pAnimeNameLip),
    VARO_PROP(m_animeNameEye),
    VARO_PROP(m_baseFadeTimeEmotion),
    VARO_PROP(m_baseFadeTimeLip),
    VARO_PROP(m_baseFadeTimeEye),
    VARO_PROP(m_autoEyeIntervalMinTime),
    VARO_PROP(m_autoEyeIntervalMaxTime),
    VARO_PROP(m_autoEyeIntervalTime),
    VARO_PROP(m_eyeWeight),
    VARO_PROP(m_autoLipTime),
    VARO_PROP(m_emotionRateX),
    VARO_PROP(m_emotionRateY),
    VARO_PROP(m_emotionDefaultAnimeName),
    VARO_PROP(m_emotionDefaultWeight),
    VARO_PROP(m_facialLayerNo),
    VARO_PROP(m_enableEmotion),
    VARO_PROP(m_enableEmotionRate),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CCharaFacial::StaticComponentType() {
    static varo::CComponentType s_type("CCharaFacial", varo::kPhase02);
    return &s_type;
}

CCharaFacial::CCharaFacial() = default;

uint32_t CCharaFacial::FindFacialMode(uint32_t nameHash) {
    const auto it = std::lower_bound(kModeTable.begin(), kModeTable.end(), nameHash,
                                     [](const ModeName& m, uint32_t h) { return m.hash < h; });
    // lower_bound gives the first hash not below the wanted one, so equality must still be
    // checked. An unknown name answers kModeCount, which is no valid index.
    return it != kModeTable.end() && it->hash == nameHash ? it->mode : kModeCount;
}

// Accepts a mode name or a motion: the hash of "JOY" becomes entry 1 of the emotion table, while a
// hash that is no mode name comes back unchanged and is taken as the motion itself.
uint32_t CCharaFacial::ToFacialMotion(uint32_t hash) const {
    const uint32_t mode = FindFacialMode(hash);
    if (mode < kModeCount && m_pAnimeNameEmotion != nullptr) return m_pAnimeNameEmotion[mode];
    return hash;
}

void CCharaFacial::Register() {
    varo::CComponent::Register();
    m_receivesMessages = 1;
    const varo::ParamValueTable* values = m_pResProperty != nullptr ? &m_pResProperty->GetAppliedValues() : nullptr;
    // Copies a table from the resource's values only if it is long enough and numeric. The checks
    // come before the first write, so a refused table leaves the target untouched and the built-in
    // one is used whole. Extra entries are counted but not copied.
    auto take = [values](uint32_t name, uint32_t* out, uint32_t needed, uint16_t* count) {
        const varo::PropertyValueRecord* item = values != nullptr ? values->Find(name) : nullptr;
        if (item == nullptr || item->m_value.m_count < needed || item->m_value.m_type == varo::kParamText ||
            item->m_value.m_type == varo::kParamPointer) {
            return false;
        }
        for (uint32_t i = 0; i < needed; ++i) out[i] = static_cast<uint32_t>(item->m_value.GetInt64(i));
        *count = static_cast<uint16_t>(item->m_value.m_count < 0xFFFF ? item->m_value.m_count : 0xFFFF);
        return true;
    };
    if (!take("Emotion"_h, m_emotionTable, kModeCount, &m_emotionCount)) {
        std::copy(std::begin(kDefaultEmotion), std::end(kDefaultEmotion), m_emotionTable);
        m_emotionCount = kModeCount;
    }
    if (!take("Lip"_h, m_lipTable, kLipCount, &m_lipCount)) {
        std::copy(std::begin(kDefaultLip), std::end(kDefaultLip), m_lipTable);
        m_lipCount = kLipCount;
    }
    // Set once the tables are filled. SetEmotion and SetLip do nothing while these pointers are
    // null, so this has to precede the SetEmotion call below.
    m_pAnimeNameEmotion = m_emotionTable;
    m_pAnimeNameLip = m_lipTable;
    if (m_animeNameEye == 0) m_animeNameEye = kDefaultEye;
    // Entry 0 is the motion of mode NORMAL, taken from the table chosen above, so a resource table
    // also changes the default face.
    if (m_emotionDefaultAnimeName == 0) m_emotionDefaultAnimeName = m_emotionTable[0];
    SetEmotion(m_emotionDefaultAnimeName, m_emotionDefaultWeight, 0, 0.0f, -1.0f);
    m_intensityFollowsMouth = 0;
    ResumeAutoEye();
}

// ---- operations ----

void CCharaFacial::SetEmotion(uint32_t motionA, float weightA, uint32_t motionB, float weightB, float fade) {
    if (m_pAnimeNameEmotion == nullptr) return;
    SetLayerTargets(m_emotion, motionA, weightA, motionB, weightB, fade < 0.0f ? m_baseFadeTimeEmotion : fade);
    m_enableEmotionRate = false;
    m_intensityFollowsMouth = 0;
}

void CCharaFacial::SetEmotionSingle(uint32_t motion, float weight, float fade) {
    SetEmotion(motion, weight, 0, 0.0f, fade);
}

void CCharaFacial::StopEmotion(float fade, bool toDefault) {
    if (toDefault) {
        SetEmotion(m_emotionDefaultAnimeName, m_emotionDefaultWeight, 0, 0.0f, fade);
    } else if (m_pAnimeNameEmotion != nullptr) {
        // No target motions: the layer fades to nothing instead of to the default emotion.
        SetLayerTargets(m_emotion, 0, 0.0f, 0, 0.0f, fade < 0.0f ? m_baseFadeTimeEmotion : fade);
        m_enableEmotionRate = false;
    }
    m_intensityFollowsMouth = 0;
}

void CCharaFacial::ChangeDefaultEmotion(uint32_t motion, float weight) {
    m_emotionDefaultAnimeName = motion;
    m_emotionDefaultWeight = weight;
    // While an emotion event plays the new default waits for that event's end.
    if (m_emotionEventHandle == 0) {
        SetEmotion(motion, weight, 0, 0.0f, -1.0f);
        m_intensityFollowsMouth = 0;
    }
}

// Starts the new eye movement at the point of its curve where the lid stands now, so that the eye
// does not jump. UpdateEye turns the timer into a weight.
void CCharaFacial::SetEye(uint32_t state, float weight, float fade) {
    if (fade < 0.0f) fade = m_baseFadeTimeEye;
    const float e = m_eyeWeight;
    if (state == kEyeOpen) {
        // Opening has weight 1 - progress. With the lid at 0.3 and a fade of 0.2 the timer starts
        // at 0.14, progress 0.7, which gives 0.3 again.
        RestartTimer(m_eyeTimer, fade, (1.0f - e) * fade);
    } else if (state == kEyeAuto || state == kEyeBlink) {
        // Entering the automatic state drops the old wait, so a new one is drawn once this blink
        // ends. Asking for it again while already automatic keeps the running wait.
        if (state == kEyeAuto && m_eye.motion != kEyeAuto) m_autoEyeIntervalTime = 0.0f;
        // A blink closes and opens, hence twice the fade. With the lid at 0.5 and a fade of 0.1 it
        // starts at 0.05 of 0.2; progress 0.25 lies on the closing half and gives 0.5.
        RestartTimer(m_eyeTimer, 2.0f * fade, e * fade);
    } else {
        RestartTimer(m_eyeTimer, fade, e * fade);
    }
    m_eye.weight = weight;
    m_eye.motion = state;
}

void CCharaFacial::ResumeAutoEye() {
    SetEye(kEyeAuto, 1.0f, m_baseFadeTimeEye);
    // Dropping the handle stops UpdateEye from watching an event that no longer controls the eye.
    m_eyeEventHandle = 0;
}

void CCharaFacial::SetLip(uint32_t indexA, float weightA, uint32_t indexB, float weightB, float fade) {
    if (m_pAnimeNameLip == nullptr) return;
    // Any mouth shape other than the talking one ends automatic talk; otherwise UpdateAutoLip
    // would replace the shape at the next update.
    if (indexA != 1) m_autoLipTime = 0.0f;
    if (fade < 0.0f) fade = m_baseFadeTimeLip;
    const uint32_t a = indexA < kLipCount ? m_pAnimeNameLip[indexA] : 0;
    const uint32_t b = indexB < kLipCount ? m_pAnimeNameLip[indexB] : 0;
    // The weight of a missing motion passes to the other one, so the mouth keeps its total
    // strength: weights 0.4 and 0.6 without motion A give motion B 1.0.
    if (a == 0) {
        weightB += weightA;
        weightA = 0.0f;
    } else if (b == 0) {
        weightA += weightB;
        weightB = 0.0f;
    }
    SetLayerTargets(m_lip, a, weightA, b, weightB, fade);
}

void CCharaFacial::StopLip() {
    if (m_pAnimeNameLip == nullptr) return;
    m_autoLipTime = 0.0f;
    SetLayerTargets(m_lip, m_pAnimeNameLip[0], 0.0f, m_pAnimeNameLip[0], 0.0f, m_baseFadeTimeLip);
}

void CCharaFacial::StartTalkLip() {
    SetLip(1, 1.0f, 0, 0.0f, -1.0f);
}

// ---- layers ----

void CCharaFacial::StopTrackEntry(FACIAL_TRACK& track) {
    if (track.handle != 0 && m_pAnimation != nullptr) {
        if (varo::gmdCObjPlayAnime* player = m_pAnimation->GetPlayer()) player->Stop(track.handle, false);
    }
    // Cleared even when there is no player to stop the entry, so the track holds no old handle.
    track.handle = 0;
}

// Starts a cross-fade from whatever the layer shows now, even in mid-fade. The weights are first
// brought to their present strength, then the stronger tracks move to the fading pair, and last
// the new targets take the current pair and the timer restarts.
void CCharaFacial::SetLayerTargets(FACIAL_LAYER& layer, uint32_t motionA, float weightA, uint32_t motionB,
                                   float weightB, float fade) {
    // A track without a motion gets weight 0, so the comparison below does not see a difference
    // where nothing would play.
    if (motionA == 0) weightA = 0.0f;
    if (motionB == 0) weightB = 0.0f;
    FACIAL_TRACK* cur = layer.current;
    FACIAL_TRACK* fad = layer.fading;
    const bool finished = layer.timer.progress == varo::kEaseFinished;
    // Repeating targets that are already fully faded in must not restart the fade. During a fade
    // the same request does go through.
    if (finished && cur[0].motion == motionA && cur[0].weight == weightA && cur[1].motion == motionB &&
        cur[1].weight == weightB) {
        return;
    }
    const float p = Progress(layer.timer);
    cur[0].weight *= p;
    cur[1].weight *= p;
    // Linked fading weights go back to the tracks they lend to.
    if (fad[1].link == 0 || fad[1].link == 1) {
        // With progress 0.25, a current track of weight 1 shows 0.25 and a linked fading weight of
        // 1 adds 0.75, so the motion continues at 1.0.
        cur[fad[1].link].weight += (1.0f - p) * fad[1].weight;
        fad[1].weight = 0.0f;
    } else if (fad[1].link == 2) {
        // Added unscaled, since fad[0] is scaled by 1 - p later. This has to come before fad[0] is
        // handled, which may itself pass its weight on.
        fad[0].weight += fad[1].weight;
        fad[1].weight = 0.0f;
    }
    if (fad[0].link == 0 || fad[0].link == 1) {
        cur[fad[0].link].weight += (1.0f - p) * fad[0].weight;
        fad[0].weight = 0.0f;
    }
    // A fading track weaker than a current one gives way to it.
    for (int i = 0; i < 2; ++i) {
        // After a finished fade p is 1, so both fading weights become 0 here and any current track
        // with weight above 0 can take a slot.
        fad[i].weight *= 1.0f - p;
        for (int k = 0; k < 2; ++k) {
            if (fad[i].weight < cur[k].weight) {
                StopTrackEntry(fad[i]);
                // The handle moves along with the track, so the motion plays on without a restart.
                // Its old weight is then zeroed to keep the second fading slot from taking the
                // same track.
                fad[i] = cur[k];
                cur[k].weight = 0.0f;
                break;
            }
        }
    }
    // Handle 0 makes ApplyTrack start the motion the next time the layer is blended.
    cur[0] = FACIAL_TRACK{0, motionA, weightA, -1};
    cur[1] = FACIAL_TRACK{0, motionB, weightB, -1};
    // One motion given for both targets plays once: the second track lends its weight to the
    // first.
    if (motionA == motionB) cur[1].link = 0;
    // A motion still fading out that is a new target stops there and lends its weight instead.
    fad[0].link = -1;
    if (fad[0].motion != 0 && (fad[0].motion == motionA || fad[0].motion == motionB)) {
        StopTrackEntry(fad[0]);
        fad[0].link = fad[0].motion == motionA ? 0 : 1;
    }
    fad[1].link = -1;
    if (fad[1].motion != 0 &&
        (fad[1].motion == motionA || fad[1].motion == motionB || fad[1].motion == fad[0].motion)) {
        StopTrackEntry(fad[1]);
        // Links 0 and 1 name the current tracks, and 2 names fad[0], for a motion that is in both
        // fading slots. BlendLayer uses the number as an index.
        fad[1].link = fad[1].motion == motionA ? 0 : fad[1].motion == motionB ? 1 : 2;
    }
    RestartTimer(layer.timer, fade, 0.0f);
}

// Starts the track's motion if needed and writes its weight to the animation entry. True means
// that a live entry was written, and BlendLayer counts only those. A linked track does not play:
// its weight reaches another track through "extra".
bool CCharaFacial::ApplyTrack(FACIAL_TRACK& track, uint8_t trackNo, float factor, uint8_t blendKind, float extra) {
    const bool eye = trackNo == kEyeTrack;
    // The eye track's motion field holds the eye state, not a motion hash, so the motion comes
    // from m_animeNameEye.
    const uint32_t motion = eye ? m_animeNameEye : track.motion;
    if (motion == 0 || track.link >= 0 || m_pAnimation == nullptr) return false;
    varo::gmdCObjPlayAnime* player = m_pAnimation->GetPlayer();
    if (player == nullptr) return false;
    if (track.handle == 0) {
        uint32_t handle = 0;
        m_pAnimation->PlayAnime(&handle, motion, 0, trackNo, 0, 0);
        if (handle == 0) {
            // A motion that cannot be played is dropped from the track, so it is not requested
            // again every frame.
            ClearTrack(track);
            return false;
        }
        track.handle = handle;
    }
    PLAY_MANAGE_INFO* entry = player->GetEntry(track.handle);
    if (entry == nullptr) {
        // The animation component dropped or reused the entry: never written through; the
        // track plays its motion afresh at its next turn.
        track.handle = 0;
        return false;
    }
    // An entry still has its old track number after SetLayerTargets moved it from the current to
    // the fading pair. Whatever sits on the new number has to leave first.
    if (entry->m_track != trackNo) {
        if (PLAY_MANAGE_INFO* occupant = player->FindEntryOn(trackNo, 0)) {
            const uint32_t occupantHandle = player->GetHandle(occupant);
            // If the entry being pushed out belongs to a motion event, that event's hold on the
            // emotion or the eye ends with it.
            if (occupantHandle == m_emotionEventHandle) m_emotionEventHandle = 0;
            if (occupantHandle == m_eyeEventHandle && m_eyeEventHandle != 0) ResumeAutoEye();
            if (player->GetEntry(track.handle) != nullptr) player->Stop(occupantHandle, true);
        }
        // Fetched again after the stop rather than relying on the pointer taken before it.
        entry = player->GetEntry(track.handle);
        if (entry == nullptr) {
            track.handle = 0;
            return false;
        }
        entry->m_track = trackNo;
    }
    entry->m_subSortKey = static_cast<int8_t>(blendKind);
    // With factor 0.25, weight 1 and 0.75 lent by a linked track, the entry gets 1.0.
    entry->m_weight = factor * track.weight + extra;
    // The eye goes one layer above the mouth and emotion tracks.
    entry->m_motionLayer = static_cast<uint8_t>(m_facialLayerNo + (eye ? 1 : 0));
    m_poseChanged = 1;
    return true;
}

// Advances the layer's fade and applies up to four tracks: the current pair on baseTrack and
// baseTrack + 1, the fading pair on + 2 and + 3. The result is the sum of the weights applied, or
// -1 when nothing played, which UpdatePhase02 tells apart from a sum of 0.
float CCharaFacial::BlendLayer(float dt, FACIAL_LAYER& layer, uint8_t baseTrack, float maximum) {
    layer.timer.Advance(dt);
    if (m_pAnimation == nullptr) return -1.0f;
    FACIAL_TRACK* cur = layer.current;
    FACIAL_TRACK* fad = layer.fading;
    const bool finished = layer.timer.progress == varo::kEaseFinished;
    float sum = 0.0f;
    bool any = false;
    auto apply = [&](FACIAL_TRACK& track, uint8_t trackNo, float factor, float extra) {
        if (ApplyTrack(track, trackNo, factor, kBlendKindFace, extra)) {
            sum += factor * track.weight + extra;
            any = true;
        }
    };
    float accumulated[3] = {0.0f, 0.0f, 0.0f};
    float in = maximum;
    if (finished) {
        // The fade is over: the old motions are stopped and their slots emptied, so the next
        // updates skip this.
        if (fad[0].motion != 0 || fad[1].motion != 0) {
            StopTrackEntry(fad[0]);
            StopTrackEntry(fad[1]);
            ClearTrack(fad[0]);
            ClearTrack(fad[1]);
        }
    } else {
        const float p = Progress(layer.timer);
        const float out = (1.0f - p) * maximum;
        // The order matters because lenders must come before receivers. fad[1] may lend to fad[0],
        // both may lend to the current pair, and cur[1] may lend to cur[0].
        if (fad[1].link >= 0) {
            accumulated[fad[1].link] += out * fad[1].weight;
        } else {
            apply(fad[1], static_cast<uint8_t>(baseTrack + 3), out, 0.0f);
        }
        if (fad[0].link >= 0) {
            accumulated[fad[0].link] += out * fad[0].weight;
        } else {
            apply(fad[0], static_cast<uint8_t>(baseTrack + 2), out, accumulated[2]);
        }
        in = p * maximum;
    }
    if (cur[1].link >= 0) {
        accumulated[cur[1].link] += in * cur[1].weight;
    } else {
        apply(cur[1], static_cast<uint8_t>(baseTrack + 1), in, accumulated[1]);
    }
    // Applied last, when the weight lent to it is complete. SetLayerTargets gives this track no
    // link, so it needs no branch.
    apply(cur[0], baseTrack, in, accumulated[0]);
    return any ? sum : -1.0f;
}

// ---- eye, mouth and emotion per frame ----

bool CCharaFacial::InMainBlendIn() const {
    const varo::gmdCObjPlayAnime* player = m_pAnimation != nullptr ? m_pAnimation->GetPlayer() : nullptr;
    return player != nullptr && player->IsBlending();
}

// Without a player nothing can be said about the entry, so it does not count as gone. With
// "motionCleared" an entry that remains but has lost its motion counts as gone too.
bool CCharaFacial::EntryGone(uint32_t handle, bool motionCleared) const {
    const varo::gmdCObjPlayAnime* player = m_pAnimation != nullptr ? m_pAnimation->GetPlayer() : nullptr;
    if (player == nullptr) return false;
    const PLAY_MANAGE_INFO* entry = player->GetEntry(handle);
    return entry == nullptr || (motionCleared && entry->m_motionHash == 0);
}

void CCharaFacial::UpdateEye(float dt) {
    // The check waits while the player is blending. Once the event's entry has gone, the eye
    // returns to automatic blinking.
    if (m_eyeEventHandle != 0 && m_pAnimation != nullptr && !InMainBlendIn() && EntryGone(m_eyeEventHandle, true))
        ResumeAutoEye();
    // Reset first, so the early returns below leave 0 for the next SetEye to start from.
    m_eyeWeight = 0.0f;
    if (m_animeNameEye == 0) return;
    const bool finished = m_eyeTimer.Advance(dt);
    const float d = finished ? 1.0f : Progress(m_eyeTimer);
    if (finished && m_eye.motion == kEyeAuto) {
        // One run of the timer is one blink. Between blinks the timer stays finished while the
        // interval counts down, and then restarts from 0 with the same duration.
        if (m_autoEyeIntervalTime > 0.0f) {
            m_autoEyeIntervalTime -= dt;
            if (m_autoEyeIntervalTime <= 0.0f) {  // the next blink starts
                m_eyeTimer.elapsed = 0.0f;
                m_eyeTimer.progress = 0;
            }
        } else {
            varo::IRand* random = varo::GetRandomChannel(0);
            const float u = random != nullptr ? random->RandFloat() : 0.0f;
            // With limits of 2 and 6 seconds a draw of 0.5 waits 4 seconds. Without a random
            // channel the wait is the minimum.
            m_autoEyeIntervalTime =
                m_autoEyeIntervalMinTime + (m_autoEyeIntervalMaxTime - m_autoEyeIntervalMinTime) * u;
        }
    }
    if (m_pAnimation == nullptr) return;
    // Fully open: the lid motion has no more effect, so its entry is stopped and the track
    // emptied.
    if (m_eye.motion == kEyeOpen && d >= 1.0f) {
        StopTrackEntry(m_eye);
        ClearTrack(m_eye);
        return;
    }
    if (!(m_eye.weight > 0.0f)) return;
    if (m_eye.handle == 0) {
        uint32_t handle = 0;
        // The eye motion is started here with its own flag value; ApplyTrack then finds a handle
        // and does not start it with flag 0.
        m_pAnimation->PlayAnime(&handle, m_animeNameEye, 0x200, kEyeTrack, 0, 0);
        if (handle == 0) {
            // Weight 0 stops further attempts until SetEye gives a new weight.
            m_eye.weight = 0.0f;
            return;
        }
        m_eye.handle = handle;
    }
    // Closing states rise with the progress and stay shut at 1. Opening falls from 1 to 0. A blink
    // is a triangle: progress 0.25 gives 0.5, 0.5 gives 1, and 1 gives 0.
    float w = d;
    if (m_eye.motion == kEyeOpen) {
        w = 1.0f - d;
    } else if (m_eye.motion == kEyeAuto || m_eye.motion == kEyeBlink) {
        w = 1.0f - std::fabs(d - 0.5f) * 2.0f;
    }
    m_eyeWeight = w * m_eye.weight;
    ApplyTrack(m_eye, kEyeTrack, w, kBlendKindEye, 0.0f);
}

void CCharaFacial::UpdateAutoLip(float dt) {
    if (m_pAnimeNameLip == nullptr) return;
    const uint32_t talk = m_pAnimeNameLip[1];
    // The talk time runs down only once the talking motion is the current one. Until then the call
    // below starts it, and the frame that does so takes nothing off the time.
    if (m_lip.current[0].motion == talk) {
        m_autoLipTime -= dt;
        if (m_autoLipTime <= 0.0f) {
            StopLip();
            m_autoLipTime = 0.0f;
        }
        return;
    }
    // If the table has no talking motion, entry 0 gets the full weight instead.
    SetLayerTargets(m_lip, talk, talk != 0 ? 1.0f : 0.0f, m_pAnimeNameLip[0], talk == 0 ? 1.0f : 0.0f,
                    m_baseFadeTimeLip);
}

void CCharaFacial::ApplyEmotionRate() {
    // An unchanged pair keeps the running blend; setting the targets again would restart a fade
    // that is still going.
    if (m_emotionRateX == m_lastRateX && m_emotionRateY == m_lastRateY) return;
    uint32_t modes[2] = {0, 0};
    // With both rates 0 these defaults remain: mode 0, NORMAL, at full weight.
    float weights[2] = {1.0f, 0.0f};
    uint32_t n = 0;
    // The sign picks the mode: X gives JOY above 0 and ANGER below, Y gives HAPPY above 0 and SAD
    // below.
    if (m_emotionRateX > 0.0f) {
        modes[n] = 1;
        weights[n++] = m_emotionRateX;
    } else if (m_emotionRateX < 0.0f) {
        modes[n] = 2;
        weights[n++] = -m_emotionRateX;
    }
    if (m_emotionRateY > 0.0f) {
        modes[n] = 4;
        weights[n++] = m_emotionRateY;
    } else if (m_emotionRateY < 0.0f) {
        modes[n] = 3;
        weights[n++] = -m_emotionRateY;
    }
    if (n == 2) {
        const float total = weights[0] + weights[1];
        // Rates 0.8 and 0.8 total 1.6 and become 0.5 each; 0.3 and 0.4 stay as they are, since
        // only a total above 1 is scaled down.
        if (total > 1.0f) {
            weights[0] /= total;
            weights[1] /= total;
        }
    } else if (n == 1) {
        weights[0] = std::fmin(weights[0], 1.0f);
        modes[1] = 0;
        weights[1] = 0.0f;
    }
    SetEmotion(m_pAnimeNameEmotion[modes[0]], weights[0], m_pAnimeNameEmotion[modes[1]], weights[1], -1.0f);
    m_lastRateX = m_emotionRateX;
    m_lastRateY = m_emotionRateY;
    // SetEmotion has just cleared this flag, so it is set again to let later rate changes still
    // arrive.
    m_enableEmotionRate = true;
}

void CCharaFacial::UpdateEmotion(float dt, float scale) {
    if (m_emotionEventHandle != 0 && m_pAnimation != nullptr && !InMainBlendIn() &&
        EntryGone(m_emotionEventHandle, false)) {
        // The event's motion has ended, so the default emotion returns, including one that
        // ChangeDefaultEmotion stored while the event played.
        SetEmotion(m_emotionDefaultAnimeName, m_emotionDefaultWeight, 0, 0.0f, -1.0f);
        m_intensityFollowsMouth = 0;
        m_emotionEventHandle = 0;
    }
    if (m_enableEmotionRate && m_pAnimeNameEmotion != nullptr) ApplyEmotionRate();
    // Switching emotion off sets the maximum to 0 but keeps the fade running, so it comes back at
    // the right point.
    BlendLayer(dt, m_emotion, kEmotionTrack, m_enableEmotion ? scale : 0.0f);
}

// The mouth is blended before the emotion because its applied weight can set the emotion's
// strength in the same frame.
void CCharaFacial::UpdatePhase02() {
    const float dt = GetDeltaTime();
    if (dt > 0.0f) {
        m_poseChanged = 0;
        if (m_pAnimation == nullptr) m_pAnimation = varo::FindAnimation(GetObject(), false);
        float b = m_intensityFollowsMouth != 0 ? m_intensityBase : 1.0f;
        if (m_autoLipTime > 0.0f) {
            UpdateAutoLip(dt);
            BlendLayer(dt, m_lip, kLipTrack, 1.0f);
        } else {
            const float c = BlendLayer(dt, m_lip, kLipTrack, 1.0f);
            // Limits 0.4 and 0.8 with a mouth weight of 0.5 give 0.6. If no mouth track played,
            // the result is -1 and the base strength stays.
            if (m_intensityFollowsMouth != 0 && c >= 0.0f)
                b = m_intensityLower + (m_intensityUpper - m_intensityLower) * std::fmin(c, 1.0f);
        }
        if (m_emotion.timer.progress != varo::kEaseFinished) {
            // During an emotion fade the strength moves from its value at the start to the target
            // in step with that fade.
            m_intensityScale = m_intensityStart + (b - m_intensityStart) * Progress(m_emotion.timer);
        } else {
            m_intensityStart = m_intensityScale;
            // Outside a fade, part of the remaining distance is covered per update: a step of 0.1
            // s covers half, 0.025 s a fifth. The share stays below 1, so the target is not
            // overshot.
            m_intensityScale += (b - m_intensityScale) * dt / (dt + 0.1f);
        }
        UpdateEmotion(dt, m_intensityScale);
        UpdateEye(dt);
    }
    // Outside the time check on purpose of order: the flag is reset only when time advances, so
    // with a step of 0 its last value still decides whether the event is sent.
    if (m_poseChanged != 0 && GetObject() != nullptr) GetObject()->SendEvent("ReserveInitPose"_h);
}

// ---- messages ----

bool CCharaFacial::HandleMotionEvent(uint32_t hash, const void* argument, int32_t count) {
    const auto* args = static_cast<const varo::ParamValue*>(argument);
    const varo::ParamValue* params = args != nullptr && count >= 1 ? args[0].GetValues() : nullptr;
    const uint32_t n = params != nullptr ? args[0].m_count : 0;
    const uint32_t playHandle = args != nullptr && count >= 4 ? static_cast<uint32_t>(args[3].GetInt64()) : 0;
    auto f = [&](uint32_t i, float fallback) { return i < n ? params[i].GetFloat() : fallback; };
    auto u = [&](uint32_t i) { return i < n ? static_cast<uint32_t>(params[i].GetInt64()) : 0u; };
    if (hash == "OnEventLip"_h) {
        m_autoLipTime = f(0, 0.1f);
        return true;
    }
    if (hash == "OnEventEmotionRate"_h) {
        if (n < 2) return false;
        m_emotionRateX = f(0, 0.0f);
        m_emotionRateY = f(1, 0.0f);
        m_enableEmotionRate = true;
        return true;
    }
    if (hash == "OnEventEmotion"_h) {
        if (n < 1) return false;
        uint32_t a = u(0);
        uint32_t b = u(2);
        const float wa = f(1, 1.0f);
        // Without a third parameter there is no second motion, so its weight is 0; with a motion
        // but no weight it is 1.
        const float wb = n < 3 ? 0.0f : f(3, 1.0f);
        if (a != 0) a = ToFacialMotion(a);
        if (b != 0) b = ToFacialMotion(b);
        SetEmotion(a, wa, b, wb, -1.0f);
        m_emotionEventHandle = playHandle;
        return true;
    }
    if (hash == "OnEventEye"_h) {
        if (n < 1) {
            ResumeAutoEye();
            return true;
        }
        // The event lists state, fade, weight, while SetEye takes the weight before the fade.
        SetEye(u(0), f(2, 1.0f), f(1, -1.0f));
        m_eyeEventHandle = playHandle;
        return true;
    }
    return false;
}

bool CCharaFacial::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "OnEventLip"_h || hash == "OnEventEmotionRate"_h || hash == "OnEventEmotion"_h ||
        hash == "OnEventEye"_h) {
        // These four carry ParamValue arguments. They must branch off before the code below, which
        // reads the argument as an array of pointers.
        return HandleMotionEvent(hash, argument, count);
    }
    if (hash == "Talk"_h) {
        // Sets the remaining time rather than adding to it, so a repeated message renews the talk:
        // 0.3 s unless given.
        m_autoLipTime = ArgOr<float>(argument, count, 0, 0.3f);
        return true;
    }
    if (hash == "EnableEmoiton"_h) {
        const bool* on = Arg<bool>(argument, count, 0);
        if (on == nullptr) return false;
        m_enableEmotion = *on;
        return true;
    }
    if (hash == "ChangeEmotion"_h) {
        const uint32_t* name = Arg<uint32_t>(argument, count, 0);
        if (name == nullptr) return false;
        const uint32_t motion = ToFacialMotion(*name);
        float w = ArgOr<float>(argument, count, 1, 1.0f);
        const float fade = ArgOr<float>(argument, count, 2, -1.0f);
        m_intensityScale = 1.0f;
        const bool follows = count >= 4;
        if (follows) {
            // With four or more arguments the weight becomes the base strength and the motion
            // itself is set to weight 1 below; otherwise the strength would be multiplied in
            // twice.
            m_intensityBase = w;
            // Without a fade time above 0 the strength jumps to its base at once.
            if (!(fade > 0.0f)) m_intensityScale = w;
            // Five arguments give both limits. With four, the limits are the weight and the fourth
            // value: weight 0.5 and 0.9 give the range 0.5 to 0.9, in either order.
            const float a = count >= 5 ? ArgOr<float>(argument, count, 3, w) : w;
            const float b = ArgOr<float>(argument, count, count >= 5 ? 4 : 3, w);
            m_intensityLower = std::fmin(a, b);
            m_intensityUpper = std::fmax(a, b);
            w = 1.0f;
        }
        SetEmotionSingle(motion, w, fade);
        // Set after SetEmotionSingle, which clears it.
        if (follows) m_intensityFollowsMouth = 1;
        return true;
    }
    if (hash == "StopEmotion"_h) {
        StopEmotion(ArgOr<float>(argument, count, 0, -1.0f), ArgOr<uint8_t>(argument, count, 1, 1) != 0);
        return true;
    }
    if (hash == "ChangeDefaultEmotion"_h) {
        const uint32_t* name = Arg<uint32_t>(argument, count, 0);
        if (name == nullptr) return false;
        ChangeDefaultEmotion(ToFacialMotion(*name), ArgOr<float>(argument, count, 1, 1.0f));
        return true;
    }
    if (hash == "EmotionRate"_h) {
        // Both values are checked before either is stored, so a bad message leaves the old pair
        // whole.
        if (count < 2 || Arg<float>(argument, count, 0) == nullptr || Arg<float>(argument, count, 1) == nullptr)
            return false;
        m_emotionRateX = *Arg<float>(argument, count, 0);
        m_emotionRateY = *Arg<float>(argument, count, 1);
        m_enableEmotionRate = true;
        return true;
    }
    return false;
}

CCharaFacial* FindCharaFacial(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* facial = dynamic_cast<CCharaFacial*>(link)) return facial;
    }
    return nullptr;
}

bool CompleteCharaFacialClass() {
    return varo::CompleteAndBindClass<CCharaFacial>("CCharaFacial"_h);
}

bool SetMapObjectFacialBlend(MapObject& object, float seconds) {
    auto* facial = dynamic_cast<CCharaFacial*>(object.components.facial);
    if (facial == nullptr) return false;
    // Used by the next emotion change that asks for the base fade; a fade already running keeps
    // its duration.
    facial->m_baseFadeTimeEmotion = seconds;
    return true;
}

}  // namespace vesk
