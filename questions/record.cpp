#include "record.h"

#include "cp1251.h"

namespace questions {

std::u16string questionText(Record record)
{
    std::u16string text;
    text.reserve(record.size());
    for (unsigned char byte : record)
        text.push_back(decodeCp1251(byte));

    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    const auto last = text.find_last_not_of(u' ');
    text = text.substr(first, last - first + 1);

    if (const auto nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    return text;
}

} // namespace questions
