// The script resource kinds, the "XQ32" image parse and the requests of chunks and sequence
// programs. A sequence file is checked as a whole before anything in the copy is turned into a
// pointer: every table inside the file, 8-byte aligned (the image stores pointers in place) and
// apart from the other tables and the string area (each is rewritten in place), every name offset a terminated string of the string table, every constant a plain number or a
// data offset (never a raw pointer taken from the file), and then the program layout checks.
#include "engine/script/res_script_kinds.h"

#include <cstdio>
#include <cstring>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/foundation/seq/seq_steps.h"
#include "engine/script/sequence_program_loader.h"

namespace varo {

namespace res_script_detail {


// Bit 2 of a file request's flags; chunk requests with load flag 0 and sequence requests clear it.
constexpr uint32_t kFileRequestFlagBit2 = 0x4;

void ClearRequestFlagBit2(uint32_t requestId) {
    if (requestId == 0) return;
    if (FileLoadRequest* request = CResLoadManager::GetFiles().GetRequest(requestId)) {
        request->m_flags &= ~kFileRequestFlagBit2;
    }
}

// A table of `count` entries of `entrySize` bytes at word offset `offset`: inside the file and
// aligned for the pointers written into it.
bool TableFits(uint32_t offset, uint32_t count, uint32_t entrySize, uint32_t fileSize) {
    if (count == 0) return true;
    const uint64_t start = uint64_t{offset} * 4;
    if (start % 8 != 0 || start < sizeof(SequenceFileHeader)) return false;
    return start + uint64_t{count} * entrySize <= fileSize;
}

// Constants a file may hold: numbers and references as stored, strings, texts and arrays as data
// offsets. Array elements are checked the same way (they stay offsets into the string table).
bool ConstantAllowed(const ExprValue& value, const SequenceDataArea& area, uint32_t depth) {
    const uint16_t kind = value.Kind();
    const uint16_t form = value.Form();
    if (!value.IsPointerKind()) return form == 0 && kind <= kExprReference;
    if (form != kExprDataOffset || kind > kExprArray) return false;
    if (kind != kExprArray) return area.StringAt(value.m_data.u) != nullptr;
    if (value.m_count == 0) return true;
    if (depth >= 4) return false;
    const ExprValue* elements = area.ArrayAt(value.m_data.u, value.m_count);
    if (elements == nullptr) return false;
    for (uint32_t i = 0; i < value.m_count; ++i) {
        if (!ConstantAllowed(elements[i], area, depth + 1)) return false;
    }
    return true;
}

// A byte range [start, end) of the file.
struct FileSpan {
    uint64_t start;
    uint64_t end;
};

// The tables are rewritten in place (names and constants become pointers, commands get their
// handlers), so no two of them, and none of them and the string area, may share a byte: one
// table's rewrite would otherwise change what another reads.
bool SpansApart(const FileSpan* spans, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (spans[i].start == spans[i].end) continue;
        for (uint32_t j = i + 1; j < count; ++j) {
            if (spans[j].start == spans[j].end) continue;
            if (spans[i].start < spans[j].end && spans[j].start < spans[i].end) return false;
        }
    }
    return true;
}

FileSpan TableSpan(uint32_t offset, uint32_t count, uint32_t entrySize) {
    const uint64_t start = uint64_t{offset} * 4;
    return {start, count == 0 ? start : start + uint64_t{count} * entrySize};
}

}  // namespace res_script_detail

using namespace res_script_detail;

// ---- CResLua ----

void CResLua::Release() {
    if (m_pData != nullptr && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
    }
    m_pData = nullptr;
    m_dataSize = 0;
    m_allocatorId = 0;
}

bool CResLua::SetData(uint8_t allocatorId, void* data, uint32_t size) {
    if (m_pData != nullptr || data == nullptr || size == 0) return false;
    m_allocatorId = allocatorId;
    m_pData = static_cast<uint8_t*>(data);
    m_dataSize = size;
    return true;
}

// ---- vrqCSequence_Res ----

namespace {
SequenceReleaseHook g_sequenceReleaseHook = nullptr;
}  // namespace

void SetSequenceReleaseHook(SequenceReleaseHook hook) {
    g_sequenceReleaseHook = hook;
}

void vrqCSequence_Res::Release() {
    if (g_sequenceReleaseHook != nullptr) g_sequenceReleaseHook(&m_program);
    for (uint32_t i = 0; m_pValues != nullptr && i < m_valueCount; ++i) m_pValues[i].Clear();
    m_pImage = nullptr;
    m_pLabels = nullptr;
    m_pJumps = nullptr;
    m_pCommands = nullptr;
    m_pConstants = nullptr;
    m_pValues = nullptr;
    m_valueCount = 0;
    m_program = SequenceProgram();
    if (m_pBuffer != nullptr && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(m_pBuffer, m_allocatorId & kAreaIdMask);
    }
    m_pBuffer = nullptr;
    // The steps are this resource's own whoever owns the file bytes.
    if (m_pSteps != nullptr) FreeToAllocator(m_pSteps, m_allocatorId & kAreaIdMask);
    m_pSteps = nullptr;
    m_bufferSize = 0;
    m_allocatorId = 0;
}

