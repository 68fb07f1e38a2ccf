// The world snapshot: the whole simulation as one flat little-endian block, in a full form (what
// a joiner or the prediction needs to carry on) and a compact form (what every machine must agree
// on, hashed into the state checksum). Owns the byte images of Entity, Fighter and AiController.
//
// A restore decodes the block into a staging copy, checks that copy field by field and only then
// writes the game's globals: a bad block is refused and the game stays as it was. Writing only
// reads the globals (the dojo server thread writes under g_game_lock).
#pragma once
#include <cstdint>

struct Entity;
struct Fighter;
struct AiController;

constexpr int32_t SNAPSHOT_BYTES = 2000000;  // every snapshot buffer holds this many bytes

// Fixed record images. The compact form carries an entity from byte 52 and a fighter from byte
// 632 (its character index): screen positions, speech and bubbles are this machine's own.
constexpr int32_t SNAP_ENTITY_BYTES = 404;
constexpr int32_t SNAP_ENTITY_COMPACT_FROM = 52;
constexpr int32_t SNAP_FIGHTER_BYTES = 7912;
constexpr int32_t SNAP_FIGHTER_COMPACT_FROM = 632;
constexpr int32_t SNAP_AI_BYTES = 216;
constexpr int32_t SNAP_PANEL_BYTES = 2784;       // a menu panel from its slide curve on
constexpr int32_t SNAP_PANEL_FULL_BYTES = 2788;  // the drawn-this-frame flag first
constexpr int32_t SNAP_PANELS = 10;

constexpr int32_t SNAP_STORY_BYTES = 47;  // the story's items, before the block's tail
constexpr int32_t SNAP_TAIL_BYTES = 5;    // after the story: the head-cannon flag, the scenery map number
constexpr int32_t SNAP_COMMON_BYTES = 35165 + SNAP_STORY_BYTES;
constexpr int32_t SNAPSHOT_FULL_LENGTH = 1021821 + SNAP_STORY_BYTES;
constexpr int32_t SNAPSHOT_COMPACT_LENGTH = 883485 + SNAP_STORY_BYTES;

// compact false: the full form; true: the compact form. Writing (restore false) fills `buffer`
// from its start and sets *length to the bytes written. Restoring (restore true) takes *length
// as the block's length on entry: a block of any other length than the form's, or one that
// fails its checks, is refused (false, a line on standard error naming the item and field) and
// nothing is changed. On success *length is the bytes read. The buffer holds SNAPSHOT_BYTES.
//
// A restore never takes the host's personal options (camera mode, music, film grain, mouse
// sensitivity) or g_session_lost; game speed and mouse update speed are lockstep state and are
// taken. In a network game the first restore sets this machine's own Options and ban list
// aside for world_put_back_local_settings.
bool world_serialize(uint8_t* buffer, int32_t* length, bool restore, bool compact);

// The state checksum: util_hash of the compact form with initial value 0. `scratch` holds
// SNAPSHOT_BYTES.
uint32_t world_state_hash(uint8_t* scratch);

// The end of a network game: this machine's own Options and ban list (set aside by the first
// restore of the game) come back. Nothing happens when nothing was set aside.
void world_put_back_local_settings();
// The game's ban list stays this machine's at the put-back: a host's own list is the game's,
// with the kicks and bans it made during it.
void world_keep_game_bans();
bool world_local_settings_kept();

// The record images by themselves (the images are the wire layout of the records).
void snapshot_write_entity(const Entity& e, uint8_t image[SNAP_ENTITY_BYTES]);
void snapshot_read_entity(const uint8_t image[SNAP_ENTITY_BYTES], Entity* e);
void snapshot_write_fighter(const Fighter& f, uint8_t image[SNAP_FIGHTER_BYTES]);
void snapshot_read_fighter(const uint8_t image[SNAP_FIGHTER_BYTES], Fighter* f);
void snapshot_write_ai(const AiController& ai, uint8_t image[SNAP_AI_BYTES]);
void snapshot_read_ai(const uint8_t image[SNAP_AI_BYTES], AiController* ai);

enum SnapImageKind : int32_t { SNAP_IMAGE_ENTITY = 0, SNAP_IMAGE_FIGHTER = 1, SNAP_IMAGE_AI = 2 };
// Adds 1 to marks[b] for every image byte b that a field of the record covers (the rest is
// spare and always zero): the layout as the codec sees it, for its tests.
void snapshot_image_layout(int32_t kind, uint8_t* marks);

// Every global of this module back to its start value (a fresh program's); tests call it.
void snapshot_reset_state();
