/*
 * Puts the input bytes into the form parts of an otherwise fixed package, then reads, changes,
 * saves and reopens its forms. FuzzForms runs ReadForms both before and after ChangeForms, so the
 * getters, the page searches and the form drawing meet the input as it came and as edited. The
 * result of LoadForms and the field count of each form are noted before saving, and the reopened
 * document has to match both. Values read are only summed for Keep; a mismatch or a failed save
 * aborts.
 */
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/g_actions.h"
#include "platform/api/g_text_values.h"
#include "platform/api/ig_color.h"
#include "platform/api/ig_form.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_dib.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/open.h"
#include "quire/render.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"
#include "tests/support/forms_package.h"

namespace quire_fuzz {
namespace {

// Everything a host reads of a field.
uint64_t ReadField(IG_FormObject& field) {
    uint64_t sum = field.ID() + field.PageID() + field.FormObjectType() + field.StyleID() +
                   field.ReadOnly() + field.Value().GetLength() + field.PlaceHolder().GetLength() +
                   field.Creator().GetLength() + field.LastModDate().GetLength();
    // The point tested is the middle of the field's own box: (10, 10, 40, 18) gives (25, 14). The
    // answer is only added to the sum, so a miss is no failure.
    const CCA_GRect b = field.Boundary();
    sum += field.IsPointOn(CCA_GPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2), nullptr);
    CCA_ArrayTemplate<G_Action*> actions = field.Actions();
    sum += actions.GetSize();
    // The actions in the array are released here by the caller, after their number has been taken.
    G_ReleaseActions(actions);
    G_FormStyle style = field.Style(field.StyleID());
    sum += style.lines.GetSize() + style.fontName.GetLength() + (style.backgroundColor != nullptr);
    // The style's contents are the caller's to release, so this comes after the last use of its
    // lines and background colour.
    quire_test::ReleaseFormStyle(style);
    if (IG_Appearance* appearance = field.Appearance()) sum += appearance->PageObjectCount();
    return sum;
}

// Every form and field, what the pages find of them, and what the form pass draws.
uint64_t ReadForms(quire::OFDDocument& document) {
    uint64_t sum = 0;
    for (int f = 0; f < document.FormCount(); ++f) {
        IG_Form* form = document.Form(f);
        for (int i = 0; i < form->FormObjectCount(); ++i)
            sum += ReadField(*form->FormObject(i));
    }
    for (int p = 0; p < document.PageCount(); ++p) {
        auto* page = dynamic_cast<quire::OFDPage*>(document.LoadPage(p));
        // A page that does not load, or is not an OFDPage, is passed over and the others are still
        // read.
        if (!page) continue;
        sum += page->FormObjectsByRect(CCA_GRect(0, 0, 100, 100)).GetSize();
        sum += page->FormObjectsByPoint(25, 33, 2, 1).GetSize();
        // The bitmap is owned here and freed at the end of each turn. A null one adds 0 to the sum
        // and is no failure.
        std::unique_ptr<CCA_Dib> bitmap(quire::RenderPage(
            &QuietHost(), page, 12, 1.0f, 0, IQVApiRender::kContentForms, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "RGB24", nullptr, false, nullptr));
        sum += bitmap != nullptr;
    }
    return sum;
}

// Two characters laid out into a field as saved text.
void WriteText(IG_FormObject& field) {
    // Parsed once, on the first call, and shared as a constant by later calls.
    static const QVSharedPtr<const QVJson> saved =
        QVJsonFactory::ParseJsonString(R"({"RunTime": false})");
    TPCharacterData c;
    c.code = u'填';
    c.fontName = u"宋体";
    c.fontSize = 3;
    c.fillColor = 0xFF000000;
    c.isFill = 1;
    CC_TextParagraphData text;
    // The run's two character records and its two-character text describe the same content, so a
    // change to one needs the same change to the other.
    text.runs.push_back(TextRunRecord{0, CCA_GRect(), {c, c}, u"填填"});
    field.EditFormObjectText(field.Boundary(), text, saved);
}

// What a host changes: a field added to each form, the first one filled, its text written,
// styled, moved and removed again from the last form.
void ChangeForms(quire::OFDDocument& document) {
    for (int f = 0; f < document.FormCount(); ++f) {
        IG_Form* form = document.Form(f);
        if (IG_FormObject* added = form->InsertFormObject(G_FormObjType_Text, 0)) {
            added->SetValue("填写");
            added->SetBoundary(CCA_GRect(10, 10, 40, 18));
        }
        // Picks index 1 when the form has at least two fields, otherwise index 0. The count is
        // taken after the insertion above, so a form that came with one field and gained another
        // uses index 1. A null result leaves the form with no further changes.
        IG_FormObject* first = form->FormObject(form->FormObjectCount() > 1 ? 1 : 0);
        if (!first) continue;
        // Flipped instead of set, so the flag changes whatever value the input gave it.
        first->SetReadOnly(!first->ReadOnly());
        WriteText(*first);
        first->Translate(1, 1);
        first->Scale(1.5f, 0.5f, G_OperateLocation_RightBottom);
        G_FormStyle style;
        style.fontName = "SimSun";
        style.lines.Add(G_FormLine{});
        first->SetStyle(style);
    }
    if (document.FormCount() > 0) {
        IG_Form* last = document.Form(document.FormCount() - 1);
        // Index 2 exists only from three fields up. Removing it leaves index 1, the field edited
        // above, in place.
        if (last->FormObjectCount() > 2) last->RemoveFormObject(2);
    }
}

// Every part as the package would now save it, in a new archive.
std::vector<uint8_t> Saved(quire::OFDPackage& package, quire::OFDDocument& document) {
    if (!document.WriteIntoPackage()) std::abort();
    return ArchiveOfParts(*package.GetOFDPackage());
}

// One entry per form, in form order, so comparing two of these vectors checks the number of forms
// as well as the fields of each: {2, 3} differs from {2} and from {3, 2}.
std::vector<int> FieldCounts(quire::OFDDocument& document) {
    std::vector<int> counts;
    for (int f = 0; f < document.FormCount(); ++f)
        counts.push_back(document.Form(f)->FormObjectCount());
    return counts;
}

}  // namespace

