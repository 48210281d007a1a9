#include "platform/api/ig_package.h"

#include <climits>

#include "platform/api/ig_document.h"

IG_Package::~IG_Package() {
    CloseAllDocument();
}

IG_Document* IG_Package::LoadDocument(int documentIndex, int versionIndex) {
    if (documentIndex < 0 || documentIndex >= DocumentCount()) return nullptr;
    const auto key = std::make_pair(documentIndex, versionIndex);
    if (auto it = documents_.find(key); it != documents_.end()) return it->second.get();
    std::unique_ptr<IG_Document> document(_LoadDocument(documentIndex, versionIndex));
    if (!document) return nullptr;
    IG_Document* raw = document.get();
    documents_.emplace(key, std::move(document));
    return raw;
}

IG_Document* IG_Package::AddDocument(int index) {
    const int count = DocumentCount();
    if (index == -1) index = count;
    if (index < 0 || index > count) return nullptr;
    // Documents after the new one move up by one; their cache keys and their own indexes
    // follow, so that each still names its entry in the package.
    ShiftDocuments(index, +1);
    SetDocumentCount(count + 1);
    IG_Document* document = _AddDocument(index);
    if (!document && DocumentCount() <= count) {
        // The derived package made no entry (and said so by setting the count back): undo
        // the move.
        ShiftDocuments(index + 1, -1);
    }
    return document;
}

void IG_Package::ShiftDocuments(int from, int delta) {
    std::map<std::pair<int, int>, std::unique_ptr<IG_Document>> moved;
    for (auto it = documents_.begin(); it != documents_.end();) {
        if (it->first.first >= from) {
            const int index = it->first.first + delta;
            it->second->SetDocumentIndex(index);
            moved.emplace(std::make_pair(index, it->first.second), std::move(it->second));
            it = documents_.erase(it);
        } else {
            ++it;
        }
    }
    documents_.merge(moved);
}

void IG_Package::CloseDocument(int documentIndex) {
    for (auto it = documents_.begin(); it != documents_.end();) {
        if (it->first.first == documentIndex)
            it = documents_.erase(it);
        else
            ++it;
    }
}

IG_Document* IG_Package::Document(int documentIndex) const {
    auto it = documents_.lower_bound(std::make_pair(documentIndex, INT_MIN));
    if (it == documents_.end() || it->first.first != documentIndex) return nullptr;
    return it->second.get();
}

std::vector<IG_Document*> IG_Package::CachedDocuments() const {
    std::vector<IG_Document*> out;
    out.reserve(documents_.size());
    for (const auto& [key, document] : documents_)
        out.push_back(document.get());
    return out;
}

void IG_Package::CloseAllDocument() {
    // Destroy outside the map so that a document's destructor never sees a half-erased map.
    auto gone = std::move(documents_);
    documents_.clear();
    gone.clear();
}
