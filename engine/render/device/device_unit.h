// The device unit: the one owner of the graphics device. CDeviceUnit keeps the frame's draw-node
// list, the display-target table and the draw contexts, and hands node ranges to the contexts'
// workers; CDeviceUnitWin adds the window; CDeviceUnitDX11 creates the device on the best
// adapter, probes and switches HDR, runs the screen pass, presents, and owns the display-mode,
// monitor and window-placement operations. Invariants: nodes are accepted only between
// BeginFrame and EndFrame; command lists run on the immediate context in kick order; at most one
// kick per draw context per frame; nothing is kicked while the start-up has not allowed kicks
// (SetDrawKickAllowed). Every operation runs on the main thread except the draw-node
// callbacks (on the workers).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/device/compute_device.h"
#include "engine/render/device/device_unit_types.h"
#include "engine/render/screen_pass.h"
#include "engine/render/device/window_types.h"
#include "engine/runtime/thread_utility.h"
#include "platform/display/hdr_display.h"

namespace plat::gfx {
class Factory;
class Adapter;
class Output;
class Object;
}  // namespace plat::gfx

namespace varo {

class CReuseUniformBlockBuilder;
class CTextureView;
class IAllocator;

// The pending resize and the display flags of the DX11 unit.
struct DISPLAY_STATE {
    RenderTarget* pendingTarget = nullptr;
    uint16_t pendingWidth = 0;
    uint16_t pendingHeight = 0;
    uint32_t pendingFormat = 0;
    uint32_t outputMask = 0;  // bit n: output n lists R8G8B8A8 modes
    uint8_t resizedAtLastPresent = 0;
    uint8_t clearBeforeScreenPass = 0;
    uint8_t hdrOn = 0;
    uint8_t hdrCapable = 0;
    uint8_t hdrRetry = 0;  // 0 to 2
    uint8_t gpuDisplaysOpen = 0;
};

class CDeviceUnit {
public:
    static constexpr uint32_t kMaxDrawContexts = 3;

    CDeviceUnit();
    virtual ~CDeviceUnit();
    CDeviceUnit(const CDeviceUnit&) = delete;
    CDeviceUnit& operator=(const CDeviceUnit&) = delete;

