// The SPIR-V reader: one pass over the instructions collects names, types, constants, decorations,
// variables and the entry points; a second resolves each variable's pointee into inputs and
// descriptors. Block sizes follow the offsets and strides the module declares (the compiler's own
// layout), so a block's size is what the device will see.
#include "platform/gfx/vk/spirv_reflect.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx::vk {

namespace {

// The SPIR-V opcodes the reader acts on, numbered as in the standard. ReadInstructions steps over
// the others by their length.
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
    kOpLoad = 61,
    kOpDecorate = 71,
    kOpMemberDecorate = 72,
    kOpSampledImage = 86,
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

// The storage class of a variable decides its path in ReflectSpirv: stage input, stage output,
// push constant or descriptor.
enum : uint32_t {
    kStorageUniformConstant = 0,
    kStorageInput = 1,
    kStorageUniform = 2,
    kStorageOutput = 3,
    kStoragePushConstant = 9,
    kStorageStorageBuffer = 12,
};

constexpr uint32_t kModelVertex = 0;
constexpr uint32_t kModelGeometry = 3;
constexpr uint32_t kModelFragment = 4;

// A type instruction kept in raw form. A vector of four floats is op 23 with operands {id of the
// float type, 4}. ReadInstructions has checked the operand count against MinimumTypeOperands,
// which is why later code indexes operands directly.
struct TypeInfo {
    uint32_t op = 0;
    std::vector<uint32_t> operands;  // the instruction's words after the result id
};

// What is declared on a whole id. The has flags tell a declared location, binding or set of 0 from
// one that is absent.
struct Decorations {
    bool block = false;
    bool bufferBlock = false;
    bool builtIn = false;
    bool hasLocation = false;
    uint32_t location = 0;
    bool hasBinding = false;
    uint32_t binding = 0;
    // Index, in the module's words, of the binding number itself, so that PatchBindings can
    // overwrite it in place.
    uint32_t bindingWord = 0;
    bool hasSet = false;
    uint32_t set = 0;
    uint32_t arrayStride = 0;
};

// Layout declared on one struct member. Matrix stride and row order belong to the member and not
// to the matrix type, so Reader::Size hands this record down as it descends.
struct MemberDecorations {
    bool hasOffset = false;
    uint32_t offset = 0;
    uint32_t matrixStride = 0;
    bool rowMajor = false;
    bool builtIn = false;
};

// pointerType names a pointer type, not the type of the data; ReflectSpirv follows it to the
// pointee.
struct Variable {
    uint32_t id = 0;
    uint32_t pointerType = 0;
    uint32_t storage = 0;
};

// The fewest operands (words after the result id) each type instruction must carry for the
// reader to use it.
size_t MinimumTypeOperands(uint32_t op) {
    // ReadInstructions adds 2 to these, for the opcode word and the result id: an image must be at
    // least 9 words long. Types that return 0 are used without reading a fixed operand.
    switch (op) {
        case kOpTypeInt:
        case kOpTypeVector:
        case kOpTypeMatrix:
        case kOpTypeArray:
        case kOpTypePointer:
            return 2;
        case kOpTypeImage:
            return 7;
        case kOpTypeFloat:
        case kOpTypeSampledImage:
        case kOpTypeRuntimeArray:
            return 1;
        default:
            return 0;
    }
}

// Text is packed four bytes to a word and ends with a zero byte, so "main" takes two words. The
// word count limits the scan, and a string without a terminator is cut there.
std::string ReadLiteral(const uint32_t* words, uint32_t count) {
    const char* text = reinterpret_cast<const char*>(words);
    const size_t limit = size_t{count} * 4;
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return std::string(text, length);
}

// Tables keyed by id, filled by ReadInstructions and then only looked up. Names and decorations
// come before the things they describe, so nothing can be resolved until the whole module has been
// read. A repeated id overwrites the earlier name, type or constant, while its decorations add up.
class Reader {
public:
    std::unordered_map<uint32_t, std::string> names;
    std::unordered_map<uint32_t, TypeInfo> types;
    // Only the first value word is kept, which is enough for the array lengths looked up here.
    std::unordered_map<uint32_t, uint32_t> constants;
    std::unordered_map<uint32_t, Decorations> decorations;
    std::unordered_map<uint64_t, MemberDecorations> members;  // (struct id << 32) | member
    std::vector<Variable> variables;
    std::unordered_map<uint32_t, uint32_t> loads;  // loaded value -> the pointer it came from
    std::vector<std::pair<uint32_t, uint32_t>> sampledImages;  // (result type, image operand)
    // One execution model for each entry point, in module order; the first one sets the stage.
    std::vector<uint32_t> entryModels;

