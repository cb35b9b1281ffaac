#pragma once
// A growable block of memory read and written as a stream: the home of every small
// archive entry and of files built in memory.
#include "IO/Stream.h"

namespace kelo::ruv::io {

class MemStream : public IMemStream, public IAsyncStream {
    KZR_IMPLEMENT_REFCOUNT
public:
    MemStream();
    ~MemStream() override;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) override;

    unsigned int read(void* buffer, unsigned int count) override;
    unsigned int write(const void* buffer, unsigned int count) override;
    bool skip(unsigned int count) override;
    unsigned int getAvailableBytes() override { return m_size - m_position; }
    IStream* clone() override { return nullptr; }
    bool canRead() override { return true; }
    bool canWrite() override { return true; }
    void flushWrite() override {}

    bool seek(SeekOrigin origin, int offset) override;
    unsigned int getPosition() override { return m_position; }
    unsigned int getSize() override { return m_size; }
    unsigned char* getPtr() override { return m_buffer; }

    void setSize(unsigned int size) override;
    void clear() override;
    void setSizeLimit(unsigned int limit) override { m_sizeLimit = limit; }
    unsigned int getSizeLimit() override { return m_sizeLimit; }

    IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int count) override;
    unsigned int endRead(IAsyncResult* result) override;
    IAsyncResult* beginWrite(const void* buffer, unsigned int position, unsigned int count) override;
    unsigned int endWrite(IAsyncResult* result) override;

    unsigned int getMaxSize() const { return m_capacity; }
    // Grows the storage to exactly this many bytes, keeping the content.
    void setMaxSize(unsigned int capacity);

private:
    unsigned char* m_buffer = nullptr;
    unsigned int m_size = 0;
    unsigned int m_capacity = 0;
    unsigned int m_position = 0;
    unsigned int m_sizeLimit = 0; // 0: unlimited
};

// A new memory stream made through the class registry (by its class id), or directly
// when no registry exists yet; null when the registry cannot make one.
IMemStream* createMemStream();

} // namespace kelo::ruv::io
