# The level editor's widget sheets, panel background, grid cell picture and fence pieces, drawn by
# fernwick-editorart into the game's assets/sprites/editor/.
set(_editorart_outputs)
foreach(_name UI_Button UI_RadioButton UI_Textbox UI_Background GridOverlay Fence_Rail Platform_Top
        Platform_Side Platform_Corner)
    list(APPEND _editorart_outputs ${FERNWICK_GAME_ASSETS}/sprites/editor/${_name}.png)
endforeach()
list(APPEND _editorart_outputs ${FERNWICK_GAME_ASSETS}/sprites/explosion.png)
fernwick_draw_art(TOOL editorart COMMENT "Drawing the editor's widgets, panels and grid" OUTPUTS ${_editorart_outputs})
