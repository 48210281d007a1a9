/*
 * Merges pages of a document opened from the fuzz input into a fixed target and aborts when a
 * result breaks a rule. Four merges run on the one target in turn: a cancelled one, one without
 * options, one with options and one of a page onto a page, so each starts from what the last left.
 * The target is then saved, released and opened again from the saved bytes, and must report the
 * same pages and forms.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_form.h"
#include "platform/api/ig_page.h"
#include "platform/host/task_monitor.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/src/processing/merge_fixture.h"

namespace quire_fuzz {
namespace {

std::vector<uint8_t> FixedTarget() {
    return StoredArchive(quire_test::MergeTargetParts());
}

// Cancels at the nth question.
class CancellingMonitor : public IG_TaskMonitor {
public:
    explicit CancellingMonitor(int at) : left_(at) {}
    // True at one question only: built with 2, it answers false, then true, then false again as
    // the count falls below zero.
    bool IsCanceled() override { return --left_ == 0; }

private:
    int left_;
};

std::vector<uint8_t> Saved(quire::OFDPackage& package) {
    if (!package.WriteDocumentsIntoPackage()) std::abort();
    return ArchiveOfParts(*package.GetOFDPackage());
}

}  // namespace

int FuzzMerge(const uint8_t* data, size_t size) {
    SetHostLimits();
    std::unique_ptr<quire::OFDPackage> source =
        OpenQuietly(std::vector<uint8_t>(data, data + size));
    IG_Document* from =
        source && source->DocumentCount() > 0 ? source->LoadDocument(0, -1) : nullptr;
    // Input that gives no document is an ordinary end, unlike a failure of the fixed target below.
    if (!from) return 0;
    std::unique_ptr<quire::OFDPackage> target = OpenQuietly(FixedTarget());
    if (!target) std::abort();  // the fixed parts always open
    IG_Document* to = target->LoadDocument(0, -1);
    if (!to) std::abort();

    // A merge cancelled part way leaves the target as it was.
    const int before = to->PageCount();
    // The value runs from 1 to 37; a 0 would be counted down past zero and never cancel. A size of
    // 40 cancels at the 4th question.
    CancellingMonitor monitor(static_cast<int>(size % 37) + 1);
    const QVErrorCode cancelled = to->MergeDocument(from, nullptr, &monitor);
    // Forms are compared with 0, not with a saved count, so the fixed target must have none of its
    // own.
    if (cancelled == QVError::kCancelled && (to->PageCount() != before || to->FormCount() != 0))
        std::abort();

    // A merge adds pages only: never fewer than the target had.
    int count = to->PageCount();
    to->MergeDocument(from, nullptr, nullptr);
    if (to->PageCount() < count) std::abort();
    auto options = QVJsonFactory::CreateObject();
    options->SetString("PageRange", "2-1,1");
    options->SetInt("InsertToIndex", 1);
    options->SetBool("MergeCustomTags", true);
    count = to->PageCount();
    to->MergeDocument(from, options, nullptr);
    if (to->PageCount() < count) std::abort();
    IG_Page* first = to->LoadPage(0);
    IG_Page* second = from->LoadPage(0);
    if (first && second) to->MergePage(first, second, CCA_GRect(10, 10, 60, 80), nullptr);

    // What was written opens again with every page, and with the fields merged, each on a
    // page of the document.
    const int expected = to->PageCount();
    const int forms = to->FormCount();
    const std::vector<uint8_t> saved = Saved(*target);
    // The document belongs to the package, so its pointer is cleared before the package goes.
    to = nullptr;
    target.reset();
    std::unique_ptr<quire::OFDPackage> again = OpenQuietly(saved);
    IG_Document* reread = again ? again->LoadDocument(0, -1) : nullptr;
    if (!reread || reread->PageCount() != expected || reread->FormCount() != forms) std::abort();
    for (int f = 0; f < forms; ++f) {
        IG_Form* form = reread->Form(f);
        for (int i = 0; form && i < form->FormObjectCount(); ++i)
            if (reread->PageIndex(form->FormObject(i)->PageID()) < 0) std::abort();
    }
    for (int i = 0; i < reread->PageCount(); ++i)
        if (IG_Page* page = reread->LoadPage(i)) page->ParseContent();
    return 0;
}

}  // namespace quire_fuzz
