#pragma once
// A stream that compresses what is written to it, or decompresses what is read from it,
// over another stream, in the zlib format (level 3 when writing).
#include "IO/Stream.h"

namespace kelo::ruv::io {

class ZReader;
class ZWriter;

class ZStream : public IStream {
    KZR_IMPLEMENT_REFCOUNT
public:
    enum ZStreamMode : int {
        ZSMWrite = 0, // compress what is written
        ZSMRead = 1,  // decompress what is read
    };

    ZStream(IStream* inner, ZStreamMode mode);
    ~ZStream() override;
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    IBase* queryInterface(unsigned int iid) override;

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* buffer, unsigned int count) override;
    bool skip(unsigned int count) override;
    // A flag, not a count: 1 while decompressed data may still come.
    unsigned int getAvailableBytes() override;
    IStream* clone() override { return nullptr; }
    bool canRead() override { return m_reader != nullptr; }
    bool canWrite() override { return m_writer != nullptr; }
    void flushWrite() override {}

private:
    ZStreamMode m_mode;
    IStream* m_inner;
    ZReader* m_reader = nullptr;
    ZWriter* m_writer = nullptr;
};

} // namespace kelo::ruv::io
