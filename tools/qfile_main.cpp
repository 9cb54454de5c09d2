// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qfile.h"

#include <iostream>

int main(int argc, char** argv)
{
    return qfile::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
