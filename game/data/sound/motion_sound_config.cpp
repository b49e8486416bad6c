// The motion sound files' readers and their in-place loader: one reader per role serves the four
// tag prefixes. Each list keeps its own running position, reset by its opening; an entry past the
// list's count is refused. A new sound or motion clears its record before its values; the runs
// are cut to the records that lie in their target list.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/sound_music_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using MotionTable = GDSMotionSoundConfig;

struct MotionSoundContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MotionSoundConfigContext"_h;
    int32_t nextSound = 0;
    int32_t nextMotion = 0;
    int32_t nextModel = 0;
    MotionSoundEntry* sound = nullptr;  // the records read last
    MotionSoundMotion* motion = nullptr;
    MotionSoundModel* model = nullptr;
};

MotionSoundContext* MotionContextOf(varo::CParamCursor& cursor) {
    return ImageOf<MotionSoundContext>(cursor);
}
MotionTable& MotionTableOf(MotionSoundContext& context) {
    return *static_cast<MotionTable*>(context.table);
}

template <class T>
int32_t OpenMotionList(varo::CParamCursor& cursor, TRecordList<T> MotionTable::*list, int32_t MotionSoundContext::*next) {
    MotionSoundContext* context = MotionContextOf(cursor);
    if (context == nullptr) return 0;
    const int32_t result = OpenList(*context, cursor, MotionTableOf(*context).*list, kOpenRefusingCount | kOpenNoIndexReset);
    if (result != 0) context->*next = 0;
    return result;
}

// The next record of the list, cleared, made the current one; null past the list.
template <class T>
T* StartRecord(MotionSoundContext* context, TRecordList<T> MotionTable::*list, int32_t MotionSoundContext::*next,
               T* MotionSoundContext::*current) {
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->*next, MotionTableOf(*context).*list);
    if (record == nullptr) return nullptr;
    *record = {};
    context->*current = record;
    return record;
}

MotionSoundEntry* StartSound(varo::CParamCursor& cursor) {
    MotionSoundEntry* sound =
        StartRecord(MotionContextOf(cursor), &MotionTable::m_sounds, &MotionSoundContext::nextSound, &MotionSoundContext::sound);
    if (sound != nullptr) sound->value1 = cursor.GetInt();
    return sound;
}

MotionSoundMotion* StartMotion(varo::CParamCursor& cursor) {
    MotionSoundMotion* motion = StartRecord(MotionContextOf(cursor), &MotionTable::m_motions,
                                            &MotionSoundContext::nextMotion, &MotionSoundContext::motion);
    if (motion != nullptr) motion->value1 = cursor.GetInt();
    return motion;
}

MotionSoundModel* StartModel(varo::CParamCursor& cursor) {
    MotionSoundContext* context = MotionContextOf(cursor);
    MotionSoundModel* model =
        StartRecord(context, &MotionTable::m_models, &MotionSoundContext::nextModel, &MotionSoundContext::model);
    if (model == nullptr) return nullptr;
    model->basePath = MotionTableOf(*context).m_pBasePath;
    model->name = ReadCopiedString(*context, cursor);
    model->nameHash = model->name != nullptr ? varo::CalcNameHash(model->name) : 0;
    return model;
}

// A run into `list`: the first record when it lies inside, the count cut to the records there.
template <class T>
void LinkRun(MotionSoundContext& context, varo::CParamCursor& cursor, const TRecordList<T>& list, T*& first,
             int32_t& count) {
    const int32_t position = cursor.GetInt();
    const int32_t wanted = cursor.GetInt();
    first = list.At(position);
    const int32_t inside = first != nullptr ? static_cast<int32_t>(list.GetCount()) - position : 0;
    count = wanted < 0 ? 0 : (wanted < inside ? wanted : inside);
    if (count != wanted) {
        varo::ReportBadEntry(cursor, "%s: run %d+%d cut to %d records", context.name, position, wanted, count);
    }
}

int32_t AcceptMotionEntry(varo::CParamCursor& cursor) {
    return MotionContextOf(cursor) != nullptr ? 1 : 0;
}

