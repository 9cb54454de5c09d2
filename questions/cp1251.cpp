// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251.h"

#include <array>

namespace questions {
namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are the contiguous А..я block.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

constexpr char16_t kCyrillicA = 0x0410;

} // namespace

char16_t decodeCp1251(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kHighHalf[byte - 0x80];
    // The block is in the same order in both encodings, so an offset is enough: 0xE0 gives 0x0410
    // + 0x20 = 0x0430.
    return static_cast<char16_t>(kCyrillicA + (byte - 0xC0));
}

// The caller provides room for bytes.size() units; no terminator is added.
void decodeCp1251(std::span<const unsigned char> bytes, char16_t* out)
{
    for (const unsigned char byte : bytes)
        *out++ = decodeCp1251(byte);
}

// The reverse of decodeCp1251, trying its three ranges in the same order, so each decoded byte
// encodes back to itself.
std::optional<unsigned char> encodeCp1251(char32_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    if (ch >= kCyrillicA && ch < kCyrillicA + 64)
        return static_cast<unsigned char>(0xC0 + (ch - kCyrillicA));
    // The position in the table gives the byte: U+0401 is at index 40, so it becomes 0x80 + 40 =
    // 0xA8. A character found nowhere, such as U+0080, yields nullopt.
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace questions
