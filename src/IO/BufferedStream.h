#pragma once
// A buffering wrapper over another stream: reads and writes reach the inner stream in
// blocks of the buffer size; requests of at least that size bypass the buffers.
#include "IO/Stream.h"

namespace kelo::ruv::io {

class BufferedStream : public IBufferedStream, public INonlinearStream, public IAsyncStream {
    KZR_IMPLEMENT_REFCOUNT
public:
    BufferedStream();
    ~BufferedStream() override;
    BufferedStream(const BufferedStream&) = delete;
    BufferedStream& operator=(const BufferedStream&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* buffer, unsigned int count) override;
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override;
    IStream* clone() override;
    bool canRead() override;
    bool canWrite() override;
    void flushWrite() override;

    void setStream(IStream* stream) override;
    IStream* getStream() override { return m_stream; }
    void setBufferSize(unsigned int size) override;
    unsigned int getBufferSize() override { return m_read.size; }

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override;
    unsigned int getSize() override;

    IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int count) override;
    unsigned int endRead(IAsyncResult* result) override;
    IAsyncResult* beginWrite(const void* buffer, unsigned int position, unsigned int count) override;
    unsigned int endWrite(IAsyncResult* result) override;

    struct Buffer {
        unsigned int size = 65536;
        unsigned int fill = 0;
        unsigned int cursor = 0; // read buffer only
        unsigned char* storage = nullptr;
        void allocate() {
            if (!storage) storage = new unsigned char[size];
        }
        ~Buffer() { delete[] storage; }
    };

private:
    void dropReadAhead() { m_read.fill = m_read.cursor = 0; }

    IStream* m_stream = nullptr;
    INonlinearStream* m_nonlinear = nullptr;
    IAsyncStream* m_async = nullptr;
    Buffer m_read;
    Buffer m_write;
};

} // namespace kelo::ruv::io
