// The video-options dialog's window: a small window with a context of its own, made hidden
// first so the display and OpenGL probes can run, shown for the dialog, destroyed before the
// game window opens. Its rules are the pure functions of video_options.h.
#pragma once
#include <cstdint>

#include "render/video_options.h"

// Makes the hidden window and probes the displays, their modes, the multisample counts and the
// video memory (MiB, -1 when no source answers). False when there is no video system or no
// OpenGL 3.3 core context (the reason on standard error).
bool video_dialog_start(DisplayCaps* caps, int32_t* video_memory_mib);
// Shows the dialog until OK (Enter) or Cancel (Escape, closing): VIDEO_DIALOG_OK or _CANCEL.
int32_t video_dialog_run(const DisplayCaps* caps, DisplaySettings* s);
void video_dialog_end();

// The saved format code of an SDL pixel format: 8-bit channels give 22, with alpha 21, others 0.
int32_t video_format_code(uint32_t sdl_format);
