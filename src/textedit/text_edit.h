// The interactive text box a page hands out: the characters of one box of text as character
// records, its own text page over them for hit tests, a caret, a selection, formats, layout
// settings and a queue of edits that change the characters only when committed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/g_text_values.h"
#include "platform/api/ig_text_edit.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/textedit/text_selection.h"
#include "src/textpage/character_list_provider.h"
#include "src/textpage/ig_text_page.h"

namespace quire {

// One queued edit; its indexes count the characters as they stood at the last commit.
struct TextEditOperation {
    enum Kind : uint32_t {
        kDelete = 0,      // from..to inclusive
        kInsert = 1,      // text before from
        kReplaceAll = 2,  // text
        kFormat = 3,      // from: the selection's start (the characters already carry it)
        kBox = 4,         // the box changed: lay out again
        kNone = 5,
    };
    uint32_t kind = kNone;
    int32_t from = -1;
    int32_t to = -1;
    CCA_WString text;
};

class TextEdit_impl : public IG_TextEdit {
public:
    // An empty box over the rectangle (page millimetres).
    explicit TextEdit_impl(const CCA_GRect& box);
    ~TextEdit_impl() override;
    TextEdit_impl(const TextEdit_impl&) = delete;
    TextEdit_impl& operator=(const TextEdit_impl&) = delete;

    int GetCharCount() const override;
    G_TextCharacter GetCharacter(int index) const override;
    bool InsertChar(uint32_t code, uint32_t index) override;
    bool InsertText(const CCA_WString& text, uint32_t index) override;
    bool SetText(const CCA_WString& text) override;
    void SetParagraphFormat(const G_ParagraphFormat& format) override;
    void SetBox(const CCA_GRect& box) override;
    CCA_GRect GetBox() const override { return box_; }
    CCA_WString GetText() override;

    bool SetCaretIndex(int index) override;
    int GetCaretIndex() const override { return caret_; }
    CCA_GPoint GetCaretPosition() const override;
    int SetCaretFromPoint(const CCA_GPoint& point) override;
    CCA_GPoint SetCaretAndGetPoint(const CCA_GPoint& point) override;
    int ExtendSelectionToPoint(const CCA_GPoint& point) override;

    bool MoveCaretUp(bool shift, bool ctrl) override;
    bool MoveCaretDown(bool shift, bool ctrl) override;
    bool MoveCaretLeft(bool shift, bool ctrl) override;
    bool MoveCaretRight(bool shift, bool ctrl) override;
    bool MoveCaretHome(bool shift, bool ctrl) override;
    bool MoveCaretEnd(bool shift, bool ctrl) override;
    CCA_GPoint MoveCaretEndWithPoint(bool shift, bool ctrl) override;
    bool DeleteBackward() override;
    bool DeleteForward() override;
    bool OnVK_Operation(int code, bool shift, bool ctrl) override;

    void SelectBetweenPoints(const CCA_GPoint& from, const CCA_GPoint& to) override;
    void SelectRange(int start, int end) override;
    void SelectLine() override;
    void SelectAll() override;
    void CollapseSelection() override { selEnd_ = selStart_; }
    IG_TextSelection* GetSelection() override;
    bool HasSelection() const override { return selStart_ != selEnd_; }

    G_TextFormat GetFormatAt(int index) override;
    G_TextFormat GetCaretFormat() override;
    bool SetSelectionFormat(IG_TextSelection* selection, const G_TextFormat& format) override;
    void SetLayoutRule(const int& rule) override { layoutRule_ = rule; }
    void SetHorizontalAlign(const int& align) override { horizontalAlign_ = align; }
    void SetVerticalAlign(const int& align) override { verticalAlign_ = align; }
    void SetAdaptiveRule(const G_TEAdaptiveRule& rule) override { adaptiveRule_ = rule; }
    G_TEAdaptiveRule GetAdaptiveRule() const override { return adaptiveRule_; }
    void SetReadDirection(int degrees) override { readDirection_ = degrees; }
    void SetCutEnglishWord(bool cut) override { cutEnglishWord_ = cut; }

    void CommitEdits(IG_Appearance* appearance, QVSharedPtr<const QVJson> options) override;

    // The lines as the box's text page made them, and the box around them.
    const CC_TextParagraphData& Lines() const { return lines_; }
    // The paragraph settings the next commit lays out with.
    const G_ParagraphFormat& ParagraphFormat() const { return paragraphFormat_; }

private:
    const std::vector<TPCharacterData>& Chars() const { return provider_->Chars(); }
    std::vector<TPCharacterData>& Chars() { return provider_->Chars(); }
    int Count() const { return static_cast<int>(Chars().size()); }
    void Queue(uint32_t kind, int32_t from, int32_t to, const CCA_WString& text = CCA_WString());
    // The selection ordered and within the characters.
    void SelectedRange(int& start, int& end) const;
    bool QueueDeletion(int from, int to);

    // Geometry (text_edit_geometry.cpp).
    int HitIndex(const CCA_GPoint& point) const;
    CCA_GPoint SnappedCaretPoint(const CCA_GPoint& point) const;
    CCA_GPoint CaretPoint(int index) const;
    // Gives value to the caret, or with shift to the selection's start or end; true when it
    // changed anything.
    bool Place(int value, bool shift, bool toEnd);

    // Committing (text_edit_commit.cpp).
    void Replay(std::vector<TextEditOperation>& queue);
    void ApplyParagraphMetrics(float& lineSpace, float& charSpace, int& indent);
    QVSharedPtr<QVJson> LayoutOptions(float lineSpace, float charSpace, int indent,
                                      bool runTime) const;
    // The lines as one run of all the characters, before a layout places them.
    void LinesFromCharacters();
    // Takes away what the last commit wrote into this appearance (other objects stay).
    void RemoveWritten(IG_Appearance& appearance);

    // Rebuilding the provider and the text page from the lines.
    void Rebuild();
    void RefreshAfterCommit();
    void TemplateFromFormat(const G_TextFormat& format);

    std::unique_ptr<IG_TextPage> textPage_;
    std::unique_ptr<textpage::CharacterListProvider> provider_;
    CCA_GRect box_;
    CCA_ObjArrayTemplate<TextEditOperation> queue_;
    int caret_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    CC_TextParagraphData lines_;
    TextSelection_impl selection_;
    G_TextFormat currentFormat_;
    CCA_WString text_;
    TPCharacterData template_;
    bool paragraphFormatSet_ = false;
    G_ParagraphFormat paragraphFormat_;
    int layoutRule_ = 1;
    int horizontalAlign_ = 0;
    int verticalAlign_ = 0;
    G_TEAdaptiveRule adaptiveRule_;
    int readDirection_ = 0;
    bool cutEnglishWord_ = true;
    // What the last commit wrote, and where: the next commit into that appearance replaces
    // it. The appearance is only compared, never followed, since it may be gone by then.
    const IG_Appearance* writtenInto_ = nullptr;
    std::vector<uint32_t> writtenIDs_;
};

}  // namespace quire
