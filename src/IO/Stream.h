#pragma once
// The stream family: every byte the system reads or writes (files, archive entries,
// compressed data, memory blocks) passes through these reference-counted interfaces.
#include "Core/Base.h"

namespace kelo::ruv::io {

constexpr unsigned int IID_IStream = 0x6317C8FE;
constexpr unsigned int IID_INonlinearStream = 0x7EA9FDFD;
constexpr unsigned int IID_IMemMapStream = 0xD9EBE2FB;
constexpr unsigned int IID_IMemStream = 0x9F3E9FFC;
constexpr unsigned int IID_IBufferedStream = 0xB78360FC;
constexpr unsigned int IID_IAsyncStream = 0xB4FA63FC;
constexpr unsigned int IID_IAsyncResult = 0xEAA396FB;
constexpr unsigned int IID_IAsyncMultiStream = 0x919274FD;
constexpr unsigned int IID_IAsyncMultiStreamer = 0x050F1A00;

constexpr unsigned int CID_MemStream = 0x80619AFD;
constexpr unsigned int CID_BufferedStream = 0xFFB8F1FA;
constexpr unsigned int CID_AsyncMultiStreamer = 0xAB8D45FC;

enum SeekOrigin : int {
    SOBegin = 0,   // offset from the start
    SOCurrent = 1, // offset from the current position
    SOEnd = 2,     // offset from the end (zero or negative)
};

class IStream : public IBase {
public:
    virtual unsigned int read(void* buffer, unsigned int count) = 0;
    virtual unsigned int write(const void* buffer, unsigned int count) = 0;
    virtual bool skip(unsigned int count) = 0;
    virtual unsigned int getAvailableBytes() = 0;
    virtual IStream* clone() = 0;
    virtual bool canRead() = 0;
    virtual bool canWrite() = 0;
    virtual void flushWrite() {}
};

class INonlinearStream : public IStream {
public:
    virtual bool seek(SeekOrigin origin, int offset) = 0;
    virtual unsigned int getPosition() = 0;
    virtual unsigned int getSize() = 0;
};

class IMemMapStream : public INonlinearStream {
public:
    virtual unsigned char* getPtr() = 0;
};

class IMemStream : public IMemMapStream {
public:
    virtual void setSize(unsigned int size) = 0;
    virtual void clear() = 0;
    virtual void setSizeLimit(unsigned int limit) = 0;
    virtual unsigned int getSizeLimit() = 0;
};

class IBufferedStream : public IStream {
public:
    virtual void setStream(IStream* stream) = 0;
    virtual IStream* getStream() = 0;
    virtual void setBufferSize(unsigned int size) = 0;
    virtual unsigned int getBufferSize() = 0;
};

class IAsyncResult : public IBase {
public:
    virtual bool isCompleted() = 0;
    virtual bool wait(int timeout) = 0;
};

class IAsyncStream : public IStream {
public:
    virtual IAsyncResult* beginRead(void* buffer, unsigned int position, unsigned int count) = 0;
    virtual unsigned int endRead(IAsyncResult* result) = 0;
    virtual IAsyncResult* beginWrite(const void* buffer, unsigned int position, unsigned int count) = 0;
    virtual unsigned int endWrite(IAsyncResult* result) = 0;
};

class IAsyncMultiStream : public IAsyncResult {
public:
    virtual bool start() = 0;
    virtual int addRead(void* buffer, unsigned int position, unsigned int count) = 0;
    virtual int addWrite(const void* buffer, unsigned int position, unsigned int count) = 0;
    virtual int getNumOps() = 0;
    virtual bool isOpCompleted(int op) = 0;
    virtual unsigned int getBytesTransferred(int op) = 0;
};

class IAsyncMultiStreamer : public IBase {
public:
    virtual IAsyncMultiStream* beginMultiStream(IAsyncStream* stream) = 0;
    virtual void endMultiStream(IAsyncMultiStream* stream) = 0;
    virtual void update() = 0;
};

// The published scheduler slot; no class is registered for it, so it stays null.
extern IAsyncMultiStreamer* asyncMultiStreamer;

// The seek rule shared by the streams: a new position within [0, size]. On failure the
// position is left unchanged and the result is false.
bool calcSeek(SeekOrigin origin, int offset, unsigned int size, unsigned int& position);

// An asynchronous result that is born completed and carries a value.
template <class T>
class DummySyncResult : public IAsyncResult {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit DummySyncResult(T value) : m_value(value) {}
    IBase* queryInterface(unsigned int iid) override {
        return (iid == IID_IBase || iid == IID_IAsyncResult) ? this : nullptr;
    }
    bool isCompleted() override { return true; }
    bool wait(int) override { return true; }
    T getValue() const { return m_value; }

private:
    T m_value;
};

} // namespace kelo::ruv::io