    const TypeInfo* Type(uint32_t id) const {
        auto it = types.find(id);
        return it == types.end() ? nullptr : &it->second;
    }

    // Returns an empty record for an undecorated id, so callers read the flags without a null
    // test.
    Decorations DecorationsOf(uint32_t id) const {
        auto it = decorations.find(id);
        return it == decorations.end() ? Decorations{} : it->second;
    }

    std::string Name(uint32_t id) const {
        auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    }

    // The bytes a type spans in a block, from the module's layout decorations; false for a type
    // that cannot be laid out (a runtime array, a member without an offset) or nests too deeply
    // (cyclic input).
    bool Size(uint32_t id, const MemberDecorations& layout, int depth, uint64_t* out) const {
        const TypeInfo* t = Type(id);
        // Struct members and vector components recurse, so the limit is what ends a struct that
        // contains itself.
        if (t == nullptr || depth > 16) return false;
        switch (t->op) {
            case kOpTypeBool:
                *out = 4;
                return true;
            // Widths are declared in bits: 32 gives 4 bytes.
            case kOpTypeInt:
            case kOpTypeFloat:
                *out = t->operands[0] / 8;
                return true;
            // Components are packed without gaps, so three 32-bit floats span 12 bytes.
            case kOpTypeVector: {
                uint64_t component = 0;
                if (!Size(t->operands[0], layout, depth + 1, &component)) return false;
                *out = component * t->operands[1];
                return true;
            }
            // With stride 16, a matrix of 4 columns of 3 components spans 64 bytes column-major
            // and 48 row-major. A stride of 0 means none was declared, and the size is then
            // unknown.
            case kOpTypeMatrix: {
                // Column-major: one stride per column; row-major: one per row (the column's length).
                const TypeInfo* column = Type(t->operands[0]);
                if (column == nullptr || column->op != kOpTypeVector || layout.matrixStride == 0) return false;
                *out = uint64_t{layout.matrixStride} * (layout.rowMajor ? column->operands[1] : t->operands[1]);
                return true;
            }
            // The length operand is the id of a constant, not the number itself. Four floats at
            // stride 16 span 64 bytes, the gap after the last one included.
            case kOpTypeArray: {
                auto length = constants.find(t->operands[1]);
                const uint32_t stride = DecorationsOf(id).arrayStride;
                if (length == constants.end() || stride == 0) return false;
                *out = uint64_t{length->second} * stride;
                return true;
            }
            case kOpTypeStruct: {
                // Takes the furthest end and not the last member's, since offsets need not rise
                // with member order. A 16-byte vector at 0 and a float at 16 give 20, with no
                // rounding at the end.
                uint64_t end = 0;
                for (uint32_t m = 0; m < t->operands.size(); ++m) {
                    auto md = members.find((uint64_t{id} << 32) | m);
                    if (md == members.end() || !md->second.hasOffset) return false;
                    uint64_t size = 0;
                    if (!Size(t->operands[m], md->second, depth + 1, &size)) return false;
                    end = std::max(end, md->second.offset + size);
                }
                *out = end;
                return true;
            }
            default:
                return false;
        }
    }