bool LoadMotionSoundCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMotionSoundConfig(static_cast<GDSMotionSoundConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMotionSoundConfig_SOUND_BASE_PATH(varo::CParamCursor& cursor) {
    MotionSoundContext* context = MotionContextOf(cursor);
    if (context == nullptr) return 0;
    MotionTableOf(*context).m_pBasePath = ReadCopiedString(*context, cursor);
    return 1;
}

int32_t ReadMotionSoundConfig_CHARA_SOUND_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMotionList(cursor, &MotionTable::m_sounds, &MotionSoundContext::nextSound);
}
int32_t ReadMotionSoundConfig_CHARA_SOUND(varo::CParamCursor& cursor) {
    MotionSoundEntry* sound = StartSound(cursor);
    if (sound == nullptr) return 0;
    sound->value2 = cursor.GetInt();
    if (cursor.HasValue()) sound->flag = cursor.GetInt() > 0 ? 1 : 0;
    return 1;
}
int32_t ReadMotionSoundConfig_CHARA_SOUND_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_EFFECT_SOUND(varo::CParamCursor& cursor) {
    MotionSoundEntry* sound = StartSound(cursor);
    if (sound == nullptr) return 0;
    if (cursor.HasValue()) sound->flag = cursor.GetInt() > 0 ? 1 : 0;
    return 1;
}
int32_t ReadMotionSoundConfig_EFFECT_SOUND_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_MENU_SOUND(varo::CParamCursor& cursor) {
    return ReadMotionSoundConfig_EFFECT_SOUND(cursor);
}
int32_t ReadMotionSoundConfig_MENU_SOUND_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_STEFT_SOUND(varo::CParamCursor& cursor) {
    return StartSound(cursor) != nullptr ? 1 : 0;
}
int32_t ReadMotionSoundConfig_STEFT_SOUND_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}

int32_t ReadMotionSoundConfig_CHARA_MOTION_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMotionList(cursor, &MotionTable::m_motions, &MotionSoundContext::nextMotion);
}
int32_t ReadMotionSoundConfig_CHARA_MOTION(varo::CParamCursor& cursor) {
    return StartMotion(cursor) != nullptr ? 1 : 0;
}
int32_t ReadMotionSoundConfig_CHARA_MOTION_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_EFFECT_MOTION_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_MENU_MOTION(varo::CParamCursor& cursor) {
    MotionSoundMotion* motion = StartMotion(cursor);
    if (motion == nullptr) return 0;
    motion->value2 = cursor.GetInt();
    motion->value3 = cursor.GetInt();
    return 1;
}
int32_t ReadMotionSoundConfig_MENU_MOTION_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_STEFT_MOTION(varo::CParamCursor& cursor) {
    MotionSoundMotion* motion = StartMotion(cursor);
    if (motion == nullptr) return 0;
    motion->value2 = cursor.GetInt();
    return 1;
}
int32_t ReadMotionSoundConfig_STEFT_MOTION_LIST_END(varo::CParamCursor& cursor) {
    return AcceptMotionEntry(cursor);
}
int32_t ReadMotionSoundConfig_CHARA_MOTION_REF_SOUND(varo::CParamCursor& cursor) {
    MotionSoundContext* context = MotionContextOf(cursor);
    if (context == nullptr || context->motion == nullptr) return 0;
    LinkRun(*context, cursor, MotionTableOf(*context).m_sounds, context->motion->firstSound, context->motion->soundCount);
    return 1;
}

int32_t ReadMotionSoundConfig_CHARA_MODEL_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenMotionList(cursor, &MotionTable::m_models, &MotionSoundContext::nextModel);
}
int32_t ReadMotionSoundConfig_CHARA_MODEL(varo::CParamCursor& cursor) {
    MotionSoundModel* model = StartModel(cursor);
    if (model == nullptr) return 0;
    model->alias = cursor.GetHash();
    return 1;
}
int32_t ReadMotionSoundConfig_EFFECT_MODEL(varo::CParamCursor& cursor) {
    return StartModel(cursor) != nullptr ? 1 : 0;
}
int32_t ReadMotionSoundConfig_CHARA_MODEL_LIST_END(varo::CParamCursor& cursor) {
    MotionSoundContext* context = MotionContextOf(cursor);
    if (context == nullptr) return 0;
    // The sort moves model records: the current model is no longer the one read last.
    context->model = nullptr;
    return CloseUnguarded(MotionTableOf(*context).m_models);
}
int32_t ReadMotionSoundConfig_CHARA_MODEL_REF_MOTION(varo::CParamCursor& cursor) {
    MotionSoundContext* context = MotionContextOf(cursor);
    if (context == nullptr || context->model == nullptr) return 0;
    LinkRun(*context, cursor, MotionTableOf(*context).m_motions, context->model->firstMotion, context->model->motionCount);
    return 1;
}

bool LoadMotionSoundConfig(GDSMotionSoundConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<MotionSoundContext>(table, areaId, data, size, GetMotionSoundConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSMotionSoundConfig::GetLoadCallback() {
    return &LoadMotionSoundCallback;
}

const MotionSoundModel* GDSMotionSoundConfig::FindModelResolved(uint32_t key) const {
    const MotionSoundModel* model = FindModel(key);
    if (model == nullptr || model->alias == 0) return model;
    const MotionSoundModel* other = FindModel(model->alias);
    return other != nullptr ? other : model;
}

}  // namespace vesk
