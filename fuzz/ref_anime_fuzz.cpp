// Reference animations ("Q7RA", either byte order) as an animated model binds one: the resource
// takes the file as a loaded file, a checked view of its tables is read whole, and the file is
// bound to a small model (skeleton "root", "arm", "leg") with a bone motion list holding two
// motions. Play entries of every motion the file names (and one it does not) are offered to the
// binding on each motion set and track, their links refreshed as the frames move, and the bones,
// materials and UV groups evaluated into the model. The binding, the model and the resource then
// give everything back.
#include <cstring>
#include <map>
#include <vector>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/model/model.h"
#include "engine/model/anime/ref_anime_bind.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/res_skeleton.h"
#include "engine/model/anime/share_anime_list.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace fuzz_ref_anime {

namespace {

using namespace varo;

constexpr uint8_t kArea = 14;
using Entry = gmdCObjPlayAnime::PLAY_MANAGE_INFO;

// Play entries held by handle. A handle whose entry was refused or erased yields null from
// FindEntry, and PlayBound relies on this to show the binding an entry that has gone. Map nodes
// stay put, so adding or erasing one entry leaves pointers to the others valid.
class Entries final : public IRefAnimeEntries {
public:
    Entry* FindEntry(uint32_t handle) override {
        auto it = entries.find(handle);
        return it != entries.end() ? &it->second : nullptr;
    }
    std::map<uint32_t, Entry> entries;
};

// The model's parts, made once (not owned: their bytes are the harness's).
struct Figure {
    // Both resources are set up straight over these bytes as not owned, so the vectors must stay
    // alive and unresized as long as the resources are used.
    std::vector<uint8_t> skeletonBytes, animeBytes;
    CResSkeleton skeleton;
    CResAnime anime{0x1};
    // Only the first slot is filled; the other two stay null, and Bind is given the array in that
    // state.
    gmdCShareObjAnimeList* lists[3] = {};
};

Figure& GetFigure() {
    // The figure is never deleted. The target calls this before it counts live blocks, so what the
    // first call allocates is part of the baseline and not taken for a leak.
    static Figure* figure = [] {
        auto* f = new Figure();
        assetwriter::SkeletonSpec skeleton;
        skeleton.bones = {{.name = "root"},
                          {.name = "arm", .parent = 0, .translation = {1, 0, 0}},
                          {.name = "leg", .parent = 0, .translation = {0, -1, 0}}};
        f->skeletonBytes = assetwriter::WriteSkeleton(skeleton).Emit(false);
        if (!f->skeleton.Setup(kAreaNotOwned, f->skeletonBytes.data(), static_cast<uint32_t>(f->skeletonBytes.size())))
            __builtin_trap();
        assetwriter::AnimeSpec spec;
        assetwriter::AnimeCurve x{.kind = 10, .times = {0, 40}, .keys = {{0.0}, {40.0}}};
        // "loop" spans frames 0 to 40, while "still" starts and ends at frame 7, which gives a
        // motion of zero length. Both use the same curve.
        spec.motions = {{.name = "loop", .start = 0, .end = 40, .rate = 60, .tracks = {{"arm", {x}}}},
                        {.name = "still", .start = 7, .end = 7, .rate = 30, .tracks = {{"root", {x}}}}};
        f->animeBytes = assetwriter::WriteAnime(spec).Emit(false);
        if (!f->anime.Setup(kAreaNotOwned, f->animeBytes.data(), static_cast<uint32_t>(f->animeBytes.size())))
            __builtin_trap();
        const uint32_t caps[4] = {4, 4, 4, 4};
        gmdCShareObjAnimeListManager& lists = GetShareObjAnimeListManager();
        if (!lists.Init(kArea, 3, caps, 4, 4)) __builtin_trap();
        const uint32_t handle = lists.Acquire(0x10, 0, GetAllocator(kArea));
        f->lists[0] = lists.Get(handle);
        if (f->lists[0] == nullptr || lists.AddAnime(handle, &f->anime, 0, 0x1, nullptr) != 1) __builtin_trap();
        return f;
    }();
    return *figure;
}

// Volatile, so the compiler can't drop the sums and with them the reads that feed them.
volatile uint32_t g_sink = 0;

// Sums what each accessor returns, skipping records the view refuses. Most loops are capped
// because the counts come from the input: for bindings the limit is 3 kinds x 256 groups x 16 =
// 12,288 reads.
void ReadView(const RefAnimeView& view) {
    uint32_t seen = 0;
    for (uint32_t i = 0; i < view.MotionSetCount(); ++i) {
        RefAnimeView::MotionSet set;
        if (view.GetMotionSet(i, &set)) seen += set.trackRecordCount;
    }
    for (uint32_t i = 0; i < view.TrackRecordCount() && i < 256; ++i) {
        RefAnimeView::TrackRecord track;
        if (view.GetTrackRecord(i, &track)) seen += track.track;
    }
    for (uint32_t kind = 0; kind < 3; ++kind) {
        for (uint32_t g = 0; g < view.GroupCount(kind) && g < 256; ++g) {
            RefAnimeView::Group group;
            if (!view.GetGroup(kind, g, &group)) continue;
            for (uint32_t n = 0; n < group.bindingCount && n < 16; ++n) {
                RefAnimeView::Binding binding;
                if (view.GetBinding(kind, group, n, &binding)) seen += binding.motion + binding.flags;
            }
        }
        for (uint32_t r = 0; r < view.ReferenceCount(kind) && r < 256; ++r) seen += view.ReferenceHash(kind, r);
    }
    for (uint32_t m = 0; m < view.MotionCount(); ++m) {
        seen += view.MotionHash(m);
        if (const char* name = view.MotionName(m)) seen += static_cast<uint8_t>(name[0]);
    }
    for (uint32_t t = 0; t < view.TrackCount(); ++t) seen += view.TrackWord(t);
    for (uint32_t b = 0; b < view.BoneCount() && b < 256; ++b) seen += view.BoneHash(b);
    for (uint32_t m = 0; m < view.MaterialCount() && m < 256; ++m) seen += view.MaterialHash(m);
    g_sink = g_sink + seen;
}

void PlayBound(REF_ANIME_BIND& bind, gmdCObjModel& model) {
    const RefAnimeView& view = bind.GetView();
    Entries entries;
    uint32_t handle = 0x10000;
    const uint32_t motions = view.MotionCount() < 8 ? view.MotionCount() : 8;
    // The bound is inclusive to add one pass with a fixed hash. A file with 3 motions gives passes
    // 0 to 2 their own hashes and pass 3 gets 0x12345678. With 8 motions at most, that makes 9 x 2
    // sets x 2 tracks = 36 entries offered.
    for (uint32_t m = 0; m <= motions; ++m) {
        const uint32_t hash = m < motions ? view.MotionHash(m) : 0x12345678u;
        for (uint32_t set = 0; set < 2; ++set) {
            for (uint32_t track = 0; track < 2; ++track) {
                // The entry is stored before it is offered, and taken out again if the binding
                // refuses it. Handles start at 0x10001 and are not reused, so a refused one stays
                // unknown to FindEntry.
                Entry& entry = entries.entries[++handle];
                entry.m_motionHash = hash;
                entry.m_motionSet = static_cast<uint8_t>(set);
                entry.m_track = static_cast<uint8_t>(track);
                entry.m_bankOffset = bind.BankOffset(hash, set, track);
                if (!bind.AcceptEntry(handle, entry)) entries.entries.erase(handle);
            }
        }
    }
    bind.ApplyPose(model, false);
    for (int frame = 0; frame < 4; ++frame) {
        // The step grows with the frame number: 0, 15, 30, then 45, so an entry stands 0, 15, 45
        // and 90 past its starting frame.
        for (auto& [h, entry] : entries.entries) entry.m_frame += 15.0f * static_cast<float>(frame);
        // Changes the motion under a handle that was already accepted; the next frame erases that
        // same entry. Both happen before RefreshLinks, so the links are refreshed against the
        // changed entries before Evaluate uses them.
        if (frame == 2 && !entries.entries.empty()) entries.entries.begin()->second.m_motionHash ^= 1u;
        if (frame == 3 && !entries.entries.empty()) entries.entries.erase(entries.entries.begin());
        bind.RefreshLinks(entries);
        bind.Evaluate(model, entries);
    }
    for (uint32_t kind = 0; kind < 3; ++kind)
        for (uint32_t g = 0; g < view.GroupCount(kind) && g < 64; ++g) g_sink = g_sink + bind.IsGroupLinked(kind, g);
    for (uint32_t r = 0; r < bind.GetView().TrackRecordCount() * view.MotionCount() && r < 64; ++r) {
        if (const REF_ANIME_BIND::MotionRecord* record = bind.GetMotionRecord(r)) g_sink = g_sink + record->hash;
    }
}

}  // namespace

