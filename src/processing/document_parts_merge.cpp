#include "src/processing/document_parts_merge.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_bookmarks.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_metadata.h"
#include "platform/ofd/ofd_outlines.h"
#include "platform/ofd/ofd_package.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/processing/merge_part_steps.h"
#include "src/processing/object_copiers.h"
#include "src/processing/ofd_merger.h"

namespace quire {

namespace {

constexpr std::array<const char*, 12> kMetadataKeys = {
    "DocID",   "Title",    "Author", "Subject", "Abstract",       "CreationDate",
    "ModDate", "DocUsage", "Cover",  "Creator", "CreatorVersion", "Keywords"};

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool MergeMetadata(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeOFDXML";
    IG_Document* target = merger.GetTarget();
    COFD_Document* model = merger.GetTargetDocument();
    COFD_Metadata* metadata = model->GetMetadata() ? model->GetMetadata() : model->CreateMetadata();
    if (!metadata) return true;
    auto saved = std::make_shared<COFD_Metadata>(*metadata);
    merger.GetJournal().Record([metadata, saved] { *metadata = *saved; });

    const G_MetaDatas all = source->AllMetadatas();
    std::vector<std::pair<CCA_String, CCA_String>> custom;
    for (auto it = all.customDatas.begin(); it != all.customDatas.end(); ++it)
        custom.emplace_back(it->first, it->second);
    const int count = static_cast<int>(custom.size() + kMetadataKeys.size());
    int index = 0;
    auto take = [&](const CCA_String& key, const CCA_String& value) {
        if (value.IsEmpty() || !target->Metadata(key).IsEmpty()) return;
        if (key == "Cover") {
            // A cover names a file of its own package: the file comes along.
            COFD_Document* from = OFDMerger::ModelOf(source);
            const std::string path =
                from->GetPackage()->ResolveLocation(from, std::string(value.view()));
            const std::string stored = merger.CopyFile(from, path, model->GetRootDir());
            if (stored.empty()) return;
            target->SetMetadata(key, OFD_RelativeLoc(model->GetRootDir(), stored).c_str());
            return;
        }
        target->SetMetadata(key, value);
    };
    for (const auto& [key, value] : custom) {
        if (!merger.ItemStep(index++, kText, count)) return false;
        take(key, value);
    }
    for (const char* key : kMetadataKeys) {
        if (!merger.ItemStep(index++, kText, count)) return false;
        take(key, source->Metadata(key));
    }
    return merger.ItemStep(count, kText, count);
}

// Copies one source entry under parent, its actions remapped, with its entries below it.
void CopyOutlineItem(OFDMerger& merger, COFD_Document* from, const COFD_OutlineItem& item,
                     COFD_OutlineList& parent) {
    COFD_OutlineItem* made = parent.InsertSubItem(-1);
    made->SetTitle(item.GetTitle());
    if (item.GetCount() >= 0) made->SetCount(item.GetCount());
    made->SetExpanded(item.IsExpanded() != 0);
    if (const COFD_Actions* actions = item.LoadActions()) {
        std::unique_ptr<COFD_Actions> copy = actions->Clone();
        CopyActions(merger, from, copy.get());
        made->SetActions(std::move(copy));
    }
    for (int i = 0; i < item.GetSubItemCount(); ++i)
        CopyOutlineItem(merger, from, *item.GetSubItem(i), *made);
}

bool MergeOutlines(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeOutlines";
    COFD_Document* from = OFDMerger::ModelOf(source);
    const COFD_Outlines* outlines = from->GetOutlines();
    if (!outlines) return true;
    COFD_Document* model = merger.GetTargetDocument();
    COFD_Outlines* target = model->GetOutlines() ? model->GetOutlines() : model->CreateOutlines();
    const int before = target->GetSubItemCount();
    merger.GetJournal().Record([target, before] {
        while (target->GetSubItemCount() > before)
            target->RemoveSubItem(target->GetSubItemCount() - 1);
    });
    COFD_OutlineList* parent = target;
    const MergeOptions& options = merger.GetOptions();
    if (options.titleAsOutline) {
        const std::string title = std::string(source->Metadata("Title").view());
        const std::string path = std::string(source->FilePath().view());
        std::string text = std::string(options.customOutlineTitle.view());
        if (!text.empty()) {
            ReplaceAll(text, "$$Title", title);
            ReplaceAll(text, "$$Filepath", path);
        } else {
            text = !title.empty() ? title : !path.empty() ? path : "New File";
        }
        COFD_OutlineItem* top = target->InsertSubItem(-1);
        top->SetTitle(CA_UTF8ToWide(text.c_str()));
        parent = top;
    }
    const int count = outlines->GetSubItemCount();
    for (int i = 0; i < count; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        CopyOutlineItem(merger, from, *outlines->GetSubItem(i), *parent);
    }
    model->SetModified(1);
    return merger.ItemStep(count, kText, count);
}

bool MergeAttachments(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeAttachments";
    COFD_Document* from = OFDMerger::ModelOf(source);
    COFD_Attachments* list = from->GetAttachments(false);
    if (!list) return true;
    list->Load();
    COFD_Document* model = merger.GetTargetDocument();
    COFD_Attachments* target = model->GetAttachments(true);
    if (!target) return true;
    target->Load();
    const int before = target->GetCount();
    merger.GetJournal().Record([target, before] {
        while (target->GetCount() > before)
            target->RemoveAttachment(target->GetCount() - 1);
    });
    const std::string folder = model->GetRootDir() + "Attachs/";
    std::set<uint32_t> taken;
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        const COFD_Attachment* attachment = list->GetAttachment(i);
        COFD_Attachment* made = target->AddAttachment();
        if (!made) break;
        // Actions copied before it already name this ID; a second attachment of the same
        // source ID keeps an ID of its own.
        if (const uint32_t reserved = merger.ReservedAttachmentID(attachment->GetID());
            reserved && taken.insert(reserved).second)
            made->SetID(reserved);
        made->SetName(attachment->GetName());
        made->SetFormat(attachment->GetFormat());
        made->SetDate(attachment->GetCreationDate());
        if (!attachment->GetModDate().empty()) made->SetModDate(attachment->GetModDate());
        if (attachment->GetSize() > 0) made->SetSize(attachment->GetSize());
        made->SetVisible(attachment->GetVisible() != 0);
        // The file is stored under a name of the target's own, inside the document's
        // folder, whatever location the source gave it.
        const std::string stored = merger.CopyFile(from, list->GetFilePath(attachment), folder);
        if (stored.empty()) {
            CA_LogWarning("attachment %u has no readable file; its copy has none",
                          attachment->GetID());
        } else {
            made->SetFileLoc(OFD_RelativeLoc(OFD_PartDir(target->GetPath()), stored));
        }
        target->SetModified(1);
    }
    model->SetModified(1);
    return merger.ItemStep(count, kText, count);
}

bool MergeBookmarks(OFDMerger& merger, IG_Document* source, bool overwrite) {
    constexpr const char* kText = "MergeBookmarks";
    COFD_Document* from = OFDMerger::ModelOf(source);
    const COFD_Bookmarks* bookmarks = from->GetBookmarks();
    if (!bookmarks) return true;
    COFD_Document* model = merger.GetTargetDocument();
    COFD_Bookmarks* target =
        model->GetBookmarks() ? model->GetBookmarks() : model->CreateBookmarks();
    auto saved = std::make_shared<COFD_Bookmarks>(*target);
    merger.GetJournal().Record([target, saved] { *target = *saved; });
    const int count = bookmarks->GetCount();
    for (int i = 0; i < count; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        CCA_WString name;
        COFD_Dest dest;
        if (!bookmarks->GetBookmark(i, name, dest)) continue;
        dest.pageID = merger.MappedPageID(dest.pageID);
        dest.pageIndex = 0;
        if (dest.pageID == 0) continue;  // its page was left behind
        const int existing = target->Find(name);
        if (existing < 0)
            target->InsertBookmark(-1, name, dest);
        else if (overwrite)
            target->SetBookmarkDest(existing, dest);
    }
    model->SetModified(1);
    return merger.ItemStep(count, kText, count);
}

}  // namespace

bool MergeDocumentParts(OFDMerger& merger, IG_Document* source, bool overwrite) {
    const MergeOptions& options = merger.GetOptions();
    struct Part {
        bool on;
        bool (*run)(OFDMerger&, IG_Document*, bool);
    };
    const Part parts[] = {
        {options.mergeMetadata, &MergeMetadata},       {options.mergeForms, &MergeForms},
        {options.mergeSignatures, &MergeSignatures},   {options.mergeOutlines, &MergeOutlines},
        {options.mergeAttachments, &MergeAttachments}, {options.mergeBookmarks, &MergeBookmarks},
        {options.mergeCustomTags, &MergeCustomTags},
    };
    bool result = true;
    for (const Part& part : parts) {
        if (part.on && result) result = part.run(merger, source, overwrite);
        if (merger.GetErrorCode() == QVError::kCancelled) return false;
        if (!merger.NextMergeStep()) return false;
    }
    if (auto* target = dynamic_cast<OFDDocument*>(merger.GetTarget())) {
        target->RenewStructureTrees();
        MarkDocumentModified(target);
    }
    return result;
}

}  // namespace quire
