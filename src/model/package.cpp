/*
 * Ties a model package to the documents loaded from it, the security object and the font manager.
 * Edits travel in two stages: each cached document writes its pages and then itself into the model
 * package, and the model package then goes to storage. Loading and adding documents keep the base
 * class's document count and cache in step with the model, and teardown runs from the documents
 * down to the font manager.
 */
#include "src/model/package.h"

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_package.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {

OFDPackage::OFDPackage(COFD_Package* package, OFD_Security* security, IWMFontMgr* fontManager)
    : package_(package), security_(security), font_manager_(fontManager) {
    TraceEntry("quire::OFDPackage::OFDPackage");
    KeepSecurity();
    SetDocumentCount(package_ ? package_->GetDocumentCount() : 0);
}

OFDPackage::~OFDPackage() {
    TraceEntry("quire::OFDPackage::~OFDPackage");
    // Documents point into the model package: they go first.
    CloseAllDocument();
    ReleaseSecurity();
    if (package_) {
        package_->ClosePackage();
        package_.reset();
    }
    if (font_manager_) {
        // The font manager goes back through the process-wide context; if that is already gone,
        // the pointer is just dropped.
        if (g_ApiContext) g_ApiContext->ReleaseFontManager(font_manager_);
        font_manager_ = nullptr;
    }
}

bool OFDPackage::IsReadOnly() const {
    return package_ && package_->GetReadOnly() == 1;
}

CCA_String OFDPackage::Version() const {
    return package_ ? CA_WideToUTF8(package_->GetVersion()) : CCA_String();
}

bool OFDPackage::IsModified() const {
    return package_ && package_->IsModified() == 1;
}

void OFDPackage::CloseDocument(int documentIndex) {
    // The loop does not stop at the first match, so every cached document with this index is
    // written.
    for (IG_Document* document : CachedDocuments()) {
        if (document->DocumentIndex() != documentIndex) continue;
        auto* ofd = static_cast<OFDDocument*>(document);
        if (!ofd->IsModified()) continue;
        // Pages go first, and if they fail the document's own parts are not written. The failure
        // is only logged: the document is closed below all the same.
        if (!ofd->FlushPages() || !ofd->WriteIntoPackage())
            CA_LogError("document %d: its changes could not be kept when it was closed",
                        documentIndex);
    }
    IG_Package::CloseDocument(documentIndex);
}

bool OFDPackage::FlushToPackage() {
    TraceEntry("quire::OFDPackage::FlushToPackage");
    if (!package_) return false;
    const bool written = WriteDocumentsIntoPackage();
    // Runs even when a document failed, so that the changes that did get through still reach
    // storage.
    const bool flushed = package_->FlushToPackage();
    // A change that could not be stored is still to be saved.
    if (!written) package_->SetModified(1);
    return written && flushed;
}

bool OFDPackage::WriteDocumentsIntoPackage() {
    if (!package_) return false;
    bool ok = true;
    for (IG_Document* document : CachedDocuments()) {
        auto* ofd = static_cast<OFDDocument*>(document);
        // A failure is remembered but does not stop the loop, so the other documents are still
        // written.
        if (!ofd->FlushPages() || !ofd->WriteIntoPackage()) ok = false;
    }
    return ok;
}

IG_Document* OFDPackage::_LoadDocument(int documentIndex, int versionIndex) {
    auto document = std::make_unique<OFDDocument>(this, documentIndex, versionIndex);
    if (!document->GetOFDDocument()) return nullptr;
    // On either early return the unique_ptr deletes the half-made document; ownership passes to
    // the caller only at the release below.
    if (QVError::IsFailure(document->ParseDocument())) return nullptr;
    if (font_manager_) document->SetWMFontMgr(font_manager_);
    return document.release();
}

IG_Document* OFDPackage::_AddDocument(int index) {
    if (!package_) {
        SetDocumentCount(0);
        return nullptr;
    }
    const int before = package_->GetDocumentCount();
    if (!package_->InsertDocument(index)) {
        // A refused insertion leaves the count as it was before the call.
        SetDocumentCount(before);
        return nullptr;
    }
    SetDocumentCount(package_->GetDocumentCount());
    MarkPackageModified(this);
    return LoadDocument(index, -1);
}

}  // namespace quire
