// What the opens and the description of protection do with a package the model has loaded.
#pragma once

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_shared_ptr.h"
#include "quire/protection.h"
#include "src/model/package.h"

class COFD_Package;
class QVJson;

namespace quire {

// False when the load's result is no package DescribeProtection tells of; else true, with
// what it tells in out.
bool DescribeLoaded(COFD_Package& package, int result, ProtectionInfo& out);

// The package as the opens hand it out (decrypted when it is encrypted), or null, reported to
// the context, with the package closed. path is null on the stream road.
OFDPackage* FinishOpen(IQVApiContext* context, COFD_Package* package, int result,
                       const CCA_WString* path, const QVSharedPtr<const QVJson>& options);

}  // namespace quire