std::vector<uint8_t> PackageWithForms(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> parts = quire_test::FormsParts();
    // The first zero byte divides the input: "AB", zero, "CD" puts AB in the forms part and CD in
    // the form file. Later zero bytes stay in the form file, and a zero at the very end leaves it
    // empty. Without one, the fixed forms part is kept.
    if (const size_t nul = input.find('\0'); nul != std::string_view::npos) {
        parts[quire_test::kFormsPartName] = std::string(input.substr(0, nul));
        parts[quire_test::kFormFileName] = std::string(input.substr(nul + 1));
    } else {
        parts[quire_test::kFormFileName] = std::string(input);
    }
    return StoredArchive(parts);
}

int FuzzForms(const uint8_t* data, size_t size) {
    SetHostLimits();
    std::unique_ptr<quire::OFDPackage> package = OpenQuietly(PackageWithForms(data, size));
    if (!package) std::abort();  // the fixed parts always open
    auto* document = dynamic_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    if (!document) std::abort();
    // A false result does not stop the run; it is kept because the reopened document must give the
    // same answer.
    const bool loaded = document->LoadForms();
    Keep(ReadForms(*document));
    ChangeForms(*document);
    Keep(ReadForms(*document));
    const std::vector<int> counts = FieldCounts(*document);

    // What was written reads back: the same forms with the same number of fields.
    const std::vector<uint8_t> saved = Saved(*package, *document);
    document = nullptr;
    package.reset();
    std::unique_ptr<quire::OFDPackage> again = OpenQuietly(saved);
    if (!again) std::abort();
    auto* reread = dynamic_cast<quire::OFDDocument*>(again->LoadDocument(0, -1));
    // The order matters: LoadForms has to run on the reopened document before FieldCounts looks at
    // its forms, and || evaluates from left to right.
    if (!reread || reread->LoadForms() != loaded || FieldCounts(*reread) != counts) std::abort();
    Keep(ReadForms(*reread));
    return 0;
}

}  // namespace quire_fuzz
