// SPIR-V reading for the blob tool: one pass collects names, decorations, types, constants,
// variables and the entry point; the inputs and uniform blocks are then derived from them. Type
// sizes follow the offsets and strides the module declares (the compiler's own layout), so a
// block's size is what the device will see.
#include "tools/shaderblob/spirv_reflect.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/gfx/shader_blob_writer.h"

namespace varo::shaderblob {

namespace {

using plat::gfx::ShaderComponentType;
using plat::gfx::Stage;

constexpr uint32_t kMagic = 0x07230203u;

// Opcodes and enumerants the reader needs.
enum : uint32_t {
    kOpName = 5,
    kOpEntryPoint = 15,
    kOpTypeBool = 20,
    kOpTypeInt = 21,
    kOpTypeFloat = 22,
    kOpTypeVector = 23,
    kOpTypeMatrix = 24,
    kOpTypeImage = 25,
    kOpTypeSampler = 26,
    kOpTypeSampledImage = 27,
    kOpTypeArray = 28,
    kOpTypeRuntimeArray = 29,
    kOpTypeStruct = 30,
    kOpTypePointer = 32,
    kOpConstant = 43,
    kOpVariable = 59,
    kOpDecorate = 71,
    kOpMemberDecorate = 72,
};
enum : uint32_t {
    kDecorationBlock = 2,
    kDecorationBufferBlock = 3,
    kDecorationRowMajor = 4,
    kDecorationArrayStride = 6,
    kDecorationMatrixStride = 7,
    kDecorationBuiltIn = 11,
    kDecorationLocation = 30,
    kDecorationBinding = 33,
    kDecorationDescriptorSet = 34,
    kDecorationOffset = 35,
};
enum : uint32_t {
    kStorageUniformConstant = 0,
    kStorageInput = 1,
    kStorageUniform = 2,
    kStoragePushConstant = 9,
    kStorageStorageBuffer = 12,
};

struct Type {
    uint32_t op = 0;
    std::vector<uint32_t> operands;  // the words after the result id
};

struct Member {
    uint32_t offset = 0;
    bool hasOffset = false;
    uint32_t matrixStride = 0;
    bool rowMajor = false;
    bool builtIn = false;
};

struct Variable {
    uint32_t id;
    uint32_t pointerType;
    uint32_t storage;
};

struct Module {
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, Type> types;
    std::map<uint32_t, uint32_t> constants;  // 32-bit integer constants
    std::map<uint32_t, uint32_t> location, binding, set, arrayStride;
    std::set<uint32_t> block, bufferBlock, builtIn;
    std::map<uint32_t, std::map<uint32_t, Member>> members;
    std::vector<Variable> variables;
    std::vector<uint32_t> entryModels;
};

std::string ReadLiteral(const uint32_t* words, uint32_t count) {
    const char* text = reinterpret_cast<const char*>(words);
    const size_t limit = size_t{count} * 4;
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return std::string(text, length);
}

bool ParseModule(const void* data, size_t size, Module* m, std::string* error) {
    if (data == nullptr || size < 20 || size % 4 != 0) {
        *error = "not a SPIR-V module (size " + std::to_string(size) + ")";
        return false;
    }
    std::vector<uint32_t> words(size / 4);
    std::memcpy(words.data(), data, size);
    if (words[0] != kMagic) {
        *error = "not a SPIR-V module (bad magic)";
        return false;
    }
    size_t at = 5;
    while (at < words.size()) {
        const uint32_t count = words[at] >> 16;
        const uint32_t op = words[at] & 0xFFFFu;
        if (count == 0 || at + count > words.size()) {
            *error = "SPIR-V instruction at word " + std::to_string(at) + " runs past the module";
            return false;
        }
        const uint32_t* w = &words[at];
        // Operands the handlers read must be there: a short instruction is a broken module.
        auto need = [&](uint32_t n) {
            if (count >= n) return true;
            *error = "SPIR-V instruction " + std::to_string(op) + " at word " + std::to_string(at) + " is too short";
            return false;
        };
        switch (op) {
            case kOpName:
                if (!need(2)) return false;
                m->names[w[1]] = ReadLiteral(w + 2, count - 2);
                break;
            case kOpEntryPoint:
                if (!need(3)) return false;
                m->entryModels.push_back(w[1]);
                break;
            case kOpTypeBool:
            case kOpTypeInt:
            case kOpTypeFloat:
            case kOpTypeVector:
            case kOpTypeMatrix:
            case kOpTypeImage:
            case kOpTypeSampler:
            case kOpTypeSampledImage:
            case kOpTypeArray:
            case kOpTypeRuntimeArray:
            case kOpTypeStruct:
            case kOpTypePointer: {
                if (!need(2)) return false;
                Type& t = m->types[w[1]];
                t.op = op;
                t.operands.assign(w + 2, w + count);
                const size_t minimum = op == kOpTypeInt || op == kOpTypeVector || op == kOpTypeMatrix ||
                                               op == kOpTypeArray || op == kOpTypePointer
                                           ? 2
                                       : op == kOpTypeImage ? 7
                                       : op == kOpTypeFloat || op == kOpTypeSampledImage || op == kOpTypeRuntimeArray
                                           ? 1
                                           : 0;
                if (t.operands.size() < minimum) return need(static_cast<uint32_t>(minimum + 2));
                break;
            }
            case kOpConstant:
                if (!need(4)) return false;
                m->constants[w[2]] = w[3];
                break;
            case kOpVariable:
                if (!need(4)) return false;
                m->variables.push_back({w[2], w[1], w[3]});
                break;
            case kOpDecorate: {
                if (!need(3)) return false;
                const uint32_t target = w[1], decoration = w[2];
                const bool valued = decoration == kDecorationLocation || decoration == kDecorationBinding ||
                                    decoration == kDecorationDescriptorSet || decoration == kDecorationArrayStride;
                if (valued && !need(4)) return false;
                if (decoration == kDecorationLocation) m->location[target] = w[3];
                if (decoration == kDecorationBinding) m->binding[target] = w[3];
                if (decoration == kDecorationDescriptorSet) m->set[target] = w[3];
                if (decoration == kDecorationArrayStride) m->arrayStride[target] = w[3];
                if (decoration == kDecorationBlock) m->block.insert(target);
                if (decoration == kDecorationBufferBlock) m->bufferBlock.insert(target);
                if (decoration == kDecorationBuiltIn) m->builtIn.insert(target);
                break;
            }
            case kOpMemberDecorate: {
                if (!need(4)) return false;
                Member& member = m->members[w[1]][w[2]];
                const uint32_t decoration = w[3];
                if ((decoration == kDecorationOffset || decoration == kDecorationMatrixStride) && !need(5)) return false;
                if (decoration == kDecorationOffset) {
                    member.offset = w[4];
                    member.hasOffset = true;
                }
                if (decoration == kDecorationMatrixStride) member.matrixStride = w[4];
                if (decoration == kDecorationRowMajor) member.rowMajor = true;
                if (decoration == kDecorationBuiltIn) member.builtIn = true;
                break;
            }
            default:
                break;
        }
        at += count;
    }
    return true;
}

const Type* FindType(const Module& m, uint32_t id) {
    auto it = m.types.find(id);
    return it != m.types.end() ? &it->second : nullptr;
}

// The type a pointer points at, through any arrays of it (a resource array still takes one
// binding's kind).
const Type* Pointee(const Module& m, uint32_t pointerType, uint32_t* pointeeId) {
    const Type* pointer = FindType(m, pointerType);
    if (pointer == nullptr || pointer->op != kOpTypePointer) return nullptr;
    uint32_t id = pointer->operands[1];
    const Type* t = FindType(m, id);
    while (t != nullptr && (t->op == kOpTypeArray || t->op == kOpTypeRuntimeArray)) {
        id = t->operands[0];
        t = FindType(m, id);
    }
    if (pointeeId != nullptr) *pointeeId = id;
    return t;
}

// Byte size of a type inside a block, from the module's own layout decorations; false for a type
// that cannot be laid out (a runtime array, say) or nests too deeply.
bool TypeSize(const Module& m, uint32_t id, const Member& layout, int depth, uint64_t* out) {
    const Type* t = FindType(m, id);
    if (t == nullptr || depth > 16) return false;
    switch (t->op) {
        case kOpTypeBool:
            *out = 4;
            return true;
        case kOpTypeInt:
        case kOpTypeFloat:
            *out = t->operands[0] / 8;
            return true;
        case kOpTypeVector: {
            uint64_t component = 0;
            if (!TypeSize(m, t->operands[0], layout, depth + 1, &component)) return false;
            *out = component * t->operands[1];
            return true;
        }
        case kOpTypeMatrix: {
            // Column-major: one stride per column; row-major: one per row (the column's length).
            const Type* column = FindType(m, t->operands[0]);
            if (column == nullptr || column->op != kOpTypeVector || layout.matrixStride == 0) return false;
            *out = uint64_t{layout.matrixStride} * (layout.rowMajor ? column->operands[1] : t->operands[1]);
            return true;
        }
        case kOpTypeArray: {
            auto length = m.constants.find(t->operands[1]);
            auto stride = m.arrayStride.find(id);
            if (length == m.constants.end() || stride == m.arrayStride.end()) return false;
            *out = uint64_t{length->second} * stride->second;
            return true;
        }
        case kOpTypeStruct: {
            uint64_t end = 0;
            auto decorated = m.members.find(id);
            for (uint32_t i = 0; i < t->operands.size(); ++i) {
                Member member;
                if (decorated != m.members.end()) {
                    auto it = decorated->second.find(i);
                    if (it != decorated->second.end()) member = it->second;
                }
                if (!member.hasOffset) return false;
                uint64_t size = 0;
                if (!TypeSize(m, t->operands[i], member, depth + 1, &size)) return false;
                end = std::max(end, member.offset + size);
            }
            *out = end;
            return true;
        }
        default:
            return false;
    }
}

std::string VariableName(const Module& m, uint32_t id) {
    auto it = m.names.find(id);
    return it != m.names.end() && !it->second.empty() ? "\"" + it->second + "\"" : "%" + std::to_string(id);
}

bool IsBuiltInVariable(const Module& m, const Variable& v) {
    if (m.builtIn.count(v.id) != 0) return true;
    uint32_t pointee = 0;
    const Type* t = Pointee(m, v.pointerType, &pointee);
    if (t == nullptr || t->op != kOpTypeStruct) return false;
    auto decorated = m.members.find(pointee);
    if (decorated == m.members.end()) return false;
    for (const auto& [index, member] : decorated->second) {
        if (member.builtIn) return true;
    }
    return false;
}

bool ReadInput(const Module& m, const Variable& v, ReflectedInput* out, std::string* error) {
    const std::string name = VariableName(m, v.id);
    auto location = m.location.find(v.id);
    if (location == m.location.end()) {
        *error = "vertex input " + name + " has no location";
        return false;
    }
    const Type* pointer = FindType(m, v.pointerType);
    const Type* t = pointer != nullptr && pointer->op == kOpTypePointer ? FindType(m, pointer->operands[1]) : nullptr;
    uint32_t components = 1;
    if (t != nullptr && t->op == kOpTypeVector) {
        components = t->operands[1];
        t = FindType(m, t->operands[0]);
    }
    if (t == nullptr || (t->op != kOpTypeFloat && t->op != kOpTypeInt) || t->operands[0] != 32 || components < 1 ||
        components > 4) {
        *error = "vertex input " + name + " is not a 32-bit scalar or vector of up to four components";
        return false;
    }
    out->location = location->second;
    out->componentCount = components;
    out->componentType = t->op == kOpTypeFloat ? ShaderComponentType::kFloat
                         : t->operands[1] != 0 ? ShaderComponentType::kSint
                                               : ShaderComponentType::kUint;
    auto named = m.names.find(v.id);
    if (named != m.names.end()) out->name = named->second;
    return true;
}

// Checks one resource variable against the binding convention; a uniform block also gives its
// constant-buffer record.
bool ReadResource(const Module& m, const Variable& v, std::vector<ReflectedBuffer>* buffers, std::string* error) {
    const std::string name = VariableName(m, v.id);
    if (v.storage == kStoragePushConstant) {
        *error = "push constants " + name + " are not used by the device: use a uniform block";
        return false;
    }
    auto set = m.set.find(v.id);
    auto binding = m.binding.find(v.id);
    if (set == m.set.end() || binding == m.binding.end()) {
        *error = "resource " + name + " has no descriptor set and binding";
        return false;
    }
    if (set->second != 0) {
        *error = "resource " + name + " is in descriptor set " + std::to_string(set->second) + ": every stage uses set 0";
        return false;
    }
    const uint32_t b = binding->second;
    uint32_t pointee = 0;
    const Type* t = Pointee(m, v.pointerType, &pointee);
    if (t == nullptr) {
        *error = "resource " + name + " has no type";
        return false;
    }
    auto inRange = [&](uint32_t first, uint32_t end, const char* what) {
        if (b >= first && b < end) return true;
        *error = std::string(what) + " " + name + " at binding " + std::to_string(b) + ": bindings " +
                 std::to_string(first) + " to " + std::to_string(end - 1) + " hold them";
        return false;
    };
    const bool storageBlock = v.storage == kStorageStorageBuffer || m.bufferBlock.count(pointee) != 0;
    if (t->op == kOpTypeStruct && v.storage == kStorageUniform && !storageBlock) {
        if (!inRange(0, kUniformBindingEnd, "uniform block")) return false;
        uint64_t size = 0;
        if (!TypeSize(m, pointee, Member{}, 0, &size) || size == 0) {
            *error = "uniform block " + name + " has members without a laid-out size";
            return false;
        }
        const uint64_t rounded = (size + 15) / 16 * 16;
        if (rounded > plat::gfx::kMaxConstantBufferBytes) {
            *error = "uniform block " + name + " is " + std::to_string(rounded) + " bytes, above the device's limit";
            return false;
        }
        for (const ReflectedBuffer& other : *buffers) {
            if (other.binding == b) {
                *error = "uniform blocks " + other.name + " and " + name + " share binding " + std::to_string(b);
                return false;
            }
        }
        buffers->push_back({b, static_cast<uint32_t>(rounded), name});
        return true;
    }
    if (t->op == kOpTypeStruct && storageBlock) {
        // A structured buffer is read through a shader-resource slot or written through an
        // unordered one.
        if (b >= kUnorderedBindingBase) return inRange(kUnorderedBindingBase, kUnorderedBindingEnd, "storage buffer");
        return inRange(kResourceBindingBase, kSamplerBindingBase, "storage buffer");
    }
    if (t->op == kOpTypeImage) {
        const bool storage = t->operands[5] == 2;
        return storage ? inRange(kUnorderedBindingBase, kUnorderedBindingEnd, "storage image")
                       : inRange(kResourceBindingBase, kSamplerBindingBase, "texture");
    }
    if (t->op == kOpTypeSampler) return inRange(kSamplerBindingBase, kUnorderedBindingBase, "sampler");
    if (t->op == kOpTypeSampledImage) {
        *error = "combined image sampler " + name + ": the device binds textures and samplers apart";
        return false;
    }
    *error = "resource " + name + " is of a kind the device does not bind";
    return false;
}

bool StageOfModel(uint32_t model, Stage* out) {
    switch (model) {
        case 0:
            *out = Stage::kVertex;
            return true;
        case 3:
            *out = Stage::kGeometry;
            return true;
        case 4:
            *out = Stage::kPixel;
            return true;
        case 5:
            *out = Stage::kCompute;
            return true;
        default:
            return false;
    }
}

const char* StageName(Stage stage) {
    switch (stage) {
        case Stage::kVertex:
            return "vertex";
        case Stage::kGeometry:
            return "geometry";
        case Stage::kPixel:
            return "pixel";
        case Stage::kCompute:
            return "compute";
    }
    return "?";
}

// "TEXCOORD1" -> TEXCOORD and 1; false for any other kind of name (a semantic is written in
// capitals, so "in_position" is an ordinary variable name).
bool SplitSemantic(const std::string& name, std::string* semantic, uint32_t* index) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits == 0 || digits >= plat::gfx::kShaderBlobSemanticBytes || name.size() - digits > 3) return false;
    for (size_t i = 0; i < digits; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
    }
    const uint32_t value = digits < name.size() ? static_cast<uint32_t>(std::stoul(name.substr(digits))) : 0;
    if (value > 255) return false;
    *semantic = name.substr(0, digits);
    *index = value;
    return true;
}

