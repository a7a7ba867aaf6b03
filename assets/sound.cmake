# The interface sounds, the menu music and the level's sounds, synthesized by fernwick-sfxgen into the game's
# "assets/sound/" (the file list matches the generator's recipes).
set(_sound_dir ${FERNWICK_GAME_ASSETS}/sound)
set(_sound_outputs
    ${_sound_dir}/MenuSounds/Scroll_Close.ogg
    ${_sound_dir}/MenuSounds/Scroll_Open.ogg
    ${_sound_dir}/MenuSounds/Button_Pressed.ogg
    ${_sound_dir}/MenuSounds/Fan_Open.ogg
    ${_sound_dir}/MenuSounds/MainMenu_Select.ogg
    ${_sound_dir}/MenuSounds/PauseMenu_Select.ogg
    ${_sound_dir}/MenuSounds/Splash_Logo.ogg
    ${_sound_dir}/Music/MenuMusic.ogg
    ${_sound_dir}/Level/Player_Step.ogg
    ${_sound_dir}/Level/Box_Push.ogg
    ${_sound_dir}/Level/Box_Drop.ogg
    ${_sound_dir}/Level/Portal.ogg
    ${_sound_dir}/Level/Door_Open.ogg
    ${_sound_dir}/Level/Door_Close.ogg
    ${_sound_dir}/Level/Goal.ogg
    ${_sound_dir}/Level/End_Point.ogg)
add_custom_command(OUTPUT ${_sound_outputs}
    COMMAND fernwick-sfxgen ${_sound_dir}
    DEPENDS fernwick-sfxgen
    COMMENT "Synthesizing the sounds"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_sound_outputs})
