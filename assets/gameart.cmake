# The level's art: the pictures and sprite sheets drawn by fernwick-gameart into the game's
# "assets/sprites/level/" (with the loading picture and the end title), and the sheets' metadata
# texts from assets/art/level/ packed by the data tool beside them.
set(_gameart_level_sprites Player Box Wall Hole Goal Portal Door Floor)
set(_gameart_outputs ${FERNWICK_GAME_ASSETS}/sprites/LoadingScreen.png ${FERNWICK_GAME_ASSETS}/textures/end_title.png)
foreach(_name ${_gameart_level_sprites})
    list(APPEND _gameart_outputs ${FERNWICK_GAME_ASSETS}/sprites/level/${_name}.png)
endforeach()
file(GLOB _gameart_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/gameart/*.cpp ${CMAKE_SOURCE_DIR}/tools/gameart/*.h)
add_custom_command(OUTPUT ${_gameart_outputs}
    COMMAND $<TARGET_FILE:fernwick-gameart> ${FERNWICK_GAME_ASSETS}
    DEPENDS fernwick-gameart ${_gameart_sources}
    COMMENT "Drawing the level art"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_gameart_outputs})

file(GLOB _level_sheet_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/level/*.arc.txt)
foreach(_text ${_level_sheet_texts})
    get_filename_component(_name ${_text} NAME)
    string(REGEX REPLACE "\\.txt$" "" _name ${_name})
    set(_output ${FERNWICK_GAME_ASSETS}/sprites/level/${_name})
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${FERNWICK_GAME_ASSETS}/sprites/level
        COMMAND $<TARGET_FILE:fernwick-arc> pack ${_text} ${_output}
        DEPENDS ${_text} fernwick-arc
        COMMENT "Packing level sprite metadata ${_name}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()
