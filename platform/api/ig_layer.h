// A layer of a page: an appearance plus the layer's own name, order and display flag. The
// base owns the appearance it is given (which may be null while a layer has none).
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Layer {
public:
    // The drawing order of a layer: under, with or over the page's body.
    enum OrderType : int32_t { Background = 0, Body = 1, Foreground = 2 };

    explicit IG_Layer(std::unique_ptr<IG_Appearance> appearance);
    virtual ~IG_Layer();
    IG_Layer(const IG_Layer&) = delete;
    IG_Layer& operator=(const IG_Layer&) = delete;

    virtual const IG_Page* Page() const = 0;
    virtual IG_Page* Page() = 0;
    virtual const IG_Appearance* Appearance() const { return appearance_.get(); }
    virtual IG_Appearance* Appearance() { return appearance_.get(); }
    virtual CCA_String Name() const = 0;
    virtual bool SetName(const CCA_String& name) = 0;
    virtual OrderType Order() const = 0;
    virtual bool SetOrder(OrderType order) = 0;
    virtual bool SetDisplay(bool show) = 0;
    // Lays text runs out in the box and inserts one text object per run into the layer,
    // appending each to created (the options as IG_Page::AddText takes them). "RunTime" is
    // true when absent: such text is shown but never saved. EditParagraphText writes the
    // paragraph data's characters anew in the same way.
    virtual bool AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                         CC_TextParagraphData& paragraph,
                         CCA_ArrayTemplate<IG_PageObject*>& created,
                         QVSharedPtr<const QVJson> options) = 0;
    virtual bool EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                                   CCA_ArrayTemplate<IG_PageObject*>& created,
                                   QVSharedPtr<const QVJson> options) = 0;

    // The appearance's objects; 0, null or false when the layer has no appearance.
    IG_PageObject* InsertPageObject(G_PageObjType type, int index, bool runtime);
    IG_PageObject* PageObject(int index);
    IG_PageObject* PageObjectByID(uint32_t id);
    int PageObjectCount();
    bool RemovePageObjectByID(uint32_t id);

private:
    std::unique_ptr<IG_Appearance> appearance_;
};

#pragma GCC visibility pop
