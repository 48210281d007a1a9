// The forms tests' package (tests/support/forms_package.h) opened through the library, and a
// description of a forms model to compare it with its read-back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ofd/ofd_package.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/annot.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/forms_package.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/paths.h"

namespace quire_test {

// Every field of the model, one line per record, for comparing a model with its read-back.
inline std::string Describe(const COFD_DocumentForms& forms) {
    // Builds text instead of comparing objects, so a mismatch in a test shows the differing line.
    // Records appear in the model's own order, which means that a read-back that reorders forms,
    // fields, lists or styles also differs.
    std::ostringstream out;
    // Writes the colour and its alpha, or none for a null pointer, so that a missing colour
    // differs from any colour that is set.
    const auto color = [](const COFD_Color* c) {
        return c ? std::to_string(c->GetColor()) + "/" + std::to_string(c->GetAlpha())
                 : std::string("none");
    };
    for (int f = 0; f < forms.GetFormCount(); ++f) {
        const COFD_Form* form = forms.GetForm(f);
        out << "form " << form->GetID() << " " << form->GetLocation() << " " << form->name << " "
            << form->action << " " << form->enctype << " " << form->method << " "
            << form->autoComplete << "\n";
        for (int i = 0; i < form->GetFormObjectCount(); ++i) {
            const COFD_FormObject& o = *form->GetFormObject(i);
            const CCA_GRect& b = o.boundary;
            // Actions and appearance enter only as counts, not by content. A field without an
            // appearance gives -1 and one with an empty appearance gives 0, while missing actions
            // and an empty set of actions both give 0.
            out << " object " << o.id << " " << o.name << " " << b.left << "," << b.top << ","
                << b.right << "," << b.bottom << " type " << o.type << " " << o.value << " "
                << o.dataListID << " " << o.styleID << " " << o.pageID << " flags " << o.checked
                << o.autoFocus << o.readOnly << o.autoComplete << o.disabled << o.required << " "
                << o.maxLength << " " << o.min << " " << o.max << " " << o.step << " "
                << o.placeHolder << " " << o.creator << " " << o.lastModDate << " actions "
                << (o.GetActions() ? o.GetActions()->GetActionCount() : 0) << " appearance "
                << (o.GetAppearance() ? o.GetAppearance()->GetPageObjectCount() : -1);
            // Parameter names and values are held as local text and are converted here, so the
            // description holds them as UTF-8.
            for (const auto& [name, value] : o.parameters)
                out << " " << quire::UTF8FromLocalText(name) << "="
                    << quire::UTF8FromLocalText(value);
            out << "\n";
        }
    }
    for (int i = 0; i < forms.GetDataListCount(); ++i) {
        const COFD_FormDataList& list = *forms.GetDataListAt(i);
        // A list with ID 30 and one option of value a and text Alpha gives the line: list 30
        // a:Alpha.
        out << "list " << list.id;
        for (const COFD_FormOption& option : list.options)
            out << " " << option.value << ":" << option.text;
        out << "\n";
    }
    for (int i = 0; i < forms.GetStyleCount(); ++i) {
        const COFD_FormStyle& style = *forms.GetStyleAt(i);
        out << "style " << style.GetID() << " background " << color(style.GetBackground());
        // The font and border sections are left out when the style has none, so losing one in a
        // save changes the line.
        if (const COFD_FormFont* font = style.GetFont())
            out << " font " << font->fontName << " " << font->fontSize << " " << font->weight << " "
                << font->italic << " " << color(font->GetColor());
        if (const COFD_FormBorder* border = style.GetBorder()) {
            out << " border";
            for (const auto& line : border->lines)
                out << " " << line->type << "/" << line->lineType << "/" << line->lineWidth << "/"
                    << color(line->color.get());
        }
        out << "\n";
    }
    return out.str();
}

class FormsTest : public ReopeningTest {
protected:
    // The document pointer is dropped before the package it was opened from, and both go before
    // the library itself is torn down.
    void TearDown() override {
        document_ = nullptr;
        package_.reset();
        LibraryTest::TearDown();
    }
    // Writes the parts as a package and opens its document.
    void OpenParts(const std::map<std::string, std::string>& parts) {
        // The file name is fixed, so a test that calls this in a loop replaces the previous
        // package, and pointers taken from the earlier document must not be used afterwards.
        path_ = TempDir() + "/forms.ofd";
        // A failed ASSERT leaves only this function, not the calling test; Reopen is then skipped.
        ASSERT_TRUE(WriteZip(path_, parts));
        Reopen();
    }
    quire::OFDDocForms* Forms() { return document_->DocForms(); }
    // Null when the document has no forms object, so tests assert that LoadForms succeeded before
    // they dereference the result.
    COFD_DocumentForms* Model() { return Forms() ? Forms()->GetOFDDocForms() : nullptr; }
    IG_Form* FirstForm() { return document_->Form(0); }
    // Whether the package recorded a problem with that code naming that part.
    bool HasProblem(int code, const std::string& part) {
        // Code and part must match in the same record; two records that each match one of them do
        // not count.
        for (const COFD_ProblemRecord& p : package_->GetOFDPackage()->GetProblems())
            if (p.code == code && p.part == part) return true;
        return false;
    }
    // The bytes of a part of the file at path_ as it is stored.
    std::string StoredPart(const std::string& name) { return ReadPackageParts(path_)[name]; }
};

}  // namespace quire_test
