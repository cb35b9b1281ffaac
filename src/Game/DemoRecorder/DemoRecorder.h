#pragma once
// One demo recording, as the game server sees it: the server writes its demo connection's
// packets into it. The packet records are those of the demo file: a tick word (-1 for
// records before the game runs, -2 for a special record), a length word and the bytes.
// The file itself (header, compression, camera) belongs to the recorder.
namespace kelo::ruv {

namespace io {
class BitStream;
}

// Special records; only the start of the running game exists.
enum DemoRecorderSpecialPacket : int { DRSPStartOfGame = 0 };

class DemoRecorder {
public:
    virtual ~DemoRecorder() = default;

    // True while a demo file is open for writing.
    virtual bool isOpenForRecord() const = 0;
    // One packet record; a stream without bits writes nothing.
    virtual void writeData(int tick, io::BitStream* stream) = 0;
    // One packet record, written even for an empty stream.
    virtual void writeFakePacketData(io::BitStream* stream, int tick) = 0;
    virtual void writeSpecialPacket(DemoRecorderSpecialPacket type) = 0;
};

} // namespace kelo::ruv
