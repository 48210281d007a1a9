// The character provider over one OFD page: every character of the text objects of the
// page's layers and then of its template pages, with page-space glyph boxes, and the path
// objects as path records. Characters outside the page's crop box, under a "RectMask"
// annotation or off the page are left out.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/textpage/tp_character_provider.h"
#include "src/textpage/tp_records.h"

class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;
class COFD_PathObject;
class COFD_TextObject;

namespace quire {
class OFDTextFonts;
}

namespace quire::ofdtextpage {

// At most this many path objects are collected, and none are turned into records once the
// page holds this many less one: the ruling-table detector compares them pairwise.
inline constexpr size_t kMaxPathObjects = 1001;

class OFDCharacterProvider : public textpage::IG_CharacterProvider {
public:
    // Reads everything now (parsing the page's content when it is not parsed yet); a null
    // page gives an empty provider. The page is not kept.
    explicit OFDCharacterProvider(COFD_Page* page);
    ~OFDCharacterProvider() override;

    int GetCharCount() override { return static_cast<int>(chars_.size()); }
    TPCharacterData* GetChar(int index) override;
    int GetPathCount() override { return static_cast<int>(paths_.size()); }
    TPPathData* GetPath(int index) override;
    float GetPageWidth() override { return width_; }
    float GetPageHeight() override { return height_; }

    const std::vector<CCA_GRect>& GetMaskRects() const { return masks_; }
    // Hands the records over, leaving the provider without them: a page made from them holds
    // the only copy.
    std::vector<TPCharacterData> TakeChars() { return std::move(chars_); }
    std::vector<TPPathData> TakePaths() { return std::move(paths_); }

private:
    struct Collected {
        std::vector<const COFD_TextObject*> texts;
        std::vector<const COFD_PathObject*> paths;
        std::vector<bool> fromTemplate;  // per text object
    };
    void BuildMaskRects(COFD_Page& page);
    void CollectBlockObjects(const COFD_PageBlock& block, bool fromTemplate, Collected& out);
    void AddTextChars(const COFD_TextObject& text, bool fromTemplate, OFDTextFonts& fonts);
    void AddPath(const COFD_PathObject& path);

    std::vector<TPCharacterData> chars_;
    std::vector<TPPathData> paths_;
    std::vector<CCA_GRect> masks_;
    CCA_GRect pageBox_;
    size_t charLimit_ = 0;  // the TextPageChars limit: characters past it are left out
    bool full_ = false;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace quire::ofdtextpage
