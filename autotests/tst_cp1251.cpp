// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>
#include <array>
#include <iconv.h>
#include <questions/cp1251.h>

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void decodeMatchesSystemIconv();
    void encodeInvertsDecode();
    void encodeRejectsCharactersOutsideTheCodePage();
};

// iconv's CP1251 is the reference; its only gap, 0x98, must come out as U+0098.
void TestCp1251::decodeMatchesSystemIconv()
{
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    QVERIFY2(cd != reinterpret_cast<iconv_t>(-1), "the system iconv has no CP1251");
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        std::array<unsigned char, 8> out{};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t inLeft = 1;
        size_t outLeft = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        const char16_t ours = questions::decodeCp1251(static_cast<unsigned char>(b));
        if (r == static_cast<size_t>(-1)) {
            QCOMPARE(b, 0x98);
            QCOMPARE(int(ours), 0x98);
            continue;
        }
        const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24);
        QVERIFY2(char32_t(ours) == expected,
                 qPrintable(QString("byte 0x%1: ours U+%2, iconv U+%3")
                                .arg(b, 2, 16, QChar('0'))
                                .arg(int(ours), 4, 16, QChar('0'))
                                .arg(int(expected), 4, 16, QChar('0'))));
        ++compared;
    }
    iconv_close(cd);
    QCOMPARE(compared, 255);
}

void TestCp1251::encodeInvertsDecode()
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        QCOMPARE(questions::encodeCp1251(questions::decodeCp1251(byte)), std::optional(byte));
    }
}

void TestCp1251::encodeRejectsCharactersOutsideTheCodePage()
{
    for (char32_t ch : {U'ü', U'Ω', U'中', U'😀', U'\u0450'})
        QVERIFY(!questions::encodeCp1251(ch));
}

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
