# The level-select map's pictures, drawn by fernwick-mapart into textures/ (and the walker into
# sprites/), with the sheet metadata texts of assets/art/overworld/ packed beside their sheets.
set(_map_textures Overworld_BG Overworld_Layout_1_a Overworld_Layout_1_b Overworld_Layout_1_c
    Overworld_Layout_1_overlay_a Overworld_Layout_1_overlay_b Overworld_Layout_1_overlay_c Overworld_Layout_2_a Overworld_Layout_2_b Overworld_Layout_2_c
    Overworld_Layout_3_a Overworld_Layout_3_b Overworld_Layout_3_c Overworld_Icons_small Overworld_Map_1 Overworld_Map_2 Overworld_Map_3
    Overworld_BG_1 Overworld_BG_2 Overworld_BG_3 Overworld_Particles_1_1 Overworld_Particles_1_2
    Overworld_Particles_2_1 Overworld_Particles_2_2 Overworld_Particles_3_1 Overworld_Particles_3_2
    Overworld_UI_Select ui_overworld_locked ui_overworld_star)
set(_map_outputs ${FERNWICK_GAME_ASSETS}/sprites/overworld_tavrin.png)
foreach(_name ${_map_textures})
    list(APPEND _map_outputs ${FERNWICK_GAME_ASSETS}/textures/${_name}.png)
endforeach()
fernwick_draw_art(TOOL mapart COMMENT "Drawing the level-select map" OUTPUTS ${_map_outputs})

fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art/overworld/textures ${FERNWICK_GAME_ASSETS}/textures FALSE)
fernwick_pack_metadata(${CMAKE_CURRENT_SOURCE_DIR}/art/overworld/sprites ${FERNWICK_GAME_ASSETS}/sprites FALSE)
