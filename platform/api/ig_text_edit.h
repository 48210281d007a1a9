// The interactive text box a page hands out (IG_Page::CreateTextEdit), and the selection it
// reports. The box holds the characters of one rectangle of text with a caret, a selection
// (a start and an end index), formats and layout settings; edits are queued and change the
// characters only when committed, which lays the text out into an appearance. Points and
// boxes are page millimetres, y growing downwards. The caller owns a text box and destroys it
// through its virtual destructor; it keeps no pointer to its page.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/api/g_text_values.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

// A selection of a text box, filled afresh by each IG_TextEdit::GetSelection: the text of
// [start, end), one rectangle per run it touches and the distinct formats of its characters.
class IG_TextSelection {
public:
    virtual ~IG_TextSelection() = default;

    virtual CCA_WString GetText() const = 0;
    virtual const CCA_ArrayTemplate<CCA_GRect>& GetRects() const = 0;
    // The first format of the selection when first is set, else the last; a default format
    // for an empty selection.
    virtual G_TextFormat GetFormat(bool first) const = 0;
    virtual void GetRange(int& start, int& end) const = 0;
    virtual int GetStart() const = 0;
    virtual int GetEnd() const = 0;
    // Start and end differ.
    virtual bool HasRange() const = 0;
};

class IG_TextEdit {
public:
    virtual ~IG_TextEdit() = default;

    // Characters.
    virtual int GetCharCount() const = 0;
    // A default character for an index out of range.
    virtual G_TextCharacter GetCharacter(int index) const = 0;
    // index 0xFFFFFFFF: at the caret. The edit is queued; true.
    virtual bool InsertChar(uint32_t code, uint32_t index) = 0;
    virtual bool InsertText(const CCA_WString& text, uint32_t index) = 0;
    // Queues replacing every character; true.
    virtual bool SetText(const CCA_WString& text) = 0;
    virtual void SetParagraphFormat(const G_ParagraphFormat& format) = 0;
    virtual void SetBox(const CCA_GRect& box) = 0;
    virtual CCA_GRect GetBox() const = 0;
    // The text of the characters as they stand (queued edits not applied).
    virtual CCA_WString GetText() = 0;

    // Caret.
    virtual bool SetCaretIndex(int index) = 0;
    virtual int GetCaretIndex() const = 0;
    virtual CCA_GPoint GetCaretPosition() const = 0;
    // Caret and selection go to the character index under the point, which is returned.
    virtual int SetCaretFromPoint(const CCA_GPoint& point) = 0;
    // The same, returning the caret point the point snaps to.
    virtual CCA_GPoint SetCaretAndGetPoint(const CCA_GPoint& point) = 0;
    // The selection's end goes to the index under the point, which is returned.
    virtual int ExtendSelectionToPoint(const CCA_GPoint& point) = 0;

    // Caret movement and keys: shift extends the selection, ctrl moves further.
    virtual bool MoveCaretUp(bool shift, bool ctrl) = 0;
    virtual bool MoveCaretDown(bool shift, bool ctrl) = 0;
    virtual bool MoveCaretLeft(bool shift, bool ctrl) = 0;
    virtual bool MoveCaretRight(bool shift, bool ctrl) = 0;
    virtual bool MoveCaretHome(bool shift, bool ctrl) = 0;
    virtual bool MoveCaretEnd(bool shift, bool ctrl) = 0;
    // MoveCaretEnd, returning the caret point at the end of the line.
    virtual CCA_GPoint MoveCaretEndWithPoint(bool shift, bool ctrl) = 0;
    // Queue the deletion of the selection, or of the character before or after the caret.
    virtual bool DeleteBackward() = 0;
    virtual bool DeleteForward() = 0;
    // Runs the operation of a virtual-key code (8, 35 to 40, 46) and returns its result; any
    // other code changes nothing.
    virtual bool OnVK_Operation(int code, bool shift, bool ctrl) = 0;

    // Selection.
    virtual void SelectBetweenPoints(const CCA_GPoint& from, const CCA_GPoint& to) = 0;
    virtual void SelectRange(int start, int end) = 0;
    virtual void SelectLine() = 0;
    virtual void SelectAll() = 0;
    virtual void CollapseSelection() = 0;
    // The box's own selection object, refilled; valid until the next call or the box goes.
    virtual IG_TextSelection* GetSelection() = 0;
    virtual bool HasSelection() const = 0;

    // Formats and layout settings.
    virtual G_TextFormat GetFormatAt(int index) = 0;
    virtual G_TextFormat GetCaretFormat() = 0;
    // Gives the selection's characters the format and queues the change; false for a null
    // selection or a box without characters.
    virtual bool SetSelectionFormat(IG_TextSelection* selection, const G_TextFormat& format) = 0;
    virtual void SetLayoutRule(const int& rule) = 0;
    virtual void SetHorizontalAlign(const int& align) = 0;
    virtual void SetVerticalAlign(const int& align) = 0;
    virtual void SetAdaptiveRule(const G_TEAdaptiveRule& rule) = 0;
    virtual G_TEAdaptiveRule GetAdaptiveRule() const = 0;
    virtual void SetReadDirection(int degrees) = 0;
    virtual void SetCutEnglishWord(bool cut) = 0;

    // Applies the queued edits and lays the text out as text objects of the appearance (none:
    // the edits are applied and nothing is written). Options: "RunTime".
    virtual void CommitEdits(IG_Appearance* appearance, QVSharedPtr<const QVJson> options) = 0;
};

#pragma GCC visibility pop
