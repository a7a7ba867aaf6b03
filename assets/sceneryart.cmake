# The trails, the sky, the scenery (cloud, frog and fish props, backdrop) and the cutscene
# pictures and portraits, drawn by fernwick-sceneryart (their sheet metadata texts lie in
# assets/art/ with the others, packed by graphics.cmake), and the cutscene scripts copied
# from assets/cutscenes/.
set(_scenery_sprites Trail_BoxPath Trail_Arrow Trail_BoxRing PressurePlateVFX_SS SunMoon_Sky SunMoon_Pattern
    SunMoon_Sun SunMoon_Moon Cutscene_DialogWindow ui_cutscene_forward Cloud EnvironmentProp_Frog
    EnvironmentProp_Fish Background_Backdrop Cutscene_Portrait1 Cutscene_Portrait2 Cutscene_Portrait3
    Cutscene_Portrait4)
set(_scenery_outputs)
foreach(_name ${_scenery_sprites})
    list(APPEND _scenery_outputs ${FERNWICK_GAME_ASSETS}/sprites/${_name}.png)
endforeach()
add_custom_command(OUTPUT ${_scenery_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FERNWICK_GAME_ASSETS}/sprites
    COMMAND $<TARGET_FILE:fernwick-sceneryart> ${FERNWICK_GAME_ASSETS}
    DEPENDS fernwick-sceneryart
    COMMENT "Drawing the trails, sky, scenery and cutscene pictures"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_scenery_outputs})

file(GLOB _cutscenes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cutscenes/*.txt)
foreach(_script ${_cutscenes})
    get_filename_component(_name ${_script} NAME)
    set(_output ${FERNWICK_GAME_ASSETS}/cutscenes/${_name})
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_script} ${_output}
        DEPENDS ${_script}
        COMMENT "Cutscene ${_name}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()
