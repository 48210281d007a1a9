// The package interface: the documents of one package, with the cache of loaded documents.
//
// The base owns every document it hands out; a document stays valid until CloseDocument,
// CloseAllDocument or the package's destruction. The library's package fills the two
// protected factories.
#pragma once
#pragma GCC visibility push(default)

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/api/ig_types.h"
#include "platform/base/ca_string.h"

class IG_Package {
public:
    IG_Package() = default;
    // The derived destructor must call CloseAllDocument while what its documents point into
    // still exists; the base destructor only frees what is left.
    virtual ~IG_Package();
    IG_Package(const IG_Package&) = delete;
    IG_Package& operator=(const IG_Package&) = delete;

    virtual int DocumentCount() const { return document_count_; }
    virtual bool IsReadOnly() const = 0;
    virtual CCA_String Version() const = 0;
    // The cached document of (documentIndex, versionIndex), or what _LoadDocument makes of
    // them, cached; null when the index is out of range or the document cannot be loaded.
    // versionIndex -1 is the latest version.
    virtual IG_Document* LoadDocument(int documentIndex, int versionIndex = -1);
    // A new, empty document at index (-1 or the count: at the end), loaded and cached; null
    // when the index is out of range or the document cannot be made. A derived _AddDocument
    // that makes no entry sets the count back.
    virtual IG_Document* AddDocument(int index);
    // Destroys every cached version of the document at that index.
    virtual void CloseDocument(int documentIndex);
    // A cached document of that index (the first version loaded), or null.
    virtual IG_Document* Document(int documentIndex) const;
    virtual bool IsModified() const = 0;

    // Parameters kept by the package's security object; false, empty or false when the
    // package has none.
    virtual bool SetSecParameter(IG_SecType type, const CCA_String& name,
                                 const CCA_String& value) = 0;
    virtual CCA_String GetSecParameter(IG_SecType type, const CCA_String& name) = 0;
    virtual bool RemoveSecParameter(IG_SecType type, const CCA_String& name) = 0;

    void CloseAllDocument();
    // Number of documents in the cache.
    int CachedDocumentCount() const { return static_cast<int>(documents_.size()); }

protected:
    // Every cached document, in index order.
    std::vector<IG_Document*> CachedDocuments() const;
    void SetDocumentCount(int count) { document_count_ = count < 0 ? 0 : count; }

    virtual IG_Document* _LoadDocument(int documentIndex, int versionIndex) = 0;
    virtual IG_Document* _AddDocument(int index) = 0;

private:
    // Moves every cached document of index from or above by delta.
    void ShiftDocuments(int from, int delta);

    int document_count_ = 0;
    // Keyed by (document index, version index as asked).
    std::map<std::pair<int, int>, std::unique_ptr<IG_Document>> documents_;
};

#pragma GCC visibility pop
