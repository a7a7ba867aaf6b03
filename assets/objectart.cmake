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
foreach(_name HintScroll LvlComplete Confirmation Hint_Time Hint_Undo Hint_Hole Hint_Portal Hint_Plate Hint_Memory
        Hint_Missile Hint_Rewind LvlComplete_Congrats LvlComplete_Kite
        LvlComplete_Player Icon_Next Icon_Restart Icon_Menu Icon_Quit Icon_Yes Icon_No Icon_Arrow)
    list(APPEND _objectart_outputs ${FERNWICK_GAME_ASSETS}/sprites/ui/${_name}.png)
endforeach()
fernwick_draw_art(TOOL objectart COMMENT "Drawing the objects' art" OUTPUTS ${_objectart_outputs})

fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art/objects ${FERNWICK_GAME_ASSETS}/sprites TRUE)