    // 1
    virtual bool SetDrawContexts(plat::gfx::Object** objects, uint8_t objectCount, CDrawContext* contexts,
                                 uint8_t contextCount);
    virtual bool Reserved2() { return false; }
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    // 5
    virtual bool Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t flags);
    virtual bool InitCompute() = 0;
    virtual void Term();
    virtual bool PumpMessages() { return true; }
    virtual void BeginFrame();
    // 10
    virtual void EndFrame();
    virtual void WaitFrame();
    // The frame's own wait before its present: WaitFrame, with the lists whose release costs more
    // than a wake handed back to the workers that recorded them, to be released while the present
    // runs (BeginFrame joins them). Other waits (a component leaving mid-frame) release every list
    // at once.
    void WaitFrameBeforePresent();
    // Every range kicked so far has been drawn and its command list executed, in kick order: the
    // last frame's (WaitFrame) while it is submitted, else the ranges this frame has kicked so far.
    void FinishKickedDraws();
    virtual void AddDrawNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter);
    // Appends the typed node of `Callback` with its records (DrawNodeOf, draw_node.h).
    template <auto Callback>
    void AddNode(typename DrawNodeOf<Callback>::Record* record,
                 typename DrawNodeOf<Callback>::Parameter parameter = {}) {
        using Node = DrawNodeOf<Callback>;
        AddDrawNode(&Node::Run, Node::RecordWord(record), Node::ParameterWord(parameter));
    }
    virtual void KickDrawNodes();
    virtual void ResetDrawIF(CDrawIF* drawIF);
    // 15
    virtual void InvokeDrawIF(CDrawContext* argument, CDrawIF* drawIF);
    virtual void Present(uint32_t syncInterval) = 0;
    virtual void DrawToBackBuffer(CDrawContext* context, RenderTarget* target, CTextureView* view) = 0;
    virtual void CopyTarget(CDrawContext* context, RenderTarget* target, RenderTarget* nextTarget) = 0;
    // 19-23: forwarders to a delegate that nothing installs.
    virtual void ForwardReserved3() {}
    virtual void ForwardReserved4() {}
    virtual void ForwardReserved5() {}
    virtual void ForwardReserved6() {}
    virtual void ForwardReserved7() {}
    virtual bool AfterPhase20() { return false; }
    // 25
    virtual void SetDisplayTargets(RenderTarget* targets, uint8_t count);
    // Null for an index past the count.
    virtual RenderTarget* GetDisplayTarget(uint8_t index) const;
    virtual uint8_t GetDisplayTargetCount() const { return m_displayTargetCount; }
    virtual IAllocator* GetArea0() const;
    virtual IAllocator* GetArea1() const;
    // 30
    virtual uint8_t GetAllocatorId0() const { return m_allocatorIds[0]; }
    virtual uint8_t GetAllocatorId1() const { return m_allocatorIds[1]; }
    virtual uint8_t GetAllocatorId2() const { return m_allocatorIds[2]; }
    virtual CDrawContext* GetDrawContexts() const { return m_pDrawContexts; }
    virtual plat::gfx::Object* GetExtraObject(uint8_t index) const;
    // 35
    virtual void SetUnusedFlag() {}
    virtual CComputeDevice* GetComputeDevice() { return nullptr; }
    virtual CComputeDevice* GetComputeDevice2() { return nullptr; }
    virtual uint32_t GetCoreCount() const { return 1; }
    virtual uint64_t GetWindow() const { return 0; }

    // Non-virtual state.
    void SetDrawIF(CDrawIF* drawIF) { m_pDrawIF = drawIF; }
    CDrawIF* GetDrawIF() const { return m_pDrawIF; }
    void SetUniformBlockBuilder(CReuseUniformBlockBuilder* builder) { m_pBuilder = builder; }
    uint8_t GetDrawContextCount() const { return m_drawContextCount; }
    CDrawContext* GetDrawContext(uint32_t index) const;
    DRAW_NODE* GetFirstNode() const { return m_pFirstNode; }
    DRAW_NODE* GetLastNode() const { return m_pLastNode; }
    DRAW_NODE* GetLastKickedNode() const { return m_pLastKicked; }
    uint32_t GetNodeCount() const { return m_nodeCount; }
    bool IsAcceptingNodes() const { return m_acceptingNodes != 0; }
    bool IsFrameSubmitted() const { return m_frameSubmitted != 0; }
    // True while a kicked range may still run on a worker; false once every range has ended, and
    // then all that the draws wrote is visible to the caller.
    bool HasDrawsInFlight() const;
    // PresentFrame's bookkeeping.
    void MarkPresentStart(int64_t counter);
    void MarkPresentEnd(int64_t counter) { m_presentEnd = counter; }

protected:
    void ClearNodeList();

    RenderTarget* m_pDisplayTargets = nullptr;
    CDrawIF* m_pDrawIF = nullptr;
    plat::gfx::Object** m_ppExtraObjects = nullptr;
    DRAW_NODE* m_pLastKicked = nullptr;
    CReuseUniformBlockBuilder* m_pBuilder = nullptr;
    DRAW_NODE* m_pFirstNode = nullptr;
    DRAW_NODE* m_pLastNode = nullptr;
    uint32_t m_nodeCount = 0;
    int64_t m_presentEnd = 0;
    int64_t m_presentStart = 0;
    double m_presentSeconds = 0.0;
    double m_presentSeconds2 = 0.0;
    uint8_t m_allocatorIds[3] = {};
    uint8_t m_displayTargetCount = 0;
    uint8_t m_extraObjectCount = 0;
    uint8_t m_kickCount = 0;
    uint8_t m_drawContextCount = 0;
    uint8_t m_acceptingNodes = 0;
    uint8_t m_frameSubmitted = 0;
    uint8_t m_handBackLists = 0;  // set for the WaitFrame of WaitFrameBeforePresent
    CDrawContext* m_pDrawContexts = nullptr;
    uint32_t m_refusedKicks = 0;
    friend struct DeviceUnitPeek;  // read accessors only tests use
};

// The window side (engine/render/device/window_unit.h implements the pump, the version probe and the core
// count): the game window, the option bytes, the window flags and the resize aspect limits.
class CDeviceUnitWin : public CDeviceUnit {
public:
    CDeviceUnitWin();
    ~CDeviceUnitWin() override;

