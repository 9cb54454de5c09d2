// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// qfile-widths: the widths the question box lays a question out by, written as the table that
// measures it without Qt (boxwidths.h), where the question file is written in a browser. Each
// character of Windows-1251 has its advance, and each pair whose advance together is not the
// sum of the two (a kerning pair, a ligature) the difference, in Qt's own units (1/64 px), so
// that the sum over a question is the width Qt finds.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <cstdio>
#include <questions/cp1251.h>
#include <windows/frm4.h>

namespace {

long units(qreal px)
{
    return std::lround(px * 64);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Frm4::QuestionBox box = Frm4::questionBox();
    const QFontMetricsF metrics(box.font);
    // Every byte a question can hold shown: the record's trim and cut leave out none but NUL.
    const auto text = [](std::initializer_list<int> bytes) {
        QString s;
        for (int b : bytes)
            s += QChar(questions::decodeCp1251(static_cast<unsigned char>(b)));
        return s;
    };
    long advance[256];
    for (int b = 0; b < 256; ++b)
        advance[b] = units(metrics.horizontalAdvance(text({b})));

    std::printf(
        // In pieces, so that a licence checker does not take the table's notices for these.
        "// SPDX-"
        "FileCopyrightText: 2026 The express-test developers\n//\n"
        "// SPDX-"
        "License-Identifier: GPL-3.0-or-later\n\n"
        "// Made by qfile-widths (tools/qfile_widths.cpp) from the question box in %s %g pt;\n"
        "// tst_qfile makes it again and finds it the same.\n\n"
        "#pragma once\n\n#include <cstdint>\n\nnamespace qfile::boxwidths {\n\n",
        qPrintable(QFontInfo(box.font).family()), box.font.pointSizeF());
    std::printf("// The box's room for its text, in pixels.\ninline constexpr int kRoom = %d;\n\n",
                box.room);
    std::printf("// Each Windows-1251 byte's advance, in 1/64 px.\n"
                "inline constexpr std::int16_t kAdvance[256] = {");
    for (int b = 0; b < 256; ++b)
        std::printf("%s%ld,", b % 12 == 0 ? "\n    " : " ", advance[b]);
    std::printf("\n};\n\n");
    std::printf(
        "struct Pair\n{\n    unsigned char first, second;\n    std::int16_t adjust;\n};\n\n"
        "// The pairs whose advance is not the sum of their two, by first and second byte.\n"
        "inline constexpr Pair kPairs[] = {\n");
    int pairs = 0;
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const long adjust =
                units(metrics.horizontalAdvance(text({a, b}))) - advance[a] - advance[b];
            if (adjust != 0) {
                std::printf("    {%d, %d, %ld},\n", a, b, adjust);
                ++pairs;
            }
        }
    }
    std::printf("};\n\n} // namespace qfile::boxwidths\n");
    std::fprintf(stderr, "qfile-widths: %d pairs\n", pairs);
    return 0;
}
