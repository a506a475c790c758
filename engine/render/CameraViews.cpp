/*
 * Takes a snapshot of each camera's matrices, screen rectangle, placement and drawing settings, in
 * the order Camera::allCameras gives them. No cameras means an empty list.
 */
#include "engine/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

std::vector<RenderView> CollectCameraViews(Scene& scene, int, int) {
    std::vector<RenderView> views;
    RenderSettings* settings = scene.engine().FindSystem<RenderSettings>();
    for (Camera* camera : Camera::allCameras()) {
        // Has to run before the camera is read below, so that changes it makes to the camera reach
        // this view.
        if (settings) settings->BeginCameraRendering(*camera);
        RenderView v;
        v.worldToCamera = camera->worldToCameraMatrix();
        v.projection = camera->projectionMatrix();
        v.pixelRect = camera->pixelRect();
        v.orthographic = camera->orthographic();
        v.position = camera->transform().position();
        v.forward = camera->transform().forward();
        v.right = camera->transform().right();
        v.background = camera->backgroundColor();
        v.cullingMask = camera->cullingMask();
        views.push_back(v);
    }
    return views;
}

} // namespace engine
