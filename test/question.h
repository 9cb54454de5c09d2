#pragma once

#include "outcome.h"

#include <questions/questionfile.h>

namespace test {

// How a read of the question file ends the operation that asked for it.
Outcome outcomeOf(const questions::Read& read);

} // namespace test
