// The interface bases of the seven page-object kinds. Each forwards the common operations
// to the IG_PageObjectBase it is given; the operations of a kind of its own follow the
// common ones as the kinds are built.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/api/ig_page_object.h"

class IG_ImageObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_ImageObject() override;
};

class IG_PathObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_PathObject() override;
};

class IG_TextObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_TextObject() override;
};

class IG_VideoObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_VideoObject() override;
};

class IG_CompositeObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_CompositeObject() override;
    virtual COFD_PageObject* GetOFDPageObject() const = 0;
};

class IG_SvgObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_SvgObject() override;
};

class IG_BlockObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_BlockObject() override;
    virtual COFD_PageObject* GetOFDPageObject() const = 0;
};
