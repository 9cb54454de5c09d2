// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where every window's client area and control stand, in twips (15 to a logical pixel), written
// down once and apart from the program's own layout code: the in-process tests and the tests of
// the built program on other platforms compare against this one witness. An empty control is
// the window's client area itself; Frm1's lies below its menu bar.

namespace twips {

struct Place
{
    const char* window;
    const char* control;
    int left, top, width, height;
};

inline constexpr Place kPlaces[] = {
    {"Frm1", "", 0, 0, 6135, 3225},
    {"Frm1", "Cmd1", 1920, 2520, 2295, 495},
    {"Frm1", "Lbl1", 360, 360, 5415, 1815},
    {"Frm2", "", 0, 0, 5055, 3660},
    {"Frm2", "Label1", 240, 240, 4575, 2775},
    {"Frm2", "Cmd1", 3840, 3240, 855, 375},
    {"Frm4", "", 0, 0, 9165, 3615},
    {"Frm4", "Text1", 240, 240, 8655, 615},
    // The answers, a row of 360 twips each.
    {"Frm4", "Option1", 1080, 1200, 5300, 260},
    {"Frm4", "Option2", 1080, 1560, 5300, 260},
    {"Frm4", "Option3", 1080, 1920, 5300, 260},
    {"Frm4", "Option4", 1080, 2280, 5300, 260},
    {"Frm4", "Option5", 1080, 2640, 5300, 260},
    {"Frm4", "Option6", 1080, 3000, 5300, 260},
    {"Frm4", "Cmd1", 7320, 2880, 885, 375},
    {"Frm4", "Cmd4", 7320, 2280, 885, 375},
    {"Frm8", "", 0, 0, 5055, 3660},
    {"Frm8", "Label1", 240, 240, 4575, 2775},
    {"Frm8", "Cmd1", 3960, 3240, 855, 375},
    {"Frm5", "", 0, 0, 5055, 3660},
    {"Frm5", "Label1", 240, 240, 4455, 2775},
    {"Frm5", "Cmd1", 3840, 3240, 855, 375},
    {"Frm6", "", 0, 0, 5055, 3660},
    {"Frm6", "Label1", 240, 240, 4455, 2895},
    {"Frm6", "cmd5", 3840, 3240, 855, 375},
    {"Frm7", "", 0, 0, 5055, 3660},
    {"Frm7", "Label1", 120, 120, 4695, 3015},
    {"Frm7", "Cmd1", 3960, 3240, 735, 375},
};

} // namespace twips