VARO_FUZZ_TARGET(ref_anime) {
    fuzz::SetUpEnvironment();
    Figure& figure = GetFigure();
    if (size == 0) return 0;
    const uint64_t before = fuzz::LiveBlocks();
    {
        void* bytes = AllocateFromAllocator(size, kArea, {16, 0});
        if (bytes == nullptr) __builtin_trap();
        std::memcpy(bytes, data, size);
        CResRefAnime reference;
        if (reference.Setup(kArea, bytes, static_cast<uint32_t>(size))) {
            RefAnimeView view;
            // This view is separate from the binding's own. If it fails to open, only the read is
            // skipped and the bind is still tried.
            if (view.Open(reference.GetData(), reference.GetFileSize())) ReadView(view);
            gmdCObjModel model{kArea};
            if (model.Create(kArea, kArea, 1, &figure.skeleton, nullptr, 1, nullptr)) {
                REF_ANIME_BIND bind;
                if (bind.Bind(&reference, model, figure.lists, kArea)) PlayBound(bind, model);
                // Runs whether or not Bind succeeded, and must come before the reference count is
                // checked. The entries PlayBound used are already destroyed here.
                bind.Release();
                if (reference.GetRefCount() != 0) __builtin_trap();  // the binding gave its reference back
            }
            model.Release();
        } else {
            FreeToAllocator(bytes, kArea);  // refused bytes stay the caller's
        }
        reference.Release();
    }
    // Compared after the inner scope has closed, so the destructors of the resource, model and
    // binding have run too.
    fuzz::ExpectLiveBlocks(before, "reference animation");
    return 0;
}

}  // namespace fuzz_ref_anime
