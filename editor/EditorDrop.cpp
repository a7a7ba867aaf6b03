// Files dropped on the window while the editor is shown: an image becomes the animation
// panel's sheet or the selection's graphic, a vertex or fragment shader file one half of the
// selection's shader, and any file dropped while a text box types is typed into it.
#include "editor/Editor.h"

#include "core/Files.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "editor/UITextBox.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"
#include "scene/Entity.h"

namespace {

std::string extensionOf(const std::string& path) {
    const std::size_t point = path.rfind('.');
    return point == std::string::npos ? path : path.substr(point + 1);
}

// Bytes a level file cannot hold (the format's markers, "}" among them, and anything beyond
// ASCII): such a path, stored in a graphic, made the next save of the level fail.
bool holdsUnstorableBytes(const std::string& path) {
    for (unsigned char c : path)
        if (c >= 128 || c < 32 || c == '}' || c == '{' || c == '"' || isDataDelimiter(c))
            return true;
    return false;
}

} // namespace

void Editor::onFileDropped(const std::string& dropped) {
    std::string path = dropped;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (holdsUnstorableBytes(path)) {
        showMessage("Not taken: the path of a dropped file must be plain ASCII without { } or quotes");
        return;
    }
    // As a typed path: a ".." after "assets" read (and later wrote) files outside the game folder.
    if (!isSafeAssetPath(path)) {
        showMessage("Not taken: a dropped file must lie inside the game folder");
        return;
    }
    const std::string extension = extensionOf(path);
    const bool image = extension == "dds" || extension == "png" || extension == "jpg";
    const bool shaderHalf = extension == "vs" || extension == "fs";
    const std::string found = fileExists(path) ? " successfully loaded." : " does not exist!";
    if (image && !mTextBoxFocused) {
        if (mAnimEditorWindow.isVisible) {
            mAnimImagePath = path;
            mAnimPanelDirty = true;
            mAnimImageChanged = true;
            showMessage(path + found);
        } else if (mSelectedEntity && mSelectedEntity->graphic) {
            // A missing image used to replace the graphic all the same and then divide by its
            // height of 0 when fitting the width.
            if (!fileExists(path)) {
                showMessage(path + found);
                return;
            }
            pushUndo({mSelectedEntity}, UndoModified);
            if (replaceSelectionGraphic(path))
                showMessage(path + found);
            else
                mUndoList.pop_back();
        }
        return;
    }
    if (shaderHalf && !mTextBoxFocused) {
        auto* sprite = mSelectedEntity ? dynamic_cast<Sprite*>(mSelectedEntity->graphic) : nullptr;
        if (!sprite || !sprite->shader)
            return;
        // It was reported as loaded whether or not the file was there.
        if (!fileExists(path)) {
            showMessage(path + found);
            return;
        }
        pushUndo({mSelectedEntity}, UndoModified);
        const std::string vertex = sprite->shader->vtxShaderFilename;
        const std::string fragment = sprite->shader->fragShaderFilename;
        if (extension == "fs")
            sprite->shader = getDataShader(vertex + path, vertex, path);
        else
            sprite->shader = getDataShader(path + fragment, path, fragment);
        showMessage(path + found);
        return;
    }
    // Only a box that still holds the focus takes the path.
    if (mTextBoxFocused && mFocusedTextBox && mFocusedTextBox == UITextBox::focusedBox()) {
        UITextBox* box = mFocusedTextBox;
        box->setText(path);
        Event enter(EventKey);
        enter.key.code = vk::Enter;
        enter.key.status = KeyReleased;
        box->onKey(enter);
    }
}

bool Editor::replaceSelectionGraphic(const std::string& path) {
    Entity* entity = mSelectedEntity;
    Graphic* old = entity->graphic;
    auto* oldSprite = dynamic_cast<Sprite*>(old);
    std::shared_ptr<Texture> texture = getDataTexture(path, true);
    Graphic* made = nullptr;
    if (fileExists(metadataPathFor(path)) && oldSprite) {
        made = new AnimatedSprite(texture, oldSprite->mesh, oldSprite->shader, true);
        made->postLoad();
    } else if (path.find("particle") != std::string::npos || path.find("Particle") != std::string::npos) {
        made = new ParticleEmitter(texture);
        made->postLoad();
    } else if (oldSprite) {
        std::shared_ptr<Mesh> mesh = dynamic_cast<AnimatedSprite*>(old) ? SquareMesh : oldSprite->mesh;
        made = new Sprite(texture, mesh, oldSprite->shader);
    } else {
        return false;
    }
    // The plain values carry over; mesh, shader and texture are the new graphic's own.
    DataElement values;
    serializeObject(values, old->getProperties(), *old);
    values.clearChildren();
    deserialise(values, made->getProperties(), *made);
    auto* sprite = dynamic_cast<Sprite*>(made);
    if (sprite && oldSprite) {
        sprite->angle = oldSprite->angle;
        sprite->refreshRotation();
    }
    made->position = old->position;
    const Vector2 oldSize = old->scale;
    Graphic* taken = entity->takeGraphic();
    entity->setGraphic(made);
    made->mOwner = entity;
    made->load();
    if (sprite && oldSprite && !dynamic_cast<ParticleEmitter*>(made)) {
        sprite->scale = oldSize;
        float frameWidth = static_cast<float>(texture ? texture->width : 0);
        float frameHeight = static_cast<float>(texture ? texture->height : 0);
        if (auto* sheet = dynamic_cast<AnimatedSprite*>(made); sheet && sheet->mCol > 0 && sheet->mRow > 0) {
            frameWidth = static_cast<float>((texture ? texture->width : 0) / sheet->mCol);
            frameHeight = static_cast<float>((texture ? texture->height : 0) / sheet->mRow);
        }
        if (!gInput.isHeld(vk::Shift) && frameHeight > 0.0f)
            sprite->scale.x = frameWidth * sprite->scale.y / frameHeight;
    }
    delete taken;
    return true;
}
