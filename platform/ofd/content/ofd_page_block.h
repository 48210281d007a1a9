// Page blocks: an ordered list of page objects (the content of a layer, of a block object,
// of a pattern cell or of an appearance). A block is itself a page object of kind 7, so
// blocks nest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ofd/content/ofd_page_object.h"

class COFD_Page;

class COFD_PageBlock : public COFD_PageObject {
public:
    COFD_PageBlock(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_BLOCK, document, runtime) {}
    COFD_PageBlock(const COFD_PageBlock& other);
    ~COFD_PageBlock() override;
    static std::unique_ptr<COFD_PageBlock> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_PageBlock>(document, runtime);
    }
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_PageBlock>(*this);
    }
    const char* ElementName() const override { return "PageBlock"; }

    int GetPageObjectCount() const { return static_cast<int>(objects_.size()); }
    // Null when the index is out of range.
    COFD_PageObject* GetPageObject(int index) const;
    // The first object with that ID among this block's own objects, else null.
    COFD_PageObject* GetPageObjectByID(uint32_t id) const;
    // The same search through nested blocks too (depth first, document order).
    COFD_PageObject* FindPageObjectByID(uint32_t id) const;
    // Inserts at index (a negative or too large index appends) and returns the object,
    // which the block now owns; null (and nothing changes) for a null object.
    COFD_PageObject* Insert(int index, std::unique_ptr<COFD_PageObject> object);
    COFD_PageObject* Add(std::unique_ptr<COFD_PageObject> object) {
        return Insert(-1, std::move(object));
    }
    // Removes and destroys the object; false when the index is out of range.
    bool RemovePageObject(int index);
    // Removes the object and hands it to the caller; null when out of range.
    std::unique_ptr<COFD_PageObject> TakePageObject(int index);
    void RemoveAllPageObjects() { objects_.clear(); }
    // Drops this block's objects and takes every object of other in their place, in order;
    // other is left empty.
    void ReplaceObjects(COFD_PageBlock& other);

    // The page this block is drawn on (see COFD_PageObject::SetPage); may be null.
    COFD_Page* GetPage() const { return page_; }

    // Makes an empty object for a page-block element name ("TextObject", "PathObject",
    // "ImageObject", "CompositeObject", "PageBlock", "VideoObject", "SvgObject"); null for any
    // other name.
    static std::unique_ptr<COFD_PageObject> CreateForElement(std::string_view localName,
                                                             COFD_Document* document);

    // Reads the block's attributes and its objects, in order. Parse the part with
    // pugi::parse_ws_pcdata_single (on top of the defaults) so that a TextCode holding only
    // a space keeps it. Elements that are not page
    // objects are kept unparsed. A block nested deeper than ctx.maxBlockDepth is reported;
    // its content is then kept as XML (written back on save, its IDs still counted) and it
    // shows no objects. Objects that fail to load are reported and dropped only when nothing
    // of them is usable (see each kind); the result is false only for the too-deep case.
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID = true) override;
    // Appends one element per object (run-time objects skipped) to `node`. Write() adds the
    // block's own attributes and its kept children around them.
    void WriteObjects(pugi::xml_node node) const;

protected:
    bool LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx) override;
    void WriteChildren(pugi::xml_node node) const override;

private:
    friend class COFD_PageObject;
    std::vector<std::unique_ptr<COFD_PageObject>> objects_;
    COFD_Page* page_ = nullptr;
    bool keepUnparsed_ = false;  // while loading a block that nests too deep
};