    // Keeps the option bytes and probes the operating-system version.
    bool Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t flags) override;
    // False when the quit message was met or the window was destroyed.
    bool PumpMessages() override;
    uint32_t GetCoreCount() const override { return m_coreCount; }
    uint64_t GetWindow() const override { return m_window; }
    // Physical cores, cached process-wide once known; 0 when they cannot be counted.
    virtual uint32_t GetProcessorCoreCount();
    // The window's client size changed (nothing here; the DX11 unit resizes its targets).
    virtual void SetWindowSize(uint64_t window, uint16_t width, uint16_t height);
    void SetWindow(uint64_t window) { m_window = window; }
    WINDOW_UNIT_STATE& GetWindowUnitState() { return m_winState; }
    const WINDOW_UNIT_STATE& GetWindowUnitState() const { return m_winState; }

protected:
    uint64_t m_window = 0;
    uint32_t m_coreCount = 1;
    WINDOW_UNIT_STATE m_winState;
};

class CDeviceUnitDX11 : public CDeviceUnitWin {
public:
    // Multisample support of R8G8B8A8: the largest count and its largest quality.
    struct MultisampleInfo {
        uint32_t maxCount = 0;
        uint32_t maxQuality = 0;
    };

    CDeviceUnitDX11();
    ~CDeviceUnitDX11() override;

    bool Init(uint8_t id0, uint8_t id1, uint8_t id2, uint32_t flags) override;
    bool InitCompute() override;
    void Term() override;
    void SetWindowSize(uint64_t window, uint16_t width, uint16_t height) override {
        RequestResize(window, width, height);
    }
    void BeginFrame() override;
    void WaitFrame() override;
    void Present(uint32_t syncInterval) override;
    void DrawToBackBuffer(CDrawContext* context, RenderTarget* target, CTextureView* view) override;
    void CopyTarget(CDrawContext* context, RenderTarget* target, RenderTarget* nextTarget) override;
    CComputeDevice* GetComputeDevice() override { return &m_compute; }
    CComputeDevice* GetComputeDevice2() override { return &m_compute; }

    // 40
    virtual void RequestResize(uint64_t window, uint16_t width, uint16_t height);
    virtual bool SetupScreenPass(uint16_t effectId, uint16_t hdrEffectId);
    // Releases the strip and forgets the programs (nothing to do when never set up).
    void ReleaseScreenPass();
    virtual uint32_t GetDisplayModes(int32_t output, uint32_t format, ModeSize* out, uint32_t capacity);
    virtual bool GetMonitorSize(int32_t output, ModeSize* out);
    virtual int32_t GetTargetOutput(const RenderTarget* target);
    // 45
    virtual int32_t GetPrimaryOutput(uint64_t window);
    // The output's monitor handle (plat::os monitor index + 1), 0 for none.
    virtual uint32_t GetOutputMonitor(int32_t output);
    virtual bool SetDisplayMode(RenderTarget* target, uint16_t width, uint16_t height, uint32_t format);
    // 1 done, 0 not possible now, -1 failure.
    virtual int32_t ToggleFullScreen(RenderTarget* target, int32_t output);
    virtual bool FitWindowToMonitor(RenderTarget* target, int32_t output);
    // 50
    virtual bool IsFullScreen(const RenderTarget* target);
    virtual bool IsBorderless(const RenderTarget* target);
    virtual void SetWindowPosition(RenderTarget* target, int32_t x, int32_t y);
    virtual void SetWindowStyle(RenderTarget* target, uint32_t style);
    virtual void SetTopMost(RenderTarget* target, bool on);
    // 55
    virtual void BringToFront(RenderTarget* target);
    virtual plat::gfx::Device* GetDevice() const { return m_pDevice; }
    virtual plat::gfx::Context* GetImmediateContext() const { return m_pImmediate; }
    virtual plat::gfx::Factory* GetFactory() const { return m_pFactory; }
    virtual plat::gfx::Adapter* GetAdapter() const { return m_pAdapter; }
    // 60
    virtual const MultisampleInfo* GetMultisampleInfo() const { return &m_multisample; }

    // True when the output mask changed.
    bool UpdateOutputMask();
    bool ApplyHdr(RenderTarget* target, bool on);
    bool SetHdr(bool on);
    bool IsHdrOn() const { return m_display.hdrOn != 0; }
    bool IsHdrCapable() const { return m_display.hdrCapable != 0; }
    float* GetHdrOutputParams() { return m_hdrOutputParams; }
    const DISPLAY_STATE& GetDisplayState() const { return m_display; }
    const SCREEN_PASS& GetScreenPass() const { return m_screenPass; }
    PresentQueue& GetPresentQueue() { return m_presentQueue; }
    // Where the screen pass of a context appends its swap chain (the queue is read only by
    // Present after WaitFrame has joined every worker).
    bool QueuePresent(plat::gfx::SwapChain* swapChain) { return m_presentQueue.Append(swapChain); }

private:
    void ProbeHdrDisplays();
    plat::gfx::Output* TakeOutput(int32_t output) const;

