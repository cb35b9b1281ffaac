#pragma once
// The server-browser reporting kit of this program: the availability check and the
// query-and-reporting calls that the server-browser back end uses. The kit answers the
// standard server-browser query protocol on its own UDP port (docs/server-browser-query.md);
// it sends no heartbeats and ignores NAT negotiation. Values come from the caller's
// callbacks, which the kit runs inside qr2_think on the caller's thread.
#include <cstdint>

namespace kelo::ruv {

// ---- Availability check -----------------------------------------------------------------
enum GSIACResult : int {
    GSIACWaiting = 0,
    GSIACAvailable = 1,
    GSIACUnavailable = 2,
    GSIACTemporarilyUnavailable = 3,
};
// Starts the check of whether the game's internet service can be reached.
void GSIStartAvailableCheckA(const char* gameName);
// The check's result so far; 0 while still waiting.
GSIACResult GSIAvailableCheckThink();

// ---- Query and reporting ----------------------------------------------------------------
enum qr2_key_type : int { key_server = 0, key_player = 1, key_team = 2 };

enum qr2_error_t : int {
    e_qrnoerror = 0,
    e_qrwsockerror = 1,
    e_qrbinderror = 2,
    e_qrdnserror = 3,
    e_qrconnerror = 4,
    e_qrnochallengeerror = 5,
};

struct qr2_implementation_s; // one reporting record
struct qr2_buffer_s;          // a value being answered
struct qr2_keybuffer_s;       // a list of key ids being answered
using qr2_t = qr2_implementation_s*;
using qr2_buffer_t = qr2_buffer_s*;
using qr2_keybuffer_t = qr2_keybuffer_s*;

using qr2_serverkeycallback_t = void (*)(int keyid, qr2_buffer_t outbuf, void* userdata);
using qr2_playerteamkeycallback_t = void (*)(int keyid, int index, qr2_buffer_t outbuf, void* userdata);
using qr2_keylistcallback_t = void (*)(qr2_key_type keytype, qr2_keybuffer_t keybuffer, void* userdata);
using qr2_countcallback_t = int (*)(qr2_key_type keytype, void* userdata);
using qr2_adderrorcallback_t = void (*)(qr2_error_t error, char* errmsg, void* userdata);

// Opens the query port on `ip` (all addresses when null or empty) and `baseport` and fills
// *qrec. Anything but e_qrnoerror leaves *qrec null.
qr2_error_t qr2_initA(qr2_t* qrec, const char* ip, int baseport, const char* gamename, const char* secret_key,
                      int ispublic, int natnegotiate, qr2_serverkeycallback_t server_key_callback,
                      qr2_playerteamkeycallback_t player_key_callback,
                      qr2_playerteamkeycallback_t team_key_callback, qr2_keylistcallback_t key_list_callback,
                      qr2_countcallback_t playerteam_count_callback, qr2_adderrorcallback_t adderror_callback,
                      void* userdata);
// Answers the queries waiting on the port (a bounded number per call).
void qr2_think(qr2_t qrec);
// Closes the port and frees the record.
void qr2_shutdown(qr2_t qrec);
// Names a custom key id (50 to 253) for every record of the process.
void qr2_register_keyA(int keyid, const char* key);
// Adds a value to the answer being built.
void qr2_buffer_addA(qr2_buffer_t outbuf, const char* value);
void qr2_buffer_add_int(qr2_buffer_t outbuf, int value);
// Lists one key id of the type being asked for.
void qr2_keybuffer_add(qr2_keybuffer_t keybuffer, int keyid);

} // namespace kelo::ruv
