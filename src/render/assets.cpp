// The texture plan. Its file names are the data set's own spellings (folders in several cases:
// lookups ignore case).
#include "render/assets.h"

#include <cstdio>
#include <cstring>

#include "app/save.h"
#include "audio/sound.h"
#include "platform/file.h"
#include "render/skin.h"
#include "render/texture.h"
#include "screens/chared.h"
#include "sim/character.h"

// Turns the fixed texture plan and the players' own skins into loaded texture slots, and fills the
// character and scenery tables. The tables are filled once during static initialisation, before
// main, so the two fill functions cannot count on dynamic initialisers in other source files
// having run. gfx_load_all_textures sends the whole plan off as one list, then calls
// gfx_load_mod_skin for each user character, then fills the tables again. The order of the first
// two matters because the plan puts a blank skin in the very slots the mod skins use.
// gfx_load_mod_skin depends on g_character_roster, which must hold the flags and names before it
// is called.
void gfx_fill_asset_tables() {
  character_fill_tables();
  scenery_fill_kinds();
}

namespace {

// The tables read right from the start, before any loading has run.
const bool g_tables_filled = (gfx_fill_asset_tables(), true);

}  // namespace

// Each row is slot, file, full, wrap. The slot is stored in the row, not taken from its position,
// so gaps such as 16-25 and 303 are harmless, but a repeated slot would be loaded twice. One file
// may serve several slots: 591 and 592 share a picture, and 42-57 all take the blank skin. Of
// those, 42-49 are the slots MOD_SKIN_FIRST_SLOT + n reaches, so moving them means changing that
// constant too. The wrap flag is set for the water frames 620-635 and for 650, 656, 658 and 659.
const TexturePlanEntry TEXTURE_PLAN[] = {
    {0, "Graphics\\pointers\\pointer0000.tga", 1, 0},
    {1, "Graphics\\pointers\\pointer0001.tga", 1, 0},
    {2, "Graphics\\pointers\\pointer0002.tga", 1, 0},
    {3, "Graphics\\pointers\\pointer0003.tga", 1, 0},
    {4, "Graphics\\pointers\\pointer0004.tga", 1, 0},
    {5, "Graphics\\pointers\\pointer0005.tga", 1, 0},
    {6, "Graphics\\pointers\\pointer0006.tga", 1, 0},
    {7, "Graphics\\pointers\\Trigram_1.tga", 1, 0},
    {8, "Graphics\\pointers\\Trigram_2.tga", 1, 0},
    {9, "Graphics\\pointers\\Trigram_3.tga", 1, 0},
    {10, "Graphics\\pointers\\Trigram_4.tga", 1, 0},
    {11, "Graphics\\pointers\\Trigram_5.tga", 1, 0},
    {12, "Graphics\\pointers\\Trigram_6.tga", 1, 0},
    {13, "Graphics\\pointers\\Trigram_7.tga", 1, 0},
    {14, "Graphics\\pointers\\Trigram_8.tga", 1, 0},
    {15, "Graphics\\fx\\Hit_Star.tga", 1, 0},
    {26, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_master_zem.tga", 0, 0},
    {27, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_ha_ji_mi.tga", 0, 0},
    {28, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_fat_zevi.tga", 0, 0},
    {29, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_vori_didu.tga", 0, 0},
    {30, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_zaz_bul_zuz.tga", 0, 0},
    {31, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_ninja.tga", 0, 0},
    {32, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_ro_tun_vad.tga", 0, 0},
    {33, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_troll.tga", 0, 0},
    {34, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_1.tga", 0, 0},
    {35, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_2.tga", 0, 0},
    {36, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_3.tga", 0, 0},
    {37, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_4.tga", 0, 0},
    {38, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_5.tga", 0, 0},
    {39, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_6.tga", 0, 0},
    {40, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_7.tga", 0, 0},
    {41, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_user_8.tga", 0, 0},
    {42, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {43, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {44, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {45, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {46, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {47, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {48, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {49, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {50, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {51, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {52, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {53, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {54, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {55, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {56, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {57, "Graphics\\Character_Graphics\\Character_Skins\\VLMR_SKIN_blank.tga", 0, 0},
    {300, "Graphics\\Character_Graphics\\Accessories\\White_Beard.tga", 0, 0},
    {301, "Graphics\\Character_Graphics\\Accessories\\Hair_Plait.tga", 0, 0},
    {302, "Graphics\\Background_Graphics\\Egg.tga", 0, 0},
    {304, "Graphics\\Aliens\\Alien_1_Anim1.tga", 0, 0},
    {305, "Graphics\\Aliens\\Alien_1_Anim2.tga", 0, 0},
    {306, "Graphics\\Aliens\\Alien_1_Anim3.tga", 0, 0},
    {307, "Graphics\\Aliens\\Alien_1_Anim4.tga", 0, 0},
    {308, "Graphics\\Aliens\\Alien_2_Anim1.tga", 0, 0},
    {309, "Graphics\\Aliens\\Alien_2_Anim2.tga", 0, 0},
    {310, "Graphics\\Aliens\\Alien_2_Anim3.tga", 0, 0},
    {311, "Graphics\\Aliens\\Alien_2_Anim4.tga", 0, 0},
    {312, "Graphics\\Aliens\\Wasp_Anim1.tga", 0, 0},
    {313, "Graphics\\Aliens\\Wasp_Anim2.tga", 0, 0},
    {350, "Graphics\\Pets\\Dragon_Body_Neutral.tga", 0, 0},
    {351, "Graphics\\Pets\\Dragon_Body_Up.tga", 0, 0},
    {352, "Graphics\\Pets\\Dragon_Body_Down.tga", 0, 0},
    {353, "Graphics\\Pets\\Dragon_Head_Neutral.tga", 0, 0},
    {354, "Graphics\\Pets\\Dragon_Head_Fire.tga", 0, 0},
    {355, "Graphics\\Pets\\Dragon_Head_Blink.tga", 0, 0},
    {356, "Graphics\\Pets\\Dragon_Wing.tga", 0, 0},
    {360, "Graphics\\Pets\\Dog_Head_pant_1.tga", 0, 0},
    {361, "Graphics\\Pets\\Dog_body_walk_1.tga", 0, 0},
    {362, "Graphics\\Pets\\Dog_tail.tga", 0, 0},
    {363, "Graphics\\Pets\\Dog_ear.tga", 0, 0},
    {364, "Graphics\\Pets\\Dog_head_pant_2.tga", 0, 0},
    {365, "Graphics\\Pets\\Dog_head_bark_1.tga", 0, 0},
    {366, "Graphics\\Pets\\Dog_head_bark_2.tga", 0, 0},
    {370, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_1.jpg", 0, 0},
    {371, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_2.jpg", 0, 0},
    {372, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_3.jpg", 0, 0},
    {373, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_4.jpg", 0, 0},
    {374, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_5.jpg", 0, 0},
    {375, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_6.jpg", 0, 0},
    {376, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_7.jpg", 0, 0},
    {377, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_8.jpg", 0, 0},
    {378, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_9.jpg", 0, 0},
    {379, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_10.jpg", 0, 0},
    {380, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_11.jpg", 0, 0},
    {381, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_12.jpg", 0, 0},
    {382, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_13.jpg", 0, 0},
    {383, "Graphics\\Making_of_Photos\\VLMR_Making_of_Shot_14.jpg", 0, 0},
    {400, "Graphics\\Background_Graphics\\Fruit_Orange.tga", 0, 0},
    {401, "Graphics\\Background_Graphics\\Fruit_Bananas.tga", 0, 0},
    {518, "Graphics\\fx\\Hit_Energy.tga", 0, 0},
    {519, "Graphics\\FX\\Blood_Bubble.tga", 0, 0},
    {522, "Graphics\\fx\\Shadow.tga", 0, 0},
    {524, "Graphics\\Background_graphics\\Butterfly_1.tga", 0, 0},
    {525, "Graphics\\Background_graphics\\Butterfly_2.tga", 0, 0},
    {526, "Graphics\\Background_graphics\\Butterfly_3.tga", 0, 0},
    {527, "Graphics\\Background_graphics\\Butterfly_4.tga", 0, 0},
    {528, "Graphics\\fx\\cloud.tga", 0, 0},
    {529, "Graphics\\Background_graphics\\FootBall.tga", 0, 0},
    {530, "Graphics\\Background_graphics\\Tip_Scroll.tga", 0, 0},
    {531, "Graphics\\fx\\Speech_Bubble.tga", 1, 0},
    {532, "Graphics\\fx\\Speech_Spike.tga", 1, 0},
    {533, "Graphics\\Background_graphics\\RugbyBall.tga", 0, 0},
    {534, "Graphics\\Background_graphics\\Sack.tga", 0, 0},
    {536, "Graphics\\Background_graphics\\Mushroom.tga", 0, 0},
    {537, "Graphics\\Weapons\\Head_Cannon_Helmet.tga", 0, 0},
    {538, "Graphics\\Weapons\\Head_Cannon_barrel.tga", 0, 0},
    {539, "Graphics\\Weapons\\Shuriken.tga", 0, 0},
    {540, "Graphics\\FX\\lightning.tga", 0, 0},
    {541, "Graphics\\FX\\Coloured_Cloud.tga", 0, 0},
    {544, "Graphics\\FX\\Flame.tga", 0, 0},
    {552, "Graphics\\FX\\Rainbow.tga", 0, 0},
    {553, "Graphics\\Weapons\\Chain.tga", 0, 0},
    {554, "Graphics\\Weapons\\Short_Sword.tga", 0, 0},
    {564, "Graphics\\Weapons\\Mace_Handle.tga", 0, 0},
    {565, "Graphics\\Weapons\\Macehead.tga", 0, 0},
    {566, "Graphics\\pointers\\Frame_TL.tga", 1, 0},
    {567, "Graphics\\pointers\\Frame_TM.tga", 1, 0},
    {568, "Graphics\\pointers\\Frame_TR.tga", 1, 0},
    {569, "Graphics\\pointers\\Frame_LM.tga", 1, 0},
    {570, "Graphics\\pointers\\Frame_MM.tga", 1, 0},
    {571, "Graphics\\pointers\\Frame_RM.tga", 1, 0},
    {572, "Graphics\\pointers\\Frame_BL.tga", 1, 0},
    {573, "Graphics\\pointers\\Frame_BM.tga", 1, 0},
    {574, "Graphics\\pointers\\Frame_BR.tga", 1, 0},
    {575, "Graphics\\fx\\Smack.tga", 0, 0},
    {576, "Graphics\\Background_graphics\\Logo.tga", 1, 0},
    {577, "Graphics\\Background_graphics\\Attack_line0000.tga", 1, 0},
    {578, "Graphics\\Background_graphics\\Pot.tga", 0, 0},
    {579, "Graphics\\Background_graphics\\Pot_Shrapnel.tga", 0, 0},
    {580, "Graphics\\Weapons\\Bomb.tga", 0, 0},
    {581, "Graphics\\fx\\Spark.tga", 0, 0},
    {582, "Graphics\\Weapons\\Pot_Ball_And_Chain.tga", 0, 0},
    {583, "Graphics\\Weapons\\Pot_Long_Pole.tga", 0, 0},
    {584, "Graphics\\Weapons\\Pot_Nunchuckas.tga", 0, 0},
    {585, "Graphics\\Weapons\\Pot_Sword.tga", 0, 0},
    {586, "Graphics\\FX\\Sun_Flare.tga", 0, 0},
    {587, "Graphics\\pointers\\Gui_Health.tga", 1, 0},
    {588, "Graphics\\pointers\\Gui_Mushrooms.tga", 1, 0},
    {589, "Graphics\\pointers\\Gui_Cash.tga", 1, 0},
    {590, "Graphics\\fx\\Objective_Hand_Point.tga", 1, 0},
    {591, "Graphics\\fx\\Objective_Hand_Okay.tga", 1, 0},
    {592, "Graphics\\fx\\Objective_Hand_Okay.tga", 1, 0},
    {593, "Graphics\\fx\\Star.tga", 1, 0},
    {594, "Graphics\\fx\\Puke.tga", 0, 0},
    {595, "Graphics\\Background_graphics\\Egg_Nest.tga", 0, 0},
    {596, "Graphics\\Aliens\\Wasp_Nest.tga", 0, 0},
    {597, "Graphics\\Background_graphics\\breakable_rock.tga", 0, 0},
    {599, "Graphics\\Background_graphics\\Sky_2.tga", 0, 0},
    {600, "Graphics\\Background_graphics\\Sky_1.tga", 0, 0},
    {601, "Graphics\\Background_graphics\\Background_Arial_1.tga", 0, 0},
    {602, "Graphics\\Background_graphics\\Space_Background.jpg", 0, 0},
    {603, "Graphics\\Background_graphics\\Background_Matte_3.tga", 0, 0},
    {604, "Graphics\\Background_graphics\\Background_Matte_1.tga", 0, 0},
    {605, "Graphics\\Background_graphics\\Grass_1.tga", 0, 0},
    {606, "Graphics\\Background_graphics\\Grass0001.tga", 0, 0},
    {610, "Graphics\\Background_graphics\\Path1.tga", 0, 0},
    {611, "Graphics\\Background_graphics\\Gold_Buddha.png", 0, 0},
    {612, "Graphics\\Background_graphics\\Rocks1.tga", 0, 0},
    {613, "Graphics\\Background_graphics\\Rocks2.tga", 0, 0},
    {614, "Graphics\\Background_graphics\\Rocks3.tga", 0, 0},
    {615, "Graphics\\Background_graphics\\Gate_1.tga", 0, 0},
    {616, "Graphics\\Background_graphics\\Tree_Trunk_1.tga", 0, 0},
    {617, "Graphics\\Background_graphics\\Tree_Trunk_2.tga", 0, 0},
    {618, "Graphics\\Background_graphics\\Tree_Branch_1.tga", 0, 0},
    {619, "Graphics\\Background_graphics\\Bridge_1.tga", 0, 0},
    {620, "Graphics\\FX\\Water0000.tga", 0, 1},
    {621, "Graphics\\FX\\Water0001.tga", 0, 1},
    {622, "Graphics\\FX\\Water0002.tga", 0, 1},
    {623, "Graphics\\FX\\Water0003.tga", 0, 1},
    {624, "Graphics\\FX\\Water0004.tga", 0, 1},
    {625, "Graphics\\FX\\Water0005.tga", 0, 1},
    {626, "Graphics\\FX\\Water0006.tga", 0, 1},
    {627, "Graphics\\FX\\Water0007.tga", 0, 1},
    {628, "Graphics\\FX\\Water0008.tga", 0, 1},
    {629, "Graphics\\FX\\Water0009.tga", 0, 1},
    {630, "Graphics\\FX\\Water0010.tga", 0, 1},
    {631, "Graphics\\FX\\Water0011.tga", 0, 1},
    {632, "Graphics\\FX\\Water0012.tga", 0, 1},
    {633, "Graphics\\FX\\Water0013.tga", 0, 1},
    {634, "Graphics\\FX\\Water0014.tga", 0, 1},
    {635, "Graphics\\FX\\Water0015.tga", 0, 1},
    {636, "Graphics\\Background_graphics\\Small_Bridge.tga", 0, 0},
    {637, "Graphics\\Background_graphics\\Tree_Branch_3.tga", 0, 0},
    {638, "Graphics\\Background_graphics\\Fluff.tga", 0, 0},
    {643, "Graphics\\Background_graphics\\Water_Drop.tga", 0, 0},
    {644, "Graphics\\Background_graphics\\White_Flower.tga", 0, 0},
    {645, "Graphics\\Background_graphics\\Moon.tga", 0, 0},
    {646, "Graphics\\Background_graphics\\Sun.tga", 0, 0},
    {647, "Graphics\\Background_graphics\\Background_Matte_2.tga", 0, 0},
    {648, "Graphics\\Background_graphics\\Gazebo.tga", 0, 0},
    {649, "Graphics\\Background_graphics\\Stadium_seats.tga", 0, 0},
    {650, "Graphics\\Background_graphics\\temple_block.tga", 0, 1},
    {651, "Graphics\\Background_graphics\\Stone_Dragon.tga", 0, 0},
    {652, "Graphics\\Background_graphics\\Tree_Branch_2.tga", 0, 0},
    {653, "Graphics\\Background_graphics\\Tree_Trunk_3.tga", 0, 0},
    {654, "Graphics\\Background_graphics\\Tree_Trunk_4.tga", 0, 0},
    {655, "Graphics\\Background_graphics\\Blue_Flower.tga", 0, 0},
    {656, "Graphics\\Background_graphics\\stadium_barrier.tga", 0, 1},
    {657, "Graphics\\Background_graphics\\grass_painted.tga", 0, 0},
    {658, "Graphics\\Background_graphics\\Temple_wall.tga", 0, 1},
    {659, "Graphics\\Background_graphics\\stadium_barrier2.tga", 0, 1},
    {660, "Graphics\\Background_graphics\\stadium_goal_post_1.tga", 0, 0},
    {661, "Graphics\\Background_graphics\\stadium_goal_post_2.tga", 0, 0},
    {662, "Graphics\\Background_graphics\\Wooden_Log.tga", 0, 0},
    {663, "Graphics\\Background_graphics\\Rock_Platform.tga", 0, 0},
    {664, "Graphics\\Background_graphics\\Rocks_Hanging.tga", 0, 0},
    {665, "Graphics\\Background_graphics\\Temple_Pillar.tga", 0, 0},
    {666, "Graphics\\Background_graphics\\Forest_Floor.tga", 0, 0},
    {667, "Graphics\\Background_graphics\\Kesmo.tga", 0, 0},
    {668, "Graphics\\Background_graphics\\Gold_Dog.tga", 0, 0},
    {669, "Graphics\\Background_graphics\\Space_Background_more.jpg", 0, 0},
    {670, "Graphics\\Map\\Lobby_map.tga", 0, 0},
    {671, "Graphics\\credits\\creditstext.png", 0, 0},
};
// Other files see the array only through an extern declaration without a size, where sizeof cannot
// work, so the count has to be worked out here, beside the rows. It is total bytes over bytes per
// row: with 24-byte rows, three rows would give 72 / 24 = 3. Adding or removing a row changes it
// with no other edit. It is a compile-time constant, so static initialisers in other files can
// read it too.
const int32_t TEXTURE_PLAN_COUNT = static_cast<int32_t>(sizeof TEXTURE_PLAN / sizeof TEXTURE_PLAN[0]);

// Translates the plan into the loader's own request type, so the plan table stays plain constant
// data. A mod skin must come after the plan's batch: in the other order the blank picture of slots
// 42-49 would be loaded over the player's skin. No result is handed back, so a caller cannot learn
// from here which pictures were taken.
void gfx_load_all_textures() {
  // Sized from the plan itself, so it has exactly one request per row however many rows are added.
  // It lives on the stack and is gone when this function returns, so gfx_load_textures must be
  // finished with it before then.
  TextureLoad loads[sizeof TEXTURE_PLAN / sizeof TEXTURE_PLAN[0]];
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const TexturePlanEntry& e = TEXTURE_PLAN[i];
    // The request takes the file before the slot, the reverse of the plan row. The two flag bytes
    // become bools, with any non-zero value counting as true: the row for slot 620, with 0 and 1,
    // asks for full false and wrap true.
    loads[i] = TextureLoad{e.file, e.slot, e.full != 0, e.wrap != 0};
  }
  // One call with the complete list, not one call per row, so the loader sees all the work at
  // once.
  gfx_load_textures(loads, TEXTURE_PLAN_COUNT);
  // The results are ignored on purpose of the loop: a user character without a custom skin, or
  // with a refused name, gives false and the next one is still tried. A character whose flag is
  // clear leaves its slot as the plan's batch left it, so n = 2 without a skin leaves slot 44
  // alone.
  for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) gfx_load_mod_skin(n);
  // The second fill, after the one at static initialisation. Both fill functions must therefore
  // give the right result when run over tables that are already filled.
  gfx_fill_asset_tables();
}

// Works in a fixed order: check the index and flag, check the name, build the path, load the
// picture, bind the character to the slot, then look for a voice. The two early exits come before
// anything is changed, so a refused call leaves texture, binding and voice as they were. Calling
// it again for the same n reuses the same slot and the same voice sample number.
bool gfx_load_mod_skin(int32_t n) {
  // The range tests must stay in front: they stop the evaluation before custom_skin is indexed, so
  // n = -1 or n = 8 never reads outside the eight user characters.
  if (n < 0 || n >= MOD_SKIN_COUNT || !g_character_roster.custom_skin[n]) return false;
  // The name comes from the saved roster or a peer: one plain file name inside "mod_skins".
  char name[32];
  // Copies a fixed 31 bytes, not up to a terminator, so a name that fills its roster field with no
  // zero at the end is still handled. The field must therefore be at least 31 bytes long. Bytes
  // after an earlier zero are copied too but play no part, since later uses stop at that zero.
  std::memcpy(name, g_character_roster.skin_names[n], 31);
  // The copy filled indexes 0 to 30; this closes the last one, so a longer name is cut to 31
  // characters and every string call below has an end to find.
  name[31] = '\0';
  // The test runs on the cut, terminated copy, the same string that goes into the path, so what is
  // checked and what is opened cannot differ. It has to come before the path is built, because the
  // name is pasted straight after the folder.
  if (!file_is_safe_name(name)) {
    std::fprintf(stderr, "mod skin \"%s\" is not a plain file name: not loaded\n", name);
    return false;
  }
  // The longest result fits: 10 characters for the folder and its backslash, 31 for the name, 4
  // for ".png" and 1 for the terminator make 46.
  char path[64];
  // A dot anywhere in the name counts as an extension being present. So "panda" becomes
  // mod_skins\panda.png, "panda.tga" is used as it stands, and "panda.v2" also gets nothing added.
  std::snprintf(path, sizeof path, "mod_skins\\%s%s", name, std::strchr(name, '.') ? "" : ".png");
  // User skin n always has the same slot: n = 0 gives 42, n = 3 gives 45 and n = 7 gives 49, the
  // last one set aside for mod skins.
  const int32_t slot = MOD_SKIN_FIRST_SLOT + n;
  // Skins travel to peers, who take at most 2048 a side: refuse what they would refuse.
  const bool loaded = gfx_load_texture_capped(path, slot, false, false, SKIN_MAX_SIDE);
  // Made whether or not the picture loaded: from here on the roster's flag and an acceptable name
  // decide the binding, not the value of loaded.
  chared_bind_custom_skin(ROSTER_USER_FIRST + n);
  // The search starts from the picture's path, and a null answer means there is no voice to take.
  // It does not depend on the picture either, so a voice can be replaced even when the function
  // goes on to return false.
  if (const char* voice = snd_find_sound_file(path)) {
    // The old sample is given up only once a replacement file has been found; with none, the
    // sample under this number is left untouched. Freeing comes before loading because both use
    // the same number, SAMPLE_CUSTOM_VOICE + n, and the other order would throw away the new
    // voice.
    snd_free_sample(SAMPLE_CUSTOM_VOICE + n);
    snd_load_sample(SAMPLE_CUSTOM_VOICE + n, voice, true);
  }
  // Speaks for the texture alone; the binding and the voice do not affect it.
  return loaded;
}
