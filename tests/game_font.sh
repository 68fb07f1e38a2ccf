# Sourced by the whole-program tests: the data set does not ship the game's font yet, so
# put_game_font <XDG_DATA_HOME> gives the user folder a free one under the game's file name.
put_game_font() {
  mkdir -p "$1/velmora/Graphics"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$1/velmora/Graphics/VLMR_FONT.ttf"
}
