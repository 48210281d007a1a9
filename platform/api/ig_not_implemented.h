// The one log line a slot writes when the operation behind it is not built yet.
#pragma once

#include "platform/host/api_context.h"

// Logs "<slot> is not implemented" as a warning and returns QVError::kNotImplemented. The slot
// is named in full ("quire::OFDDocument::Outlines").
QVErrorCode IG_NotImplemented(const char* slot);
