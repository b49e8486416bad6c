// Links and properties: every piece that hangs off a scene object is a CObjectLink in its owner's
// singly linked property list; a CProperty is a link that carries data described by its class's
// property table and can take stored values from a resource property. Links are never copied.
// A new link or property has every field zero or null.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/foundation/dont_copy.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/property.h"

namespace varo {

class CObject;
class CResProperty;
template <int N>
class CListDataMemory;
template <class Mem>
class CListDataPool;
using CClassPool = CListDataPool<CListDataMemory<0>>;

class CObjectLink : public CDontCopy {
public:
    CObjectLink() = default;
    virtual ~CObjectLink() = default;

    // Clears the owner.
    virtual void Detach() { m_pObject = nullptr; }
    // The basic handler: the block's first 32-bit word is a name hash. Default: not handled.
    virtual bool OnQuery(const uint32_t* hashBlock, void* argument, int32_t count);
    // The message entry: by default the hash goes into a block of eight words for OnQuery.
    virtual bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values);
    // Called by the class registry right after creation (components join their type here).
    virtual void Register() {}

    CObject* GetObject() const { return m_pObject; }
    void SetObject(CObject* object) { m_pObject = object; }
    CObjectLink* GetNextLink() const { return m_pNext; }
    void SetNextLink(CObjectLink* next) { m_pNext = next; }
    uint32_t GetTypeNameHash() const { return m_typeNameHash; }
    // Set by the class registry; the hash is 0 for a null or empty name.
    void SetTypeName(const char* name) {
        m_pTypeName = name;
        m_typeNameHash = CalcNameHash(name);
    }
    uint8_t GetMemHandle() const { return m_memHdl; }
    void SetMemHandle(uint8_t handle) { m_memHdl = handle; }
    bool ReceivesMessages() const { return m_receivesMessages != 0; }

protected:
    CObject* m_pObject = nullptr;
    CObjectLink* m_pNext = nullptr;
    const char* m_pTypeName = nullptr;
    uint32_t m_typeNameHash = 0;
    // Allocator id of the link's memory: bits 0-6 the area, bit 7 not owned; 0: owned elsewhere.
    uint8_t m_memHdl = 0;
    uint8_t m_receivesMessages = 0;  // 0: skipped by the owner's message and query dispatch
    friend struct ObjectLinkPeek;  // read accessors only tests use
};

class CProperty : public CObjectLink {
public:
    CProperty() = default;

    void Detach() override {
        if (m_pObject != nullptr) m_pObject = nullptr;
    }
    // The class's table; classes with members of their own override it (VARO_PROPERTY_TABLE_DECLARE).
    virtual const PropertyDescTable* GetPropertyTable() { return PropertyTable(); }
    // Keeps the resource property and writes its stored values (merged list first) into this.
    virtual void ApplyResProperty(CResProperty* resProperty);

    static const PropertyDescTable* PropertyTable();

    CResProperty* GetResProperty() const { return m_pResProperty; }
    // Lets go of a resource property that does not outlive the call that applied it.
    void ForgetResProperty(const CResProperty* resProperty) {
        if (m_pResProperty == resProperty) m_pResProperty = nullptr;
    }
    CClassPool* GetPool() const { return m_pPool; }
    void SetPool(CClassPool* pool) { m_pPool = pool; }

protected:
    CResProperty* m_pResProperty = nullptr;
    CClassPool* m_pPool = nullptr;  // the class pool it came from, else null
};

// Members that point to properties of any class: their nested table is the pointee's own.
template <class T>
requires(std::is_base_of_v<CProperty, T>) struct TypeDescTraits<T*> {
    static const PropertyDescTable* Nested(void* value, const TypeDesc*) {
        return value != nullptr ? static_cast<CProperty*>(static_cast<T*>(value))->GetPropertyTable()
                                : nullptr;
    }
    static constexpr TypeDescInfo kInfo = {
        &Nested, sizeof(T) <= 0xFFFF ? static_cast<uint16_t>(sizeof(T)) : uint16_t{0},
        1,       0,
        0,       kTypePointer | kTypeClass};
};

// The first link of the chain from `first` whose class is T (the first a cast to T would give).
// T is final, so a link is a T exactly when its dynamic type is T; a class whose virtual members
// are defined out of line has one type_info object in the program, so the test is one address
// compare per link, where a cast walks each link's class tree comparing type names. A chain
// without such a match is asked again by casts, so a type_info met twice still finds its link.
template <class T>
T* FindLinkOfClass(CObjectLink* first) {
    static_assert(std::is_final_v<T>, "the exact type test finds no derived class");
    const std::type_info& wanted = typeid(T);
    for (CObjectLink* link = first; link != nullptr; link = link->GetNextLink()) {
        if (&typeid(*link) == &wanted) return static_cast<T*>(link);
    }
    for (CObjectLink* link = first; link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<T*>(link)) return found;
    }
    return nullptr;
}

}  // namespace varo
