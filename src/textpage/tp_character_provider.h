// What a text page is built from: a source of flat character and path records.
#pragma once

#include "src/textpage/tp_records.h"

namespace quire::textpage {

// The provider owns its records; a page copies them while it is constructed and keeps no
// pointer into the provider.
class IG_CharacterProvider {
public:
    virtual ~IG_CharacterProvider() = default;
    virtual int GetCharCount() = 0;
    // Null for an index the provider has no record for.
    virtual TPCharacterData* GetChar(int index) = 0;
    virtual int GetPathCount() = 0;
    virtual TPPathData* GetPath(int index) = 0;
    // Millimetres; a value not above 0 stands for the A4 default.
    virtual float GetPageWidth() = 0;
    virtual float GetPageHeight() = 0;
};

}  // namespace quire::textpage
