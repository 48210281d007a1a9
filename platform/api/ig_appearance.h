// An appearance: the ordered page objects of one page block (a layer, an annotation's or a
// form object's appearance, a pattern cell). The derived appearance owns the wrappers it
// hands out; the base forwards to its four protected operations.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <utility>

#include "platform/api/ig_types.h"
#include "platform/base/ca_geometry.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Appearance {
public:
    IG_Appearance() = default;
    virtual ~IG_Appearance();
    IG_Appearance(const IG_Appearance&) = delete;
    IG_Appearance& operator=(const IG_Appearance&) = delete;

    virtual const IG_Document* Document() const = 0;
    virtual IG_Document* Document() = 0;
    virtual CCA_GRect Boundary() const = 0;
    virtual int PageObjectCount() { return _PageObjectCount(); }
    // The first object with that ID, or null.
    virtual IG_PageObject* PageObjectByID(uint32_t id);
    // Null for an index out of range.
    virtual IG_PageObject* PageObject(int index) { return _PageObject(index); }

    // A new object of that kind before index (-1: at the end); run-time objects are shown
    // but never saved. Null on failure.
    IG_PageObject* InsertPageObject(G_PageObjType type, int index, bool runtime) {
        return _InsertPageObject(type, index, runtime);
    }
    bool RemovePageObject(int index) { return _RemovePageObject(index); }
    // {"PageObjects": [each object's ToJson, in order]}. FromJson replaces the objects by
    // those of the array; JSON that cannot be applied changes nothing (logged). An appearance
    // that has no JSON form logs that it is not implemented and gives null or does nothing.
    QVSharedPtr<QVJson> ToJson() { return _ToJson(); }
    void FromJson(QVSharedPtr<const QVJson> json) { _FromJson(std::move(json)); }

protected:
    virtual int _PageObjectCount() = 0;
    virtual IG_PageObject* _PageObject(int index) = 0;
    virtual IG_PageObject* _InsertPageObject(G_PageObjType type, int index, bool runtime) = 0;
    virtual bool _RemovePageObject(int index) = 0;
    virtual QVSharedPtr<QVJson> _ToJson();
    virtual void _FromJson(QVSharedPtr<const QVJson> json);
};

#pragma GCC visibility pop
