// The text form of the sample assets: a line reader over the three writers.
#include "tools/assetwriter/asset_text.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::assetwriter {
namespace {

using Tokens = std::vector<std::string>;

// Everything from the first # on is dropped; without one, find returns npos and the whole line is
// kept. A blank or comment-only line gives no tokens, which the caller skips.
Tokens Split(const std::string& line) {
    Tokens tokens;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

// Accepts a text only when all of it is one number: "12" passes, while "12x" stops after two
// characters and fails. stod throws for text that is no number or is out of range, and that
// becomes false as well.
bool Number(const std::string& text, double* out) {
    try {
        size_t used = 0;
        *out = std::stod(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Reads `count` numbers after tokens[at]; false when they are missing or not numbers.
template <class T, size_t N>
bool Numbers(const Tokens& tokens, size_t at, std::array<T, N>* out) {
    // Checked before any access, so a line that ends early is rejected. For "bone a - t 1 2 3" the
    // values start at token 4, and 4 + 3 just fits the 7 tokens.
    if (at + N > tokens.size()) return false;
    for (size_t i = 0; i < N; ++i) {
        double v = 0;
        if (!Number(tokens[at + i], &v)) return false;
        (*out)[i] = static_cast<T>(v);
    }
    return true;
}

// A primitive of a mesh text: its vertices and triangles are those from its statement to the
// next one's (triangle indices count from its first vertex).
struct TextPrimitive {
    std::string name;
    uint16_t node = 0;
    uint8_t material = 0;
    // Where the primitive starts among all vertices of the mesh. Its end is not stored:
    // CompileAssetText takes it from the start of the next primitive.
    size_t firstVertex = 0;
    size_t firstIndex = 0;
};

// Turns one statement per call into an addition to the spec it is given. A method returns true
// when it took the statement; otherwise it returns false through Fail, which leaves the message in
// error. Statements that belong to something, such as a track or a sampler, attach to the last
// motion or material read, so the order of lines matters.
struct Parser {
    std::string error;
    size_t lineNumber = 0;
    size_t uvTransformsAtMaterial = 0;  // named transforms before the last material
    std::vector<double> uvs;  // a mesh's texture coordinates, two per vertex, when it gives any

    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    bool Skeleton(const Tokens& t, SkeletonSpec* spec) {
        double v = 0;
        // A flags line with a wrong value or token count is not reported here; it falls through to
        // the bone check and gets that message.
        if (t[0] == "flags" && t.size() == 2 && Number(t[1], &v)) {
            spec->flags = static_cast<uint8_t>(v);
            return true;
        }
        if (t[0] == "names" && t.size() == 1) {
            spec->withNames = true;
            return true;
        }
        if (t[0] != "bone" || t.size() < 3) return Fail("expected bone <name> <parent>");
        SkeletonBone bone;
        bone.name = t[1];
        if (t[2] != "-") {
            // Only bones already read are searched, so a parent always has a lower number than its
            // child. With repeated names the last match is taken.
            for (size_t i = 0; i < spec->bones.size(); ++i) {
                if (spec->bones[i].name == t[2]) bone.parent = static_cast<int>(i);
            }
            if (bone.parent < 0) return Fail("unknown parent " + t[2]);
        } else if (!spec->bones.empty()) {
            // Together with the parent search this leaves exactly one root: the first bone has to
            // use "-", as any name it gave would be unknown, and later bones may not.
            return Fail("only the first bone has no parent");
        }
        // Each branch steps over its keyword and values, so i grows by 5 for a rotation of four
        // numbers. An unknown keyword moves nothing, but leaves ok false and ends the loop with an
        // error.
        for (size_t i = 3; i < t.size();) {
            bool ok = false;
            if (t[i] == "t") ok = Numbers(t, i + 1, &bone.translation), i += 4;
            else if (t[i] == "r") ok = Numbers(t, i + 1, &bone.rotation), i += 5;
            else if (t[i] == "s") ok = Numbers(t, i + 1, &bone.scale), i += 4;
            else if (t[i] == "flags" && i + 1 < t.size()) ok = Number(t[i + 1], &v), bone.flags = static_cast<uint8_t>(v), i += 2;
            if (!ok) return Fail("bad bone field");
        }
        spec->bones.push_back(bone);
        return true;
    }

    bool Anime(const Tokens& t, AnimeSpec* spec) {
        double v = 0;
        if ((t[0] == "version" || t[0] == "shift" || t[0] == "scale") && t.size() == 2 && Number(t[1], &v)) {
            if (t[0] == "version") spec->version = static_cast<uint16_t>(v);
            if (t[0] == "shift") spec->shift = static_cast<uint8_t>(v);
            // The list already holds 1.0 at index 0, so the first scale statement becomes index 1,
            // and curves that name no scale use 1.0.
            if (t[0] == "scale") spec->scales.push_back(static_cast<float>(v));
            return true;
        }
        if (t[0] == "target" && t.size() == 2) {
            spec->targets.push_back(t[1]);
            return true;
        }
        // Weights are matched to targets by position alone, so they have to follow the order of
        // the target list, including names that WriteAnime appends from tracks.
        if (t[0] == "mask" && t.size() >= 2) {
            AnimeMask mask{t[1], {}};
            for (size_t i = 2; i < t.size(); ++i) {
                if (!Number(t[i], &v)) return Fail("bad mask weight");
                mask.weights.push_back(static_cast<float>(v));
            }
            spec->masks.push_back(mask);
            return true;
        }
        if (t[0] == "motion") {
            double start = 0, end = 0;
            if (t.size() < 4 || !Number(t[2], &start) || !Number(t[3], &end)) return Fail("expected motion <name> <start> <end>");
            AnimeMotion m{.name = t[1], .start = static_cast<uint16_t>(start), .end = static_cast<uint16_t>(end)};
            for (size_t i = 4; i < t.size(); ++i) {
                if (t[i] == "additive") {
                    m.flags |= 1;
                } else if (t[i] == "rate" && i + 1 < t.size() && Number(t[i + 1], &v)) {
                    m.rate = static_cast<uint8_t>(v), ++i;
                } else if (t[i] == "mask" && i + 1 < t.size()) {
                    // Only the name is kept. WriteAnime looks it up after the whole text is read,
                    // so the mask statement may come later than the motion.
                    m.mask = t[++i];
                } else {
                    return Fail("bad motion field " + t[i]);
                }
            }
            spec->motions.push_back(m);
            return true;
        }
        if (t[0] == "track" && t.size() == 2) {
            if (spec->motions.empty()) return Fail("track before any motion");
            spec->motions.back().tracks.push_back({t[1], {}});
            return true;
        }
        if (t[0] == "curve" && t.size() >= 2) {
            if (spec->motions.empty() || spec->motions.back().tracks.empty()) return Fail("curve before any track");
            AnimeCurve c;
            if (!Number(t[1], &v)) return Fail("bad curve kind");
            c.kind = static_cast<uint8_t>(v);
            size_t i = 2;
            // Reads fields up to the word keys. All of them take one number except step, which
            // stands alone and therefore skips the extra advance at the end of the loop.
            for (; i < t.size() && t[i] != "keys"; ++i) {
                if (t[i] == "step") {
                    c.interpolate = 0;
                    continue;
                }
                if (i + 1 >= t.size() || !Number(t[i + 1], &v)) return Fail("bad curve field " + t[i]);
                if (t[i] == "enc") c.encoding = static_cast<uint8_t>(v);
                else if (t[i] == "width") c.width = static_cast<uint8_t>(v);
                else if (t[i] == "comps") c.components = static_cast<uint8_t>(v);
                else if (t[i] == "scale") c.scaleIndex = static_cast<uint8_t>(v);
                else if (t[i] == "sub") c.subIndex = static_cast<uint8_t>(v);
                else return Fail("bad curve field " + t[i]);
                ++i;
            }
            // Steps over the word keys. If the line has none, i is already at the end, the loop
            // does not run and the empty key list is reported below.
            for (++i; i < t.size(); ++i) {
                // A key is a time, a colon and comma-separated values: "10:0.5,1" gives time 10
                // and the values 0.5 and 1.
                const size_t colon = t[i].find(':');
                double time = 0;
                if (colon == std::string::npos || !Number(t[i].substr(0, colon), &time)) return Fail("bad key " + t[i]);
                std::vector<double> values;
                std::istringstream in(t[i].substr(colon + 1));
                for (std::string part; std::getline(in, part, ',');) {
                    if (!Number(part, &v)) return Fail("bad key value " + t[i]);
                    values.push_back(v);
                }
                // Component count is final by now, because fields cannot follow the word keys.
                // Without comps it is 1, so "10:0.5,1" needs "comps 2" earlier on the line.
                if (values.size() != c.components) return Fail("key " + t[i] + " has the wrong component count");
                c.times.push_back(static_cast<uint16_t>(time));
                c.keys.push_back(values);
            }
            if (c.keys.empty()) return Fail("curve without keys");
            spec->motions.back().tracks.back().curves.push_back(c);
            return true;
        }
        return Fail("unknown statement " + t[0]);
    }

    // Vertices, indices and primitives are only collected here. Their ranges cannot be checked
    // until the whole text is read, so CompileAssetText checks them and builds the final records.
    bool Mesh(const Tokens& t, MeshSpec* spec, std::vector<double>* positions, std::vector<uint32_t>* indices,
              std::vector<TextPrimitive>* primitives, uint16_t* node) {
        double v = 0;
        if (t.size() == 2 && t[0] == "bone") return spec->bones.push_back(t[1]), true;
        if (t.size() == 2 && t[0] == "texture") return spec->textures.push_back(t[1]), true;
        if (t.size() == 2 && t[0] == "technique") return spec->techniques.push_back(t[1]), true;
        if (t.size() == 2 && t[0] == "material") {
            // Remembers how many transforms exist before this material, which lets the uvtransform
            // statement recognise the material's first one.
            uvTransformsAtMaterial = spec->uvTransforms.size();
            return spec->materials.push_back({.name = t[1]}), true;
        }
        if (t.size() == 2 && t[0] == "sampler") {
            // A sampler group of the last material: its first texture slot is the named texture.
            if (spec->materials.empty()) return Fail("a sampler needs a material before it");
            // The texture has to be declared earlier, as its position in the list becomes the slot
            // number.
            const auto slot = std::find(spec->textures.begin(), spec->textures.end(), t[1]);
            if (slot == spec->textures.end()) return Fail("the sampler's texture " + t[1] + " is not there");
            MeshMaterial& material = spec->materials.back();
            // A material refers to its groups by first position and count, which works only for an
            // unbroken run. With first 2 and count 1, the next group has to land at position 3.
            if (material.samplerGroupCount == 0) material.firstSamplerGroup = static_cast<uint16_t>(spec->samplerGroups.size());
            else if (material.firstSamplerGroup + material.samplerGroupCount != spec->samplerGroups.size())
                return Fail("a material's samplers must follow one another");
            spec->samplerGroups.push_back({.textureSlot = static_cast<uint8_t>(slot - spec->textures.begin())});
            ++material.samplerGroupCount;
            return true;
        }
        if (t.size() == 2 && t[0] == "uvtransform") {
            // A named texture-coordinate transform of the last material: its transforms follow
            // one another, one per sampler group, from the first named for it.
            if (spec->materials.empty()) return Fail("a uvtransform needs a material before it");
            const auto at = static_cast<uint16_t>(spec->uvTransforms.size());
            // True only for the first transform after a material. If two existed when the material
            // was read, its first one gets position 2 and is recorded; the next gets 3 and leaves
            // the start alone.
            if (at == uvTransformsAtMaterial) spec->materials.back().firstUvTransform = at;
            spec->uvTransforms.push_back(t[1]);
            return true;
        }
        if (t.size() == 3 && t[0] == "float") {
            // A named value of the last material.
            if (spec->materials.empty()) return Fail("a float needs a material before it");
            if (!Number(t[2], &v)) return Fail("bad float value " + t[2]);
            spec->materialFloats.push_back({.material = static_cast<uint16_t>(spec->materials.size() - 1),
                                            .name = t[1],
                                            .value = static_cast<float>(v)});
            return true;
        }
        // Before any primitive this sets the default node, which later primitives start from.
        // After one it changes that primitive alone, so the next primitive still starts from the
        // default.
        if (t.size() == 2 && t[0] == "node" && Number(t[1], &v)) {
            (primitives->empty() ? *node : primitives->back().node) = static_cast<uint16_t>(v);
            return true;
        }
        if (t.size() >= 2 && t[0] == "primitive") {
            // Both starts are the totals read so far. Positions hold three numbers per vertex, so
            // 12 numbers mean the primitive starts at vertex 4.
            TextPrimitive primitive{.name = t[1],
                                    .node = *node,
                                    .firstVertex = positions->size() / 3,
                                    .firstIndex = indices->size()};
            // Fields come in pairs of name and value; a name left without a value fails the first
            // test.
            for (size_t i = 2; i < t.size(); i += 2) {
                if (i + 1 >= t.size() || !Number(t[i + 1], &v) || v < 0)
                    return Fail("bad primitive field " + t[i]);
                if (t[i] == "node")
                    primitive.node = static_cast<uint16_t>(v);
                else if (t[i] == "material")
                    primitive.material = static_cast<uint8_t>(v);
                else
                    return Fail("bad primitive field " + t[i]);
            }
            primitives->push_back(primitive);
            return true;
        }
        if (t.size() == 4 && t[0] == "vertex") {
            for (size_t i = 1; i < 4; ++i) {
                if (!Number(t[i], &v)) return Fail("bad vertex");
                positions->push_back(v);
            }
            return true;
        }
        // The count has to match exactly: after the third vertex two coordinates, four numbers,
        // must be present. A second uv for one vertex fails here, and so does a uv that comes
        // after a vertex was left without one.
        if (t.size() == 3 && t[0] == "uv") {
            // The texture coordinate of the vertex before it.
            if (uvs.size() / 2 + 1 != positions->size() / 3) return Fail("a uv follows its vertex, one each");
            for (size_t i = 1; i < 3; ++i) {
                if (!Number(t[i], &v)) return Fail("bad uv");
                uvs.push_back(v);
            }
            return true;
        }
        // Indices count from the primitive's first vertex and may name vertices that come later in
        // the text, so only their sign is checked here.
        if (t.size() == 4 && t[0] == "triangle") {
            for (size_t i = 1; i < 4; ++i) {
                if (!Number(t[i], &v) || v < 0) return Fail("bad triangle");
                indices->push_back(static_cast<uint32_t>(v));
            }
            return true;
        }
        return Fail("unknown statement " + t[0]);
    }
};

}  // namespace

// Reads the text line by line into the spec its first statement selects, then writes that spec
// once all lines are in. Errors come back in the error member with no file set. Parse errors carry
// a line number; those found after the last line concern the asset as a whole and have none.
TextAsset CompileAssetText(const std::string& text, bool otherOrder) {
    TextAsset out;
    Parser parser;
    std::istringstream in(text);
    std::string kind;
    SkeletonSpec skeleton;
    AnimeSpec anime;
    MeshSpec mesh;
    std::vector<double> positions;
    std::vector<uint32_t> indices;
    std::vector<TextPrimitive> primitives;
    uint16_t node = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so messages give the line as an editor shows it.
        ++parser.lineNumber;
        const Tokens t = Split(line);
        if (t.empty()) continue;
        bool ok = true;
        // The first statement only picks the kind and is not passed to a parser method. An anime
        // tag must have exactly four characters, since WriteAnime copies four bytes of it.
        if (kind.empty()) {
            if (t[0] == "skeleton" || t[0] == "mesh") {
                kind = t[0];
            } else if (t[0] == "anime" && t.size() == 2 && t[1].size() == 4) {
                kind = t[0];
                anime.tag = t[1];
            } else {
                ok = parser.Fail("expected skeleton, anime <tag> or mesh");
            }
        } else if (kind == "skeleton") {
            ok = parser.Skeleton(t, &skeleton);
        } else if (kind == "anime") {
            ok = parser.Anime(t, &anime);
        } else {
            ok = parser.Mesh(t, &mesh, &positions, &indices, &primitives, &node);
        }
        if (!ok) {
            out.error = parser.error;
            return out;
        }
    }
    if (kind == "skeleton") {
        if (skeleton.bones.empty()) return out.error = "a skeleton needs a bone", out;
        out.file = WriteSkeleton(skeleton).Emit(otherOrder);
    } else if (kind == "anime") {
        out.file = WriteAnime(anime).Emit(otherOrder);
    } else if (kind == "mesh") {
        const uint32_t vertices = static_cast<uint32_t>(positions.size() / 3);
        // The statements before the first primitive statement (all of them, without one) make the
        // primitive "body".
        if (primitives.empty() || primitives.front().firstVertex != 0 || primitives.front().firstIndex != 0)
            primitives.insert(primitives.begin(), {.name = "body", .node = node});
        // Primitives use material 0 unless they name another, so a text without materials needs
        // one there to pass the range check below.
        if (mesh.materials.empty()) mesh.materials.push_back({.name = "default"});
        // With texture coordinates every vertex has one, after its position.
        const bool withUv = !parser.uvs.empty();
        if (withUv && parser.uvs.size() != 2 * size_t{vertices})
            return out.error = "every vertex needs a uv once one has one", out;
        // Three floats of position take 12 bytes, and two more for the coordinate make 20.
        const uint8_t stride = withUv ? 20 : 12;
        for (size_t p = 0; p < primitives.size(); ++p) {
            const TextPrimitive& tp = primitives[p];
            // A primitive ends where the next one starts, and the last one ends with the data.
            // With starts at 0 and 4 and ten vertices, the first owns 0 to 3 and the second 4 to
            // 9, so index 4 in a triangle of the first is an error.
            const size_t endVertex = p + 1 < primitives.size() ? primitives[p + 1].firstVertex : vertices;
            const size_t endIndex = p + 1 < primitives.size() ? primitives[p + 1].firstIndex : indices.size();
            for (size_t i = tp.firstIndex; i < endIndex; ++i) {
                if (indices[i] >= endVertex - tp.firstVertex)
                    return out.error = "a triangle names a vertex that is not there", out;
            }
            // Runs at least once, even for a mesh text with no statements, because the list always
            // holds a primitive by now.
            if (vertices == 0 || mesh.bones.empty()) return out.error = "a mesh needs vertices and a bone", out;
            if (endVertex == tp.firstVertex) return out.error = "primitive " + tp.name + " has no vertices", out;
            if (tp.node >= mesh.bones.size()) return out.error = "the node bone is not there", out;
            if (tp.material >= mesh.materials.size())
                return out.error = "the primitive's material is not there", out;
            const uint32_t count = static_cast<uint32_t>(endIndex - tp.firstIndex);
            // Offsets are in bytes: with a stride of 20, a primitive that starts at vertex 4 has
            // vertex offset 80, and one that starts at index 6 has index offset 12, at two bytes
            // per index.
            mesh.primitives.push_back({.name = tp.name,
                                       .vertexOffset = static_cast<uint32_t>(stride * tp.firstVertex),
                                       .indexOffset = static_cast<uint32_t>(2 * tp.firstIndex),
                                       .vertexCount = static_cast<uint32_t>(endVertex - tp.firstVertex),
                                       .indexCount = count,
                                       .triangleCount = count / 3,
                                       .nodeBone = tp.node,
                                       .topology = 1,
                                       .stride = stride,
                                       .material = tp.material});
        }
        // A single 3 x 4 identity matrix, row by row.
        mesh.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        std::vector<double> values = positions;
        if (withUv) {
            // Rebuilds the list with each vertex's coordinate right after its position, x y z u v,
            // which gives the five floats that the stride of 20 stands for.
            values.clear();
            for (uint32_t i = 0; i < vertices; ++i) {
                values.insert(values.end(), positions.begin() + 3 * i, positions.begin() + 3 * i + 3);
                values.insert(values.end(), parser.uvs.begin() + 2 * i, parser.uvs.begin() + 2 * i + 2);
            }
            mesh.decls = {{0, {{1, 0, 0, 3}, {10, 12, 0, 2}}}};
        } else {
            mesh.decls = {{0, {{1, 0, 0, 3}}}};
        }
        mesh.vertexDataSize = uint32_t{stride} * vertices;
        // Rounds the end of the vertex data up to 4 bytes. Both strides are multiples of 4
        // already, so three vertices with coordinates give 60 either way.
        mesh.indexDataOffset = (mesh.vertexDataSize + 3) / 4 * 4;
        mesh.indexDataSize = static_cast<uint32_t>(2 * indices.size());
        mesh.vertices = {{0, 0, stride, vertices, values}};
        mesh.indices = {{0, 2, indices}};
        out.file = WriteMesh(mesh).Emit(otherOrder);
        // Passing -1 emits the companion without an order flag, so none of its bytes is replaced.
        // It gets the same byte order as the main file.
        out.companion = WriteMeshCompanion(mesh).Emit(otherOrder, -1);
    } else {
        // Reached when the text holds nothing but blank lines and comments, as any other first
        // statement has set the kind or failed.
        out.error = "empty asset text";
    }
    return out;
}

}  // namespace varo::assetwriter
