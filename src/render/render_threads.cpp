/*
 * Passes the requested thread count unchanged to the platform's drawing threads.
 */
#include "platform/render/drawing_threads.h"
#include "quire/render.h"

namespace quire {

void SetRenderThreads(int threads) {
    CA_SetDrawingThreads(threads);
}

}  // namespace quire
