// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One question read as the program reads it (open, read one record, decode, close) against
// the floor of the same work written as bare system calls.

#include "questions/questionfile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A sample-sized question file in a folder of its own, which becomes the working directory.
struct Scratch
{
    Scratch()
    {
        dir =
            fs::temp_directory_path() / ("express-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        std::ofstream out(dir / "q.txt", std::ios::binary);
        for (int n = 1; n <= 20; ++n) {
            std::string record = "Вопрос номер " + std::to_string(n);
            record.resize(255, ' ');
            out << record;
        }
        out.close();
        fs::current_path(dir);
    }
    ~Scratch()
    {
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir);
    }
    fs::path dir;
};

void vopros(benchmark::State& state)
{
    Scratch scratch;
    std::int16_t n = 1;
    for (auto _ : state) {
        auto read = questions::readQuestion(questions::kQuestionFile, n);
        benchmark::DoNotOptimize(read);
        n = static_cast<std::int16_t>(n % 20 + 1);
    }
}
BENCHMARK(vopros);

// The floor is platform code by nature: the calls any reader of a record must make.
void syscallFloor(benchmark::State& state)
{
    Scratch scratch;
    char record[255];
    int n = 1;
    for (auto _ : state) {
        const int fd = ::open("q.txt", O_RDONLY);
        benchmark::DoNotOptimize(::pread(fd, record, sizeof record, (n - 1) * 255));
        ::close(fd);
        benchmark::ClobberMemory();
        n = n % 20 + 1;
    }
}
BENCHMARK(syscallFloor);

} // namespace

BENCHMARK_MAIN();
