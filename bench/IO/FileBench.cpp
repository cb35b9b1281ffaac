// Speed of the file layer: archive indexing, small entry reads, streamed large entries,
// compressed streams and content digests.
#include <benchmark/benchmark.h>

#include <md5.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IO/Checksum.h"
#include "IO/File/FileManager.h"
#include "IO/File/UnixFileSystem.h"
#include "IO/File/ZipArchive.h"
#include "IO/MemStream.h"
#include "IO/ZStream.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

// Text in the style of content scripts: commands with names and numbers.
std::string contentLike(std::size_t n, unsigned seed) {
    static const char* words[] = {"ObjectTemplate.create", "Bundle", "setPosition", "addTemplate", "armor.hitPoints",
                                  "physics.mass",          "rem",    "include",     "vehicles",    "soldier"};
    std::string s;
    s.reserve(n + 64);
    unsigned x = seed;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 10];
        s += ' ';
        s += std::to_string((x >> 8) % 100000);
        s += ((x >> 4) & 3) ? " " : "\r\n";
    }
    s.resize(n);
    return s;
}

std::string scratchDir() {
    static std::string dir;
    if (dir.empty()) {
        char templ[] = "/tmp/kzr_io_bench_XXXXXX";
        dir = mkdtemp(templ);
    }
    return dir;
}

void makeZip(const std::string& path, int entries, std::size_t entrySize, unsigned seed) {
    if (access(path.c_str(), F_OK) == 0) return;
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < entries; ++i) {
        const std::string name = "objects/dir" + std::to_string(i % 100) + "/entry" + std::to_string(i) + ".con";
        const std::string data = contentLike(entrySize, seed + i);
        zip_fileinfo info{};
        zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
        zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
}

struct Manager {
    Manager() {
        fm = new FileManager();
        UnixFileSystem* fs = new UnixFileSystem();
        fm->setBaseSystem(fs);
        fs->release();
        ZipArchiveHandler* zip = new ZipArchiveHandler();
        fm->addArchiveHandler(zip);
        zip->release();
        fm->addPath(scratchDir());
    }
    ~Manager() { fm->release(); }
    FileManager* fm;
};

void BM_IndexArchive20000(benchmark::State& state) {
    const std::string path = scratchDir() + "/index20000.zip";
    makeZip(path, 20000, 64, 1);
    ZipArchiveHandler* handler = new ZipArchiveHandler();
    for (auto _ : state) {
        IArchive* a = handler->open(path, nullptr, false);
        if (!a) state.SkipWithError("archive did not open");
        benchmark::DoNotOptimize(a);
        if (a) a->release();
    }
    handler->release();
}
BENCHMARK(BM_IndexArchive20000)->Unit(benchmark::kMillisecond);

void BM_OpenReadSmallEntry(benchmark::State& state) {
    makeZip(scratchDir() + "/small.zip", 1000, 2048, 7);
    Manager m;
    m.fm->permitMountArchives(true);
    m.fm->mountArchive("small.zip", "");
    m.fm->permitMountArchives(false);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("objects/dir" + std::to_string(i % 100) + "/entry" + std::to_string(i) + ".con");
    char buffer[4096];
    std::size_t i = 0;
    for (auto _ : state) {
        IStream* s = m.fm->open(names[(i++ * 7919) % names.size()], FM_Open, FA_Read, 0);
        if (!s) {
            state.SkipWithError("entry did not open");
            break;
        }
        benchmark::DoNotOptimize(s->read(buffer, sizeof buffer));
        s->release();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_OpenReadSmallEntry);

void BM_StreamLargeEntry(benchmark::State& state) {
    const std::size_t size = 100u << 20;
    makeZip(scratchDir() + "/large.zip", 1, size, 11);
    ZipArchiveHandler* handler = new ZipArchiveHandler();
    IArchive* a = handler->open(scratchDir() + "/large.zip", nullptr, false);
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        IStream* s = a ? a->open("objects/dir0/entry0.con", FM_Open, FA_Read, 0) : nullptr;
        if (!s) {
            state.SkipWithError("entry did not open");
            break;
        }
        std::size_t total = 0;
        while (unsigned n = s->read(buffer.data(), static_cast<unsigned>(buffer.size()))) total += n;
        if (total != size) state.SkipWithError("short entry");
        s->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    if (a) a->release();
    handler->release();
}
BENCHMARK(BM_StreamLargeEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::string& zData() {
    static const std::string data = contentLike(16u << 20, 3);
    return data;
}

void BM_ZStreamWrite(benchmark::State& state) {
    const std::string& data = zData();
    for (auto _ : state) {
        MemStream* out = new MemStream();
        out->setSize(static_cast<unsigned>(data.size() / 2));
        out->setSize(0);
        ZStream* z = new ZStream(static_cast<IMemStream*>(out), ZStream::ZSMWrite);
        for (std::size_t at = 0; at < data.size(); at += 65536) z->write(data.data() + at, 65536);
        z->release();
        out->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ZStreamWrite)->Unit(benchmark::kMillisecond);

void BM_ZStreamRead(benchmark::State& state) {
    const std::string& data = zData();
    MemStream* compressed = new MemStream();
    {
        ZStream* z = new ZStream(static_cast<IMemStream*>(compressed), ZStream::ZSMWrite);
        z->write(data.data(), static_cast<unsigned>(data.size()));
        z->release();
    }
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        compressed->seek(SOBegin, 0);
        ZStream* z = new ZStream(static_cast<IMemStream*>(compressed), ZStream::ZSMRead);
        std::size_t total = 0;
        while (unsigned n = z->read(buffer.data(), static_cast<unsigned>(buffer.size()))) total += n;
        if (total != data.size()) state.SkipWithError("short read");
        z->release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    compressed->release();
}
BENCHMARK(BM_ZStreamRead)->Unit(benchmark::kMillisecond);

void BM_Md5Content(benchmark::State& state) {
    const std::string& data = zData();
    unsigned char digest[16];
    for (auto _ : state) {
        MD5_CTX c;
        MD5Init(&c);
        MD5Update(&c, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        MD5Final(digest, &c);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Md5Content)->Unit(benchmark::kMillisecond);

// The misc digest as the server computes it: scripts read through the file manager.
void BM_Md5MiscScripts(benchmark::State& state) {
    Manager m;
    const std::string& data = zData();
    FILE* f = std::fopen((scratchDir() + "/init.con").c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    fileManager = m.fm;
    ChecksumContext c;
    for (auto _ : state) c.runChecksum(true);
    fileManager = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Md5MiscScripts)->Unit(benchmark::kMillisecond);

} // namespace
