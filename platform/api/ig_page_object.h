// Page objects and annotations as the interfaces see them.
//
// Every page-object kind forwards its common operations to one IG_PageObjectBase, which it
// owns; the kinds add their own operations after those.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/api/ig_types.h"

class IG_PageObjectBase {
public:
    virtual ~IG_PageObjectBase() = default;
    virtual const IG_Appearance* Appearance() const = 0;
    virtual IG_Appearance* Appearance() = 0;
    virtual uint32_t PageObjectID() const = 0;
    virtual G_PageObjType PageObjectType() const = 0;
    virtual bool IsRuntime() const = 0;
};

class IG_PageObject {
public:
    // Takes ownership of the base.
    explicit IG_PageObject(std::unique_ptr<IG_PageObjectBase> base) : base_(std::move(base)) {}
    virtual ~IG_PageObject();
    IG_PageObject(const IG_PageObject&) = delete;
    IG_PageObject& operator=(const IG_PageObject&) = delete;

    virtual const IG_Appearance* Appearance() const { return base_->Appearance(); }
    virtual IG_Appearance* Appearance() { return base_->Appearance(); }
    virtual uint32_t PageObjectID() const { return base_->PageObjectID(); }
    virtual G_PageObjType PageObjectType() const { return base_->PageObjectType(); }
    virtual bool IsRuntime() const { return base_->IsRuntime(); }

protected:
    IG_PageObjectBase* Base() const { return base_.get(); }

private:
    std::unique_ptr<IG_PageObjectBase> base_;
};

class IG_Annot {
public:
    explicit IG_Annot(int annotIndex = -1) : annot_index_(annotIndex) {}
    virtual ~IG_Annot();
    IG_Annot(const IG_Annot&) = delete;
    IG_Annot& operator=(const IG_Annot&) = delete;

    virtual uint32_t AnnotID() const = 0;
    virtual bool IsRuntime() const = 0;
    // The annotation's position in its page's list, -1 while it is in none.
    int AnnotIndex() const { return annot_index_; }
    void SetAnnotIndex(int index) { annot_index_ = index; }

private:
    int annot_index_;
};
