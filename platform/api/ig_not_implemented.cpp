/*
 * Turns a call to an unbuilt operation into a warning and an error code.
 */
#include "platform/api/ig_not_implemented.h"

#include "platform/base/ca_log.h"

QVErrorCode IG_NotImplemented(const char* slot) {
    CA_LogWarning("%s is not implemented", slot ? slot : "(unnamed slot)");
    return QVError::kNotImplemented;
}
