// Group removal over a named-value list: the next node is taken before a node is removed, so the
// walk never follows a slot that went back to the free chain.
#include "game/object/property_value.h"

namespace vesk {

uint32_t RemovePropertyValueGroup(PropertyValueList& list, int32_t group) {
    uint32_t removed = 0;
    varo::ListNode* node = list.GetHeadNode();
    while (node != nullptr) {
        varo::ListNode* next = list.GetNextNode(node);
        const PROPERTY_VALUE* element = list.GetElement(node);
        if (element != nullptr && element->m_group == group && list.Remove(node)) ++removed;
        node = next;
    }
    return removed;
}

}  // namespace vesk
