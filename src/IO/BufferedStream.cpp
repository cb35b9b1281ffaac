#include "IO/BufferedStream.h"

#include <cstring>

#include "Core/Debug.h"

namespace kelo::ruv::io {

BufferedStream::BufferedStream() = default;

BufferedStream::~BufferedStream() { setStream(nullptr); }

IBase* BufferedStream::create(unsigned int iid, IBase* outer) { return createInstanceOf<BufferedStream>(iid, outer); }

IBase* BufferedStream::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IBase:
    case IID_IStream:
    case IID_IBufferedStream:
        return static_cast<IBufferedStream*>(this);
    case IID_INonlinearStream:
        return static_cast<INonlinearStream*>(this);
    case IID_IAsyncStream:
        return static_cast<IAsyncStream*>(this);
    default:
        return nullptr;
    }
}

void BufferedStream::setStream(IStream* stream) {
    flushWrite();
    if (m_nonlinear) m_nonlinear->release();
    if (m_async) m_async->release();
    if (m_stream) m_stream->release();
    m_nonlinear = nullptr;
    m_async = nullptr;
    m_stream = stream;
    // Read-ahead of the previous stream is no part of the new one.
    dropReadAhead();
    if (!stream) return;
    stream->addRef();
    m_nonlinear = static_cast<INonlinearStream*>(stream->queryInterface(IID_INonlinearStream));
    if (m_nonlinear) m_nonlinear->addRef();
    m_async = static_cast<IAsyncStream*>(stream->queryInterface(IID_IAsyncStream));
    if (m_async) m_async->addRef();
}

void BufferedStream::setBufferSize(unsigned int size) {
    // The storage is allocated once, at first use; later changes would not fit it.
    if (size == 0) return;
    if (!m_read.storage) m_read.size = size;
    if (!m_write.storage) m_write.size = size;
}

unsigned int BufferedStream::read(void* buffer, unsigned int count) {
    flushWrite();
    if (!m_stream || count == 0) return 0;
    m_read.allocate();
    unsigned char* dst = static_cast<unsigned char*>(buffer);
    unsigned int total = 0;
    unsigned int rest = count;
    if (m_read.cursor < m_read.fill) {
        const unsigned int unread = m_read.fill - m_read.cursor;
        if (unread >= rest) {
            std::memcpy(dst, m_read.storage + m_read.cursor, rest);
            m_read.cursor += rest;
            return rest;
        }
        std::memcpy(dst, m_read.storage + m_read.cursor, unread);
        m_read.cursor = m_read.fill;
        total = unread;
        rest -= unread;
        dst += unread;
    }
    if (rest < m_read.size) {
        m_read.fill = m_stream->read(m_read.storage, m_read.size);
        const unsigned int take = m_read.fill < rest ? m_read.fill : rest;
        if (take) std::memcpy(dst, m_read.storage, take);
        m_read.cursor = take;
        return total + take;
    }
    dropReadAhead();
    return total + m_stream->read(dst, rest);
}

unsigned int BufferedStream::write(const void* buffer, unsigned int count) {
    if (!m_stream) return 0;
    // Read-ahead moved the inner stream past the logical position: put it back, so that
    // the bytes land where the caller stands.
    if (m_read.fill) {
        const unsigned int unread = m_read.fill - m_read.cursor;
        if (unread && m_nonlinear) m_nonlinear->seek(SOCurrent, -static_cast<int>(unread));
        dropReadAhead();
    }
    m_write.allocate();
    if (count < m_write.size) {
        if (m_write.fill + count > m_write.size) flushWrite();
        std::memcpy(m_write.storage + m_write.fill, buffer, count);
        m_write.fill += count;
        return count;
    }
    flushWrite();
    return m_stream->write(buffer, count);
}

void BufferedStream::flushWrite() {
    if (m_write.fill && m_stream) m_stream->write(m_write.storage, m_write.fill);
    m_write.fill = 0;
}

bool BufferedStream::skip(unsigned int count) {
    flushWrite();
    if (!m_stream) return false;
    const unsigned int unread = m_read.fill - m_read.cursor;
    if (count < unread) {
        m_read.cursor += count;
        return true;
    }
    dropReadAhead();
    return m_stream->skip(count - unread);
}

unsigned int BufferedStream::getAvailableBytes() {
    flushWrite();
    if (!m_stream) return 0;
    return m_stream->getAvailableBytes() + (m_read.fill - m_read.cursor);
}

IStream* BufferedStream::clone() {
    KZR_ERROR << "BufferedStream doesn't support cloning yet";
    return nullptr;
}

bool BufferedStream::canRead() { return m_stream && m_stream->canRead(); }
bool BufferedStream::canWrite() { return m_stream && m_stream->canWrite(); }

unsigned int BufferedStream::getPosition() {
    flushWrite();
    if (!m_nonlinear) return 0;
    return m_nonlinear->getPosition() - m_read.fill + m_read.cursor;
}

unsigned int BufferedStream::getSize() {
    flushWrite();
    if (!m_nonlinear) return 0;
    return m_nonlinear->getSize();
}

bool BufferedStream::seek(SeekOrigin origin, int offset) {
    flushWrite();
    if (!m_nonlinear) return false;
    if (origin == SOCurrent) {
        if (offset == 0) return true;
        unsigned int target = getPosition();
        if (!calcSeek(SOCurrent, offset, getSize(), target)) return false;
        if (offset > 0) return skip(static_cast<unsigned int>(offset));
        if (static_cast<long long>(m_read.cursor) + offset >= 0) {
            m_read.cursor = static_cast<unsigned int>(static_cast<long long>(m_read.cursor) + offset);
            return true;
        }
        dropReadAhead();
        return m_nonlinear->seek(SOBegin, static_cast<int>(target));
    }
    if (origin == SOBegin) {
        if (offset < 0) return false;
        const unsigned int position = getPosition();
        const unsigned int wanted = static_cast<unsigned int>(offset);
        if (wanted == position) return true;
        if (wanted > position) return skip(wanted - position);
        dropReadAhead();
        return m_nonlinear->seek(SOBegin, offset);
    }
    dropReadAhead();
    return m_nonlinear->seek(origin, offset);
}

IAsyncResult* BufferedStream::beginRead(void* buffer, unsigned int position, unsigned int count) {
    return m_async ? m_async->beginRead(buffer, position, count) : nullptr;
}
unsigned int BufferedStream::endRead(IAsyncResult* result) { return m_async ? m_async->endRead(result) : 0; }
IAsyncResult* BufferedStream::beginWrite(const void* buffer, unsigned int position, unsigned int count) {
    return m_async ? m_async->beginWrite(buffer, position, count) : nullptr;
}
unsigned int BufferedStream::endWrite(IAsyncResult* result) { return m_async ? m_async->endWrite(result) : 0; }

} // namespace kelo::ruv::io
