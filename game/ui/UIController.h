// The screens controller. For now: the fields and operations the match uses.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class TypeRegistry;
}

class UIController : public engine::Behaviour {
public:
    using ObjectRef = engine::ObjectRef;

    // The first controller created; later ones leave it in place.
    static engine::ComponentRef<UIController> instance;

    ObjectRef winPanal;
    ObjectRef emojiSpawnPoint;
    ObjectRef player1LossAndWinText;
    ObjectRef player1WinningCount;
    ObjectRef player1LossingCount;
    ObjectRef player2LossAndWinText;
    ObjectRef player2WinningCount;
    ObjectRef player2LossingCount;
    // The live tutorial hand, or none.
    ObjectRef handCloneObj;
    engine::Sprite halfLineSprite;

    void onCreate() override;

    // Shows the panel and records it on the object stack.
    void OpenPanal(ObjectRef panalObjName);

    static void registerType(engine::TypeRegistry& registry);
};
