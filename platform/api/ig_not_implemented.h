// The one log line a slot writes when the operation behind it is not built yet.
#pragma once

#include "platform/host/api_context.h"

// Logs "<slot> not implemented" as a warning and returns QVError::kNotImplemented.
QVErrorCode IG_NotImplemented(const char* slot);
