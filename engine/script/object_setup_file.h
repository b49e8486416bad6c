// Object set-up files: one resource object described outside the program (its name, a set-up
// entry and a set-up property with parameter lists, and property records each with its own
// parameter list, parameters grouped into arrays). A parse fills a result record that owns the
// parameter tables and the record array until it is released. The parse state is one shared
// record, cleared at the start of every parse: one parse at a time, on the main thread.
#pragma once

#include <cstdint>

#include "engine/object/property/param_value.h"

namespace varo {

class CParamCursor;
class CResObject;

// One property record of the file: the class name hash, the optional second name hash, and the
// record's parameter table with the block holding its texts.
struct ObjectSetupRecord {
    uint32_t classHash = 0;
    uint32_t secondHash = 0;
    ParamValueTable params;
    char* textBlock = nullptr;
    uint32_t textBytes = 0;
};

struct ObjectSetupResult {
    static constexpr uint8_t kAreaId = 8;

    uint32_t objectNameHash = 0;
    uint32_t setupNameHash = 0;
    uint32_t setupPropNameHash = 0;
    ParamValueTable setupParams;
    char* setupText = nullptr;
    ParamValueTable setupPropParams;
    char* setupPropText = nullptr;
    uint8_t recordAllocatorId = kAreaId;
    ObjectSetupRecord** records = nullptr;
    uint32_t recordCount = 0;

    // Releases the shared parse state's node lists, both parameter tables and every record with
    // the record array (nothing is freed when bit 7 of the allocator id is set); count becomes 0.
    void Release();
};

// Parses the file's bytes (either form) into `result` (released first). False only for a null
// result or no bytes; entries the readers refuse are reported by the configuration reader.
bool ParseObjectSetupFile(ObjectSetupResult* result, const void* bytes, uint32_t size);

// Readers of the object set-up tag table (their load context is the shared parse state).
int32_t ReadObjectSetup_OBJ_BGN(CParamCursor& cursor);
int32_t ReadObjectSetup_OBJ_END(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_BGN(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_END(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_PARAM(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_PROP_BGN(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_PROP_END(CParamCursor& cursor);
int32_t ReadObjectSetup_SETUP_PROP_PARAM(CParamCursor& cursor);
int32_t ReadObjectSetup_PROP_INFO_BGN(CParamCursor& cursor);
int32_t ReadObjectSetup_PROP_INFO_END(CParamCursor& cursor);
int32_t ReadObjectSetup_PROP_PARAM(CParamCursor& cursor);
int32_t ReadObjectSetup_PROP_PARAM_BGN(CParamCursor& cursor);
int32_t ReadObjectSetup_PROP_PARAM_END(CParamCursor& cursor);

// The object-resource build hook: parses an object set-up file and fills the resource with one
// entry per property record (its name hash; its class, which is the record's second name or, when
// that is absent, its first; its parameters copied into one block of the resource's memory area,
// texts and arrays included, each parameter's index taken from the class data when the class has
// it), the set-up and set-up property name hashes as the resource's two named functions, and the
// two parameter lists (kept with the entry array; a file without records keeps neither). False,
// with the resource untouched and nothing kept, when memory runs out or nothing usable resulted.
bool BuildObjectResource(CResObject* resource, const void* data, uint32_t size);

}  // namespace varo
