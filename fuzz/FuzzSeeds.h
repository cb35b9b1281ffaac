#pragma once
// Seeds of a libFuzzer target, written by the target itself from valid inputs that the
// project's own writers make (so they follow the formats as the code changes). A target
// names its seed writer with KZR_FUZZ_SEEDS(writer); run with the environment variable
// KZR_FUZZ_SEEDS_DIR set, the program writes the seeds into that directory and ends
// instead of fuzzing (./scripts/run-fuzz does this before each run).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kzrfuzz {

using Bytes = std::vector<std::uint8_t>;

class SeedWriter {
public:
    explicit SeedWriter(std::string dir) : m_dir(std::move(dir)) {}
    void add(const std::string& name, const Bytes& bytes) {
        const std::string path = m_dir + "/" + name;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
            std::exit(1);
        }
    }

private:
    std::string m_dir;
};

// Frames of a multi-datagram input: a 16-bit little-endian length, then that many bytes.
inline void appendFrame(Bytes& out, const Bytes& frame) {
    out.push_back(static_cast<std::uint8_t>(frame.size()));
    out.push_back(static_cast<std::uint8_t>(frame.size() >> 8));
    out.insert(out.end(), frame.begin(), frame.end());
}

// Reads the frames back; a cut last frame keeps what is there.
class FrameReader {
public:
    FrameReader(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
    bool next(const std::uint8_t*& frame, std::size_t& size) {
        if (m_end - m_p < 2) return false;
        std::size_t n = m_p[0] | (static_cast<std::size_t>(m_p[1]) << 8);
        m_p += 2;
        if (n > static_cast<std::size_t>(m_end - m_p)) n = static_cast<std::size_t>(m_end - m_p);
        frame = m_p;
        size = n;
        m_p += n;
        return true;
    }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
};

} // namespace kzrfuzz

#define KZR_FUZZ_SEEDS(writer)                                                      \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                            \
        if (const char* dir = std::getenv("KZR_FUZZ_SEEDS_DIR")) {                   \
            kzrfuzz::SeedWriter seeds(dir);                                          \
            writer(seeds);                                                           \
            std::exit(0);                                                            \
        }                                                                            \
        return 0;                                                                    \
    }
