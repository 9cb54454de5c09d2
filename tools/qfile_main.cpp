// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "boxwidth.h"
#include "qfile.h"

#include <questions/file.h>
#include <sstream>

int main(int argc, char** argv)
{
    // The tool's texts are UTF-8; the file layer writes them as the terminal expects.
    std::ostringstream out, err;
    const int status =
        qfile::run(questions::arguments(argc, argv), out, err, questionBoxOverflow());
    questions::write(questions::Stream::Out, out.view());
    questions::write(questions::Stream::Err, err.view());
    return status;
}
