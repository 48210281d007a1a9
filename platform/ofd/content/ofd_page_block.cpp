/*
 * Keeps an ordered list of owned page objects and loads, searches, edits and writes it. Loading
 * creates an object for each known child element and lets it load itself, so nested blocks recurse
 * through Load until the context's depth limit stops them. Each change of the list must keep the
 * parent links right, and adding a block from outside must also hand it this block's page. Writing
 * follows list order.
 */
#include "platform/ofd/content/ofd_page_block.h"

#include <algorithm>
#include <vector>

#include "platform/base/ca_xml_walk.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_number.h"

namespace {

// Counts the IDs inside content kept unparsed, so that new IDs never repeat them.
void NoteKeptIDs(const pugi::xml_node& root, COFD_ContentContext& ctx) {
    CA_ForEachElement(root, [&](pugi::xml_node n) {
        uint32_t id = 0;
        if (OFD_ParseUInt(n.attribute("ID").value(), id)) {
            ctx.maxID = std::max(ctx.maxID, id);
            ctx.seenIDs.insert(id);
        }
    });
}

}  // namespace

COFD_PageBlock::COFD_PageBlock(const COFD_PageBlock& o) : COFD_PageObject(o), page_(o.page_) {
    objects_.reserve(o.objects_.size());
    for (const auto& obj : o.objects_) {
        std::unique_ptr<COFD_PageObject> c = obj->Clone();
        // The copy belongs to the new block, so its parent must point here and not to the source
        // block.
        c->parent_.block = this;
        objects_.push_back(std::move(c));
    }
}

COFD_PageBlock::~COFD_PageBlock() = default;

COFD_PageObject* COFD_PageBlock::GetPageObject(int index) const {
    if (index < 0 || index >= GetPageObjectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

// An ID of 0 finds the first object without an ID, so it does not identify one object.
COFD_PageObject* COFD_PageBlock::GetPageObjectByID(uint32_t id) const {
    for (const auto& o : objects_) {
        if (o->GetID() == id) return o.get();
    }
    return nullptr;
}

COFD_PageObject* COFD_PageBlock::FindPageObjectByID(uint32_t id) const {
    // Depth first in document order, with an explicit stack of (block, next index).
    std::vector<std::pair<const COFD_PageBlock*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [block, i] = stack.back();
        if (i >= block->objects_.size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced before a nested block is pushed: the push may reallocate the stack
        // and leave block and i dangling. On return to this level the search goes on with the next
        // object.
        COFD_PageObject* o = block->objects_[i++].get();
        if (o->GetID() == id) return o;
        if (o->GetType() == OFD_PAGEOBJ_BLOCK)
            stack.emplace_back(static_cast<const COFD_PageBlock*>(o), 0);
    }
    return nullptr;
}

// Ownership moves without cloning, so pointers to the moved objects stay valid; their parent links
// and the page of nested blocks are then set to match this block.
void COFD_PageBlock::ReplaceObjects(COFD_PageBlock& other) {
    if (&other == this) return;
    objects_ = std::move(other.objects_);
    other.objects_.clear();
    for (const auto& o : objects_) {
        o->parent_.block = this;
        if (o->GetType() == OFD_PAGEOBJ_BLOCK)
            SetPage(static_cast<COFD_PageBlock*>(o.get()), page_);
    }
}

COFD_PageObject* COFD_PageBlock::Insert(int index, std::unique_ptr<COFD_PageObject> object) {
    if (!object) return nullptr;
    object->parent_.block = this;
    if (object->GetType() == OFD_PAGEOBJ_BLOCK)
        SetPage(static_cast<COFD_PageBlock*>(object.get()), page_);
    // Taken before the move, which leaves object null.
    COFD_PageObject* raw = object.get();
    // With three objects, index 1 inserts before the second, while 3 or -1 appends.
    if (index < 0 || index >= GetPageObjectCount())
        objects_.push_back(std::move(object));
    else
        objects_.insert(objects_.begin() + index, std::move(object));
    return raw;
}

bool COFD_PageBlock::RemovePageObject(int index) {
    // The object handed over by TakePageObject is a temporary and is destroyed at the end of this
    // statement.
    return TakePageObject(index) != nullptr;
}

std::unique_ptr<COFD_PageObject> COFD_PageBlock::TakePageObject(int index) {
    if (index < 0 || index >= GetPageObjectCount()) return nullptr;
    std::unique_ptr<COFD_PageObject> o = std::move(objects_[static_cast<size_t>(index)]);
    objects_.erase(objects_.begin() + index);
    // The caller now owns the object, which must not keep a link to a block that may go first.
    o->parent_.block = nullptr;
    return o;
}

// The names must match what each kind returns from ElementName, or saved objects would not load
// again. The false argument marks the objects as not run-time, so WriteObjects does not skip them.
std::unique_ptr<COFD_PageObject> COFD_PageBlock::CreateForElement(std::string_view n,
                                                                  COFD_Document* document) {
    if (n == "TextObject") return std::make_unique<COFD_TextObject>(document, false);
    if (n == "PathObject") return std::make_unique<COFD_PathObject>(document, false);
    if (n == "ImageObject") return std::make_unique<COFD_ImageObject>(document, false);
    if (n == "CompositeObject") return std::make_unique<COFD_CompositeObject>(document, false);
    if (n == "PageBlock") return std::make_unique<COFD_PageBlock>(document, false);
    if (n == "VideoObject") return std::make_unique<COFD_VideoObject>(document, false);
    if (n == "SvgObject") return std::make_unique<COFD_SvgObject>(document, false);
    return nullptr;
}

bool COFD_PageBlock::Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID) {
    const bool entered = ctx.EnterBlock();
    // Makes LoadChild refuse every child of a block that is too deep, so the children end up in
    // the extras and objects_ gains nothing.
    keepUnparsed_ = !entered;
    COFD_PageObject::Load(node, ctx, withID);
    keepUnparsed_ = false;
    // A loaded block rarely grows: drop the slack the list grew by while reading.
    objects_.shrink_to_fit();
    if (!entered) {
        NoteKeptIDs(Extras().Children(), ctx);
        return false;
    }
    // Reached only after a successful EnterBlock, which keeps the depth count balanced.
    ctx.LeaveBlock();
    return true;
}

bool COFD_PageBlock::LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx) {
    if (keepUnparsed_) return false;
    std::unique_ptr<COFD_PageObject> object = CreateForElement(OFD_LocalName(child), ctx.document);
    if (!object) return false;
    object->parent_.block = this;
    // The result is ignored on purpose: false means only that a nested block was too deep, and
    // that block must still join the list so that a save writes its kept XML.
    object->Load(child, ctx, true);
    objects_.push_back(std::move(object));
    return true;
}

void COFD_PageBlock::WriteObjects(pugi::xml_node node) const {
    for (const auto& o : objects_) {
        // Run-time objects stay in the list and can be found by index or ID, but do not reach the
        // saved XML.
        if (o->IsRuntime()) continue;
        o->Write(OFD_AppendChild(node, o->ElementName()), true);
    }
}

void COFD_PageBlock::WriteChildren(pugi::xml_node node) const {
    WriteObjects(node);
}
