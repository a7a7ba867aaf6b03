#include "graphics/Sprite.h"

#include "core/Engine.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"

#include <cmath>
#include <utility>

Sprite::Sprite(std::shared_ptr<Texture> spriteTexture, std::shared_ptr<Mesh> spriteMesh,
               std::shared_ptr<Shader> spriteShader)
    : mesh(std::move(spriteMesh)), texture(std::move(spriteTexture)), shader(std::move(spriteShader)) {}

Sprite::Sprite() : Sprite(nullptr, SquareMesh, basicShader) {}

const PropertyTable& Sprite::properties() {
    static const PropertyTable table = mergeProperties(Graphic::properties(), {
        propertyRow<&Sprite::position>("position"),
        propertyRow<&Sprite::scale>("scale"),
        propertyRow<&Sprite::reflectX>("reflectX"),
        propertyRow<&Sprite::reflectY>("reflectY"),
        propertyRow<&Sprite::angle>("angle"),
        resourceRow<&Sprite::mesh>("mesh", PropertyKindMesh),
        resourceRow<&Sprite::shader>("shader", PropertyKindShader),
        resourceRow<&Sprite::texture>("texture", PropertyKindTexture),
        propertyRow<&Sprite::origin>("origin"),
    });
    return table;
}

Serializable* Sprite::clone() const {
    return new Sprite(nullptr, SquareMesh, basicShader);
}

void Sprite::refreshRotation() {
    mCos = std::cos(angle);
    mSin = std::sin(angle);
}

bool Sprite::loadResources() {
    if (!mesh || !texture || !shader)
        return false;
    mesh->upload();
    return texture->load() && shader->load();
}

void Sprite::load() {
    if (loadResources())
        loaded = true;
}

Matrix3 Sprite::computeTransform(Vector2 translation, float zoom) const {
    const Vector2 scaled{reflectX ? -scale.x : scale.x, reflectY ? -scale.y : scale.y};
    return composeTransform(translation, zoom, scaled, origin, mCos, mSin);
}

void Sprite::draw() {
    if (!mesh || !texture || !shader)
        return;
    const View view = currentView();
    Vector2 at = position - view.cameraPosition;
    if (mOwner)
        at += mOwner->position;
    if (!mScreenSpace && (std::fabs(at.x) - 2.0f * scale.x > 640.0f / view.zoom ||
                          std::fabs(at.y) - 2.0f * scale.y > 360.0f / view.zoom))
        return;
    Shader* program = shader.get();
    if (Shader* untinted = program->untinted(); untinted && color == Vector4{1.0f, 1.0f, 1.0f, 1.0f})
        program = untinted;
    program->use();
    bindTextureUnit0(texture.get());
    program->setMatrix(computeTransform(at, view.zoom));
    program->setTime(gShaderTime);
    program->setColor(color);
    program->setAngle(angle);
    program->setResolution(static_cast<float>(texture->width), static_cast<float>(texture->height));
    if (mShowsCell)
        mCellQuads->draw(4 * mCellIndex, 4);
    else
        mesh->draw();
}

void Sprite::showCell(const std::shared_ptr<Mesh>& quads, std::int32_t index, const Vector4& rect) {
    if (mCellQuads != quads)
        mCellQuads = quads;
    mShowsCell = mCellQuads != nullptr;
    mCellIndex = index;
    mCell = rect;
}

void Sprite::hideCell() {
    mShowsCell = false;
    mCellQuads.reset();
}

void Sprite::drawWithOutlineShader(const std::shared_ptr<Shader>& outlineShader, float width, float height,
                                   const Vector4* colour) {
    if (!mesh || !outlineShader)
        return;
    std::shared_ptr<Shader> own = std::exchange(shader, outlineShader);
    const Vector4 ownColour = color;
    if (colour)
        color = *colour;
    shader->use();
    if (mShowsCell) {
        shader->setVector2("texCoordMin", Vector2{mCell.x, mCell.y});
        shader->setVector2("texCoordMax", Vector2{mCell.z, mCell.w});
    } else if (mesh->texCoords.size() >= 3) {
        shader->setVector2("texCoordMin", mesh->texCoords[0]);
        shader->setVector2("texCoordMax", mesh->texCoords[2]);
    }
    shader->setOutlineSize(width, height);
    draw();
    shader = std::move(own);
    color = ownColour;
}

void Sprite::drawOutline() {
    // The outline's thickness is the owner's; a sprite without one (an editor window's child)
    // used to read it through a null owner.
    if (!mOwner)
        return;
    const float size = mOwner->mOutlineSize;
    drawWithOutlineShader(debugShader, size, size, nullptr);
}

void Sprite::drawEditorHighlight(const Vector4* colour) {
    if (!mOwner)
        return;
    const float size = 2.0f * mOwner->mOutlineSize;
    drawWithOutlineShader(editorShader, size, size, colour);
}
