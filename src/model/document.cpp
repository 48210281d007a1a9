/*
 * Loads one version of one document from a package and passes page, query and save requests on to
 * the loaded model document. The constructor decides whether there is a model document at all; the
 * methods that need one test document_ and give an empty result without it. Page edits change the
 * model and mark the document modified. A save enters through _FlushToPackage, which hands over to
 * the package, while WriteIntoPackage writes this document's own share, the forms and then the
 * model's parts.
 */
#include "src/model/document.h"

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/seal/stampery.h"
#include "src/model/change_tracking.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "src/process/process_state.h"

namespace quire {
OFDDocument::OFDDocument(OFDPackage* package, int documentIndex, int versionIndex)
    : IG_Document(documentIndex, versionIndex), package_(package) {
    TraceEntry("quire::OFDDocument::OFDDocument");
    COFD_Package* model = package_ ? package_->GetOFDPackage() : nullptr;
    COFD_DocBody* entry = model ? model->GetDocument(documentIndex) : nullptr;
    if (!entry) return;

    auto document = std::make_unique<COFD_Document>();
    // Versions are told apart only once the entry's own root is read.
    const int result = document->LoadDocument(model, entry, -1);
    if (result != 0) {
        CA_LogError("LoadDocument error, error code %d", result);
        return;
    }
    // With 3 versions, -1 loads version 2, the indexes 0 to 2 load themselves and 3 is refused.
    // With no versions, only -1 and 0 are accepted, and the document loaded above is kept as it
    // is.
    const int versions = document->GetVersionCount();
    bool accepted = false;
    if (versions == 0) {
        accepted = versionIndex == -1 || versionIndex == 0;
    } else if (versionIndex == -1) {
        // The second load goes into a new object, not on top of the one already filled.
        document = std::make_unique<COFD_Document>();
        const int latest = document->LoadDocument(model, entry, versions - 1);
        if (latest != 0) {
            CA_LogError("LoadDocument error, error code %d", latest);
            return;
        }
        accepted = true;
    } else if (versionIndex >= 0 && versionIndex < versions) {
        document = std::make_unique<COFD_Document>();
        accepted = document->LoadDocument(model, entry, versionIndex) == 0;
    }
    // Reached by an index out of range and by a requested version that failed to load, so the log
    // names the index.
    if (!accepted) {
        CA_LogError("LoadDocument error, error verIndex %d", versionIndex);
        return;
    }
    if (!document->GetMetadata()) document->CreateMetadata();
    // This is the only place document_ is set. Every earlier return leaves it null, which is how a
    // failed load shows, and leaves init_authority_ at kAllPermissions.
    document_ = std::move(document);
    // The kit gets a bare pointer to the model document, so it has to be released before
    // document_.
    stampery_ = std::make_unique<stampery::Stampery>(document_.get());
    init_authority_ = AuthorityType(false);
    ViewPreferences(init_preferences_);
}

OFDDocument::~OFDDocument() {
    TraceEntry("quire::OFDDocument::~OFDDocument");
    // Pages point into the model document: they go first.
    CloseAllPage();
    // document_ is destroyed inside this body, before the automatic destruction of members starts.
    // The seal kit, the outline and bookmark trees and the forms are therefore released by hand
    // ahead of it.
    signature_stamps_.clear();
    stampery_.reset();
    outline_root_.reset();
    bookmark_root_.reset();
    forms_.reset();
    if (document_) document_->ClearImageRenderCaches(0);
    document_.reset();
}

IG_Package* OFDDocument::Package() {
    return package_;
}
const IG_Package* OFDDocument::Package() const {
    return package_;
}

int OFDDocument::VersionCount() const {
    return document_ ? document_->GetVersionCount() : 0;
}

void OFDDocument::SetAutoAddVersionFlag(int flag) {
    if (document_) document_->SetAutoAddVersionFlag(flag);
}

CCA_String OFDDocument::FilePath() const {
    const COFD_Package* model = package_ ? package_->GetOFDPackage() : nullptr;
    return model ? CA_WideToUTF8(model->GetFilePath()) : CCA_String();
}

CCA_String OFDDocument::DocumentURI() const {
    // Document 0, version 2 of "/a/b.ofd" gives "/a/b.ofd-0-2". Without a file path only the
    // suffix is left, such as "-0-2", which does not tell two such packages apart.
    return FilePath() + CCA_String::FormatNew("-%d-%d", DocumentIndex(), VersionIndex()).view();
}

uint32_t OFDDocument::PageID(int index) const {
    TraceEntry("quire::OFDDocument::PageID");
    // 0 is the answer for no page; the index is checked here before the model is asked.
    if (!document_ || index < 0 || index >= document_->GetPageCount()) return 0;
    return document_->GetPageID(index);
}

int OFDDocument::PageIndex(uint32_t pageID) const {
    TraceEntry("quire::OFDDocument::PageIndex");
    return document_ ? document_->GetPageIndexByID(pageID) : -1;
}

void OFDDocument::SetMaxImageCacheSize(uint16_t size) {
    if (document_) document_->SetImageCacheMaxSize(size);
}

bool OFDDocument::IsModified() const {
    // A change recorded on the package counts too, so this can be true when this document itself
    // was not touched.
    return (package_ && package_->IsModified()) || (document_ && document_->IsModified() != 0) ||
           FormsModified();
}

void OFDDocument::SetWMFontMgr(IWMFontMgr* manager) {
    if (document_) document_->SetWMFontMgr(manager);
}

bool OFDDocument::_ParseDocument() {
    TraceEntry("quire::OFDDocument::_ParseDocument");
    // Nothing is parsed here: the constructor has loaded the document already, and this reports
    // the outcome.
    return document_ != nullptr;
}

int OFDDocument::_PageCount() {
    TraceEntry("quire::OFDDocument::_PageCount");
    return document_ ? document_->GetPageCount() : 0;
}

IG_Page* OFDDocument::_LoadPage(int index) {
    TraceEntry("quire::OFDDocument::_LoadPage");
    COFD_PageNode* node = document_ ? document_->GetPage(index) : nullptr;
    // A failed load still gives a page object, with a null model page and the requested index,
    // where _InsertPage returns null.
    if (!node) {
        CA_LogError("Page(%d) not exists", index);
        return new OFDPage(this, nullptr, index);
    }
    auto page = std::make_unique<COFD_Page>();
    // LoadPage reports failure with 0, the reverse of LoadDocument, where 0 is success.
    if (page->LoadPage(document_.get(), node, -1) == 0) {
        CA_LogError("Load page(%d) error", index);
        return new OFDPage(this, nullptr, index);
    }
    return new OFDPage(this, page.release(), index);
}

IG_Page* OFDDocument::_InsertPage(int index, float width, float height) {
    TraceEntry("quire::OFDDocument::_InsertPage");
    if (!document_) return nullptr;
    COFD_PageNode* node = document_->InsertPage(index);
    if (!node) {
        CA_LogError("InsertPage failed");
        return nullptr;
    }
    // Marked before the page is loaded, so the mark stays when the load below fails and the node
    // is removed again.
    MarkDocumentModified(this);
    // The position is read back from the node instead of trusting index; both the removal on
    // failure and the new OFDPage use it.
    const int at = document_->GetPageIndex(node);
    auto page = std::make_unique<COFD_Page>();
    if (page->LoadPage(document_.get(), node, -1) == 0) {
        CA_LogError("LoadPage failed");
        document_->RemovePage(at);
        return nullptr;
    }
    page->SetPageArea(0, CCA_GRect(0, 0, width, height));
    auto* result = new OFDPage(this, page.release(), at);
    // A new page is written on the next flush even if nothing is drawn on it.
    MarkPageModified(result);
    return result;
}

bool OFDDocument::_RemovePage(int index) {
    TraceEntry("quire::OFDDocument::_RemovePage");
    if (!document_) return false;
    const bool removed = document_->RemovePage(index);
    // Marked whatever the model answered; only the return value tells whether the page went.
    MarkDocumentModified(this);
    return removed;
}

bool OFDDocument::_RemovePages(int first, int last) {
    TraceEntry("quire::OFDDocument::_RemovePages");
    if (!document_) return false;
    // Both ends are included: first 2 and last 4 remove 4, 3 and 2. RemovePage stands left of the
    // &&, so one failure does not stop the rest but makes the result false.
    bool removed = true;
    // From the last down, so that the lower indexes stay valid.
    for (int i = last; i >= first; --i)
        removed = document_->RemovePage(i) && removed;
    MarkDocumentModified(this);
    return removed;
}

bool OFDDocument::_SwapPage(int a, int b) {
    TraceEntry("quire::OFDDocument::_SwapPage");
    if (!document_) return false;
    const bool swapped = document_->SwapPage(a, b);
    if (!swapped) CA_LogError("SwapPage failed");
    MarkDocumentModified(this);
    return swapped;
}

bool OFDDocument::_MovePage(int from, int to) {
    TraceEntry("quire::OFDDocument::_MovePage");
    if (!document_) return false;
    const bool moved = document_->MovePage(from, to);
    if (!moved) CA_LogError("MovePage failed");
    MarkDocumentModified(this);
    return moved;
}

bool OFDDocument::WriteIntoPackage() {
    if (!document_) return false;
    // The forms go first: new field IDs can make "Document.xml" need writing.
    const bool forms = FlushForms();
    if (!document_->FlushToPackage()) {
        CA_LogError("OFDDocument::FlushToPackage: the document could not be written");
        return false;
    }
    // Cleared only once the model's parts are written. Forms that failed do not stop that write,
    // but they still make the result false.
    document_->SetModified(0);
    return forms;
}

bool OFDDocument::_FlushToPackage() {
    TraceEntry("quire::OFDDocument::_FlushToPackage");
    if (!document_ || !package_) return false;
    // The package's flush writes this document and every other loaded one, so that a change
    // to another document is never dropped by this one's save.
    return package_->FlushToPackage();
}

}  // namespace quire
