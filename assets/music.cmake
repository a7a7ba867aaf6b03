# The level music (one palindromic loop per slot, so it sounds right backward too), the
# level's reaction sounds, the scenery props' calls (frog, fish) and the test scene's music,
# synthesized by
# fernwick-musicgen into the game's "assets/sound/" (the list matches the generator's recipes).
set(_music_dir ${FERNWICK_GAME_ASSETS}/sound)
set(_music_outputs
    ${_music_dir}/Music/Level_Theme.ogg
    ${_music_dir}/Music/Level_Ambience.ogg
    ${_music_dir}/Level/Invalid_Bump.ogg
    ${_music_dir}/Level/Idle_Fan.ogg
    ${_music_dir}/Level/Idle_Scratch.ogg
    ${_music_dir}/Level/Idle_Attention.ogg
    ${_music_dir}/Level/Prop_Frog.ogg
    ${_music_dir}/Level/Prop_Fish.ogg
    ${_music_dir}/TestBGM1.ogg)
add_custom_command(OUTPUT ${_music_outputs}
    COMMAND fernwick-musicgen ${_music_dir}
    DEPENDS fernwick-musicgen
    COMMENT "Synthesizing the level music, reaction sounds and prop calls"
    VERBATIM)
list(APPEND FERNWICK_ASSET_OUTPUTS ${_music_outputs})
