#include "IO/Checksum.h"

#include <md5.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/StringUtil.h"
#include "IO/File/IFileSystem.h"
#include "IO/Stream.h"

namespace kelo::ruv::io {

namespace {

const char* const miscFiles[] = {"ClientArchives.con", "ServerArchives.con", "Init.con", "GameLogicInit.con"};
const char* const levelMarker = "/levels/";

IStream* openForReading(const std::string& name) {
    return fileManager ? fileManager->open(name, FM_Open, FA_Read, 0) : nullptr;
}

// Adds the sampled blocks of one archive file and then its size as decimal text.
void addArchive(MD5_CTX& md5, const std::string& name, int ordinal) {
    IStream* stream = openForReading(name);
    if (!stream) return;
    INonlinearStream* s = static_cast<INonlinearStream*>(stream->queryInterface(IID_INonlinearStream));
    const unsigned int size = s ? s->getSize() : 0;
    if (s && ordinal >= 0) {
        const unsigned long long blocks = size / ChecksumContext::BlockSize + 1ull;
        std::vector<unsigned char> block(ChecksumContext::BlockSize);
        for (unsigned long long b = static_cast<unsigned long long>(ordinal); b < blocks;
             b += ChecksumContext::SamplingStep) {
            std::fill(block.begin(), block.end(), 0);
            const unsigned long long at = b * ChecksumContext::BlockSize;
            if (at > 0x7FFFFFFFull || !s->seek(SOBegin, static_cast<int>(at))) continue;
            const unsigned int n = s->read(block.data(), ChecksumContext::BlockSize);
            if (n) MD5Update(&md5, block.data(), n);
        }
    }
    const std::string sizeText = formatString("%d", static_cast<int>(size));
    MD5Update(&md5, reinterpret_cast<const unsigned char*>(sizeText.data()), sizeText.size());
    stream->release();
}

} // namespace

ChecksumContext::ChecksumContext() {
    std::memset(m_miscHash, 0, sizeof m_miscHash);
    std::memset(m_archiveHash, 0, sizeof m_archiveHash);
    std::memset(m_levelHash, 0, sizeof m_levelHash);
}

void ChecksumContext::runChecksum(bool miscOnly) {
    MD5_CTX md5;
    MD5Init(&md5);
    std::vector<unsigned char> block(BlockSize);
    for (const char* name : miscFiles) {
        IStream* s = openForReading(name);
        if (!s) continue;
        while (s->getAvailableBytes()) {
            const unsigned int n = s->read(block.data(), BlockSize);
            if (n == 0) break; // a stream that promises more than it delivers
            MD5Update(&md5, block.data(), n);
        }
        s->release();
    }
    MD5Final(m_miscHash, &md5);
    if (miscOnly) return;

    std::vector<std::string> names;
    if (fileManager) {
        std::vector<IArchive*> archives;
        fileManager->getAllArchives(&archives);
        for (IArchive* a : archives) names.push_back(getLowerCase(a->getFilename()));
    }
    std::sort(names.begin(), names.end());

    MD5Init(&md5);
    for (const std::string& n : names)
        if (n.find(levelMarker) == std::string::npos) addArchive(md5, n, m_challengeOrdinal);
    MD5Final(m_archiveHash, &md5);

    MD5Init(&md5);
    for (const std::string& n : names)
        if (n.find(levelMarker) != std::string::npos) addArchive(md5, n, m_challengeOrdinal);
    MD5Final(m_levelHash, &md5);
}

std::string hash_to_string(const void* digest) {
    static const char hex[] = "0123456789abcdef";
    const unsigned char* d = static_cast<const unsigned char*>(digest);
    std::string s(32, '0');
    for (int i = 0; i < 16; ++i) {
        s[2 * i] = hex[d[i] >> 4];
        s[2 * i + 1] = hex[d[i] & 15];
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Crc32

unsigned int* Crc32::m_crc32Table = nullptr;

Crc32::~Crc32() {
    delete[] m_crc32Table;
    m_crc32Table = nullptr;
}

void Crc32::initCrc32() {
    if (m_crc32Table) return;
    m_crc32Table = new unsigned int[256];
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int c = i << 24;
        for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
        m_crc32Table[i] = c;
    }
}

unsigned int Crc32::crc32(unsigned int* out, const unsigned char* data, int length) {
    initCrc32();
    unsigned int crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) crc = (crc << 8) ^ m_crc32Table[((crc >> 24) ^ data[i]) & 0xFF];
    crc = ~crc;
    if (out) *out = crc;
    return crc;
}

bool Crc32::calcFileCheckSum(const std::string& name, unsigned int* out, unsigned short offset,
                             unsigned short length) {
    IStream* stream = openForReading(name);
    if (!stream) return false;
    INonlinearStream* s = static_cast<INonlinearStream*>(stream->queryInterface(IID_INonlinearStream));
    std::vector<unsigned char> data;
    if (s && s->seek(SOBegin, offset)) {
        unsigned int want = length ? length : s->getSize();
        const unsigned int left = s->getSize() - s->getPosition();
        if (want > left) want = left;
        data.resize(want);
        if (want) data.resize(s->read(data.data(), want));
    }
    crc32(out, data.data(), static_cast<int>(data.size()));
    stream->release();
    return true;
}

} // namespace kelo::ruv::io
