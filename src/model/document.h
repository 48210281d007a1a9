// quire::OFDDocument: the library's document, one version of one document of a package, and
// the page factory for its base's page cache.
#pragma once

#include <memory>

#include "platform/api/ig_document.h"
#include "platform/host/font_manager.h"
#include "platform/utility/qv_shared_ptr.h"

namespace quire {

class OFDPackage;

class OFDDocument : public IG_Document {
public:
    // versionIndex -1 is the latest version. Never fails: a document that cannot be loaded
    // has no model document (logged), and the package discards it.
    OFDDocument(OFDPackage* package, int documentIndex, int versionIndex);
    ~OFDDocument() override;
    // A copy would delete the same model document twice.
    OFDDocument(const OFDDocument&) = delete;
    OFDDocument& operator=(const OFDDocument&) = delete;

    QVDocType DocType() const override { return QVDocType_OFD; }
    CCA_String DocTypeString() const override { return "OFD"; }
    IG_Package* Package() override;
    const IG_Package* Package() const override;
    int VersionCount() const override;
    void SetAutoAddVersionFlag(int flag) override;
    // The package's file path in UTF-8; empty for a package opened from a stream.
    CCA_String FilePath() const override;
    // FilePath followed by "-<document index>-<version index>".
    CCA_String DocumentURI() const override;
    uint32_t PageID(int index) const override;
    int PageIndex(uint32_t pageID) const override;
    void SetMaxImageCacheSize(uint16_t size) override;
    bool IsSupportEditableMethod() const override { return true; }
    bool IsModified() const override;

    // Image pages, page merging and document merging are not built yet: these log and return
    // false, or QVError::kNotImplemented.
    virtual bool InsertPageFromImage(ICA_StreamReader* image, IG_OCRResult* ocr,
                                     QVSharedPtr<const QVJson> options);
    virtual bool MergePage(IG_Page* target, IG_Page* source, const CCA_GRect& rect,
                           QVSharedPtr<const QVJson> options);
    virtual QVErrorCode MergeDocument(IG_Document* source, QVSharedPtr<const QVJson> options,
                                      IG_TaskMonitor* monitor);
    virtual QVErrorCode OptimizeDocument(QVSharedPtr<const QVJson> options,
                                         IG_TaskMonitor* monitor);

    COFD_Document* GetOFDDocument() { return document_.get(); }
    const COFD_Document* GetOFDDocument() const { return document_.get(); }
    OFDPackage* GetOFDPackage() const { return package_; }
    void SetWMFontMgr(IWMFontMgr* manager);
    // Writes the model document's own parts into the model package (not to storage) when it
    // has changes; false when that fails.
    bool WriteIntoPackage();

protected:
    bool _ParseDocument() override;
    bool _LoadSignature() override;
    int _PageCount() override;
    IG_Page* _LoadPage(int index) override;
    IG_Page* _InsertPage(int index, float width, float height) override;
    bool _RemovePage(int index) override;
    bool _RemovePages(int first, int last) override;
    bool _SwapPage(int a, int b) override;
    bool _MovePage(int from, int to) override;
    bool _FlushToPackage() override;

private:
    std::unique_ptr<COFD_Document> document_;
    OFDPackage* package_;
};

}  // namespace quire
