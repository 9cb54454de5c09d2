// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>
#include <array>
#include <optional>
#include <questions/cp1251.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The system's own Windows-1251 for one byte: Windows' code page where the program runs there,
// iconv elsewhere. Nothing for a byte the system leaves undefined.
std::optional<char32_t> systemDecode(unsigned char byte)
{
#if defined(_WIN32)
    wchar_t out[2] = {};
    const char in = static_cast<char>(byte);
    // The flag makes an undefined byte fail with 0 instead of yielding a substitute, so anything
    // but exactly one UTF-16 unit counts as undefined.
    if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1)
        return std::nullopt;
    return char32_t(out[0]);
#else
    // Opened on the first call and reused by later ones. A failed open is remembered too, so every
    // byte then decodes to nothing.
    static const iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in = static_cast<char>(byte);
    std::array<unsigned char, 8> out{};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t inLeft = 1;
    size_t outLeft = out.size();
    // The descriptor is shared between calls: return it to its initial state, so that nothing
    // carries over from the previous byte.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    // Put together from the low byte up, whatever the host's byte order: 0xC0 gives 10 04 00 00,
    // that is U+0410.
    return out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24);
#endif
}

} // namespace

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void decodeMatchesTheSystem();
    void encodeInvertsDecode();
    void encodeRejectsCharactersOutsideTheCodePage();
};

// The system's code page is the reference; its only gap, 0x98, must come out as U+0098.
void TestCp1251::decodeMatchesTheSystem()
{
    // Without this check a missing converter would show up as a confusing mismatch at byte 0.
    QVERIFY2(systemDecode('A') == U'A', "the system has no Windows-1251");
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const char16_t ours = questions::decodeCp1251(static_cast<unsigned char>(b));
        const std::optional<char32_t> expected = systemDecode(static_cast<unsigned char>(b));
        // Systems differ on 0x98: some refuse it, others give U+0098. Both are accepted, while a
        // refusal of any other byte fails the first comparison below.
        if (!expected || b == 0x98) {
            QCOMPARE(b, 0x98);
            QCOMPARE(int(ours), 0x98);
            QVERIFY(!expected || *expected == 0x98);
            continue;
        }
        QVERIFY2(char32_t(ours) == *expected,
                 qPrintable(QString("byte 0x%1: ours U+%2, the system's U+%3")
                                .arg(b, 2, 16, QChar('0'))
                                .arg(int(ours), 4, 16, QChar('0'))
                                .arg(int(*expected), 4, 16, QChar('0'))));
        ++compared;
    }
    // 256 bytes less 0x98, which skips the count.
    QCOMPARE(compared, 255);
}

// Passing for all 256 bytes, 0x98 included, also proves that no two bytes decode to the same
// character.
void TestCp1251::encodeInvertsDecode()
{
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        QCOMPARE(questions::encodeCp1251(questions::decodeCp1251(byte)), std::optional(byte));
    }
}

void TestCp1251::encodeRejectsCharactersOutsideTheCodePage()
{
    // U+0450 lies between я (U+044F) and ё (U+0451), which the code page does have; the emoji does
    // not fit in 16 bits.
    for (char32_t ch : {U'ü', U'Ω', U'中', U'😀', U'\u0450'})
        QVERIFY(!questions::encodeCp1251(ch));
}

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
