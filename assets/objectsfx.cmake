# The sounds the level objects name that no other generator makes: the pressure plate's press,
# lift and ring, and the HUD icons' click, synthesized by fernwick-objectsfx into the game's
# "assets/sound/" (the list matches the generator's table).
set(_objectsfx_dir ${FERNWICK_GAME_ASSETS}/sound)
set(_objectsfx_outputs
    ${_objectsfx_dir}/Level/Plate_Down.ogg
    ${_objectsfx_dir}/Level/Plate_Up.ogg
    ${_objectsfx_dir}/Level/Plate_Ring.ogg
    ${_objectsfx_dir}/MenuSounds/PauseMenu_Press.ogg)
add_custom_command(OUTPUT ${_objectsfx_outputs}
    COMMAND fernwick-objectsfx ${_objectsfx_dir}
    DEPENDS fernwick-objectsfx
    COMMENT "Synthesizing the level objects' sounds"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_objectsfx_outputs})
