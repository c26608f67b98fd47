// Runs a fuzz target without libFuzzer: every file given, and every file in every folder given, once,
// from a buffer of exactly its size so that a read past its end is caught by the address sanitizer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
void runFile (const std::filesystem::path& path)
{
    std::ifstream stream (path, std::ios::binary);
    const std::vector<char> contents { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };

    auto exact = std::make_unique<uint8_t[]> (contents.size());
    std::copy (contents.begin(), contents.end(), exact.get());
    LLVMFuzzerTestOneInput (exact.get(), contents.size());
}
} // namespace

int main (int argc, char** argv)
{
    int numInputs = 0;

    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        std::vector<std::filesystem::path> files;

        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
        }
        else if (std::filesystem::is_regular_file (path))
        {
            files.push_back (path);
        }

        std::sort (files.begin(), files.end());
        for (const auto& file : files)
        {
            std::printf ("%s\n", file.c_str());
            std::fflush (stdout);
            runFile (file);
            ++numInputs;
        }
    }

    std::printf ("%d inputs ran\n", numInputs);
    return 0;
}