    // Components, their type and width, of an input's type.
    bool Components(uint32_t id, SpirvInput* input, int depth) const {
        const TypeInfo* t = Type(id);
        // Matrix, vector and scalar sit at depths 0, 1 and 2, so this is just deep enough for a
        // valid input type.
        if (t == nullptr || depth > 2) return false;
        switch (t->op) {
            case kOpTypeFloat:
                input->components = 1;
                input->componentType = 0;
                input->componentBits = t->operands[0];
                return true;
            case kOpTypeInt:
                input->components = 1;
                // The second operand of an integer type is its signedness. The codes are 0 for
                // float, 1 for unsigned and 2 for signed, the same values as ShaderComponentType.
                input->componentType = t->operands[1] != 0 ? 2 : 1;
                input->componentBits = t->operands[0];
                return true;
            case kOpTypeVector:
            case kOpTypeMatrix: {
                // The recursion reaches the scalar first, which sets components to 1; each level
                // then multiplies on the way out. A 4 by 4 matrix ends at 16 with matrix set.
                if (!Components(t->operands[0], input, depth + 1)) return false;
                input->components *= t->operands[1];
                if (t->op == kOpTypeMatrix) input->matrix = true;
                return true;
            }
            default:
                return false;
        }
    }

    // A built-in variable, or a block of built-ins (gl_PerVertex).
    bool BuiltIn(uint32_t variable, uint32_t pointee) const {
        // A block carries the decoration on its members and not on the variable, so both places
        // are searched. One built-in member is enough.
        if (DecorationsOf(variable).builtIn) return true;
        const TypeInfo* t = Type(pointee);
        if (t == nullptr || t->op != kOpTypeStruct) return false;
        for (uint32_t m = 0; m < t->operands.size(); ++m) {
            auto md = members.find((uint64_t{pointee} << 32) | m);
            if (md != members.end() && md->second.builtIn) return true;
        }
        return false;
    }
};

// Reads every instruction into the reader; false for one cut short or running past the words.
bool ReadInstructions(const uint32_t* words, size_t count, Reader& r, std::string* error) {
    // The module starts with a header of five words; instructions follow it.
    size_t at = 5;
    while (at < count) {
        // The first word packs the opcode in its low half and the length in words, itself
        // included, in its high half: 0x0004002B is opcode 43 with 4 words.
        const uint32_t op = words[at] & 0xFFFFu;
        const uint32_t length = words[at] >> 16;
        // A length of 0 would never advance the loop. The second test keeps each operand read
        // inside the module.
        if (length == 0 || at + length > count) {
            *error = "SPIR-V instruction at word " + std::to_string(at) + " runs past the module";
            return false;
        }
        const uint32_t* w = words + at;
        // Operands the handlers read must be there: a short instruction is a broken module.
        auto need = [&](uint32_t n) {
            if (length >= n) return true;
            *error = "SPIR-V instruction " + std::to_string(op) + " at word " + std::to_string(at) + " is too short";
            return false;
        };
        switch (op) {
            case kOpName:
                if (!need(2)) return false;
                r.names[w[1]] = ReadLiteral(w + 2, length - 2);
                break;
            case kOpEntryPoint:
                if (!need(3)) return false;
                r.entryModels.push_back(w[1]);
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
                if (!need(static_cast<uint32_t>(2 + MinimumTypeOperands(op)))) return false;
                r.types[w[1]] = TypeInfo{op, std::vector<uint32_t>(w + 2, w + length)};
                break;
            // Constants, variables and loads put the result type in word 1 and the result id in
            // word 2, unlike type instructions, whose result id is word 1. The map keys below
            // depend on this.
            case kOpConstant:
                if (!need(4)) return false;
                r.constants[w[2]] = w[3];
                break;
            case kOpVariable:
                if (!need(4)) return false;
                // The words come as type, id, storage class; the record wants id first.
                r.variables.push_back({w[2], w[1], w[3]});
                break;
            case kOpLoad:
                if (!need(4)) return false;
                r.loads[w[2]] = w[3];
                break;
            case kOpSampledImage:
                if (!need(5)) return false;
                // Word 3 is the loaded image. Its id leads through loads back to the variable the
                // image came from.
                r.sampledImages.emplace_back(w[1], w[3]);
                break;
            case kOpDecorate: {
                if (!need(3)) return false;
                const uint32_t decoration = w[2];
                // These four carry a number in word 3, so they need a fourth word. Other
                // decorations are accepted with three, because nothing beyond word 2 is read for
                // them.
                const bool valued = decoration == kDecorationLocation || decoration == kDecorationBinding ||
                                    decoration == kDecorationDescriptorSet || decoration == kDecorationArrayStride;
                if (valued && !need(4)) return false;
                Decorations& d = r.decorations[w[1]];
                switch (decoration) {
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
                        d.hasLocation = true;
                        d.location = w[3];
                        break;
                    case kDecorationBinding:
                        d.hasBinding = true;
                        d.binding = w[3];
                        // at + 3 is where w[3] sits in the whole module.
                        d.bindingWord = static_cast<uint32_t>(at + 3);
                        break;
                    case kDecorationDescriptorSet:
                        d.hasSet = true;
                        d.set = w[3];
                        break;
                    case kDecorationArrayStride:
                        d.arrayStride = w[3];
                        break;
                    default:
                        break;
                }
                break;
            }
            case kOpMemberDecorate: {
                if (!need(4)) return false;
                const uint32_t decoration = w[3];
                // The struct id and member index take words 1 and 2, which moves the decoration to
                // word 3 and its value to word 4.
                if ((decoration == kDecorationOffset || decoration == kDecorationMatrixStride) && !need(5)) return false;
                // The struct id fills the high half of the key and the member index the low half,
                // so member 2 of struct 7 is 0x700000002. Each decoration adds to the same record.
                MemberDecorations& m = r.members[(uint64_t{w[1]} << 32) | w[2]];
                if (decoration == kDecorationOffset) {
                    m.hasOffset = true;
                    m.offset = w[4];
                }
                if (decoration == kDecorationMatrixStride) m.matrixStride = w[4];
                if (decoration == kDecorationRowMajor) m.rowMajor = true;
                if (decoration == kDecorationBuiltIn) m.builtIn = true;
                break;
            }
            default:
                break;
        }
        at += length;
    }
    return true;
}

}  // namespace

