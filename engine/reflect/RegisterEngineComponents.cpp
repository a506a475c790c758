/*
 * Fills a class registry with the engine's own components, pairing a C++ type with the string name
 * it is registered under. The calls are grouped by area: scene, camera and physics first, then ui,
 * render, nav and anim. Along the way it ties the "rect" transform key to RectTransform, and at
 * the end it installs the function that turns layer names into layers. That last step goes through
 * a free function and not through the registry passed in, so it does not depend on which registry
 * is being filled.
 */
#include "engine/reflect/RegisterEngineComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SpriteFrameAnimator.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/camera/Camera.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/nav/GridGraphSettings.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Grid.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileMap.h"
#include "engine/render/VertexColorMesh.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

// To add a component, include its header above and add a Register line to its group. The registry
// is the caller's and is only borrowed here.
void RegisterEngineComponents(ClassRegistry& registry) {
    // The type and its name are given separately and the compiler does not compare them, so a line
    // pairing one class with another's name would still build. Renaming a class in C++ leaves its
    // string as it was; data that uses the name keeps matching as long as the string stays.
    registry.Register<Transform>("Transform");
    registry.Register<Camera>("Camera");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rigidbody>("Rigidbody");
    // ui
    registry.Register<RectTransform>("RectTransform");
    // The class is given here by its registered name and not as a type, so this string has to stay
    // spelled like the one in the RectTransform registration just above.
    registry.RegisterTransformKey("rect", "RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<RectMask>("RectMask");
    registry.Register<InputField>("InputField");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<LayoutElement>("LayoutElement");
    // render
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<DetailByQuality>("DetailByQuality");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<BlobShadow>("BlobShadow");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<TileMap>("TileMap");
    registry.Register<VertexColorMesh>("VertexColorMesh");
    // Grid, GridGraphSettings and GridLayoutGroup are three separate classes from render, nav and
    // ui, and their names are not interchangeable.
    registry.Register<Grid>("Grid");
    // nav
    registry.Register<GridGraphSettings>("GridGraphSettings");
    registry.Register<DynamicObstacle>("DynamicObstacle");
    registry.Register<PathAgent>("PathAgent");
    // anim
    registry.Register<Animator>("Animator");
    registry.Register<Animation>("Animation");
    registry.Register<SpriteFrameAnimator>("SpriteFrameAnimator");

    // "layer": "Ground" in a template means the current engine's layer of that name.
    SetLayerNameResolver(&LayerMask::NameToLayer);
}

} // namespace engine