bool SameSemanticName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

const char* TypeName(ShaderComponentType type) {
    return type == ShaderComponentType::kFloat ? "float" : type == ShaderComponentType::kUint ? "uint" : "int";
}

}  // namespace

bool ReflectSpirv(const void* data, size_t size, ShaderReflection* out, std::string* error) {
    Module m;
    if (!ParseModule(data, size, &m, error)) return false;
    if (m.entryModels.size() != 1) {
        *error = "the module has " + std::to_string(m.entryModels.size()) + " entry points, not one";
        return false;
    }
    ShaderReflection result;
    if (!StageOfModel(m.entryModels[0], &result.stage)) {
        *error = "the entry point's stage is none the device runs";
        return false;
    }
    for (const Variable& v : m.variables) {
        if (v.storage == kStorageInput) {
            if (result.stage != Stage::kVertex || IsBuiltInVariable(m, v)) continue;
            ReflectedInput input;
            if (!ReadInput(m, v, &input, error)) return false;
            result.inputs.push_back(std::move(input));
        } else if (v.storage == kStorageUniform || v.storage == kStorageUniformConstant ||
                   v.storage == kStorageStorageBuffer || v.storage == kStoragePushConstant) {
            if (!ReadResource(m, v, &result.constantBuffers, error)) return false;
        }
    }
    std::sort(result.inputs.begin(), result.inputs.end(),
              [](const ReflectedInput& a, const ReflectedInput& b) { return a.location < b.location; });
    // The device feeds input i of the blob from location i: the locations must be 0, 1, 2...
    for (size_t i = 0; i < result.inputs.size(); ++i) {
        if (result.inputs[i].location != i) {
            *error = "vertex input \"" + result.inputs[i].name + "\" is at location " +
                     std::to_string(result.inputs[i].location) + ": inputs take locations 0 to " +
                     std::to_string(result.inputs.size() - 1) + " without gaps";
            return false;
        }
    }
    if (result.inputs.size() > plat::gfx::kMaxInputElements) {
        *error = "the module has " + std::to_string(result.inputs.size()) + " vertex inputs, above the device's limit";
        return false;
    }
    std::sort(result.constantBuffers.begin(), result.constantBuffers.end(),
              [](const ReflectedBuffer& a, const ReflectedBuffer& b) { return a.binding < b.binding; });
    *out = std::move(result);
    return true;
}

