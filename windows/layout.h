// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where each window's controls stand, in twips, and the table of the four verdict windows:
// plain data with no toolkit, read by the desktop's windows and by the page's generator, so
// that both lay out the same windows from one table.

#include "texts.h"

#include <array>

namespace layout {

struct Twips
{
    int left, top, width, height;
};

// A window's client area; the start window's lies below its menu bar.
inline constexpr Twips kFrm1{0, 0, 6135, 3225};
inline constexpr Twips kFrm1Cmd1{1920, 2520, 2295, 495};
inline constexpr Twips kFrm1Lbl1{360, 360, 5415, 1815};

inline constexpr Twips kFrm2{0, 0, 5055, 3660};
inline constexpr Twips kFrm2Label1{240, 240, 4575, 2775};
inline constexpr Twips kFrm2Cmd1{3840, 3240, 855, 375};

inline constexpr Twips kFrm4{0, 0, 9165, 3615};
inline constexpr Twips kFrm4Text1{240, 240, 8655, 615};
// The six answers, one below the other, a row apart.
inline constexpr Twips kFrm4Option1{1080, 1200, 5300, 260};
inline constexpr int kFrm4OptionStep = 360;
inline constexpr Twips kFrm4Cmd1{7320, 2880, 885, 375};
inline constexpr Twips kFrm4Cmd4{7320, 2280, 885, 375};

constexpr Twips option(int i)
{
    return {kFrm4Option1.left, kFrm4Option1.top + kFrm4OptionStep * i, kFrm4Option1.width,
            kFrm4Option1.height};
}

// The four verdict windows share a size; each has its own caption, text and places.
inline constexpr Twips kVerdictClient{0, 0, 5055, 3660};

struct Verdict
{
    const char* window;
    const char* caption;
    const char* buttonName;
    Twips button;
    Twips label;
    const char* text;
};

// In the order of questionnaire::Result: 0-19, 20-49, 50-79, 80-100.
inline constexpr std::array<Verdict, 4> kVerdicts = {{
    {"Frm8",
     texts::kResultsCaption,
     "Cmd1",
     {3960, 3240, 855, 375},
     {240, 240, 4575, 2775},
     texts::kVerdict0to19},
    {"Frm5",
     texts::kResultsCaptionShort,
     "Cmd1",
     {3840, 3240, 855, 375},
     {240, 240, 4455, 2775},
     texts::kVerdict20to49},
    {"Frm6",
     texts::kResultsCaptionShort,
     "cmd5",
     {3840, 3240, 855, 375},
     {240, 240, 4455, 2895},
     texts::kVerdict50to79},
    {"Frm7",
     texts::kResultsCaption,
     "Cmd1",
     {3960, 3240, 735, 375},
     {120, 120, 4695, 3015},
     texts::kVerdict80to100},
}};

// 1440 twips make an inch: 15 make a logical (CSS) pixel at 96 dpi.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}

} // namespace layout
