// The forms' part of change tracking (src/model/change_tracking.h has the rest): a field's
// change marks its form file (the setters do that through the model object), the forms part
// and the package, so that a save writes the forms and leaves every other part as it is.
#pragma once

namespace quire {

class OFDFormObject;

// The forms part's modified flag, when the field's forms hold a part, then the package.
void MarkFormObjectModified(OFDFormObject* object);

}  // namespace quire