bool vrqCSequence_Res::Parse(uint8_t allocatorId, const void* file, uint32_t fileSize,
                             const SequenceCommandLink* commands) {
    Release();
    if (file == nullptr) return false;
    char name[32];  // what bad-data reports call the file: sequences are known by their name hash
    std::snprintf(name, sizeof(name), "sequence 0x%08X", GetNameHash());
    if (fileSize < sizeof(SequenceFileHeader) || std::memcmp(file, "XQ32", 4) != 0) {
        ReportBadData({name, 0, "header"}, "no \"XQ32\" header in %u bytes", fileSize);
        return false;
    }
    SequenceFileHeader header;
    std::memcpy(&header, file, sizeof(header));

    const uint64_t stringStart = uint64_t{header.stringOffset} * 4;
    if (!TableFits(header.labelOffset, header.labelCount, sizeof(SequenceFunction), fileSize) ||
        !TableFits(header.jumpOffset, header.jumpCount, sizeof(SequenceLabel), fileSize) ||
        !TableFits(header.commandOffset, header.commandCount, sizeof(SequenceInstruction), fileSize) ||
        !TableFits(header.constantOffset, header.constantCount, sizeof(ExprValue), fileSize) ||
        stringStart > fileSize || stringStart % 8 != 0) {
        ReportBadData({name, 0, "header"}, "a table or the string area lies outside the %u-byte file", fileSize);
        return false;
    }
    const FileSpan spans[] = {
        TableSpan(header.labelOffset, header.labelCount, sizeof(SequenceFunction)),
        TableSpan(header.jumpOffset, header.jumpCount, sizeof(SequenceLabel)),
        TableSpan(header.commandOffset, header.commandCount, sizeof(SequenceInstruction)),
        TableSpan(header.constantOffset, header.constantCount, sizeof(ExprValue)),
        {stringStart, fileSize},
    };
    if (!SpansApart(spans, 5)) {
        ReportBadData({name, 0, "header"}, "tables overlap");
        return false;
    }

    // The value slots sit right behind the copy, on the next 16-byte boundary (the extra slot of
    // the size leaves room for that).
    const uint64_t bufferSize = uint64_t{fileSize} + (uint64_t{header.valueCount} + 1) * 16;
    if (bufferSize > 0xFFFFFFFFu) return false;
    const uint8_t areaId = allocatorId & kAreaIdMask;
    uint8_t* buffer = static_cast<uint8_t*>(AllocateFromAllocator(bufferSize, areaId, {16, 0}));
    if (buffer == nullptr) return false;
    std::memset(buffer, 0, bufferSize);
    std::memcpy(buffer, file, fileSize);

    SequenceProgram program;
    program.data = {buffer + stringStart, static_cast<uint32_t>(fileSize - stringStart)};
    program.functions = reinterpret_cast<SequenceFunction*>(buffer + uint64_t{header.labelOffset} * 4);
    program.functionCount = header.labelCount;
    program.labels = reinterpret_cast<SequenceLabel*>(buffer + uint64_t{header.jumpOffset} * 4);
    program.labelCount = header.jumpCount;
    program.instructions =
        reinterpret_cast<SequenceInstruction*>(buffer + uint64_t{header.commandOffset} * 4);
    program.instructionCount = header.commandCount;
    program.operands = reinterpret_cast<ExprValue*>(buffer + uint64_t{header.constantOffset} * 4);
    program.operandCount = header.constantCount;
    program.variables = reinterpret_cast<ExprValue*>(buffer + ((uint64_t{fileSize} + 15) & ~uint64_t{15}));
    program.variableCount = header.valueCount;

    auto* functions = const_cast<SequenceFunction*>(program.functions);
    auto* labels = const_cast<SequenceLabel*>(program.labels);
    bool valid = true;
    for (uint32_t i = 0; valid && i < program.functionCount; ++i) {
        valid = program.data.StringAt(static_cast<uint32_t>(functions[i].name)) != nullptr;
    }
    for (uint32_t i = 0; valid && i < program.labelCount; ++i) {
        valid = program.data.StringAt(static_cast<uint32_t>(labels[i].name)) != nullptr;
    }
    for (uint32_t i = 0; valid && i < program.operandCount; ++i) {
        valid = ConstantAllowed(program.operands[i], program.data, 0);
    }
    if (!valid) ReportBadData({name, kNoDataOffset, "names or constants"}, "a name or constant is not usable");
    // Layout checks (which report what they refuse), then constants resolved and commands bound.
    if (!valid || !LoadSequenceProgram(program, commands)) {
        FreeToAllocator(buffer, areaId);
        return false;
    }
    for (uint32_t i = 0; i < program.functionCount; ++i) {
        functions[i].name =
            reinterpret_cast<uintptr_t>(program.data.StringAt(static_cast<uint32_t>(functions[i].name)));
    }
    for (uint32_t i = 0; i < program.labelCount; ++i) {
        labels[i].name =
            reinterpret_cast<uintptr_t>(program.data.StringAt(static_cast<uint32_t>(labels[i].name)));
    }

    // The functions decoded for the step loop; without the memory the program runs from its
    // instructions, with the same results.
    if (const uint64_t stepBytes = SequenceStepsSize(program); stepBytes != 0 && stepBytes <= 0xFFFFFFFFu) {
        m_pSteps = AllocateFromAllocator(stepBytes, areaId, {16, 0});
        if (m_pSteps != nullptr) DecodeSequenceSteps(program, m_pSteps);
    }
    m_allocatorId = allocatorId;
    m_pBuffer = buffer;
    m_bufferSize = static_cast<uint32_t>(bufferSize);
    m_pLabels = functions;
    m_pJumps = labels;
    m_pCommands = program.instructions;
    m_pConstants = program.operands;
    m_pValues = program.variables;
    m_valueCount = header.valueCount;
    m_program = program;
    m_pImage = buffer;
    return true;
}

