// Player slots, the kit-status mapping and the plane uploads. A handle is accepted only while its
// slot holds it, so a closed movie's handle cannot reach the next movie in that slot.
#include "engine/movie/cri_sofdec_decoder.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/file_access.h"
#include "engine/foundation/memory/allocator.h"
#include "platform/gfx/gfx.h"

namespace varo {
namespace sofdec_detail {
// Asked anew through Device() and Context() at each use, so a source set later takes effect with
// the next frame. Either callback may be null.
VideoDeviceSource g_deviceSource;
uint16_t g_serial = 0;  // process-wide, never handed out as 0

plat::gfx::Device* Device() {
    return g_deviceSource.device != nullptr ? g_deviceSource.device() : nullptr;
}
plat::gfx::Context* Context() {
    return g_deviceSource.context != nullptr ? g_deviceSource.context() : nullptr;
}

// Clearing the caller's pointer makes a second Drop of the same object do nothing.
template <typename T>
void Drop(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// An R8 dynamic texture the CPU writes and shaders read, with its view; false leaves both null.
bool MakePlane(uint32_t width, uint32_t height, VIDEO_PLANE_VIEW* plane) {
    plat::gfx::Device* device = Device();
    if (device == nullptr || width == 0 || height == 0) return false;
    plat::gfx::TextureDesc desc;
    desc.dimension = plat::gfx::ResourceDimension::kTexture2D;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = plat::gfx::Format::kR8Unorm;
    // Dynamic usage with CPU write access is what the write-discard Map in UploadFrame needs.
    desc.usage = plat::gfx::Usage::kDynamic;
    desc.bindFlags = plat::gfx::bind::kShaderResource;
    desc.cpuAccess = plat::gfx::cpu_access::kWrite;
    if (plat::gfx::Failed(device->CreateTexture(desc, nullptr, &plane->texture))) {
        plane->texture = nullptr;
        return false;
    }
    if (plat::gfx::Failed(device->CreateShaderResourceView(plane->texture, nullptr, &plane->view))) {
        plane->view = nullptr;
        // Without a view the texture is given back too, so a plane holds both or neither.
        Drop(plane->texture);
        return false;
    }
    return true;
}
}  // namespace sofdec_detail

void SetVideoDeviceSource(const VideoDeviceSource& source) {
    sofdec_detail::g_deviceSource = source;
}

// Gives up only the references this holder took in UploadFrame; the movie slot keeps its own, so
// the textures live on while the movie is open.
void VIDEO_TEXTURE_HOLDER::Release() {
    sofdec_detail::Drop(texture);
    sofdec_detail::Drop(view);
    sofdec_detail::Drop(third);
}

void VIDEO_PLANE_VIEW::Release() {
    sofdec_detail::Drop(third);
    sofdec_detail::Drop(view);
    sofdec_detail::Drop(texture);
}

CCriSofdecDecoder& GetEngineVideoDecoder() {
    static CCriSofdecDecoder decoder;
    return decoder;
}

bool CCriSofdecDecoder::StartVideoDecoder(const VIDEO_DECODER_SETUP& setup) {
    // A second start is refused until StopVideoDecoder has run. The slot index occupies the upper
    // 16 bits of a handle, hence the upper limit.
    if (m_pSlots != nullptr || setup.slotCount == 0 || setup.slotCount > 0xFFFF) return false;
    // One block holds the slot array followed by the frame information array, so a single free
    // returns both. With 4 slots, the frame information begins where a fifth slot would.
    const uint64_t bytes = (sizeof(PLAYER_SLOT) + sizeof(plat::movie::FrameInfo)) * uint64_t{setup.slotCount};
    void* block = AllocateZeroedFromAllocator(bytes, setup.tableArea);
    if (block == nullptr) return false;
    m_tableArea = setup.tableArea;
    m_kitArea = setup.kitArea;
    m_ownerId = setup.ownerId;
    m_pSlots = static_cast<PLAYER_SLOT*>(block);
    m_pFrameInfos = reinterpret_cast<plat::movie::FrameInfo*>(m_pSlots + setup.slotCount);
    for (uint32_t i = 0; i < setup.slotCount; ++i) {
        new (&m_pSlots[i]) PLAYER_SLOT{};
        new (&m_pFrameInfos[i]) plat::movie::FrameInfo{};
    }
    m_slotCount = setup.slotCount;
    m_clockNumerator = setup.clockNumerator;
    // A zero denominator becomes 1 so that the period below stays finite. A clock of 1001 / 30000
    // gives a period of about 0.0334, in the unit of the frame time passed to Update.
    m_clockDenominator = setup.clockDenominator == 0 ? 1 : setup.clockDenominator;
    m_clockPeriod = static_cast<double>(m_clockNumerator) / static_cast<double>(m_clockDenominator);
    plat::movie::Initialize();
    return true;
}

void CCriSofdecDecoder::StopVideoDecoder() {
    if (m_pSlots == nullptr) return;
    // Closing must come before Finalize, because Close still calls into each player. An empty slot
    // has handle 0, which Find rejects, so closing it does nothing.
    for (uint32_t i = 0; i < m_slotCount; ++i) Close(MovieHandle{m_pSlots[i].handle});
    plat::movie::Finalize();
    FreeToAllocator(m_pSlots, m_tableArea);
    // With the slot pointer null, Find rejects every old handle and the decoder can be started
    // again.
    m_pSlots = nullptr;
    m_pFrameInfos = nullptr;
    m_slotCount = 0;
}

CCriSofdecDecoder::PLAYER_SLOT* CCriSofdecDecoder::Find(MovieHandle movie) const {
    if (movie.value == 0 || m_pSlots == nullptr) return nullptr;
    // Handle 0x00020005 means slot 2, serial 5. Once that movie is closed and the slot reused, the
    // slot holds another serial, and the comparison below turns the old handle away.
    const uint32_t index = movie.value >> 16;
    if (index >= m_slotCount) return nullptr;
    PLAYER_SLOT& slot = m_pSlots[index];
    return slot.player != nullptr && slot.handle == movie.value ? &slot : nullptr;
}

// The player still belongs to the slot, and Close destroys it, so the pointer must not be kept
// beyond that.
plat::movie::Player* CCriSofdecDecoder::GetPlayer(MovieHandle movie) const {
    const PLAYER_SLOT* slot = Find(movie);
    return slot != nullptr ? slot->player : nullptr;
}

void CCriSofdecDecoder::Open(MovieHandle* out, const char* path, bool start) {
    if (out == nullptr) return;
    *out = {};
    if (m_pSlots == nullptr || path == nullptr) return;
    // Takes the lowest free slot; a null player marks a slot as free. When all are in use, the
    // caller is left with handle 0.
    uint32_t index = 0;
    while (index < m_slotCount && m_pSlots[index].player != nullptr) ++index;
    if (index == m_slotCount) return;
    PLAYER_SLOT& slot = m_pSlots[index];
    char expanded[256];
    // A path of the file system (a drive letter or a leading '/') stays as it is; a data path
    // gets the data root.
    const bool fits = IsAbsolutePath(path) || path[0] == '/'
                          ? std::snprintf(expanded, sizeof expanded, "%s", path) < static_cast<int>(sizeof expanded)
                          : ExpandDataPath(path, expanded, sizeof expanded, true);
    if (!fits) return;  // a path that does not fit opens nothing
    // The player is created after every other check, so the early returns have nothing to clean
    // up.
    plat::movie::Player* player = plat::movie::CreatePlayer();
    if (player == nullptr) return;
    slot = PLAYER_SLOT{};
    slot.player = player;
    slot.manualClock = 1;
    // Movies begin on the manual clock, set before Start or Prepare, and advance only as Update
    // feeds them time units.
    player->SetManualTimer(m_clockNumerator, m_clockDenominator);
    player->SetFramePool(m_framePool);
    slot.frameInfo = &m_pFrameInfos[index];
    *slot.frameInfo = {};
    // The serial wraps from 65535 to 1. As it is never 0, even a movie in slot 0 has a handle
    // other than 0.
    if (++sofdec_detail::g_serial == 0) sofdec_detail::g_serial = 1;
    // Slot 3 with serial 7 gives 0x00030007.
    slot.handle = index << 16 | sofdec_detail::g_serial;
    // Copies as many bytes as the slot's array holds, so that array must not be larger than
    // `expanded`. The player is given the slot's copy, which outlives this call.
    std::memcpy(slot.path, expanded, sizeof slot.path);
    player->SetFile(slot.path);
    if (start) {
        player->Start();
    } else {
        player->Prepare();
    }
    slot.state = kVideoPreparing;
    *out = MovieHandle{slot.handle};
}

void CCriSofdecDecoder::OpenPrepared(MovieHandle* out, const char* path) {
    Open(out, path, false);
}

void CCriSofdecDecoder::OpenAndStart(MovieHandle* out, const char* path) {
    Open(out, path, true);
}

void CCriSofdecDecoder::Start(MovieHandle movie) {
    PLAYER_SLOT* slot = Find(movie);
    if (slot == nullptr) return;
    slot->player->Start();
    // A movie that is neither ready nor playing, such as a paused or ended one, reads as preparing
    // until the next Update maps the kit's status.
    if (slot->state != kVideoReady && slot->state != kVideoPlaying) slot->state = kVideoPreparing;
}

void CCriSofdecDecoder::Close(MovieHandle movie) {
    PLAYER_SLOT* slot = Find(movie);
    if (slot == nullptr) return;
    // The player is stopped first and its held frames handed back before it is destroyed. Holders
    // keep their own texture references, so a picture still on show survives the close; the slot
    // merely forgets the holder pointers.
    slot->player->Stop();
    while (slot->player->GetHeldFrameCount() != 0) slot->player->DiscardFrame();
    plat::movie::DestroyPlayer(slot->player);
    for (VIDEO_PLANE_VIEW& plane : slot->planes) plane.Release();
    *slot = PLAYER_SLOT{};
}

void CCriSofdecDecoder::Pause(MovieHandle movie) {
    if (PLAYER_SLOT* slot = Find(movie)) {
        slot->player->Pause(true);
        // Set at once, without waiting for Update. Update keeps this state while the kit reports a
        // preparing or playing status and replaces it on stop, ready, end or error.
        slot->state = kVideoPaused;
    }
}

void CCriSofdecDecoder::PauseAll() {
    for (uint32_t i = 0; i < m_slotCount; ++i)
        if (m_pSlots[i].player != nullptr) Pause(MovieHandle{m_pSlots[i].handle});
}

void CCriSofdecDecoder::Resume(MovieHandle movie) {
    if (PLAYER_SLOT* slot = Find(movie)) {
        slot->player->Pause(false);
        // This is provisional: if the kit is still preparing, the next Update sets the state back
        // to preparing.
        slot->state = kVideoPlaying;
    }
}

// Resumes every open movie, including those that were paused one by one.
void CCriSofdecDecoder::ResumeAll() {
    for (uint32_t i = 0; i < m_slotCount; ++i)
        if (m_pSlots[i].player != nullptr) Resume(MovieHandle{m_pSlots[i].handle});
}

double CCriSofdecDecoder::GetTime(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    // The frame information is that of the last frame Update uploaded, so the time belongs to the
    // picture on show. The unit test also prevents a division by zero.
    if (slot == nullptr || slot->player->GetStatus() != plat::movie::kStatusPlaying || slot->frameInfo->timeUnit == 0)
        return -1.0;
    return static_cast<double>(slot->frameInfo->time) / static_cast<double>(slot->frameInfo->timeUnit);
}

bool CCriSofdecDecoder::IsReadyOrPlaying(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    if (slot == nullptr) return false;
    // Asks the kit directly, so the answer can be ahead of GetState, which changes only with
    // Update and the control calls.
    const uint32_t status = slot->player->GetStatus();
    return status == plat::movie::kStatusReady || status == plat::movie::kStatusPlaying;
}

bool CCriSofdecDecoder::IsShowable(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    return slot != nullptr && slot->player->GetStatus() == plat::movie::kStatusPlaying;
}

bool CCriSofdecDecoder::IsEnded(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    if (slot == nullptr) return false;
    const uint32_t status = slot->player->GetStatus();
    if (status == plat::movie::kStatusPlayEnd) return true;
    // Frame numbers start at 0: in a movie of 300 frames, number 299 counts as the end although
    // the kit still reports playing. A count of 0 is excluded because every frame would pass the
    // comparison.
    return status == plat::movie::kStatusPlaying && slot->frameInfo->frameCount != 0 &&
           slot->frameInfo->frameNumber + 1 >= slot->frameInfo->frameCount;
}

// Only pointers are stored, and UploadFrame writes through them. The holders must therefore stay
// alive until the movie is closed or other outputs are set. Planes beyond `count` get no output,
// and a null array detaches all of them.
void CCriSofdecDecoder::SetOutputTextures(MovieHandle movie, VIDEO_TEXTURE_HOLDER* holders, uint32_t count) {
    PLAYER_SLOT* slot = Find(movie);
    if (slot == nullptr) return;
    for (uint32_t i = 0; i < kVideoPlaneCount; ++i)
        slot->holders[i] = holders != nullptr && i < count ? &holders[i] : nullptr;
}

double CCriSofdecDecoder::GetDuration(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    // A movie whose frame information has no rate yet (or a corrupt one) has no duration.
    if (slot == nullptr || slot->frameInfo->frameRate == 0) return -1.0;
    // The double constant keeps the division from rounding: rate 24 and 48 frames give 2000, where
    // whole numbers would give 41 x 48 = 1968.
    return 1000.0 / slot->frameInfo->frameRate * slot->frameInfo->frameCount;
}

uint32_t CCriSofdecDecoder::GetState(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    return slot != nullptr ? slot->state : kVideoNone;
}

float CCriSofdecDecoder::GetPlaybackValue(MovieHandle movie) {
    const PLAYER_SLOT* slot = Find(movie);
    return slot != nullptr ? slot->player->GetProgress() : -1.0f;
}

void CCriSofdecDecoder::SetVolume(MovieHandle movie, float volume) {
    if (PLAYER_SLOT* slot = Find(movie)) slot->player->SetVolume(volume);
}

void CCriSofdecDecoder::SetManualClock(MovieHandle movie, uint64_t numerator, uint64_t denominator) {
    if (PLAYER_SLOT* slot = Find(movie)) {
        slot->player->SetManualTimer(numerator, denominator);
        // This flag is what makes Update advance the movie's timer; with 0, Update leaves the
        // timer alone.
        slot->manualClock = 1;
    }
}

void CCriSofdecDecoder::SetManualClockAll(uint64_t numerator, uint64_t denominator) {
    for (uint32_t i = 0; i < m_slotCount; ++i)
        if (m_pSlots[i].player != nullptr) SetManualClock(MovieHandle{m_pSlots[i].handle}, numerator, denominator);
}

void CCriSofdecDecoder::SetSystemClock(MovieHandle movie) {
    if (PLAYER_SLOT* slot = Find(movie)) {
        slot->player->SetSystemTimer();
        slot->manualClock = 0;
    }
}

void CCriSofdecDecoder::SetSystemClockAll() {
    for (uint32_t i = 0; i < m_slotCount; ++i)
        if (m_pSlots[i].player != nullptr) SetSystemClock(MovieHandle{m_pSlots[i].handle});
}

void CCriSofdecDecoder::Update(float frameTime) {
    if (m_pSlots == nullptr) return;
    // The kit is synchronised and run once for all players, before their statuses and frames are
    // read below.
    plat::movie::SyncMasterTimer();
    plat::movie::ExecuteMain();
    for (uint32_t i = 0; i < m_slotCount; ++i) {
        PLAYER_SLOT& slot = m_pSlots[i];
        if (slot.player == nullptr) continue;
        const uint32_t status = slot.player->GetStatus();
        switch (status) {
            case plat::movie::kStatusStop:
                // After StopOnError the kit may report a plain stop; the test keeps the error
                // visible to GetState.
                if (slot.state != kVideoError) slot.state = kVideoStopped;
                break;
            case plat::movie::kStatusDecodeHeader:
            case plat::movie::kStatusWaitPrepare:
            case plat::movie::kStatusPrepare:
                if (slot.state != kVideoPaused) slot.state = kVideoPreparing;
                break;
            case plat::movie::kStatusReady:
                slot.state = kVideoReady;
                break;
            case plat::movie::kStatusPlaying:
                if (slot.state != kVideoPaused) slot.state = kVideoPlaying;  // a paused movie stays paused
                break;
            case plat::movie::kStatusPlayEnd:
                slot.state = kVideoEnded;
                break;
            case plat::movie::kStatusError:
                slot.player->StopOnError();
                slot.state = kVideoError;
                break;
            default:
                break;
        }
        if (status == plat::movie::kStatusPlaying && slot.manualClock != 0 && frameTime > 0.0f && m_clockPeriod > 0.0) {
            // Time left over is carried to the next update. With a period of 1/30, frame times of
            // 1/60 give one unit every second update, and a single frame time of 0.1 gives three.
            slot.clock += frameTime;
            // A small tolerance so that a frame time of exactly n periods gives n units.
            while (slot.clock >= m_clockPeriod - 1e-9) {
                slot.clock -= m_clockPeriod;
                slot.player->AdvanceManualTimer();
            }
        }
        plat::movie::FrameInfo frame;
        // A frame that is not due yet stays with the player and is asked for again at the next
        // update. At most one frame per movie is taken in each update.
        if (!slot.player->ReferNextFrame(&frame) || !slot.player->IsFrameOnTime(frame)) continue;
        // The frame is handed back only after its pixels are copied. Its information is stored
        // last, so GetTime and IsEnded never run ahead of the upload.
        UploadFrame(slot, frame);
        slot.player->DiscardFrame();
        *slot.frameInfo = frame;
    }
}

void CCriSofdecDecoder::UploadFrame(PLAYER_SLOT& slot, const plat::movie::FrameInfo& frame) {
    // Planes 1 and 2 have half the width and height, planes 0 and 3 the full size: 1280 x 720
    // gives 640 x 360. Odd sizes round down.
    const uint32_t widths[kVideoPlaneCount] = {frame.width, frame.width >> 1, frame.width >> 1, frame.width};
    const uint32_t heights[kVideoPlaneCount] = {frame.height, frame.height >> 1, frame.height >> 1, frame.height};
    // The planes are made once, on the movie's first frame; a plane that cannot be made stays out.
    if (slot.planes[0].view == nullptr && frame.width != 0 && frame.height != 0 &&
        frame.width <= plat::movie::kMaxMovieSide && frame.height <= plat::movie::kMaxMovieSide) {
        for (uint32_t p = 0; p < kVideoPlaneCount; ++p) {
            VIDEO_PLANE_VIEW& plane = slot.planes[p];
            // The condition above looks at plane 0's view, so while that plane cannot be made,
            // each new frame tries again. Releasing first keeps planes from an earlier attempt
            // from leaking.
            plane.Release();
            plane.ownerId = m_ownerId;
            // Plane 3 is made only if the frame that creates the planes carries alpha.
            if (p == 3 && !frame.alpha) continue;
            sofdec_detail::MakePlane(widths[p], heights[p], &plane);
        }
    }
    for (uint32_t p = 0; p < kVideoPlaneCount; ++p) {
        VIDEO_TEXTURE_HOLDER* holder = slot.holders[p];
        if (holder == nullptr || (p == 3 && !frame.alpha)) continue;
        // Dropping the holder's old references first is harmless even when they are the same
        // textures, since the slot's own references keep them alive.
        holder->Release();
        const VIDEO_PLANE_VIEW& plane = slot.planes[p];
        // The holder gets references of its own. Repeating this with each uploaded frame also
        // serves holders that were set after the planes were made.
        if (plane.texture != nullptr) plane.texture->AddRef();
        if (plane.view != nullptr) plane.view->AddRef();
        if (plane.third != nullptr) plane.third->AddRef();
        holder->texture = plane.texture;
        holder->view = plane.view;
        holder->third = plane.third;
    }
    plat::gfx::Context* context = sofdec_detail::Context();
    plat::movie::PlaneBuffer buffers[kVideoPlaneCount];
    bool mapped[kVideoPlaneCount] = {};
    // Copying is all or nothing. Without a context nothing is mapped, yet Update still discards
    // the frame, so the movie keeps moving.
    bool allMapped = context != nullptr;
    for (uint32_t p = 0; p < kVideoPlaneCount && allMapped; ++p) {
        plat::gfx::Texture* texture = slot.planes[p].texture;
        // A plane that was never made is passed over with its buffer left at the default, and does
        // not stop the others.
        if (texture == nullptr) continue;
        plat::gfx::MappedSubresource out;
        // Write-discard gives fresh memory with undefined contents, so the copy has to fill the
        // whole plane.
        if (plat::gfx::Failed(context->Map(texture, 0, plat::gfx::MapKind::kWriteDiscard, 0, &out))) {
            allMapped = false;
            break;
        }
        mapped[p] = true;
        // The size uses the row pitch, which may exceed the width through padding: 360 rows with a
        // pitch of 768 give 276480 bytes.
        buffers[p] = {static_cast<uint8_t*>(out.data), out.rowPitch * heights[p], out.rowPitch};
    }
    if (allMapped) slot.player->CopyFrame(frame, buffers);
    // Runs after a failed Map too, so the planes mapped before the failure are still unmapped.
    for (uint32_t p = 0; p < kVideoPlaneCount; ++p)
        if (mapped[p]) context->Unmap(slot.planes[p].texture, 0);
}

}  // namespace varo
