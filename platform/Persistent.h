// Base of the objects that can be saved and restored; it adds nothing to TObject yet.
#pragma once

#include "platform/Types.h"

class TPersistent : public TObject {
};
