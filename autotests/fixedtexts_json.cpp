// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of fixed texts as JSON, or with "twips" the twip table, for the tests written in
// Python (the browser's, and the Windows screen reader's view): one witness for every test,
// whatever its language.

#include "fixedtexts.h"
#include "twips.h"

#include <cstdio>
#include <cstring>

namespace {

const char* kindName(fixed::Kind kind)
{
    switch (kind) {
    case fixed::Kind::Caption:
        return "caption";
    case fixed::Kind::Label:
        return "label";
    case fixed::Kind::Button:
        return "button";
    case fixed::Kind::Answer:
        return "answer";
    case fixed::Kind::MenuItem:
        return "menuitem";
    }
    return "";
}

void printString(const char* text)
{
    std::putchar('"');
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\')
            std::printf("\\%c", byte);
        else if (byte < 0x20)
            std::printf("\\u%04x", byte);
        else
            std::putchar(byte);
    }
    std::putchar('"');
}

// A JSON list of the table's rows, one a line.
template <typename Table, typename PrintRow> void printList(const Table& table, PrintRow printRow)
{
    std::printf("[\n");
    bool first = true;
    for (const auto& row : table) {
        std::printf(first ? "  " : ",\n  ");
        first = false;
        printRow(row);
    }
    std::printf("\n]\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "twips") == 0) {
        printList(twips::kPlaces, [](const twips::Place& p) {
            std::printf("{\"window\": ");
            printString(p.window);
            std::printf(", \"control\": ");
            printString(p.control);
            std::printf(", \"twips\": [%d, %d, %d, %d]}", p.left, p.top, p.width, p.height);
        });
        return 0;
    }
    printList(fixed::kTexts, [](const fixed::Text& text) {
        std::printf("{\"window\": ");
        printString(text.window);
        std::printf(", \"kind\": \"%s\", \"text\": ", kindName(text.kind));
        printString(text.text);
        std::printf("}");
    });
    return 0;
}
