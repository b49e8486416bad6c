// The field character builder: turns a field object record whose load was requested (load state
// 1) into a placed model of the world's model controller over several frames, one build step a
// frame, never blocking: 2 while its model is requested and loads, 3 once the model is placed and
// only its extra files still load, 4 built. A record whose model cannot be named, made or loaded
// ends at -1 with one bad-data report, so nothing waits on it for ever. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct MapObject;
class CMapObjectManager;

// The steps of a record's build (MapObject::buildStep); 0 while nothing is being built.
enum MapObjectBuildStep : int32_t {
    kMapObjectBuildIdle = 0,
    kMapObjectBuildResources = 1,  // the character's action resources
    kMapObjectBuildModel = 2,  // the model request
    kMapObjectBuildComponents = 3,  // waits for the model, checks that it loaded
    kMapObjectBuildFinish = 4,  // waits for the extra files, hands the record's flags to the model
    kMapObjectBuildDone = 5,  // the next step marks the record built
};

// The memory area the character models are made in (objects; resources and GPU data go to the
// areas that belong with it).
inline constexpr uint8_t kMapObjectModelArea = 15;

// The model file of a record: its own path when set, else the file of the character's model id
// of the record's variant (else its first), else of the record's model id. False when none can
// be named; `outModelId` is the id used (0 for the record's own path).
bool BuildMapObjectModelFileName(const MapObject& object, char* out, uint32_t capacity, uint32_t* outModelId);
// The plain-model flag of a model file: 1 when it has an extension whose first four characters
// are not "objb" (a skeleton or a pack), 0 for an object file and for a name without extension.
uint8_t GetMapObjectModelLoadKind(const char* path);

// Requests the record's model from the world's model controller (memory area 15, named after
// the record) and places it at the record's position, yaw and scale. False, with a bad-data
// report, when the model cannot be named or made.
bool RequestMapObjectLoad(MapObject& object);

// The step machine: nothing for a failed record; a requested record starts its build (state 2,
// step 1); a building one runs the step it is at; any other state is left alone.
void UpdateMapObjectBuild(MapObject& object);
// One frame of a record's loads: its extra files, its part models, then its build step.
void StepMapObjectLoads(MapObject& object);
// The field's build pass: every record in use that is requested, building, or loading a part or
// extra file takes its frame of loads. False without a world.
bool BuildMapObjects();
void BuildMapObjects(CMapObjectManager& objects);

}  // namespace vesk
