// Nothing is thrown across the library's interface: a public call runs its work through
// GuardedCall, which turns whatever the work throws (std::bad_alloc above all, when a file asks
// for more memory than there is) into the call's failure. The failure is logged and reported
// to the process's context with the call's code, and the call returns its failure value, so
// that the host goes on with its other pages and documents.
//
//   return GuardedCall(ctx, "quire::RenderPage", QVError::kInvalidArgument,
//                      static_cast<CCA_Dib*>(nullptr), [&] { return Render(...); });
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "platform/host/api_context.h"

namespace quire {

// Logs "<call>: <what>" and reports it with code to context, or to the process's context when
// context is null (code 0: logged only).
void ReportThrown(IQVApiContext* context, const char* call, QVErrorCode code,
                  const char* what) noexcept;

template <class Result, class Work>
Result GuardedCall(IQVApiContext* context, const char* call, QVErrorCode code, Result failure,
                   Work&& work) noexcept {
    try {
        return std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        ReportThrown(context, call, code, "out of memory");
    } catch (const std::exception& e) {
        ReportThrown(context, call, code, e.what());
    } catch (...) {
        ReportThrown(context, call, code, "an unexpected failure");
    }
    return failure;
}

}  // namespace quire
