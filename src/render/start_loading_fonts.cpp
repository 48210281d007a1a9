/*
 * Traces the call, then tells the platform's font finder to start loading.
 */
#include "platform/base/ca_font_finder.h"
#include "quire/render.h"
#include "src/process/process_state.h"

namespace quire {

void StartLoadingFonts() {
    TraceEntry("quire::StartLoadingFonts");
    CCA_FontFinder::StartLoading();
}

}  // namespace quire
