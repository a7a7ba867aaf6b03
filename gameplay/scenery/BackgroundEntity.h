// A backdrop that keeps itself a fixed number of layers in front of the very back of its
// scene (scenes draw from maxLayer down to 0), whatever layer it is given there.
#pragma once
#include "scene/GridEntity.h"

#include <cstdint>
#include <utility>
#include <vector>

class BackgroundEntity : public GridEntity {
public:
    static constexpr const char* kClassName = "BackgroundEntity";

    // Keeps its layer (no row layering).
    BackgroundEntity();

    // "id", "position", "gridPos", "isVisible", "isCollidable", "isQuillrun", "graphic",
    // "layer", "collisionMask", "layersFromEnd" (no "dynamicLayer" row).
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    BackgroundEntity* clone() const override;
    const char* className() const override;

    // The layer maxLayer - layersFromEnd (clamped to maxLayer).
    void start() override;
    // Inside a scene the value is ignored and the rule of start applies; without one it is stored.
    void setLayer(std::uint32_t value) override;

    // Its graphic, with the pixels where the picture is wholly transparent left alone: a
    // backdrop of hills is clear over most of the screen.
    void draw() override;

    std::uint32_t layersFromEnd = 0;

private:
    void sitFromEnd();
    // The bands of texture rows (as v from 0 at the top to 1) that hold any texel not wholly
    // transparent, read once a texture; false when there is none or the graphic is not a
    // plain upright quad in screen space.
    bool shownBands(std::vector<std::pair<float, float>>& bands);

    const void* mMeasuredTexture = nullptr;
    std::vector<std::pair<float, float>> mShownBands;
};
