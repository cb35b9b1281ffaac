#include "IO/MemStream.h"

#include <cstdint>
#include <cstring>

#include "Core/IClassManager.h"

namespace kelo::ruv::io {

MemStream::MemStream() = default;

MemStream::~MemStream() { delete[] m_buffer; }

IBase* MemStream::create(unsigned int iid, IBase* outer) { return createInstanceOf<MemStream>(iid, outer); }

IBase* MemStream::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IBase:
    case IID_IStream:
    case IID_INonlinearStream:
    case IID_IMemMapStream:
    case IID_IMemStream:
        return static_cast<IMemStream*>(this);
    case IID_IAsyncStream:
        return static_cast<IAsyncStream*>(this);
    default:
        return nullptr;
    }
}

void MemStream::setMaxSize(unsigned int capacity) {
    if (capacity <= m_capacity) return;
    unsigned char* grown = new unsigned char[capacity];
    if (m_size) std::memcpy(grown, m_buffer, m_size);
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity = capacity;
}

unsigned int MemStream::read(void* buffer, unsigned int count) {
    if (count == 0) return 0;
    unsigned int n = count;
    if (static_cast<std::uint64_t>(m_position) + count > m_size) n = m_size - m_position;
    if (n) std::memcpy(buffer, m_buffer + m_position, n);
    m_position += n;
    return n;
}

unsigned int MemStream::write(const void* buffer, unsigned int count) {
    if (count == 0) return 0;
    const std::uint64_t end = static_cast<std::uint64_t>(m_position) + count;
    if (m_sizeLimit && end > m_sizeLimit) return 0;
    if (end > 0xFFFFFFFFull) return 0; // positions are 32-bit
    if (end > m_capacity) {
        std::uint64_t grown = (m_capacity < count) ? std::uint64_t(m_capacity) + 2ull * count : 2ull * m_capacity;
        if (grown > 0xFFFFFFFFull) grown = 0xFFFFFFFFull;
        setMaxSize(static_cast<unsigned int>(grown));
    }
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position += count;
    if (m_position > m_size) m_size = m_position;
    return count;
}

bool MemStream::skip(unsigned int count) {
    if (m_position >= m_size) return false;
    const std::uint64_t target = static_cast<std::uint64_t>(m_position) + count;
    m_position = target > m_size ? m_size : static_cast<unsigned int>(target);
    return true;
}

bool MemStream::seek(SeekOrigin origin, int offset) { return calcSeek(origin, offset, m_size, m_position); }

void MemStream::setSize(unsigned int size) {
    if (size > m_capacity) setMaxSize(size);
    m_size = size;
    if (m_position > size) m_position = size;
}

void MemStream::clear() {
    m_size = 0;
    m_position = 0;
}

// The asynchronous operations complete at once. Reads are clamped to the valid bytes and
// writes to the storage, so an absolute position out of range copies nothing.
IAsyncResult* MemStream::beginRead(void* buffer, unsigned int position, unsigned int count) {
    unsigned int n = 0;
    if (position < m_size) n = (count > m_size - position) ? m_size - position : count;
    if (n) std::memcpy(buffer, m_buffer + position, n);
    return new DummySyncResult<unsigned int>(n);
}

unsigned int MemStream::endRead(IAsyncResult* result) {
    return result ? static_cast<DummySyncResult<unsigned int>*>(result)->getValue() : 0;
}

IAsyncResult* MemStream::beginWrite(const void* buffer, unsigned int position, unsigned int count) {
    unsigned int n = 0;
    if (position < m_capacity) n = (count > m_capacity - position) ? m_capacity - position : count;
    if (n) std::memcpy(m_buffer + position, buffer, n);
    return new DummySyncResult<unsigned int>(n);
}

unsigned int MemStream::endWrite(IAsyncResult* result) { return endRead(result); }

IMemStream* createMemStream() {
    if (classManager)
        return static_cast<IMemStream*>(classManager->createInstance(CID_MemStream, IID_IMemStream, nullptr));
    return new MemStream();
}

} // namespace kelo::ruv::io
