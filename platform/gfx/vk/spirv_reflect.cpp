// The SPIR-V reader: one pass over the instructions collects types, decorations and variables,
// a second resolves each variable's pointee into inputs and descriptors.
#include "platform/gfx/vk/spirv_reflect.h"

#include <algorithm>
#include <unordered_map>

namespace plat::gfx::vk {

namespace {

enum : uint32_t {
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

struct TypeInfo {
    uint32_t op = 0;
    std::vector<uint32_t> operands;  // the instruction's words after the result id
};

struct Decorations {
    bool block = false;
    bool bufferBlock = false;
    bool builtIn = false;
    bool hasLocation = false;
    uint32_t location = 0;
    bool hasBinding = false;
    uint32_t binding = 0;
    uint32_t bindingWord = 0;
    uint32_t set = 0;
    uint32_t arrayStride = 0;
};

struct MemberDecorations {
    uint32_t offset = 0;
    uint32_t matrixStride = 0;
};

struct Variable {
    uint32_t id = 0;
    uint32_t pointerType = 0;
    uint32_t storage = 0;
};

class Reader {
public:
    std::unordered_map<uint32_t, TypeInfo> types;
    std::unordered_map<uint32_t, uint32_t> constants;
    std::unordered_map<uint32_t, Decorations> decorations;
    std::unordered_map<uint64_t, MemberDecorations> members;  // (struct id << 32) | member
    std::vector<Variable> variables;
    uint32_t model = UINT32_MAX;

    const TypeInfo* Type(uint32_t id) const {
        auto it = types.find(id);
        return it == types.end() ? nullptr : &it->second;
    }

    // The bytes a type spans in a block (depth-limited against cyclic input).
    uint32_t Size(uint32_t id, uint32_t matrixStride, int depth) const {
        const TypeInfo* t = Type(id);
        if (t == nullptr || depth > 16) return 0;
        switch (t->op) {
            case kOpTypeBool:
                return 4;
            case kOpTypeInt:
            case kOpTypeFloat:
                return t->operands.empty() ? 0 : t->operands[0] / 8;
            case kOpTypeVector:
                return t->operands.size() < 2 ? 0 : Size(t->operands[0], 0, depth + 1) * t->operands[1];
            case kOpTypeMatrix: {
                if (t->operands.size() < 2) return 0;
                const uint32_t column = matrixStride != 0 ? matrixStride : Size(t->operands[0], 0, depth + 1);
                return column * t->operands[1];
            }
            case kOpTypeArray: {
                if (t->operands.size() < 2) return 0;
                auto c = constants.find(t->operands[1]);
                const uint32_t length = c == constants.end() ? 0 : c->second;
                auto d = decorations.find(id);
                const uint32_t stride = d != decorations.end() && d->second.arrayStride != 0
                                            ? d->second.arrayStride
                                            : Size(t->operands[0], matrixStride, depth + 1);
                return stride * length;
            }
            case kOpTypeRuntimeArray:
                return 0;
            case kOpTypeStruct: {
                uint32_t end = 0;
                for (uint32_t m = 0; m < t->operands.size(); ++m) {
                    auto md = members.find((uint64_t{id} << 32) | m);
                    const MemberDecorations decor = md == members.end() ? MemberDecorations{} : md->second;
                    end = std::max(end, decor.offset + Size(t->operands[m], decor.matrixStride, depth + 1));
                }
                return end;
            }
            default:
                return 0;
        }
    }

