// Golden bytes of the query port: each request file is handed to the responder and its
// reply compared with the reply file, made by hand from the documented layouts (the
// challenge computed from the documented digest over a fixed secret, source and clock).
// The requests are read as the responder reads them: a reply is the proof.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/QueryResponder.h"
#include "support/Golden.h"

using namespace kelo::ruv;

namespace querygolden {

void goldenServerKey(int key, qr2_buffer_t out, void*) {
    if (key == 1) qr2_buffer_addA(out, "Alpha");
    else if (key == 5) qr2_buffer_addA(out, "Dunes");
    else if (key == 8) qr2_buffer_add_int(out, 2);
    else qr2_buffer_addA(out, "");
}
void goldenPlayerKey(int key, int index, qr2_buffer_t out, void*) {
    if (key == 21) qr2_buffer_addA(out, ("p" + std::to_string(index)).c_str());
    else if (key == 22) qr2_buffer_add_int(out, 100 - index);
    else qr2_buffer_addA(out, "");
}
void goldenTeamKey(int key, int index, qr2_buffer_t out, void*) {
    qr2_buffer_addA(out, key == 28 ? (index == 0 ? "Red" : "Blue") : "");
}
void goldenKeyList(qr2_key_type type, qr2_keybuffer_t kb, void*) {
    const std::vector<int> keys = type == key_server ? std::vector<int>{1, 5, 8}
                                  : type == key_player ? std::vector<int>{21, 22}
                                                       : std::vector<int>{28};
    for (int k : keys) qr2_keybuffer_add(kb, k);
}
int goldenCount(qr2_key_type type, void*) { return type == key_server ? -1 : 2; }

TEST(QueryGolden, EachReplyFormMatchesItsGoldenFile) {
    const std::uint8_t secret[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    QueryLimits limits;
    QueryCallbacks cb{&goldenServerKey, &goldenPlayerKey, &goldenTeamKey, &goldenKeyList, &goldenCount, nullptr, nullptr};
    QueryResponder responder(cb, limits, secret);
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {"query-challenge-request.bin", "query-challenge-reply.bin"},
        {"query-request-all.bin", "query-reply-all.bin"},
        {"query-request-keys.bin", "query-reply-keys.bin"},
        // echoes the challenge of the first case: the whole reply in the split form
        {"query-request-split.bin", "query-reply-split.bin"},
    };
    double now = 1000.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        now += 1.0; // within the same minute window, past the per-source buckets
        const kzrtest::GoldenBytes request = kzrtest::goldenFile(c.request);
        std::vector<std::string> out;
        responder.handle(request.data(), request.size(), 0x7F000001, 40000, now, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(kzrtest::sameAsGolden(c.reply, out[0].data(), out[0].size()));
    }
}

} // namespace querygolden