bool vrqCSequence_Res::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (!Parse(allocatorId, data, size, GetSequenceCommandDescriptor())) return false;
    // The image is a copy: the file bytes are not kept.
    if ((allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(data, allocatorId & kAreaIdMask);
    return true;
}

const SequenceCommandLink* GetSequenceCommandDescriptor() {
    return &SequenceCommandLinkRoot;
}

// ---- sequence requests ----

vrqCSequence_Res* FindOrAddSequenceResource(vrqCSequence_Res** slot, const char* name) {
    if (slot == nullptr || *slot != nullptr || name == nullptr || name[0] == '\0') return nullptr;
    TResList<vrqCSequence_Res>* list = TResListRegistry<vrqCSequence_Res>::GetCurrentList();
    if (list == nullptr) return nullptr;
    const uint32_t nameHash = CalcNameHash(name);
    if (vrqCSequence_Res* found = list->FindByHash(nameHash)) {
        found->AddRef();
        *slot = found;
        return nullptr;
    }
    vrqCSequence_Res* added = list->AddWithKey(nameHash);
    if (added == nullptr) return nullptr;
    added->AddRef();
    *slot = added;
    return added;
}

bool RequestSequenceResource(vrqCSequence_Res** slot, const char* fileName) {
    if (slot == nullptr || *slot != nullptr) return false;
    vrqCSequence_Res* resource = FindOrAddSequenceResource(slot, fileName);
    // A full list (or no list) stores nothing: report it.
    if (*slot == nullptr) return false;
    if (resource == nullptr) return true;
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(resource->GetNameHash()) != nullptr) return true;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return true;
    ClearRequestFlagBit2(
        manager->Load(entry, fileName, &OnSequenceResourceLoaded, kSequenceResourceAreaId, 16));
    return true;
}

void ReleaseSequenceResource(vrqCSequence_Res** slot) {
    if (slot == nullptr || *slot == nullptr) return;
    (*slot)->DecRef();
    *slot = nullptr;
}

bool OnSequenceResourceLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    vrqCSequence_Res* resource = static_cast<vrqCSequence_Res*>(user);
    if (resource == nullptr) return true;
    const uint8_t allocatorId = CResLoadManager::GetFiles().GetAllocator(requestId);
    if (buffer != nullptr) {
        resource->Parse(allocatorId, buffer, size, GetSequenceCommandDescriptor());
        if ((allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(buffer, allocatorId & kAreaIdMask);
    }
    if (CResLoadManager* manager = CResLoadManager::GetCurrent()) {
        if (manager->Find(resource->GetNameHash()) != nullptr) {
            resource->SetLoadHandle(0);
            if (resource->IsLoaded()) resource->SetLoadDone();
            manager->Remove(resource->GetNameHash(), false);
        }
    }
    return true;
}

// ---- chunk requests ----

CResLua* LoadResource(uint8_t areaId, const char* fileName, uint8_t loadFlag) {
    if (fileName == nullptr || fileName[0] == '\0') return nullptr;
    // Chunks are keyed by the whole path: two directories may hold files of one name. Loaded,
    // loading, or its load is over: nothing to start. A chunk whose load never started (a full
    // load manager) is tried again.
    const uint32_t nameHash = CalcNameHash(fileName);
    bool needsLoad = false;
    CResLua* resource = FindOrCreateResource<CResLua>(nameHash, &needsLoad);
    if (resource == nullptr || !needsLoad) return resource;
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(nameHash) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return resource;
    const uint32_t requestId = manager->Load(entry, fileName, &OnLuaResourceLoaded, areaId, 16);
    if (loadFlag == 0) ClearRequestFlagBit2(requestId);
    return resource;
}

bool OnLuaResourceLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    CResBase* resource = static_cast<CResBase*>(user);
    const bool result = CompleteResourceLoad(requestId, buffer, size, resource, &SetupResourceKind<CResLua>);
    if (resource != nullptr && resource->IsLoaded()) resource->SetLoadDone();
    return result;
}

}  // namespace varo
