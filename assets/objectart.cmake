# The art of plates, missiles, spawners, patrols, the HUD's gamepad icons, the hint window and
# the level-complete window, drawn by fernwick-objectart, with the sheets' metadata texts from
# assets/art/objects/ (level/, sprites/, ui/ name the game folder below assets/sprites/).
set(_objectart_outputs)
foreach(_name PressurePlate Spawner Patrol Waypoint)
    list(APPEND _objectart_outputs ${FERNWICK_GAME_ASSETS}/sprites/level/${_name}.png)
endforeach()
foreach(_name MissileSpawner GameUI_Hint2 GameUI_Pause2 GameUI_Restart2 GameUI_Undo2)
    list(APPEND _objectart_outputs ${FERNWICK_GAME_ASSETS}/sprites/${_name}.png)
endforeach()
foreach(_name HintScroll LvlComplete Confirmation Hint_Time Hint_Undo LvlComplete_Congrats LvlComplete_Kite
        LvlComplete_Player Icon_Next Icon_Restart Icon_Menu Icon_Quit Icon_Yes Icon_No Icon_Arrow)
    list(APPEND _objectart_outputs ${FERNWICK_GAME_ASSETS}/sprites/ui/${_name}.png)
endforeach()
file(GLOB _objectart_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/objectart/*.cpp
    ${CMAKE_SOURCE_DIR}/tools/drawkit/*.cpp ${CMAKE_SOURCE_DIR}/tools/drawkit/*.h)
add_custom_command(OUTPUT ${_objectart_outputs}
    COMMAND $<TARGET_FILE:fernwick-objectart> ${FERNWICK_GAME_ASSETS}
    DEPENDS fernwick-objectart ${_objectart_sources}
    COMMENT "Drawing the objects' art"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_objectart_outputs})

file(GLOB_RECURSE _objectart_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/objects/*.arc.txt)
foreach(_text ${_objectart_texts})
    file(RELATIVE_PATH _relative ${CMAKE_CURRENT_SOURCE_DIR}/art/objects ${_text})
    string(REGEX REPLACE "\\.txt$" "" _relative ${_relative})
    string(REGEX REPLACE "^sprites/" "" _relative ${_relative})
    set(_output ${FERNWICK_GAME_ASSETS}/sprites/${_relative})
    get_filename_component(_output_dir ${_output} DIRECTORY)
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
        COMMAND $<TARGET_FILE:fernwick-arc> pack ${_text} ${_output}
        DEPENDS ${_text} fernwick-arc
        COMMENT "Packing object sprite metadata ${_relative}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()
