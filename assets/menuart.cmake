# The front end's pictures (splash, main menu, its pages, the pause menu's title and scroll, the
# slider, the calibration target, icons), drawn by fernwick-menuart with the text in DejaVu
# Sans, and the sheets' metadata texts from assets/art/menus/ packed beside them.
set(_menuart_outputs)
foreach(_name Splash_Fernwick Splash_Makers HowToPlay_Keys HowToPlay_Pad Credits Settings_Background Pause_Title
        HowToPlayScroll Icon_Play Icon_Help Icon_Frame)
    list(APPEND _menuart_outputs ${FERNWICK_GAME_ASSETS}/sprites/ui/${_name}.png)
endforeach()
foreach(_name ui_inputsplash MainMenu_Tavrin ui_slider_base ui_slider_knob ui_touchCalibration)
    list(APPEND _menuart_outputs ${FERNWICK_GAME_ASSETS}/sprites/${_name}.png)
endforeach()
foreach(_name MainMenu_Base MainMenu_Cloud MainMenu_Mountains MainMenu_Logo MainMenu_Plate)
    list(APPEND _menuart_outputs ${FERNWICK_GAME_ASSETS}/textures/${_name}.png)
endforeach()
fernwick_draw_art(TOOL menuart COMMENT "Drawing the menus' art" OUTPUTS ${_menuart_outputs} ARGS /usr/share/fonts/truetype/dejavu)

fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art/menus ${FERNWICK_GAME_ASSETS}/sprites TRUE)
