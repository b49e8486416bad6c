// Sequence programs ("XQ32"), as they arrive and run: the input holds one or two program files
// (a second "XQ32" starts the second); each is handed to a resource of the sequence list as its
// load completion does, a sequence object takes the programs that loaded and runs every label
// of them a few steps. Then the first program is taken from the object and swept from the list
// while the object keeps running the second, and everything is released.
#include <cstring>
#include <string_view>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_sequence {

namespace {

using namespace varo;

constexpr uint32_t kNames[2] = {0x5E000001u, 0x5E000002u};
constexpr uint32_t kRunsPerLabel = 4;
constexpr uint32_t kLabelsPerProgram = 8;

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpEnvironment();
        if (!TResListRegistry<vrqCSequence_Res>::CreateResourceList(kAreaConstant, 8)) __builtin_trap();
        // Labels that loop without waiting are stopped, as a debug build does.
        vrqCSequence_Obj::SetStepBudget(1u << 12);
        return true;
    }();
    (void)done;
    // A new input. Frames are as large as their labels declare (up to 3 MB each); the budget
    // bounds how many a run may make before calls fail for want of memory.
    fuzz::SetUpEnvironment(32u << 20);
}

// What a loaded program promises: every name a terminated text, every string and text constant
// a terminated text, every array constant readable, all inside the image.
void CheckLoaded(const vrqCSequence_Res* resource) {
    if (resource == nullptr || !resource->IsLoaded()) return;
    const SequenceProgram& program = resource->GetProgram();
    for (uint32_t i = 0; i < program.functionCount; ++i)
        (void)std::strlen(reinterpret_cast<const char*>(program.functions[i].name));
    for (uint32_t i = 0; i < program.labelCount; ++i)
        (void)std::strlen(reinterpret_cast<const char*>(program.labels[i].name));
    for (uint32_t i = 0; i < program.operandCount; ++i) {
        const ExprValue& v = program.operands[i];
        if (const char* text = v.GetString(&program.data)) (void)std::strlen(text);
        if (const char* text = v.GetText(&program.data)) (void)std::strlen(text);
        for (uint32_t e = 0; e < v.GetArrayCount(); ++e) {
            if (const ExprValue* element = v.GetElement(e, &program.data)) (void)element->Kind();
        }
    }
}

void RunLabels(vrqCSequence_Obj& object, const vrqCSequence_Res* resource) {
    if (resource == nullptr || !resource->IsLoaded()) return;
    const SequenceProgram& program = resource->GetProgram();
    for (uint32_t f = 0; f < program.functionCount && f < kLabelsPerProgram; ++f) {
        if (!object.Start(program.functions[f].key)) continue;
        for (uint32_t run = 0; run < kRunsPerLabel && object.Run(); ++run) {
        }
        object.Stop();
    }
}

}  // namespace

VARO_FUZZ_TARGET(sequence) {
    SetUpOnce();
    const uint64_t before = fuzz::LiveBlocks();
    const std::string_view input = fuzz::AsText(data, size);
    const size_t second = input.size() > 4 ? input.find("XQ32", 4) : std::string_view::npos;
    const std::string_view files[2] = {input.substr(0, second),
                                       second != std::string_view::npos ? input.substr(second) : std::string_view()};

    TResList<vrqCSequence_Res>* list = TResListRegistry<vrqCSequence_Res>::GetCurrentList();
    vrqCSequence_Res* resources[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (files[i].empty()) continue;
        resources[i] = list->AddWithKey(kNames[i]);
        if (resources[i] == nullptr) __builtin_trap();
        resources[i]->Parse(kSequenceResourceAreaId, files[i].data(), static_cast<uint32_t>(files[i].size()),
                            GetSequenceCommandDescriptor());
        CheckLoaded(resources[i]);
    }
    {
        vrqCSequence_Obj object;
        if (!object.Init(4)) __builtin_trap();
        for (uint32_t name : kNames) object.AddResource(name);
        for (const vrqCSequence_Res* resource : resources) RunLabels(object, resource);
        // The first program goes while the object lives on with the second.
        object.RemoveResource(kNames[0]);
        list->SweepUnreferenced();
        RunLabels(object, list->FindByHash(kNames[1]));
        object.Clear();
    }
    for (uint32_t name : kNames) list->RemoveByHash(name);
    fuzz::ExpectLiveBlocks(before, "sequence programs");
    return 0;
}

}  // namespace fuzz_sequence
