// Clips of a page object: regions, each the union of areas given by a path or a text
// object; the regions intersect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/ca_clone_ptr.h"
#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_xml_extras.h"

class COFD_PageObject;
class COFD_PathObject;
class COFD_TextObject;

class COFD_ClipArea {
public:
    COFD_ClipArea();
    COFD_ClipArea(const COFD_ClipArea& other);
    COFD_ClipArea& operator=(const COFD_ClipArea&) = delete;
    ~COFD_ClipArea();

    const CCA_Matrix& GetCTM() const { return ctm_; }
    void SetCTM(const CCA_Matrix& m) {
        ctm_ = m;
        hasCTM_ = true;
    }
    bool HasCTM() const { return hasCTM_; }
    uint32_t GetDrawParam() const { return drawParam_; }
    void SetDrawParam(uint32_t id) { drawParam_ = id; }
    // An area holds a path or a text object; setting one drops the other.
    COFD_PathObject* GetPath() const { return path_.get(); }
    COFD_TextObject* GetText() const { return text_.get(); }
    void SetPath(std::unique_ptr<COFD_PathObject> path);
    void SetText(std::unique_ptr<COFD_TextObject> text);
    // Copies (null clears that kind).
    void SetPath(const COFD_PathObject* path);
    void SetText(const COFD_TextObject* text);

    // False (with a problem) when the area has neither a path nor a text object.
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node node, const CCA_Matrix* ctmOverride = nullptr) const;

private:
    CCA_Matrix ctm_;
    bool hasCTM_ = false;
    uint32_t drawParam_ = 0;
    CA_ClonePtr<COFD_PathObject> path_;
    CA_ClonePtr<COFD_TextObject> text_;
    COFD_XmlExtras extras_;
};

class COFD_ClipRegion {
public:
    COFD_ClipRegion() = default;
    COFD_ClipRegion(const COFD_ClipRegion& other) = default;
    COFD_ClipRegion& operator=(const COFD_ClipRegion&) = delete;

    size_t GetAreaCount() const { return areas_.size(); }
    COFD_ClipArea* GetArea(size_t i) const { return i < areas_.size() ? areas_[i].get() : nullptr; }
    void AddArea(std::unique_ptr<COFD_ClipArea> area) { areas_.push_back(std::move(area)); }

    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // With `toRelative`, each area's CTM is written multiplied by it (see COFD_Clips).
    void Write(pugi::xml_node node, const CCA_Matrix* toRelative) const;

private:
    std::vector<CA_ClonePtr<COFD_ClipArea>> areas_;
    COFD_XmlExtras extras_;
};

// Clips are relative to the object's CTM unless the part says TransFlag="false": an area's
// own CTM is applied first, then the object's. A set that is not relative holds its areas in
// the boundary's space. A set read with a TransFlag is written back with it; one built in
// memory without the flag is written in the relative form, each area's CTM converted by the
// inverse of the object's CTM, since the schema has no such attribute.
class COFD_Clips {
public:
    COFD_Clips() = default;
    COFD_Clips(const COFD_Clips& other) = default;
    COFD_Clips& operator=(const COFD_Clips&) = delete;
    std::unique_ptr<COFD_Clips> Clone() const { return std::make_unique<COFD_Clips>(*this); }

    bool IsRelativeToCTM() const { return relative_; }
    void SetRelativeToCTM(bool relative) { relative_ = relative; }

    size_t GetClipCount() const { return regions_.size(); }
    COFD_ClipRegion* GetClip(size_t i) const {
        return i < regions_.size() ? regions_[i].get() : nullptr;
    }
    void AddClip(std::unique_ptr<COFD_ClipRegion> region) { regions_.push_back(std::move(region)); }
    void RemoveAllClips() { regions_.clear(); }

    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // `objectCTM` is the owning object's CTM, used for a set that is not relative.
    void Write(pugi::xml_node node, const CCA_Matrix& objectCTM) const;

private:
    bool relative_ = true;
    bool flagged_ = false;  // the part gave a TransFlag
    std::vector<CA_ClonePtr<COFD_ClipRegion>> regions_;
    COFD_XmlExtras extras_;
};

// From the content space of a clip area's path or text object to the space of its owner's
// Boundary: the object's own CTM and boundary corner, the area's CTM, then the owner's CTM
// when the set goes through it.
CCA_Matrix OFD_ClipAreaMatrix(const COFD_Clips& clips, const COFD_ClipArea& area,
                              const COFD_PageObject& areaObject, const CCA_Matrix& ownerCTM);
// The same without the area object's own part: the area's space to the owner's boundary space.
CCA_Matrix OFD_ClipAreaSpace(const COFD_Clips& clips, const COFD_ClipArea& area,
                             const CCA_Matrix& ownerCTM);
