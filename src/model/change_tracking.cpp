#include "src/model/change_tracking.h"

#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/model/layer.h"
#include "src/model/package.h"
#include "src/model/page.h"

namespace quire {

void MarkPackageModified(OFDPackage* package) {
    if (package && package->GetOFDPackage()) package->GetOFDPackage()->SetModified(1);
}

void MarkDocumentModified(OFDDocument* document) {
    if (!document) return;
    if (COFD_Document* model = document->GetOFDDocument()) model->SetModified(1);
    MarkPackageModified(document->GetOFDPackage());
}

void MarkPageModified(OFDPage* page) {
    if (!page) return;
    if (COFD_Page* model = page->GetOFDPage()) model->SetModified(1);
    if (OFDDocument* document = page->GetOFDDocument())
        MarkPackageModified(document->GetOFDPackage());
}

void MarkLayerModified(OFDLayer* layer) {
    if (layer) MarkPageModified(layer->GetOFDPage());
}

}  // namespace quire
