// The characters of a text box as a text page reads them: flat records, no paths, and the
// box's size as the page's. The box edits its characters here between rebuilds.
#pragma once

#include <utility>
#include <vector>

#include "src/textpage/character_list_provider.h"

namespace quire {

class TextCharacterProvider : public textpage::CharacterListProvider {
public:
    TextCharacterProvider(std::vector<TPCharacterData> chars, float width, float height)
        : CharacterListProvider(std::move(chars), width, height) {}
};

}  // namespace quire
