// The interface bases of the seven page-object kinds. Each forwards the common operations
// to the IG_PageObjectBase it is given; the operations of a kind of its own follow the
// common ones.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/api/g_values.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_path.h"

class IG_ImageObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_ImageObject() override;
    // The image's multimedia resource; 0 when it names none the document has.
    virtual uint32_t ResID() const = 0;
    // An ID that names no multimedia resource leaves the image without one.
    virtual void SetResID(uint32_t id) = 0;
    // The image fills (x0, y0, x0 + width, y0 + height) of its old Boundary's corner.
    virtual void SetImageSize(float width, float height) = 0;
};

class IG_PathObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_PathObject() override;
    virtual bool IsStroke() const = 0;
    virtual bool IsFill() const = 0;
    virtual CA_FillMode FillMode() const = 0;
    // In content space.
    virtual CCA_Path PathData() const = 0;
    virtual void SetStroke(bool stroke) = 0;
    virtual void SetFill(bool fill) = 0;
    virtual void SetFillMode(CA_FillMode mode) = 0;
    // The path relative to the Boundary's corner; the Boundary grows to hold it with its
    // stroke (half the line width, miter corners, square caps) and the path is moved to match.
    virtual void SetPathData(const CCA_Path& path) = 0;
};

class IG_TextObject : public IG_PageObject {
public:
    using IG_PageObject::IG_PageObject;
    ~IG_TextObject() override;
    // Empty when the object names no font of its document.
    virtual G_Font Font() const = 0;
    virtual float FontSize() const = 0;
    virtual bool IsStroke() const = 0;
    virtual bool IsFill() const = 0;
    virtual int ReadDirection() const = 0;
    virtual int CharDirection() const = 0;
    virtual float HScale() const = 0;
    virtual int Weight() const = 0;
    virtual bool IsItalic() const = 0;
    // One text code per run, with the absolute position of every character.
    virtual CCA_ObjArrayTemplate<G_TextCode> TextInfo() const = 0;
    // The font that matches the description; a font other objects may share is never
    // changed, a new one is made instead.
    virtual void SetFont(const G_Font& font) = 0;
    virtual void SetFontSize(float size) = 0;
    virtual void SetStroke(bool stroke) = 0;
    virtual void SetFill(bool fill) = 0;
    virtual void SetReadDirection(int direction) = 0;
    virtual void SetCharDirection(int direction) = 0;
    virtual void SetHScale(float scale) = 0;
    virtual void SetWeight(int weight) = 0;
    virtual void SetItalic(bool italic) = 0;
    // Replaces the text codes; refused (nothing changes) when a code's positions do not
    // match its characters or are not finite.
    virtual void SetTextInfo(const CCA_ObjArrayTemplate<G_TextCode>& codes) = 0;
    // The text of the drawn glyphs, in drawing order.
    virtual CCA_WString Text() const = 0;
    // The glyph outlines in content space; empty without a usable font.
    virtual CCA_Path ToPath() const = 0;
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
    virtual uint32_t GraphicUnitID() const = 0;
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
    virtual int PageObjectCount() const = 0;
    // A new wrapper over the child on every call, owned by the caller; null when there is
    // no such child.
    virtual IG_PageObject* PageObjectByID(uint32_t id) const = 0;
    virtual IG_PageObject* PageObject(int index) const = 0;
    virtual COFD_PageObject* GetOFDPageObject() const = 0;
};

#pragma GCC visibility pop
