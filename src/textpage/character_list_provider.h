// A character provider over records held in a list: characters a caller made itself (a text
// box's, a recognition result's), no paths, and the page size given with them.
#pragma once

#include <utility>
#include <vector>

#include "src/textpage/tp_character_provider.h"

namespace quire::textpage {

class CharacterListProvider : public IG_CharacterProvider {
public:
    CharacterListProvider() = default;
    CharacterListProvider(std::vector<TPCharacterData> chars, float width, float height)
        : width_(width), height_(height), chars_(std::move(chars)) {}

    int GetCharCount() override { return static_cast<int>(chars_.size()); }
    TPCharacterData* GetChar(int index) override {
        return index >= 0 && index < GetCharCount() ? &chars_[static_cast<size_t>(index)] : nullptr;
    }
    int GetPathCount() override { return 0; }
    TPPathData* GetPath(int) override { return nullptr; }
    float GetPageWidth() override { return width_; }
    float GetPageHeight() override { return height_; }

    std::vector<TPCharacterData>& Chars() { return chars_; }
    const std::vector<TPCharacterData>& Chars() const { return chars_; }

protected:
    float width_ = 0;
    float height_ = 0;

private:
    std::vector<TPCharacterData> chars_;
};

}  // namespace quire::textpage
