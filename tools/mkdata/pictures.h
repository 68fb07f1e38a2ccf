// The pictures beyond the program's texture plan: the start-up textures and the film logo.
#pragma once
#include <cstdint>
#include <memory>

// Pairs texture slots with picture paths in a table fixed at compile time, and declares a colour
// of four bytes and the function that adds the picture jobs.
struct Rgba {
  uint8_t r, g, b, a;
};

struct StartupPicture {
  int32_t slot;
  const char* file;
};
// The slots follow no order, so an entry's index says nothing about its slot.
constexpr StartupPicture kStartupPictures[] = {
    {990, "Graphics\\loading_screens\\Halvane_Logo.tga"},     {523, "Graphics\\background_graphics\\Flat_texture.tga"},
    {513, "Graphics\\fx\\Filter_Film_1.tga"},                 {514, "Graphics\\fx\\Filter_Film_2.tga"},
    {515, "Graphics\\fx\\Filter_Film_3.tga"},                 {516, "Graphics\\fx\\Filter_Film_4.tga"},
    {517, "Graphics\\fx\\Filter_Film.tga"},                   {402, "Graphics\\Loading_screens\\bink_logo.tga"},
};
constexpr int32_t PICTURE_STARTUP_COUNT = sizeof kStartupPictures / sizeof kStartupPictures[0];

void pictures_add_jobs();
