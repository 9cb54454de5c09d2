#include "questionfile.h"

#include "file.h"
#include "record.h"

#include <array>

namespace questions {
namespace {

Read failed(const std::filesystem::path& path, const char* verb, const std::string& reason)
{
    Read r;
    r.status = Read::Status::Failed;
    r.path = path;
    r.message = std::string("Не удалось ") + verb + " файл вопросов «" + path.string() +
                "»: " + reason + ".";
    return r;
}

} // namespace

Read readQuestion(const std::filesystem::path& file, std::int16_t n)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec)
        path = file;

    if (n < 1)
        return failed(path, "прочитать", "нет вопроса с номером " + std::to_string(n));

    File f;
    std::string reason;
    if (!f.open(file, reason))
        return failed(path, "открыть", reason);

    std::uint64_t size = 0;
    if (!f.size(size, reason))
        return failed(path, "прочитать", reason);
    if (size == 0) {
        Read r;
        r.status = Read::Status::NoData;
        r.path = path;
        return r;
    }

    std::array<unsigned char, kRecordLength> record{};
    std::size_t got = 0;
    const auto offset = static_cast<std::uint64_t>(n - 1) * kRecordLength;
    if (!f.readAt(offset, record, got, reason))
        return failed(path, "прочитать", reason);
    f.close();

    Read r;
    r.status = Read::Status::Shown;
    r.path = path;
    r.text = questionText(record);
    return r;
}

} // namespace questions
