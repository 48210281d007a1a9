// The text box's characters, its queue of edits, its selection and its formats.
#include "src/textedit/text_edit.h"

#include <algorithm>
#include <utility>

#include "src/process/process_state.h"
#include "src/textedit/code_points.h"
#include "src/textpage/tp_page.h"

namespace quire {
namespace {

constexpr uint32_t kAtCaret = 0xFFFFFFFFu;
constexpr int32_t kRegularWeight = 400;
constexpr int32_t kBoldWeight = 700;

}  // namespace

TextEdit_impl::TextEdit_impl(const CCA_GRect& box) : box_(box) {
    TemplateFromFormat(paragraphFormat_.textFormat);
    RefreshAfterCommit();
}

TextEdit_impl::~TextEdit_impl() = default;

void TextEdit_impl::TemplateFromFormat(const G_TextFormat& format) {
    template_.isItalic = format.italic ? 1 : 0;
    template_.isFill = format.fill ? 1 : 0;
    template_.isBold = format.bold ? 1 : 0;
    template_.isStroke = format.stroke ? 1 : 0;
    template_.fillColor = format.fillColor;
    template_.strokeColor = format.strokeColor;
    template_.fontSize = format.fontSize;
    template_.fontName = format.fontName;
    // The weight follows the flag both ways, so that a format that is no longer bold does
    // not leave new characters bold by their weight.
    template_.weight = format.bold ? kBoldWeight : kRegularWeight;
}

void TextEdit_impl::Rebuild() {
    std::vector<TPCharacterData> chars;
    for (const TextRunRecord& run : lines_.runs)
        chars.insert(chars.end(), run.chars.begin(), run.chars.end());
    provider_ = std::make_unique<textpage::CharacterListProvider>(std::move(chars), box_.Width(),
                                                                  box_.Height());
    std::vector<TPCharacterData>& own = provider_->Chars();
    // Each record names itself, so that what the text page groups into lines can be found
    // among the box's characters again.
    for (TPCharacterData& c : own)
        c.source = &c;
    std::unique_ptr<IG_TextPage> page(CreateTextPage(provider_.get()));
    page->Parse(nullptr);
    std::vector<TPAreaData> areas;
    page->GetParagraphData(areas);
    std::vector<int> lineOf(own.size(), -1);
    std::vector<uint32_t> directions;
    for (const TPAreaData& area : areas)
        for (const TPParagraphData& paragraph : area.paragraphs)
            for (const TPLineData& line : paragraph.lines) {
                const int number = static_cast<int>(directions.size());
                directions.push_back(line.direction);
                for (const TPCharacterData& c : line.chars) {
                    const auto* self = static_cast<const TPCharacterData*>(c.source);
                    if (self >= own.data() && self < own.data() + own.size())
                        lineOf[static_cast<size_t>(self - own.data())] = number;
                }
            }
    for (TPCharacterData& c : own)
        c.source = nullptr;
    textPage_ = std::move(page);

    // The lines are the text page's, in the order of the characters: the caret, the
    // selection and the hit tests all count characters in that one order. A character the
    // text page did not place stays in the line before it.
    lines_ = CC_TextParagraphData();
    int current = -2;
    for (size_t i = 0; i < own.size(); ++i) {
        const TPCharacterData& c = own[i];
        if (lines_.runs.empty() || (lineOf[i] != current && lineOf[i] >= 0)) {
            current = lineOf[i];
            TextRunRecord run;
            run.direction = current >= 0 ? directions[static_cast<size_t>(current)] : 0;
            run.rect = c.rect;
            lines_.runs.push_back(std::move(run));
        }
        TextRunRecord& run = lines_.runs.back();
        run.rect.Union(c.rect);
        run.chars.push_back(c);
        AppendCodePoint(run.text, c.code);
    }
    for (size_t r = 0; r < lines_.runs.size(); ++r) {
        if (r == 0)
            lines_.rect = lines_.runs[r].rect;
        else
            lines_.rect.Union(lines_.runs[r].rect);
    }
}

void TextEdit_impl::RefreshAfterCommit() {
    provider_.reset();
    if (lines_.runs.empty()) {
        Rebuild();
        return;
    }
    const CCA_GRect& content = lines_.rect;
    if (content.Width() > 0.1f && content.Height() > 0.1f) {
        box_.bottom = content.bottom;
    } else {
        CCA_GRect all = lines_.runs.front().rect;
        for (const TextRunRecord& run : lines_.runs)
            all.Union(run.rect);
        box_.bottom = all.bottom;
    }
    Queue(TextEditOperation::kBox, -1, -1);
    Rebuild();
}

int TextEdit_impl::GetCharCount() const {
    return provider_ ? Count() : 0;
}

G_TextCharacter TextEdit_impl::GetCharacter(int index) const {
    G_TextCharacter out;
    if (!provider_ || index < 0 || index >= Count()) return out;
    const TPCharacterData& c = Chars()[static_cast<size_t>(index)];
    out.code = c.code;
    out.index = index;
    out.rect = c.rect;
    return out;
}

CCA_WString TextEdit_impl::GetText() {
    text_.Empty();
    if (provider_)
        for (const TPCharacterData& c : Chars())
            AppendCodePoint(text_, c.code);
    return text_;
}

void TextEdit_impl::Queue(uint32_t kind, int32_t from, int32_t to, const CCA_WString& text) {
    auto hold = queue_.Lock();
    // Text typed at one place before a commit is one insertion: the replay puts a later
    // insertion at the same index after the earlier one, so nothing changes but the cost.
    std::vector<TextEditOperation>& items = queue_.Items();
    if (kind == TextEditOperation::kInsert && !items.empty() &&
        items.back().kind == TextEditOperation::kInsert && items.back().from == from) {
        items.back().text.str() += text.str();
        return;
    }
    TextEditOperation op;
    op.kind = kind;
    op.from = from;
    op.to = to;
    op.text = text;
    queue_.Add(std::move(op));
}

bool TextEdit_impl::InsertChar(uint32_t code, uint32_t index) {
    CCA_WString text;
    AppendCodePoint(text, code);
    return InsertText(text, index);
}

bool TextEdit_impl::InsertText(const CCA_WString& text, uint32_t index) {
    TraceEntry("quire::TextEdit_impl::InsertText");
    const int32_t at = index == kAtCaret ? caret_ : static_cast<int32_t>(index);
    Queue(TextEditOperation::kInsert, at, -1, text);
    return true;
}

bool TextEdit_impl::SetText(const CCA_WString& text) {
    TraceEntry("quire::TextEdit_impl::SetText");
    Queue(TextEditOperation::kReplaceAll, -1, -1, text);
    return true;
}

void TextEdit_impl::SetParagraphFormat(const G_ParagraphFormat& format) {
    TraceEntry("quire::TextEdit_impl::SetParagraphFormat");
    paragraphFormat_ = format;
    paragraphFormatSet_ = true;
    TemplateFromFormat(format.textFormat);
}

void TextEdit_impl::SetBox(const CCA_GRect& box) {
    TraceEntry("quire::TextEdit_impl::SetBox");
    box_ = box;
    Queue(TextEditOperation::kBox, -1, -1);
}

bool TextEdit_impl::SetCaretIndex(int index) {
    if (provider_ && index >= 0 && index <= Count()) caret_ = index;
    return true;
}

CCA_GPoint TextEdit_impl::GetCaretPosition() const {
    return CaretPoint(caret_);
}

int TextEdit_impl::SetCaretFromPoint(const CCA_GPoint& point) {
    caret_ = selStart_ = selEnd_ = HitIndex(point);
    return caret_;
}

CCA_GPoint TextEdit_impl::SetCaretAndGetPoint(const CCA_GPoint& point) {
    SetCaretFromPoint(point);
    return SnappedCaretPoint(point);
}

int TextEdit_impl::ExtendSelectionToPoint(const CCA_GPoint& point) {
    selEnd_ = HitIndex(point);
    return selEnd_;
}

void TextEdit_impl::SelectBetweenPoints(const CCA_GPoint& from, const CCA_GPoint& to) {
    selStart_ = HitIndex(from);
    selEnd_ = HitIndex(to);
}

void TextEdit_impl::SelectRange(int start, int end) {
    if (!provider_ || start < 0 || end < 0 || start > Count() || end > Count()) return;
    selStart_ = start;
    selEnd_ = end;
}

void TextEdit_impl::SelectLine() {
    const float y = CaretPoint(caret_).y;
    selStart_ = HitIndex(CCA_GPoint(lines_.rect.left, y));
    selEnd_ = HitIndex(CCA_GPoint(lines_.rect.right, y));
}

void TextEdit_impl::SelectAll() {
    if (!provider_) return;
    selStart_ = 0;
    selEnd_ = Count();
}

void TextEdit_impl::SelectedRange(int& start, int& end) const {
    start = std::min(selStart_, selEnd_);
    end = std::max(selStart_, selEnd_);
    // Word moves with shift can carry an index past either end of the text; what is
    // selected is what lies between them.
    const int count = GetCharCount();
    start = std::clamp(start, 0, count);
    end = std::clamp(end, 0, count);
}

IG_TextSelection* TextEdit_impl::GetSelection() {
    int start = 0, end = 0;
    SelectedRange(start, end);
    selection_.Fill(lines_, start, end);
    return &selection_;
}

bool TextEdit_impl::QueueDeletion(int from, int to) {
    Queue(TextEditOperation::kDelete, from, to);
    return true;
}

bool TextEdit_impl::DeleteBackward() {
    TraceEntry("quire::TextEdit_impl::DeleteBackward");
    if (HasSelection()) {
        int start = 0, end = 0;
        SelectedRange(start, end);
        return start < end && QueueDeletion(start, end - 1);
    }
    return caret_ >= 1 && QueueDeletion(caret_ - 1, caret_ - 1);
}

bool TextEdit_impl::DeleteForward() {
    TraceEntry("quire::TextEdit_impl::DeleteForward");
    if (HasSelection()) {
        int start = 0, end = 0;
        SelectedRange(start, end);
        return start < end && QueueDeletion(start, end - 1);
    }
    // At the end there is nothing after the caret to delete.
    return caret_ >= 0 && caret_ < GetCharCount() && QueueDeletion(caret_, caret_);
}

G_TextFormat TextEdit_impl::GetFormatAt(int index) {
    if (provider_ && index >= 0 && index < Count())
        currentFormat_ = TextFormatOf(Chars()[static_cast<size_t>(index)]);
    return currentFormat_;
}

G_TextFormat TextEdit_impl::GetCaretFormat() {
    return GetFormatAt(caret_);
}

bool TextEdit_impl::SetSelectionFormat(IG_TextSelection* selection, const G_TextFormat& format) {
    TraceEntry("quire::TextEdit_impl::SetSelectionFormat");
    if (!selection || !provider_) return false;
    const int s = std::max(selection->GetStart(), 0);
    const int e = std::min(selection->GetEnd(), Count());
    auto apply = [&format](TPCharacterData& c) {
        c.fontName = format.fontName;
        c.fontSize = format.fontSize;
        // A format without bold leaves bold characters bold; bold is the layout's weight.
        if (format.bold) {
            c.isBold = 1;
            c.weight = kBoldWeight;
        }
        c.isFill = format.fill ? 1 : 0;
        c.fillColor = format.fillColor;
        c.isItalic = format.italic ? 1 : 0;
        c.isStroke = format.stroke ? 1 : 0;
        c.strokeColor = format.strokeColor;
    };
    for (int i = s; i < e; ++i)
        apply(Chars()[static_cast<size_t>(i)]);
    // The lines hold the same characters in the same order: a selection reports the new
    // format before the commit too.
    int number = 0;
    for (TextRunRecord& run : lines_.runs)
        for (TPCharacterData& c : run.chars) {
            if (number >= s && number < e) apply(c);
            ++number;
        }
    Queue(TextEditOperation::kFormat, selection->GetStart(), -1);
    return true;
}

}  // namespace quire
