// The film decoder over FFmpeg: opens a film through the file layer (never as a URL), states
// its size, rate and frame count, and decodes any frame by number into a BGRA buffer, seeking
// to the key frame before it when the frame does not follow the last one decoded.
#pragma once
#include <cstdint>

struct VideoFile;  // one open film; owned by whoever opened it

struct VideoInfo {
  int32_t width;
  int32_t height;
  int32_t rate_num;     // average frame rate num / den; both 0 when the stream states none
  int32_t rate_den;
  int32_t frame_count;  // as the stream states it, else counted at open
};

// Opens a game path ("Graphics\\Film_intro.bik") through the file layer; the container is told
// from the content. None (null) when the file is missing or holds no decodable video stream.
VideoFile* video_open(const char* path);
void video_close(VideoFile* video);
void video_get_info(const VideoFile* video, VideoInfo* info);
// Decodes frame n (0 .. frame_count - 1) into bgra (width x height x 4 bytes, rows width x 4
// apart). False, leaving bgra as it was, when the frame cannot be had.
bool video_decode_frame(VideoFile* video, int32_t n, uint8_t* bgra);

// Frames the decoders have handed out since start-up (dropped ones included): tests see by it
// whether a request decoded anything.
int64_t video_frames_decoded();
