// quire::OFDAppearance: the interface view of one model page block (a layer, an
// annotation's or a form object's appearance, a pattern cell). It hands out one wrapper per
// model object, made on first use and kept in a cache whose entry i always stands for the
// block's object i; the appearance owns the wrappers.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/ig_appearance.h"

class COFD_FormObject;

namespace quire {

class OFDDocument;
class OFDPage;

class OFDAppearance : public IG_Appearance {
public:
    // Tells the block which page it is drawn on (also when that is null) and sizes the
    // cache to the block's objects. The block must not be null.
    OFDAppearance(OFDDocument* document, COFD_FormObject* formObject, COFD_Page* page,
                  COFD_Annotation* annotation, COFD_PageBlock* block);
    ~OFDAppearance() override;
    // A copy would delete the same wrappers twice.
    OFDAppearance(const OFDAppearance&) = delete;
    OFDAppearance& operator=(const OFDAppearance&) = delete;

    const IG_Document* Document() const override;
    IG_Document* Document() override;
    CCA_GRect Boundary() const override;

    COFD_FormObject* GetOFDFormObject() const { return form_object_; }
    COFD_Page* GetOFDPage() const { return page_; }
    COFD_Annotation* GetOFDAnnotation() const { return annotation_; }
    COFD_PageBlock* GetOFDPageBlock() const { return block_; }
    OFDDocument* GetOFDDocument() const { return document_; }
    // Sizes the block before it is filled; marks nothing modified.
    void SetBoundary(const CCA_GRect& boundary);
    // Copies every object of the source's block, from the same or another document, into
    // this appearance: image, path and text copies go to the front in source order, then
    // the video, composite and block copies in reverse source order. SVG objects are not
    // copied. Nothing happens for a null argument; a page without its model page is logged
    // and nothing is copied.
    void Copy(OFDAppearance* source, OFDPage* sourcePage, OFDPage* targetPage);

    // Places a model object at index (outside 0..count: at the end) with its wrapper, and
    // returns the wrapper; null for a null object. Marks the appearance modified unless the
    // object is a run-time one.
    IG_PageObject* AdoptPageObject(std::unique_ptr<COFD_PageObject> object, int index);
    // Takes the object at index out of the block with its wrapper; null for an index of no
    // object. Marks the appearance modified unless it was a run-time object.
    std::unique_ptr<COFD_PageObject> TakePageObject(int index);

    // For a pattern cell: the page object whose colour holds the cell, marked modified for
    // the cell's changes since the cell belongs to no page of its own.
    void SetOwnerObject(IG_PageObject* object) { owner_object_ = object; }
    IG_PageObject* GetOwnerObject() const { return owner_object_; }
    // {"PageObjects": [...]} as ToJson gives it, written into out.
    void WriteJson(QVJsonWriter& out);

protected:
    int _PageObjectCount() override;
    IG_PageObject* _PageObject(int index) override;
    // Types 1, 2, 4, 8, 32 and 64; null (nothing changes) for any other. An index outside
    // 0..count appends.
    IG_PageObject* _InsertPageObject(G_PageObjType type, int index, bool runtime) override;
    // False (nothing changes) for an index of no object.
    bool _RemovePageObject(int index) override;
    // Appearances nested deeper than the ContentDepth limit (through pattern cells) are
    // written without their objects.
    QVSharedPtr<QVJson> _ToJson() override;
    // Checks the whole JSON first; then removes every object and inserts one per element
    // (blocks, which have no JSON form of their content, are left out and logged).
    void _FromJson(QVSharedPtr<const QVJson> json) override;

private:
    // Appends a cache entry for an object another path appended to the block.
    void NoteAppended();

    COFD_FormObject* form_object_;
    COFD_Page* page_;
    COFD_Annotation* annotation_;
    COFD_PageBlock* block_;
    OFDDocument* document_;
    std::mutex cache_lock_;  // held while the cache is resized
    std::vector<std::unique_ptr<IG_PageObject>> cache_;
    IG_PageObject* owner_object_ = nullptr;
};

}  // namespace quire
