// Opening a package after telling how it is protected, from one reading of its file: what a
// host that shows the protection before it opens (quire info) does without reading the
// package's directory twice.
#pragma once
#pragma GCC visibility push(default)

#include <functional>

#include "quire/open.h"
#include "quire/protection.h"

namespace quire {

// Called once the package has been read and before any credential is tried, with what
// DescribeProtection would tell of it, or with null when DescribeProtection would find no
// package at all (nothing is reported for that: the open reports its own failure).
using ProtectionTold = std::function<void(const ProtectionInfo* info)>;

// As OpenFromFile and OpenFromStream, with told called on the way.
OFDPackage* OpenDescribed(IQVApiContext* context, const CCA_WString& path,
                          QVSharedPtr<const QVJson> options, const ProtectionTold& told);
OFDPackage* OpenDescribed(IQVApiContext* context, ICA_StreamReader* reader,
                          QVSharedPtr<const QVJson> options, const ProtectionTold& told);

}  // namespace quire

#pragma GCC visibility pop
