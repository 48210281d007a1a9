#include "src/processing/merge_options.h"

#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_reader.h"

namespace quire {

bool MergeOptions::Read(const QVSharedPtr<const QVJson>& json, MergeOptions& out,
                        std::string& error) {
    out = MergeOptions();
    if (!json) return true;
    QVJsonReader in(*json, "merge options");
    MergeOptions read;
    read.insertIndex = in.Int("InsertToIndex", -1);
    read.pageRange = in.String("PageRange");
    if (read.pageRange.IsEmpty()) read.pageRange = in.String("NumberRange");
    read.indexRange = in.String("IndexRange");
    read.wholeDocument = read.pageRange.IsEmpty() || read.pageRange.CompareNoCase("all") == 0;
    read.titleAsOutline = in.Bool("UsingTitleAsOutline", false);
    read.customOutlineTitle = in.String("CustomOutlineTitle");
    read.mergeContent = in.Bool("MergeContent", true);
    read.mergeAnnotations = in.Bool("MergeAnnot", true);
    read.mergeTemplates = in.Bool("MergeTemplate", true);
    read.mergeMetadata = in.Bool("MergeOFDXML", read.wholeDocument);
    read.mergeForms = in.Bool("MergeForms", true);
    read.mergeSignatures = in.Bool("MergeSignatures", true);
    read.mergeOutlines = in.Bool("MergeOutlines", read.wholeDocument);
    read.mergeAttachments = in.Bool("MergeAttachments", read.wholeDocument);
    read.mergeBookmarks = in.Bool("MergeBookmarks", read.wholeDocument);
    read.mergeCustomTags = in.Bool("MergeCustomTags", read.wholeDocument);
    if (!in.Ok()) {
        error = in.Error();
        return false;
    }
    out = read;
    return true;
}

}  // namespace quire