    plat::gfx::Device* m_pDevice = nullptr;
    plat::gfx::Context* m_pImmediate = nullptr;
    plat::gfx::Adapter* m_pAdapter = nullptr;
    plat::gfx::Factory* m_pFactory = nullptr;
    bool m_displayListOpen = false;  // the display-list service (in place of the AGS context)
    std::vector<plat::display::ListedDevice> m_listedDevices;
    MultisampleInfo m_multisample;
    CComputeDeviceDX11 m_compute;
    float m_hdrOutputParams[4] = {};
    SCREEN_PASS m_screenPass;
    DISPLAY_STATE m_display;
    PresentQueue m_presentQueue;
    uint32_t m_adapterIndex = UINT32_MAX;  // UINT32_MAX: the default adapter
    bool m_screenFitAtLastPass = false;
    friend struct DeviceUnitDX11Peek;  // read accessors only tests use
};

// ---- The singleton and the current unit ----
// Creates the singleton on first use and runs Init(1, 2, 3, 0); null when Init fails.
CDeviceUnit* CreateDeviceUnit();
// InitCompute, then makes the unit current; true only with draw contexts set.
bool StartDeviceUnit();
// Term on the current unit and clears the current pointer.
void TermDeviceUnit();
// Seconds since the end of the previous present are stored, then Present(sync interval).
void PresentFrame(uint32_t syncInterval);
// The hand-over of what the draw reads. A kicked range reads, on its worker, the draw nodes'
// records and what they point at: objects and their links (render events), the pipeline block,
// light data, cloth parts, the display targets. The main thread changes none of these while a
// range that may read them is in flight: a frame's updates begin once the last frame's draw has
// ended (the frame loop calls this first), and a change made outside them (an object's link list,
// a cloth resource set) calls this before it writes. The cloth buffers a frame refills after its
// shadow kick have their own hand-over (the cloth fill, physics_cloth.h). It waits for every
// kicked range of the current unit; on any thread but the main thread, or without a unit, it does
// nothing.
void FinishKickedDraws();
// Whether what the draws of the frames kicked so far wrote may be read (and their draw-side state
// reset) on the main thread: every kicked range of the current unit has ended. True without a
// unit. A draw callback that records results for the main thread keeps them draw-side, and the
// main thread takes them over only when this answers true, as it does once the frame loop has
// joined the last frame's draws.
bool AreKickedDrawsFinished();
// The quick exit leaves the process without the teardown: the kicked draws end and every draw
// worker of the current unit is joined first, so no thread is left running or unjoined under it.
void StopDrawWorkers();

CDeviceUnit* GetDeviceUnitInstance();
CDeviceUnit* GetCurrentDeviceUnit();
CDeviceUnitWin* GetWindowUnit();
CDeviceUnitDX11* GetDeviceUnitDX11();
// Test and start-up helper: makes `unit` current (null clears) without InitCompute.
void SetCurrentDeviceUnit(CDeviceUnit* unit);

uint32_t GetFrameCounter();
void IncrementFrameCounter();
bool GetParallelRecording();
void SetParallelRecording(bool on);

// A new deferred context (flags 0) of the current DX11 unit's device, or null.
plat::gfx::Context* CreateRenderDeferredContext();

// ---- Thread records (the draw-context workers) ----
// A record is the shared thread layer's THREAD_INFO: a thread handle followed by 32 bytes of
// start parameters.
// Joins a thread the record still holds, copies the parameters (32 bytes, null: zeros) and
// starts `entry` through the shared thread starter (priority clamped, refused while the run flag
// is clear) with `argument`, or the record itself when null. False, record reset, on failure.
bool ThreadRecordStart(THREAD_INFO* record, const void* params, int32_t priority, ThreadFunction entry,
                       void* argument);
// Waits for the record's thread (no time-out), closes it and resets the record.
void ThreadRecordJoin(THREAD_INFO* record);
// Yields until the record's thread has finished (the record keeps it).
void ThreadSpinJoin(THREAD_INFO* record);

// The value hybrid-graphics drivers read to run the process on the high-performance GPU.
extern "C" uint32_t NvOptimusEnablement;

}  // namespace varo
