// A protected segment: one access group of marked page regions in a document, with its
// properties, permission levels and one record per protected copy of a page's marked
// content. The document protector owns its segments (protector_segments.cpp).
#pragma once

#include <cstdint>
#include <map>

#include "platform/base/ca_string.h"
#include "src/security/cover_style.h"

class COFD_Annotation;
class COFD_AnnotationPage;
class COFD_Page;

namespace SegmentResult {
constexpr int kOK = 0;
constexpr int kBadArgument = 1;
constexpr int kPageEncrypted = 4;  // the page's copy is encrypted already
constexpr int kNoAnnotPage = 5;    // no annotation page holds the mark
constexpr int kNotFound = 8;       // no such name, index, page or data
constexpr int kWrongKind = 10;     // not a mark of this segment, or a type no record takes
// The region meets content the cut cannot take off the page (a composite object, an
// annotation, ...): nothing was changed, and the log names what would have stayed visible.
constexpr int kLeftVisible = 11;
// The plug-in failed, or the content did not decrypt back to what was encrypted.
constexpr int kEncryptFailed = 12;
// An "OEC" copy needs a key for every user, and there is none for one of them.
constexpr int kNoKey = 13;
}  // namespace SegmentResult

// Names to values, in the order index access and the writer share.
using SegmentPropertyMap = std::map<CCA_WString, CCA_WString>;
using SegmentLevelMap = std::map<CCA_WString, uint32_t>;

class IDocumentSegment {
public:
    virtual ~IDocumentSegment() = default;

    // 0 with the level; kNotFound with level 0 when the name is absent.
    virtual int GetPermissionLevel(const CCA_WString& name, uint32_t* level) = 0;
    // 0; kNotFound past the end (name empty, level 0).
    virtual int GetPermissionLevelAt(int index, CCA_WString& name, uint32_t* level) = 0;
    virtual int GetPermissionLevelCount() = 0;
    virtual int GetPropertyCount() = 0;
    // 0; kNotFound past the end, both outputs emptied.
    virtual int GetPropertyAt(int index, CCA_WString& name, CCA_WString& value) = 0;
    // 0; kNotFound with value emptied when absent.
    virtual int GetProperty(const CCA_WString& name, CCA_WString& value) = 0;
    virtual int SetPermissionLevel(const CCA_WString& name, uint32_t level) = 0;
    // The properties become a copy of the map.
    virtual int SetProperties(const SegmentPropertyMap& properties) = 0;
    virtual int SetProperty(const CCA_WString& name, const CCA_WString& value) = 0;
    // 0 when removed, kNotFound when absent; the segment counts as modified either way.
    virtual int RemoveProperty(const CCA_WString& name) = 0;

    // Cuts the content under this segment's marks of the page out of it and stores it,
    // encrypted for each user of the style, in the page's segments part; the marks become
    // covers. With encrypt 0 the content is only cut out. All or nothing: on any failure
    // the page, its annotations and the package are as they were. 0 or a SegmentResult.
    virtual int EncryptMarkedContent(COFD_Page* page, COFD_Annotation* annotation, CoverStyle style,
                                     uint32_t encrypt) = 0;
    // Restores the copy for the style's user or group and covers the mark again.
    virtual int DecryptMarkedContent(COFD_Annotation* annotation, CoverStyle style) = 0;
    // Removes the segment's marks, part segments and encrypted copies; the records stay.
    virtual int RemoveProtectedContent() = 0;
    virtual bool HasEncryptedContent() = 0;
    // A "MarkContent" annotation whose "SegmentID" is this segment's ID, as "%i" writes it.
    virtual bool IsSegmentMarkAnnot(const COFD_Annotation* annotation) = 0;
    virtual bool IsModified() = 0;
    // Rewrites the segment's element of the document extension when it changed.
    virtual int FlushIfModified() = 0;
    virtual bool IsRestored() = 0;
    // The annotation pages and mark annotations marking made, last first, for undoing it;
    // null when there are no more.
    virtual COFD_AnnotationPage* PopCreatedAnnotPage() = 0;
    virtual COFD_Annotation* PopCreatedMarkAnnot() = 0;
    virtual uint32_t GetID() = 0;
};
