#pragma once
// Content fingerprints: MD5 digests over the configuration scripts ("misc"), over
// samples of the mounted content archives ("archive") and of the level archives
// ("level"). The samples are every SamplingStep-th block, starting at the block whose
// number is the challenge ordinal, so each ordinal covers a different share of the
// content. Also a CRC-32 over memory or a file.
#include <string>

namespace kelo::ruv::io {

class ChecksumContext {
public:
    // Fixed on every peer: the fingerprint lists hold digests made with these values.
    static constexpr unsigned int BlockSize = 4096;
    static constexpr int SamplingStep = 16; // the number of possible ordinals

    ChecksumContext();

    void setChallengeOrdinal(int ordinal) { m_challengeOrdinal = ordinal; }
    int getChallengeOrdinal() const { return m_challengeOrdinal; }
    void runChecksum(bool miscOnly);

    const unsigned char* getMiscHash() const { return m_miscHash; }
    const unsigned char* getArchiveHash() const { return m_archiveHash; }
    const unsigned char* getLevelHash() const { return m_levelHash; }

private:
    int m_challengeOrdinal = 0;
    unsigned char m_miscHash[16];
    unsigned char m_archiveHash[16];
    unsigned char m_levelHash[16];
};

// The 16 bytes of a digest as 32 lower-case hexadecimal digits, high nibble first.
std::string hash_to_string(const void* digest);

// The non-reflected CRC-32 (polynomial 0x04C11DB7, initial 0xFFFFFFFF, final inversion).
class Crc32 {
public:
    ~Crc32();
    static unsigned int crc32(unsigned int* out, const unsigned char* data, int length);
    // The CRC of length bytes (the whole file for 0) from offset; false when the file
    // cannot be opened through the file manager.
    static bool calcFileCheckSum(const std::string& name, unsigned int* out, unsigned short offset,
                                 unsigned short length);
    static void initCrc32();

private:
    static unsigned int* m_crc32Table;
};

} // namespace kelo::ruv::io
