// CComponent: joining and leaving the type list, activity, the component's own job and the
// component order. A component is in its type's list exactly while m_pType is set.
#include "engine/object/component.h"

#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/parallel_job_queue.h"

namespace varo {

// Turns phase bits into update methods and indices, moves a component in and out of its type's
// list, and supplies that list's sort order. Register hands the component to its type, whose
// AddComponent sets m_pType and may call CreateJob; Detach reverses this through RemoveComponent.
// For a job run the type stores the phase's method as the job call before posting, and RunJobCall
// reads it back.
ComponentPhaseCall GetPhaseCall(uint32_t phase) {
    switch (phase) {
        case kPhase01:
            return &CComponent::UpdatePhase01;
        case kPhase02:
            return &CComponent::UpdatePhase02;
        case kPhase04:
            return &CComponent::UpdatePhase04;
        case kPhase08:
            return &CComponent::UpdatePhase08;
        case kPhase10:
            return &CComponent::UpdatePhase10;
        case kPhase20:
            return &CComponent::UpdatePhase20;
        case kPhase40:
            return &CComponent::UpdatePhase40;
        case kPhase80:
            return &CComponent::UpdatePhase80;
        case kPhase100:
            return &CComponent::UpdatePhase100;
        default:
            return nullptr;
    }
}

int32_t GetPhaseIndex(uint32_t phase) {
    // Clearing the lowest bit leaves 0 only for a single bit: 0x20 gives 5, while 0x30 leaves 0x20
    // and gives -1. Zero is refused first because __builtin_ctz(0) is undefined.
    if (phase == 0 || (phase & (phase - 1)) != 0 || phase > kPhase100) return -1;
    return __builtin_ctz(phase);
}

CComponent::~CComponent() {
    if (m_pType != nullptr) CComponent::Detach();
}

void CComponent::Detach() {
    // Must precede the unlinking: RemoveComponent reads both neighbour links to move the walk's
    // cursor and the list's ends, and waits for running jobs while the owner is still set.
    if (m_pType != nullptr) m_pType->RemoveComponent(this);
    if (m_pPrevComponent != nullptr) m_pPrevComponent->m_pNextComponent = m_pNextComponent;
    if (m_pNextComponent != nullptr) m_pNextComponent->m_pPrevComponent = m_pPrevComponent;
    m_pPrevComponent = nullptr;
    m_pNextComponent = nullptr;
    m_enable = 0;
    m_pObject = nullptr;
}

void CComponent::Register() {
    if (m_pType != nullptr) return;
    CComponentType* type = GetComponentType();
    if (type == nullptr) return;
    type->AddComponent(this);
    // Appended right after the component being run: it takes part in the running walk.
    if (type->GetCursorCurrent() != nullptr && type->GetCursorCurrent() == m_pPrevComponent) {
        // The walk read a null next before running the current, then last, component, so without
        // this it would end there.
        type->SetCursorNext(this);
    }
}

bool CComponent::IsActive() const {
    return m_enable != 0 && m_pObject != nullptr && m_pObject->IsActiveInHierarchy();
}

bool CComponent::CreateJob() {
    CComponentType* type = m_pType != nullptr ? m_pType : GetComponentType();
    IJobController* controller = type != nullptr ? type->GetJobController() : nullptr;
    if (controller == nullptr) return false;
    m_jobId = 0;
    const uint32_t id = controller->CreateJob(&m_jobId, &CComponent::RunJobCall, type->GetName(), this, 0);
    // Id 0 means no own job, which makes PostComponentJob run the update directly.
    if (id == 0) m_jobId = 0;
    return id != 0;
}

void CComponent::RunJobCall(void* component) {
    auto* c = static_cast<CComponent*>(component);
    if (c == nullptr) return;
    const ComponentPhaseCall call = c->m_jobCall;
    if (call != nullptr) (c->*call)();
}

void CComponent::SetPriority(int32_t priority) {
    if (priority == m_priority) return;
    m_priority = priority;
    // Both marks are needed: the type sorts only when changed, and SortComponents returns early if
    // no component is marked.
    m_needsSorting = 1;
    if (m_pType != nullptr) m_pType->SetChanged(true);
}

int32_t CompareComponentOrder(CComponent* a, CComponent* b) {
    const int64_t pa = a->GetPriority();
    const int64_t pb = b->GetPriority();
    if (pa != pb) {
        // 64 bits keep the difference from overflowing: priorities -2000000000 and 2000000000 give
        // 4000000000, clamped to 0x7FFFFFFF, so a goes first.
        const int64_t d = pb - pa;
        return d > 0x7FFFFFFF ? 0x7FFFFFFF : (d < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int32_t>(d));
    }
    CObject* oa = a->GetObject();
    CObject* ob = b->GetObject();
    if (oa == nullptr || ob == nullptr) return 0;
    const int32_t da = oa->GetDepth();
    const int32_t db = ob->GetDepth();
    // Depths 5 and 3 give -2, so the shallower b goes first; equal depths tie.
    if (da >= db) return db - da;
    const int32_t difference = db - da;
    CObject* from = oa;
    for (int32_t i = 0; i < difference; ++i) {
        CObject* parent = from->GetParent();
        if (parent == nullptr) break;
        if (parent == ob) return -1;
        // Tested after the comparison with ob, so the home parent itself can still match before
        // the climb stops.
        if (parent == from->GetHomeParent()) break;
        from = parent;
    }
    return difference;
}

bool EnqueueComponent(ParallelJobQueue* queue, CComponent* component) {
    return queue != nullptr && component != nullptr && queue->AddItem(component);
}

bool FlushComponentJobQueue(ParallelJobQueue* queue) {
    return queue != nullptr && queue->Restart();
}

// clang-format off
VARO_PROPERTY_TABLE(CComponent, CProperty::PropertyTable()){
    VARO_PROP(m_enable),
    VARO_PROP(m_enableBuildStep),
    VARO_PROP(m_priority),
} VARO_PROPERTY_TABLE_END;
// clang-format on

}  // namespace varo
