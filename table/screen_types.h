#pragma once
// Registers the screen services with the scene-file loader ("FadeManager", "ToastManager",
// "SoundManager", "AnimatedClose", "UIManager") and their bindable operations
// ("FadeManager.FadeToScene", "ToastManager.ShowToast", "SoundManager.<effect>",
// "AnimatedClose.Open", "AnimatedClose.Close", "UIManager.ShowMenu", "UIManager.HideMenu").
// Registers the engine's widget types too. Safe to call more than once.

namespace hokm {

void RegisterScreenServiceTypes();

}  // namespace hokm
