# The level's art: the pictures and sprite sheets drawn by fernwick-gameart into the game's
# "assets/sprites/level/" (with the loading picture and the end title), and the sheets' metadata
# texts from assets/art/level/ packed by the data tool beside them.
set(_gameart_level_sprites Player Box Wall Hole Goal Portal Door Floor)
set(_gameart_outputs ${FERNWICK_GAME_ASSETS}/sprites/LoadingScreen.png ${FERNWICK_GAME_ASSETS}/textures/end_title.png)
foreach(_name ${_gameart_level_sprites})
    list(APPEND _gameart_outputs ${FERNWICK_GAME_ASSETS}/sprites/level/${_name}.png)
endforeach()
fernwick_draw_art(TOOL gameart COMMENT "Drawing the level art" OUTPUTS ${_gameart_outputs})

fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art/level ${FERNWICK_GAME_ASSETS}/sprites/level FALSE)
