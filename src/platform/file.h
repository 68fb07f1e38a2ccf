// The file layer: stdio-like calls over the content folders.
#pragma once

// Makes a folder (game path, backslashes allowed) in the user folder; an existing one is no error.
bool file_make_dir(const char* path);
