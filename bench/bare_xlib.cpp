// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform's floor: one plain window straight from Xlib.

#include <X11/Xlib.h>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 409, 234, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "bare");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    for (XEvent event;;)
        XNextEvent(display, &event);
}