// How messages refer to a variable: its debug name in quotes, or its id, such as %12, when the
// module carries no name.
std::string SpirvVariableName(const std::string& name, uint32_t id) {
    return name.empty() ? "%" + std::to_string(id) : "\"" + name + "\"";
}

// Reads the whole module, finds the depth-compared textures, sorts each variable into inputs,
// outputs, push constants or bindings, and orders the lists. out is assigned only at the end, so a
// failure leaves it unchanged.
bool ReflectSpirv(const uint32_t* words, size_t count, SpirvReflection* out, std::string* error) {
    std::string ignored;
    // Gives the code below a string to write to, so that neither it nor ReadInstructions has to
    // test for null.
    if (error == nullptr) error = &ignored;
    auto fail = [error](std::string why) {
        *error = std::move(why);
        return false;
    };
    if (words == nullptr || count < 5) return fail("not a SPIR-V module (" + std::to_string(count) + " words)");
    if (words[0] != kSpirvMagic) return fail("not a SPIR-V module (bad magic)");
    Reader r;
    if (!ReadInstructions(words, count, r, error)) return false;
    if (r.entryModels.empty()) return fail("no entry point");
    SpirvReflection reflection;
    // The stage comes from the first entry point, and the variables below are judged by it. The
    // number of entry points is passed on for the caller.
    reflection.executionModel = r.entryModels[0];
    reflection.entryPoints = static_cast<uint32_t>(r.entryModels.size());
    // Images sampled with a depth reference: a separate texture combined with a sampler into an
    // image type marked as depth (the texture's own type need not say so).
    std::unordered_set<uint32_t> depthCompared;
    // Follows the result type to its sampled-image type and on to the image type, whose operand 2
    // is the depth mark. The loaded value then leads back to the texture variable, whose id goes
    // into the set.
    for (const auto& [type, image] : r.sampledImages) {
        const TypeInfo* sampled = r.Type(type);
        const TypeInfo* combined =
            sampled != nullptr && sampled->op == kOpTypeSampledImage ? r.Type(sampled->operands[0]) : nullptr;
        const auto load = r.loads.find(image);
        if (combined != nullptr && combined->op == kOpTypeImage && combined->operands.size() > 2 &&
            combined->operands[2] == 1 && load != r.loads.end())
            depthCompared.insert(load->second);
    }
    for (const Variable& v : r.variables) {
        const TypeInfo* pointer = r.Type(v.pointerType);
        if (pointer == nullptr || pointer->op != kOpTypePointer) return fail("a variable without a pointer type");
        // Operand 0 of a pointer type is its storage class, operand 1 the type it points to.
        uint32_t pointee = pointer->operands[1];
        const Decorations decor = r.DecorationsOf(v.id);
        const std::string name = r.Name(v.id);
        if (v.storage == kStorageInput) {
            // Built-ins are supplied by the pipeline and not by a vertex buffer or an earlier
            // stage's outputs, so they are not listed as inputs.
            if (r.BuiltIn(v.id, pointee)) continue;
            const bool vertex = reflection.executionModel == kModelVertex;
            if (!decor.hasLocation) {
                // Later stages' inputs without a location are blocks the device does not check.
                if (vertex) return fail("vertex input " + SpirvVariableName(name, v.id) + " has no location");
                continue;
            }
            // A geometry shader's inputs are arrays of the vertex's values.
            const TypeInfo* t = r.Type(pointee);
            if (t != nullptr && t->op == kOpTypeArray && reflection.executionModel == kModelGeometry)
                pointee = t->operands[0];
            SpirvInput input;
            input.location = decor.location;
            input.id = v.id;
            input.name = name;
            // For a vertex shader a type that is not made of numbers is an error. Matrices and
            // other widths pass here and are refused later by CheckSpirvConventions.
            if (!r.Components(pointee, &input, 0)) {
                if (vertex)
                    return fail("vertex input " + SpirvVariableName(name, v.id) +
                                " is not a 32-bit scalar or vector of up to four components");
                continue;  // a block of a later stage's inputs
            }
            reflection.inputs.push_back(std::move(input));
            continue;
        }
        // Locations 0 and 2 give the mask 0b101. The limit of 32 keeps the shift within the 32-bit
        // mask.
        if (v.storage == kStorageOutput) {
            // The render-target slots a fragment shader writes.
            if (reflection.executionModel == kModelFragment && decor.hasLocation && decor.location < 32)
                reflection.outputLocations |= 1u << decor.location;
            continue;
        }
        // Recorded and not refused here; CheckSpirvConventions turns it down, naming the first one
        // found.
        if (v.storage == kStoragePushConstant) {
            if (!reflection.hasPushConstants) reflection.pushConstantName = SpirvVariableName(name, v.id);
            reflection.hasPushConstants = true;
            continue;
        }
        // Variables of other storage classes, such as a shader's private ones, are not descriptors
        // and are passed over.
        if (v.storage != kStorageUniformConstant && v.storage != kStorageUniform &&
            v.storage != kStorageStorageBuffer)
            continue;
        if (!decor.hasBinding || !decor.hasSet)
            return fail("resource " + SpirvVariableName(name, v.id) + " has no descriptor set and binding");
        // An array of resources takes its element's kind (and one binding here).
        const TypeInfo* t = r.Type(pointee);
        // Unwraps nested arrays down to the element type: an array of four textures gives one
        // binding of the texture's kind. The depth limit ends an array type that refers to itself.
        for (int depth = 0; t != nullptr && (t->op == kOpTypeArray || t->op == kOpTypeRuntimeArray); ++depth) {
            if (depth > 16) return fail("resource " + SpirvVariableName(name, v.id) + " has no type");
            pointee = t->operands[0];
            t = r.Type(pointee);
        }
        if (t == nullptr) return fail("resource " + SpirvVariableName(name, v.id) + " has no type");
        SpirvBinding binding;
        binding.set = decor.set;
        binding.binding = decor.binding;
        binding.bindingWord = decor.bindingWord;
        binding.id = v.id;
        binding.name = name;
        if (t->op == kOpTypeStruct) {
            // A storage buffer is declared in one of two ways: by its own storage class, or as a
            // uniform-class struct with the BufferBlock decoration. A struct with neither is a
            // uniform block.
            binding.kind = v.storage == kStorageStorageBuffer || r.DecorationsOf(pointee).bufferBlock
                               ? SpirvDescriptorKind::kStorageBuffer
                               : SpirvDescriptorKind::kUniformBuffer;
            // blockBytes keeps its default when the struct has no fixed size, for example one
            // ending in a runtime array. That is normal for a storage buffer and matters only to
            // the uniform-block check.
            uint64_t size = 0;
            if (r.Size(pointee, MemberDecorations{}, 0, &size) && size <= UINT32_MAX)
                binding.blockBytes = static_cast<uint32_t>(size);
        } else if (t->op == kOpTypeSampler) {
            binding.kind = SpirvDescriptorKind::kSampler;
        } else if (t->op == kOpTypeSampledImage) {
            binding.kind = SpirvDescriptorKind::kCombinedImageSampler;
        } else if (t->op == kOpTypeImage) {
            // Operands: sampled type, dim, depth, arrayed, ms, sampled, format.
            const uint32_t dim = t->operands[1];
            // A value of 2 here marks an image accessed without a sampler, which makes it a
            // storage image. Dimension 5 is a buffer, so it takes one of the texel-buffer kinds.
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
            // Either the texture's own type says depth, or a depth comparison was found for this
            // variable above.
            binding.image.depthCompared = t->operands[2] == 1 || depthCompared.count(v.id) != 0;
            // Only integer images set sampledType, with the same 1 for unsigned and 2 for signed
            // as vertex inputs; the others keep the default.
            const TypeInfo* sampled = r.Type(t->operands[0]);
            if (sampled != nullptr && sampled->op == kOpTypeInt)
                binding.image.sampledType = sampled->operands[1] != 0 ? 2 : 1;
        } else {
            return fail("resource " + SpirvVariableName(name, v.id) + " is of a kind the device does not bind");
        }
        reflection.bindings.push_back(std::move(binding));
    }
    // CheckSpirvConventions relies on both orders: it compares an input's location with its index
    // and expects uniform blocks sharing a binding to be neighbours. Equal keys stay in module
    // order.
    std::stable_sort(reflection.inputs.begin(), reflection.inputs.end(),
                     [](const SpirvInput& a, const SpirvInput& b) { return a.location < b.location; });
    std::stable_sort(reflection.bindings.begin(), reflection.bindings.end(),
                     [](const SpirvBinding& a, const SpirvBinding& b) { return a.binding < b.binding; });
    *out = std::move(reflection);
    return true;
}

