#include "IO/ZStream.h"

#include <zlib.h>

#include <cstring>

#include "Core/Debug.h"

namespace kelo::ruv::io {

namespace {
constexpr unsigned int ZBufferSize = 4096;
constexpr int CompressionLevel = 3;
} // namespace

// Inflation over an inner stream, pulling input in blocks of ZBufferSize.
class ZReader {
public:
    ZReader() : m_input(new unsigned char[ZBufferSize]) { std::memset(&m_z, 0, sizeof m_z); }
    ~ZReader() {
        close();
        delete[] m_input;
    }

    bool open(IStream* stream) {
        close();
        if (!stream) return false;
        std::memset(&m_z, 0, sizeof m_z);
        if (inflateInit(&m_z) != Z_OK) {
            std::memset(&m_z, 0, sizeof m_z);
            return false;
        }
        m_stream = stream;
        m_stream->addRef();
        m_z.next_in = m_input;
        m_z.avail_in = 0;
        m_z.next_out = nullptr;
        m_z.avail_out = 0;
        return true;
    }

    void close() {
        if (m_stream) {
            m_stream->release();
            m_stream = nullptr;
            inflateEnd(&m_z);
        }
        std::memset(&m_z, 0, sizeof m_z);
    }

    // Refills zlib's input once it is used up; true when the inner stream had no more.
    bool fill_zinput() {
        if (m_z.avail_in != 0) return false;
        const unsigned int n = m_stream->read(m_input, m_inputSize);
        m_z.next_in = m_input;
        m_z.avail_in = n;
        return n == 0;
    }

    unsigned int read(void* buffer, unsigned int count) {
        if (m_endOfData || !m_stream || count == 0) return 0;
        m_z.next_out = static_cast<Bytef*>(buffer);
        m_z.avail_out = count;
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0 && !m_inputExhausted) m_inputExhausted = fill_zinput();
            const int r = inflate(&m_z, Z_NO_FLUSH);
            // The end of the data, and equally a truncated or damaged stream: what was
            // decoded is kept and nothing more will come, so readers that wait for the
            // end see it.
            if (r != Z_OK) {
                m_endOfData = true;
                break;
            }
        }
        return count - m_z.avail_out;
    }

    bool eof() const { return m_endOfData || !m_stream; }

private:
    bool m_endOfData = false;
    bool m_inputExhausted = false;
    z_stream m_z;
    IStream* m_stream = nullptr;
    unsigned int m_inputSize = ZBufferSize;
    unsigned char* m_input;
};

// Deflation at level 3 into an inner stream, through an output block of ZBufferSize.
class ZWriter {
public:
    ZWriter() : m_output(new unsigned char[ZBufferSize]) { std::memset(&m_z, 0, sizeof m_z); }
    ~ZWriter() {
        close();
        delete[] m_output;
    }

    bool open(IStream* stream) {
        close();
        if (!stream) return false;
        std::memset(&m_z, 0, sizeof m_z);
        if (deflateInit(&m_z, CompressionLevel) != Z_OK) {
            std::memset(&m_z, 0, sizeof m_z);
            return false;
        }
        m_stream = stream;
        m_stream->addRef();
        return true;
    }

    void close() {
        if (m_stream) {
            flushData();
            m_stream->release();
            m_stream = nullptr;
        }
        std::memset(&m_z, 0, sizeof m_z);
    }

    unsigned int write(const void* buffer, unsigned int count) {
        if (!m_stream || count == 0) return 0;
        m_z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
        m_z.avail_in = count;
        for (;;) {
            m_z.next_out = m_output;
            m_z.avail_out = m_outputSize;
            const int r = deflate(&m_z, Z_NO_FLUSH);
            if (r == Z_BUF_ERROR && m_z.avail_in == 0) return count; // all input taken, no progress left
            if (r == Z_BUF_ERROR) {
                KZR_ERROR << "zlib buffer error, compression failed";
                return 0;
            }
            if (r == Z_STREAM_ERROR) {
                KZR_ERROR << "zlib buffer error, inconsistent stream state";
                return 0;
            }
            const unsigned int produced = m_outputSize - m_z.avail_out;
            if (produced) m_stream->write(m_output, produced);
            if (m_z.avail_in == 0 && m_z.avail_out != 0) return count;
        }
    }

    void flushData() {
        m_z.next_in = nullptr;
        m_z.avail_in = 0;
        for (;;) {
            m_z.next_out = m_output;
            m_z.avail_out = m_outputSize;
            const int r = deflate(&m_z, Z_FINISH);
            if (r == Z_BUF_ERROR) {
                KZR_ERROR << "zlib buffer error, compression failed";
                break;
            }
            if (r == Z_STREAM_ERROR) {
                KZR_ERROR << "zlib buffer error, inconsistent stream state";
                break;
            }
            const unsigned int produced = m_outputSize - m_z.avail_out;
            if (produced) m_stream->write(m_output, produced);
            if (r == Z_STREAM_END) break;
        }
        deflateEnd(&m_z);
    }

private:
    z_stream m_z;
    IStream* m_stream = nullptr;
    unsigned int m_outputSize = ZBufferSize;
    unsigned char* m_output;
};

ZStream::ZStream(IStream* inner, ZStreamMode mode) : m_mode(mode == ZSMRead ? ZSMRead : ZSMWrite), m_inner(inner) {
    if (m_inner) m_inner->addRef();
    if (m_mode == ZSMRead) {
        m_reader = new ZReader();
        if (!m_reader->open(m_inner)) {
            delete m_reader;
            m_reader = nullptr;
        }
    } else {
        m_writer = new ZWriter();
        if (!m_writer->open(m_inner)) {
            delete m_writer;
            m_writer = nullptr;
        }
    }
}

ZStream::~ZStream() {
    if (m_writer) {
        m_writer->close();
        delete m_writer;
    }
    if (m_reader) {
        m_reader->close();
        delete m_reader;
    }
    if (m_inner) m_inner->release();
}

IBase* ZStream::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IStream) return this;
    return nullptr;
}

unsigned int ZStream::read(void* buffer, unsigned int count) { return m_reader ? m_reader->read(buffer, count) : 0; }

unsigned int ZStream::write(const void* buffer, unsigned int count) {
    return m_writer ? m_writer->write(buffer, count) : 0;
}

bool ZStream::skip(unsigned int count) {
    // Per call rather than one block shared by every stream: safe whatever thread runs it.
    unsigned char scratch[512];
    while (count) {
        const unsigned int n = read(scratch, count < sizeof scratch ? count : sizeof scratch);
        if (n == 0) return false;
        count -= n;
    }
    return true;
}

unsigned int ZStream::getAvailableBytes() { return (m_reader && !m_reader->eof()) ? 1u : 0u; }

} // namespace kelo::ruv::io
