// What the rendering benchmarks share: a host context that keeps quiet, and one page drawn
// the way `quire render` draws it.
#pragma once

#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "quire/render.h"
#include "src/model/page.h"

namespace quire_bench {

class QuietContext : public quire_host::HostContext {
protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

// The whole page at dpi as RGB24; null when drawing fails.
inline std::unique_ptr<CCA_Dib> RenderRgb(IQVApiContext* context, quire::OFDPage* page, int dpi) {
    return std::unique_ptr<CCA_Dib>(quire::RenderPage(
        context, page, dpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
        IQVApiRender::kModeScreen, "RGB24", nullptr, false, nullptr));
}

}  // namespace quire_bench
