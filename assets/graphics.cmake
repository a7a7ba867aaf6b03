# Graphics assets: the shaders (written here), the menu font (Debian's DejaVu Sans), and the
# pictures and sprite sheets drawn by fernwick-artgen, with their sheet metadata texts from
# assets/art/ packed by the data tool beside them.
set(_shader_dir ${CMAKE_CURRENT_SOURCE_DIR}/shaders)
file(GLOB _shaders CONFIGURE_DEPENDS ${_shader_dir}/*.vs ${_shader_dir}/*.fs ${_shader_dir}/*.gs)
foreach(_shader ${_shaders})
    get_filename_component(_name ${_shader} NAME)
    set(_output ${FERNWICK_GAME_ASSETS}/shaders/${_name})
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_shader} ${_output}
        DEPENDS ${_shader}
        COMMENT "Shader ${_name}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()

set(_dejavu /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${_dejavu})
    message(FATAL_ERROR "The menu font comes from Debian's fonts-dejavu-core: ${_dejavu} is missing")
endif()
set(_font_output ${FERNWICK_GAME_ASSETS}/fonts/DejaVuSans.ttf)
add_custom_command(OUTPUT ${_font_output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_dejavu} ${_font_output}
    DEPENDS ${_dejavu}
    COMMENT "Font DejaVuSans.ttf"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_font_output})

# Everything fernwick-artgen draws; keep in step with tools/artgen/main.cpp.
set(_art_sprites UI_Cursor MainMenu_BrushStroke Player Box Wall Hole Goal Door PressurePlate Portal Missile
    GameUI_Hint GameUI_Pause GameUI_Restart GameUI_Undo blackTranslucent Empty)
set(_art_textures Particle_Soft)
set(_art_outputs)
foreach(_name ${_art_sprites})
    list(APPEND _art_outputs ${FERNWICK_GAME_ASSETS}/sprites/${_name}.png)
endforeach()
foreach(_name ${_art_textures})
    list(APPEND _art_outputs ${FERNWICK_GAME_ASSETS}/textures/${_name}.png)
endforeach()
fernwick_draw_art(TOOL artgen COMMENT "Drawing the sprites and textures" OUTPUTS ${_art_outputs})

fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art ${FERNWICK_GAME_ASSETS}/sprites FALSE)
