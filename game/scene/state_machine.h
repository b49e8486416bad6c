// The numbered state machine of a scene. The machine owns at most one state, built in place in
// its 1,024-byte storage by MakeState (number) and destroyed in place when replaced. A state names
// its successor in the step context (in Update or Leave); naming none hands control back to the
// pending number, else to the state it came from. A number the machine does not build leaves it
// without a state, and every later frame tries the same number again. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace varo {
class CInputCtrl;
}

namespace vesk {

template <class T>
struct StateStepContext {
    T* scene = nullptr;
    varo::CInputCtrl* control = nullptr;
    float deltaTime = 0.0f;
    uint8_t previousState = 0;
    uint8_t nextState = 0;
};

template <class T>
class ISceneState {
public:
    virtual ~ISceneState() = default;
    virtual void Enter(StateStepContext<T>& context) = 0;
    // True when the state is finished.
    virtual bool Update(StateStepContext<T>& context) = 0;
    virtual void Leave(StateStepContext<T>& context) = 0;
};

template <class T>
class IStateMachine {
public:
    static constexpr size_t kStorageSize = 1024;
    using State = ISceneState<T>;
    using Context = StateStepContext<T>;

    IStateMachine() = default;
    virtual ~IStateMachine() { DestroyCurrent(); }
    IStateMachine(const IStateMachine&) = delete;
    IStateMachine& operator=(const IStateMachine&) = delete;

    // Builds state `number` in the storage; null for 0 and every number the machine does not know.
    virtual State* MakeState(uint8_t number) = 0;

    // Pending 0, current 1, no state (previous is left).
    void Reset() {
        DestroyCurrent();
        m_pending = 0;
        m_current = 1;
    }
    static Context MakeStepContext(T* scene, varo::CInputCtrl* control, float deltaTime) {
        Context context;
        context.scene = scene;
        context.control = control;
        context.deltaTime = deltaTime;
        return context;
    }
    void StartCurrent(Context& context) {
        m_pState = MakeState(m_current);
        context.previousState = m_previous;
        if (m_pState != nullptr) m_pState->Enter(context);
    }
    bool UpdateCurrent(Context& context) {
        context.previousState = m_previous;
        return m_pState->Update(context);
    }
    void Change(Context& context) {
        context.previousState = m_previous;
        m_pState->Leave(context);
        uint8_t next = context.nextState;
        if (next == 0) {
            next = m_pending;
            m_pending = 0;
            if (next == 0) next = m_previous;
        }
        m_previous = m_current;
        m_current = next;
        DestroyCurrent();
        m_pState = MakeState(next);
        if (m_pState != nullptr) {
            context.previousState = m_previous;
            m_pState->Enter(context);
        }
    }
    // One frame of a scene's machine: build when there is no state, update, change when done.
    void Step(Context& context) {
        if (m_pState == nullptr) StartCurrent(context);
        if (m_pState != nullptr && !UpdateCurrent(context)) return;
        if (m_pState != nullptr) Change(context);
    }

    static void SetPreviousState(Context& context, uint8_t n) { context.previousState = n; }
    static void SetNextState(Context& context, uint8_t n) { context.nextState = n; }
    static uint8_t GetNextState(const Context& context) { return context.nextState; }

    State* GetState() const { return m_pState; }
    uint8_t GetCurrentNumber() const { return m_current; }
    uint8_t GetPreviousNumber() const { return m_previous; }
    void SetPendingNumber(uint8_t n) { m_pending = n; }
    void SetPreviousNumber(uint8_t n) { m_previous = n; }
    void SetCurrentNumber(uint8_t n) { m_current = n; }

protected:
    // For MakeState: constructs S in the storage (which fits every state of the machine).
    template <class S, class... Args>
    S* Build(Args&&... args) {
        static_assert(sizeof(S) <= kStorageSize && alignof(S) <= alignof(std::max_align_t));
        static_assert(std::is_base_of_v<State, S>);
        return ::new (static_cast<void*>(m_storage)) S(static_cast<Args&&>(args)...);
    }

private:
    void DestroyCurrent() {
        if (m_pState != nullptr) m_pState->~State();
        m_pState = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_storage[kStorageSize];
    uint8_t m_pending = 0;
    uint8_t m_previous = 0;
    uint8_t m_current = 0;
    State* m_pState = nullptr;
};

}  // namespace vesk
