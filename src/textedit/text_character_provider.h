// The characters of a text box as a text page reads them: flat records, no paths, and the
// box's size as the page's.
#pragma once

#include <utility>
#include <vector>

#include "src/textpage/tp_character_provider.h"

namespace quire {

class TextCharacterProvider : public textpage::IG_CharacterProvider {
public:
    TextCharacterProvider(std::vector<TPCharacterData> chars, float width, float height)
        : chars_(std::move(chars)), width_(width), height_(height) {}

    int GetCharCount() override { return static_cast<int>(chars_.size()); }
    TPCharacterData* GetChar(int index) override {
        return index >= 0 && index < GetCharCount() ? &chars_[static_cast<size_t>(index)] : nullptr;
    }
    int GetPathCount() override { return 0; }
    TPPathData* GetPath(int) override { return nullptr; }
    float GetPageWidth() override { return width_; }
    float GetPageHeight() override { return height_; }

    // The box edits its characters here between rebuilds.
    std::vector<TPCharacterData>& Chars() { return chars_; }
    const std::vector<TPCharacterData>& Chars() const { return chars_; }

private:
    std::vector<TPCharacterData> chars_;
    float width_;
    float height_;
};

}  // namespace quire