// Checks a reflection made by ReflectSpirv against the device's fixed binding layout and stops at
// the first rule broken. error may be null; the answer is the same without it.
bool CheckSpirvConventions(const SpirvReflection& reflection, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    if (reflection.hasPushConstants)
        return fail("push constants " + reflection.pushConstantName +
                    " are not used by the device: use a uniform block");
    const SpirvBinding* lastUniform = nullptr;  // bindings are sorted: a shared one is the previous
    for (const SpirvBinding& b : reflection.bindings) {
        const std::string name = SpirvVariableName(b.name, b.id);
        if (b.set != 0)
            return fail("resource " + name + " is in descriptor set " + std::to_string(b.set) +
                        ": every stage uses set 0");
        // Takes a half-open range, so the message prints end - 1 as the last binding. On a miss it
        // returns the false from fail, with the message already written.
        auto inRange = [&](uint32_t first, uint32_t end, const char* what) {
            if (b.binding >= first && b.binding < end) return true;
            return fail(std::string(what) + " " + name + " at binding " + std::to_string(b.binding) +
                        ": bindings " + std::to_string(first) + " to " + std::to_string(end - 1) + " hold them");
        };
        const uint32_t unorderedEnd = kUnorderedBinding + kUnorderedAccessSlots;
        switch (b.kind) {
            case SpirvDescriptorKind::kUniformBuffer: {
                if (!inRange(0, kConstantBufferSlots, "uniform block")) return false;
                if (b.blockBytes == 0) return fail("uniform block " + name + " has members without a laid-out size");
                // Rounds up to whole 16-byte units, the same granularity ParseShaderBlob demands
                // of a declared buffer: 20 bytes count as 32.
                const uint64_t rounded = (uint64_t{b.blockBytes} + 15) / 16 * 16;
                if (rounded > kMaxConstantBufferBytes)
                    return fail("uniform block " + name + " is " + std::to_string(rounded) +
                                " bytes, above the device's limit");
                if (lastUniform != nullptr && lastUniform->binding == b.binding)
                    return fail("uniform blocks " + SpirvVariableName(lastUniform->name, lastUniform->id) + " and " +
                                name + " share binding " + std::to_string(b.binding));
                // Only uniform blocks move this pointer, so a binding of another kind in between
                // does not hide two blocks that share a number.
                lastUniform = &b;
                break;
            }
            case SpirvDescriptorKind::kStorageBuffer:
                // A structured buffer is read through a shader-resource slot or written through an
                // unordered one.
                if (b.binding >= kUnorderedBinding) {
                    if (!inRange(kUnorderedBinding, unorderedEnd, "storage buffer")) return false;
                } else if (!inRange(kShaderResourceBinding, kSamplerBinding, "storage buffer")) {
                    return false;
                }
                break;
            case SpirvDescriptorKind::kSampledImage:
            case SpirvDescriptorKind::kUniformTexelBuffer:
                if (!inRange(kShaderResourceBinding, kSamplerBinding, "texture")) return false;
                break;
            case SpirvDescriptorKind::kStorageImage:
            case SpirvDescriptorKind::kStorageTexelBuffer:
                if (!inRange(kUnorderedBinding, unorderedEnd, "storage image")) return false;
                break;
            case SpirvDescriptorKind::kSampler:
                if (!inRange(kSamplerBinding, kSamplerBinding + kSamplerSlots, "sampler")) return false;
                break;
            case SpirvDescriptorKind::kCombinedImageSampler:
                return fail("combined image sampler " + name + ": the device binds textures and samplers apart");
        }
    }
    // The remaining rules concern what vertex buffers feed, so other stages are done here.
    if (reflection.executionModel != kModelVertex) return true;
    const std::vector<SpirvInput>& inputs = reflection.inputs;
    for (const SpirvInput& input : inputs) {
        if (input.componentBits != 32 || input.matrix || input.components < 1 || input.components > 4)
            return fail("vertex input " + SpirvVariableName(input.name, input.id) +
                        " is not a 32-bit scalar or vector of up to four components");
    }
    // The device feeds input i of the blob from location i: the locations must be 0, 1, 2...
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The list is sorted, so each location must equal its index. Locations 0, 1, 3 fail at
        // index 2, and two inputs at location 0 fail at index 1.
        if (inputs[i].location != i)
            return fail("vertex input \"" + inputs[i].name + "\" is at location " +
                        std::to_string(inputs[i].location) + ": inputs take locations 0 to " +
                        std::to_string(inputs.size() - 1) + " without gaps");
    }
    if (inputs.size() > kMaxInputElements)
        return fail("the module has " + std::to_string(inputs.size()) + " vertex inputs, above the device's limit");
    return true;
}

// Writes each reflected binding plus offset into its word: binding 3 with offset 32 becomes 35.
// The sum starts from the reflection and not from the word, so a second call replaces the first
// offset instead of adding to it. words must be the module the reflection was made from, since the
// stored indices point into it.
void PatchBindings(std::vector<uint32_t>& words, const SpirvReflection& reflection, uint32_t offset) {
    for (const SpirvBinding& b : reflection.bindings) {
        if (b.bindingWord < words.size()) words[b.bindingWord] = b.binding + offset;
    }
}

}  // namespace plat::gfx::vk
