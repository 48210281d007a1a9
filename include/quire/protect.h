// Protecting a package: encrypting an opened plain package through the crypto plug-in and
// writing it to a new file. The package's own file is never changed.
//
// Options (null stands for "{}"): "Type" 1 take-away files (the default), 3 authority server
// or 4 SM business encryption (an authority-server entry and the SM entry the host checks on
// opening; an opened authority-server package takes the SM entry too, and an opened
// take-away package of one layer an outer layer for the new credential); "Mode" 16 password
// (the default), 17 certificates, 18 random key (the only mode of types 3 and 4); "Password";
// "Cert", an array of paths of PEM certificate or public-key files; "MBlockData" (type 4),
// the host's block data as JSON text; "ExtendData", the security extension ("Permission",
// "Watermark", "Parameter").
#pragma once
#pragma GCC visibility push(default)

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/model/package.h"

class QVJson;

namespace quire {

// Encrypts the package and writes it to path (which must not be its own file).
// QVError::kSuccess, or the QVError code reported to the context with its message (an option
// of the wrong type is kInvalidArgument); on failure nothing is written to path and the
// package is as it was. rand_key receives the random key (Base64) of an authority-server or
// SM encryption, which opens the result. Afterwards the package stands for the written file.
QVErrorCode ProtectToFile(IQVApiContext* context, OFDPackage* package,
                          QVSharedPtr<const QVJson> options, const CCA_WString& path,
                          CCA_String& rand_key);

}  // namespace quire

#pragma GCC visibility pop