bool DescribeFromReflection(const ShaderReflection& reflection, ShaderDescription* out, std::string* error) {
    ShaderDescription description;
    for (const ReflectedInput& input : reflection.inputs) {
        plat::gfx::ShaderInput record;
        if (!SplitSemantic(input.name, &record.semantic, &record.semanticIndex)) {
            *error = "vertex input at location " + std::to_string(input.location) + " (\"" + input.name +
                     "\") is not named by its semantic, as in TEXCOORD1";
            return false;
        }
        record.componentCount = input.componentCount;
        record.componentType = input.componentType;
        description.inputs.push_back(std::move(record));
    }
    for (const ReflectedBuffer& buffer : reflection.constantBuffers) {
        description.constantBuffers.push_back({buffer.binding, buffer.byteSize});
    }
    *out = std::move(description);
    return true;
}

bool CheckDescription(const ShaderReflection& reflection, const ShaderDescription& description,
                      std::string* error) {
    if (description.inputs.size() != reflection.inputs.size()) {
        *error = "the description gives " + std::to_string(description.inputs.size()) + " inputs, the code has " +
                 std::to_string(reflection.inputs.size());
        return false;
    }
    for (size_t i = 0; i < description.inputs.size(); ++i) {
        const plat::gfx::ShaderInput& given = description.inputs[i];
        const ReflectedInput& code = reflection.inputs[i];
        const std::string where = "input " + std::to_string(i) + " (" + given.semantic + std::to_string(given.semanticIndex) + ")";
        if (given.componentCount != code.componentCount || given.componentType != code.componentType) {
            *error = where + " is " + std::to_string(given.componentCount) + " " + TypeName(given.componentType) +
                     " in the description, " + std::to_string(code.componentCount) + " " + TypeName(code.componentType) +
                     " in the code";
            return false;
        }
        std::string semantic;
        uint32_t index = 0;
        if (SplitSemantic(code.name, &semantic, &index) &&
            (!SameSemanticName(semantic, given.semantic) || index != given.semanticIndex)) {
            *error = where + " is named \"" + code.name + "\" in the code";
            return false;
        }
    }
    std::vector<plat::gfx::ShaderConstantBuffer> given = description.constantBuffers;
    std::sort(given.begin(), given.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    for (size_t i = 0; i < std::max(given.size(), reflection.constantBuffers.size()); ++i) {
        const bool inGiven = i < given.size(), inCode = i < reflection.constantBuffers.size();
        if (inGiven && inCode && given[i].slot == reflection.constantBuffers[i].binding &&
            given[i].byteSize == reflection.constantBuffers[i].byteSize) {
            continue;
        }
        if (inGiven && inCode && given[i].slot == reflection.constantBuffers[i].binding) {
            *error = "constant buffer " + std::to_string(given[i].slot) + " is " + std::to_string(given[i].byteSize) +
                     " bytes in the description, " + std::to_string(reflection.constantBuffers[i].byteSize) +
                     " in the code";
        } else if (inGiven && (!inCode || given[i].slot < reflection.constantBuffers[i].binding)) {
            *error = "constant buffer " + std::to_string(given[i].slot) + " is in the description, not in the code";
        } else {
            *error = "constant buffer " + std::to_string(reflection.constantBuffers[i].binding) +
                     " is in the code, not in the description";
        }
        return false;
    }
    return true;
}

bool BuildSpirvShaderBlob(plat::gfx::Stage stage, const std::string& name, const void* spirv, size_t size,
                          const std::optional<ShaderDescription>& description, std::vector<uint8_t>* blob,
                          std::string* error) {
    auto fail = [&](const std::string& message) {
        *error = name + ": " + message;
        return false;
    };
    if (name.empty() || name.size() > plat::gfx::kShaderBlobMaxName) return fail("the name is empty or too long");
    std::string message;
    ShaderReflection reflection;
    if (!ReflectSpirv(spirv, size, &reflection, &message)) return fail(message);
    if (reflection.stage != stage) {
        return fail(std::string("the code is a ") + StageName(reflection.stage) + " shader, asked for a " +
                    StageName(stage) + " one");
    }
    ShaderDescription header;
    if (description.has_value()) {
        if (!CheckDescription(reflection, *description, &message)) return fail(message);
        header = *description;
    } else if (!DescribeFromReflection(reflection, &header, &message)) {
        return fail(message);
    }
    plat::gfx::ShaderBlobWriter writer(stage, name);
    for (const plat::gfx::ShaderInput& input : header.inputs) {
        writer.Input(input.semantic, static_cast<uint8_t>(input.semanticIndex), static_cast<uint8_t>(input.componentCount),
                     input.componentType);
    }
    for (const plat::gfx::ShaderConstantBuffer& buffer : header.constantBuffers) {
        writer.ConstantBuffer(static_cast<uint8_t>(buffer.slot), buffer.byteSize);
    }
    writer.Payload(std::string_view(static_cast<const char*>(spirv), size));
    *blob = writer.Build();
    // What was written must read back as the header it was made from.
    plat::gfx::ShaderBlobInfo info;
    if (plat::gfx::Failed(plat::gfx::ParseShaderBlob(blob->data(), blob->size(), &info))) {
        return fail("the header does not make a valid blob");
    }
    return true;
}

}  // namespace varo::shaderblob
