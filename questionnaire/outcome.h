// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace questionnaire {

// How an operation of the test ended. Anything but Continue ends the run, and the caller must
// stop at once: nothing further of the current operation has run.
struct Outcome
{
    enum class Kind {
        Continue,
        NoData, // the question file holds no data: a silent, planned end
        Fault,  // an unforeseen failure: report `detail` to the user, then end
    };
    Kind kind = Kind::Continue;
    std::string detail; // NoData: the file's full path; Fault: the report, UTF-8, in Russian

    bool ok() const { return kind == Kind::Continue; }
    static Outcome fault(std::string report) { return {Kind::Fault, std::move(report)}; }
};

} // namespace questionnaire