    // Components and their type of an input's type.
    bool Components(uint32_t id, uint32_t* count, uint8_t* componentType) const {
        const TypeInfo* t = Type(id);
        if (t == nullptr) return false;
        switch (t->op) {
            case kOpTypeFloat:
                *count = 1;
                *componentType = 0;
                return true;
            case kOpTypeInt:
                *count = 1;
                *componentType = t->operands.size() >= 2 && t->operands[1] != 0 ? 2 : 1;
                return true;
            case kOpTypeVector: {
                if (t->operands.size() < 2) return false;
                uint32_t one = 0;
                if (!Components(t->operands[0], &one, componentType)) return false;
                *count = t->operands[1];
                return true;
            }
            case kOpTypeMatrix: {
                if (t->operands.size() < 2) return false;
                uint32_t column = 0;
                if (!Components(t->operands[0], &column, componentType)) return false;
                *count = column * t->operands[1];
                return true;
            }
            default:
                return false;
        }
    }
};

}  // namespace

bool ReflectSpirv(const uint32_t* words, size_t count, SpirvReflection* out, std::string* error) {
    auto fail = [error](const char* why) {
        if (error != nullptr) *error = why;
        return false;
    };
    if (words == nullptr || count < 5 || words[0] != kSpirvMagic) return fail("not a SPIR-V module");
    Reader r;
    size_t at = 5;
    while (at < count) {
        const uint32_t op = words[at] & 0xFFFFu;
        const uint32_t length = words[at] >> 16;
        if (length == 0 || at + length > count) return fail("a truncated instruction");
        const uint32_t* w = words + at;
        switch (op) {
            case kOpEntryPoint:
                if (length >= 3 && r.model == UINT32_MAX) r.model = w[1];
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
            case kOpTypePointer:
                if (length >= 2) r.types[w[1]] = TypeInfo{op, std::vector<uint32_t>(w + 2, w + length)};
                break;
            case kOpConstant:
                if (length >= 4) r.constants[w[2]] = w[3];
                break;
            case kOpVariable:
                if (length >= 4) r.variables.push_back({w[2], w[1], w[3]});
                break;
            case kOpDecorate: {
                if (length < 3) break;
                Decorations& d = r.decorations[w[1]];
                switch (w[2]) {
                    case kDecorationBlock:
                        d.block = true;
                        break;
                    case kDecorationBufferBlock:
                        d.bufferBlock = true;
                        break;
                    case kDecorationBuiltIn:
                        d.builtIn = true;
                        break;
                    case kDecorationLocation:
                        if (length >= 4) d.hasLocation = true, d.location = w[3];
                        break;
                    case kDecorationBinding:
                        if (length >= 4) {
                            d.hasBinding = true;
                            d.binding = w[3];
                            d.bindingWord = static_cast<uint32_t>(at + 3);
                        }
                        break;
                    case kDecorationDescriptorSet:
                        if (length >= 4) d.set = w[3];
                        break;
                    case kDecorationArrayStride:
                        if (length >= 4) d.arrayStride = w[3];
                        break;
                    default:
                        break;
                }
                break;
            }
            case kOpMemberDecorate: {
                if (length < 5) break;
                MemberDecorations& m = r.members[(uint64_t{w[1]} << 32) | w[2]];
                if (w[3] == kDecorationOffset) m.offset = w[4];
                if (w[3] == kDecorationMatrixStride) m.matrixStride = w[4];
                break;
            }
            default:
                break;
        }
        at += length;
    }
    if (r.model == UINT32_MAX) return fail("no entry point");
    SpirvReflection reflection;
    reflection.executionModel = r.model;
    for (const Variable& v : r.variables) {
        const TypeInfo* pointer = r.Type(v.pointerType);
        if (pointer == nullptr || pointer->op != kOpTypePointer || pointer->operands.size() < 2)
            return fail("a variable without a pointer type");
        uint32_t pointee = pointer->operands[1];
        const Decorations decor = r.decorations.count(v.id) != 0 ? r.decorations[v.id] : Decorations{};
        if (v.storage == kStorageInput) {
            if (decor.builtIn || !decor.hasLocation) continue;
            // A geometry shader's inputs are arrays of the vertex's values.
            const TypeInfo* t = r.Type(pointee);
            if (t != nullptr && t->op == kOpTypeArray && r.model == 3 && !t->operands.empty())
                pointee = t->operands[0];
            SpirvInput input;
            input.location = decor.location;
            if (!r.Components(pointee, &input.components, &input.componentType))
                continue;  // a block of inputs is not a vertex input
            reflection.inputs.push_back(input);
            continue;
        }
        if (v.storage == kStoragePushConstant) {
            reflection.hasPushConstants = true;
            continue;
        }
        if (v.storage != kStorageUniformConstant && v.storage != kStorageUniform &&
            v.storage != kStorageStorageBuffer)
            continue;
        if (!decor.hasBinding) return fail("a resource without a binding");
        // Arrays of resources take one binding each here.
        const TypeInfo* t = r.Type(pointee);
        if (t != nullptr && (t->op == kOpTypeArray || t->op == kOpTypeRuntimeArray) && !t->operands.empty()) {
            pointee = t->operands[0];
            t = r.Type(pointee);
        }
        if (t == nullptr) return fail("a resource of an unknown type");
        SpirvBinding binding;
        binding.set = decor.set;
        binding.binding = decor.binding;
        binding.bindingWord = decor.bindingWord;
        const Decorations typeDecor =
            r.decorations.count(pointee) != 0 ? r.decorations[pointee] : Decorations{};
        if (t->op == kOpTypeStruct) {
            if (v.storage == kStorageStorageBuffer || typeDecor.bufferBlock) {
                binding.kind = SpirvDescriptorKind::kStorageBuffer;
            } else {
                binding.kind = SpirvDescriptorKind::kUniformBuffer;
            }
            binding.blockBytes = r.Size(pointee, 0, 0);
        } else if (t->op == kOpTypeSampler) {
            binding.kind = SpirvDescriptorKind::kSampler;
        } else if (t->op == kOpTypeSampledImage) {
            binding.kind = SpirvDescriptorKind::kCombinedImageSampler;
        } else if (t->op == kOpTypeImage) {
            // Operands: sampled type, dim, depth, arrayed, ms, sampled, format.
            if (t->operands.size() < 7) return fail("a short image type");
            const uint32_t dim = t->operands[1];
            const bool storage = t->operands[5] == 2;
            if (dim == 5) {
                binding.kind = storage ? SpirvDescriptorKind::kStorageTexelBuffer
                                       : SpirvDescriptorKind::kUniformTexelBuffer;
            } else {
                binding.kind =
                    storage ? SpirvDescriptorKind::kStorageImage : SpirvDescriptorKind::kSampledImage;
            }
            binding.image.dim = static_cast<uint8_t>(dim);
            binding.image.arrayed = t->operands[3] != 0;
            binding.image.multisampled = t->operands[4] != 0;
            const TypeInfo* sampled = r.Type(t->operands[0]);
            if (sampled != nullptr && sampled->op == kOpTypeInt)
                binding.image.sampledType =
                    sampled->operands.size() >= 2 && sampled->operands[1] != 0 ? 2 : 1;
        } else {
            return fail("a resource of a kind the device does not bind");
        }
        reflection.bindings.push_back(binding);
    }
    std::sort(reflection.inputs.begin(), reflection.inputs.end(),
              [](const SpirvInput& a, const SpirvInput& b) { return a.location < b.location; });
    std::sort(reflection.bindings.begin(), reflection.bindings.end(),
              [](const SpirvBinding& a, const SpirvBinding& b) { return a.binding < b.binding; });
    *out = std::move(reflection);
    return true;
}

void PatchBindings(std::vector<uint32_t>& words, const SpirvReflection& reflection, uint32_t offset) {
    for (const SpirvBinding& b : reflection.bindings) {
        if (b.bindingWord < words.size()) words[b.bindingWord] = b.binding + offset;
    }
}

}  // namespace plat::gfx::vk
