// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// qfile-widths OUT: the widths the question box lays a question out by, written to OUT as the
// table that measures it without Qt (boxwidths.h), where the question file is written in a
// browser, as the build makes the tool. Each
// character of Windows-1251 has its advance, and each pair whose advance together is not the
// sum of the two (a kerning pair, a ligature) the difference, in Qt's own units (1/64 px), so
// that the sum over a question is the width Qt finds.

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <questions/cp1251.h>
#include <sstream>
#include <windows/frm4.h>

namespace {

long units(qreal px)
{
    return std::lround(px * 64);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qfile-widths OUT\n");
        return 2;
    }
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

    std::ostringstream out;
    out << "// Made by qfile-widths (tools/qfile_widths.cpp) from the question box in "
        << QFontInfo(box.font).family().toStdString() << " " << box.font.pointSizeF()
        << " pt.\n\n#pragma once\n\n#include <cstdint>\n\nnamespace qfile::boxwidths {\n\n"
        << "// The box's room for its text, in pixels.\ninline constexpr int kRoom = " << box.room
        << ";\n\n// Each Windows-1251 byte's advance, in 1/64 px.\n"
        << "inline constexpr std::int16_t kAdvance[256] = {";
    for (int b = 0; b < 256; ++b)
        out << (b % 12 == 0 ? "\n    " : " ") << advance[b] << ",";
    out << "\n};\n\nstruct Pair\n{\n    unsigned char first, second;\n    std::int16_t "
           "adjust;\n};\n\n"
        << "// The pairs whose advance is not the sum of their two, by first and second byte.\n"
        << "inline constexpr Pair kPairs[] = {\n";
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const long adjust =
                units(metrics.horizontalAdvance(text({a, b}))) - advance[a] - advance[b];
            if (adjust != 0)
                out << "    {" << a << ", " << b << ", " << adjust << "},\n";
        }
    }
    out << "};\n\n} // namespace qfile::boxwidths\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "qfile-widths: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
