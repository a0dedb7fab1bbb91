#pragma once
#include "platform/data/Error.h"

namespace orven::wspolne {

// A rule saying no: a closed period, a duplicate, a field left empty, an amount too
// large, a row another workstation holds. Its text is the user's message as it stands,
// nothing was written, and the database did not fail: that is a DbError. A window shows
// both the same way through their base Error.
class Odmowa : public Error {
public:
    using Error::Error;
};

} // namespace orven::wspolne
