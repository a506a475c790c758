#pragma once
#include <string>

namespace game {

class BasePopup;
class CharacterProfile;
class IGameData;
class IPlayerData;
class IPlayerLogic;

// What the shell needs of a camp character's scene component: the factory finds a character by
// its id, sets it up from the profile and hands it its status bubble.
class ICharacterView {
public:
    virtual ~ICharacterView() = default;

    // The id of the character's profile; also the key of its status popup.
    virtual const std::string& Id() const = 0;
    // The design record the character stands for; the factory gives it before Setup, so one
    // template can serve every character.
    virtual void SetProfile(const CharacterProfile& profile) = 0;
    // Takes the character's record from the player service (by the profile id).
    virtual void Setup(IPlayerData* pd, IGameData* gd, IPlayerLogic* pl) = 0;
    // Closes the status popup the character still has, then keeps the new one.
    virtual void SetStatusPopup(BasePopup* statusPopup) = 0;
};

} // namespace game
