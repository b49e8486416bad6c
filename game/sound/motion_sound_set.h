// The records of a motion sound set, as the motion sound tables read them: a model with its run
// of motions, each motion with its run of sounds. A motion is {motion name hash, selector A,
// selector B}; a sound is {cue id, bone name hash, follow flag}.
#pragma once

#include <cstdint>

namespace vesk {

// "*_SOUND": one sound of a motion.
struct MotionSoundEntry {
    int32_t value1;
    int32_t value2;
    uint8_t flag;
};

// "*_MOTION": a motion with its run of sounds (null with count 0 when the run lies outside).
struct MotionSoundMotion {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    MotionSoundEntry* firstSound;
    int32_t soundCount;
};

// "*_MODEL": a model, keyed by the CRC-32 of its name, with its run of motions.
struct MotionSoundModel {
    const char* basePath;  // the table's base path when the model was read
    const char* name;
    uint32_t nameHash;  // 0 for an empty name
    uint32_t alias;  // characters: the model whose record stands for this one
    MotionSoundMotion* firstMotion;
    int32_t motionCount;
    static uint64_t GetKey(const MotionSoundModel& r) { return r.nameHash; }
};

}  // namespace vesk
