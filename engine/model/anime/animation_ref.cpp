// The animation component's side of the reference animation: the hooks the plays, the loading
// steps and the per-frame tick call, each handing over to the embedded binding. Until a "Q7RA"
// resource is bound they answer that nothing is taken, so motions go through the kind lists.
#include "engine/file/res_ref_anime.h"
#include "engine/model/anime/animation.h"
#include "engine/model/asset_header.h"
#include "engine/model/anime/share_anime_list.h"

namespace varo {
namespace {

// The binding's view of the player: the live entry of a handle.
class PlayerEntries final : public IRefAnimeEntries {
public:
    explicit PlayerEntries(gmdCObjPlayAnime* player) : m_player(player) {}
    PLAY_MANAGE_INFO* FindEntry(uint32_t handle) override {
        return m_player != nullptr && handle != 0 ? m_player->GetEntry(handle) : nullptr;
    }

private:
    gmdCObjPlayAnime* m_player;
};

}  // namespace

uint8_t gmdCAnimation::GetReferenceBankOffset(uint32_t motionHash, uint8_t motionSet, uint8_t track) const {
    return m_refBind.BankOffset(motionHash, motionSet, track);
}

uint32_t gmdCAnimation::GetReferenceTrackCount() const {
    return m_refBind.IsBound() ? m_refBind.GetView().TrackCount() : 0;
}

bool gmdCAnimation::ReferenceTakesEntry(PLAY_MANAGE_INFO* entry) {
    gmdCObjPlayAnime* player = GetPlayer();
    if (entry == nullptr || player == nullptr || !m_refBind.IsBound()) return false;
    const uint32_t handle = player->GetHandle(entry);
    return handle != 0 && m_refBind.AcceptEntry(handle, *entry);
}

bool gmdCAnimation::GetReferenceEventWords(const PLAY_MANAGE_INFO* entry, uint32_t out[2]) const {
    if (entry == nullptr || entry->m_fromRefAnime == 0 || !m_refBind.IsBound()) return false;
    const RefAnimeView& view = m_refBind.GetView();
    const uint32_t track = uint32_t{entry->m_track} - entry->m_bankOffset;
    RefAnimeView::MotionSet set;
    if (entry->m_track < entry->m_bankOffset || track >= view.TrackCount() ||
        !view.GetMotionSet(entry->m_motionSet, &set))
        return false;
    out[0] = set.word;
    out[1] = view.TrackWord(track);
    return true;
}

void gmdCAnimation::BindReferenceAnime(CResBase* part) {
    gmdCObjModel* model = Model();
    if (part == nullptr || model == nullptr || part->GetHeaderWord() != kTagQ7RA) return;
    gmdCShareObjAnimeList* lists[3] = {GetAnimeList(0), GetAnimeList(1), GetAnimeList(2)};
    // The block comes from the model's area (else the object's), as the component's buffers do.
    const uint8_t area = model->GetAllocatorId() != 0 ? model->GetAllocatorId()
                         : GetObject() != nullptr     ? GetObject()->GetMemHandle()
                                                      : 0;
    m_refBind.Bind(static_cast<CResRefAnime*>(part), *model, lists, area);
}

void gmdCAnimation::ReleaseReferenceBinding() {
    m_refBind.Release();
}

void gmdCAnimation::ApplyPose() {
    gmdCObjModel* model = Model();
    if (!m_refBind.IsBound() || model == nullptr) return;
    PlayerEntries entries(GetPlayer());
    m_refBind.RefreshLinks(entries);
    m_refBind.ApplyPose(*model, m_keepPoseCopy != 0);
}

void gmdCAnimation::Evaluate() {
    gmdCObjModel* model = Model();
    if (!m_refBind.IsBound() || model == nullptr) return;
    PlayerEntries entries(GetPlayer());
    m_refBind.Evaluate(*model, entries);
}

}  // namespace varo
