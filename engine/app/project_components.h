// project_components.h — the hook through which the project's own component classes (Vorlane,
// MeshSprite, CheckButton, …) reach the class registry at engine start.
//
// The project defines registerProjectComponents() (in demo/, beside its classes). The engine
// carries a weak, empty default so that engine-only programs and tests link without the project;
// a strong definition linked as an object file (or from a whole archive) replaces it.
#pragma once

namespace vl {

/// Registers every project component class with ClassRegistry. Called once by Game::initSubsystems.
void registerProjectComponents();

}  // namespace vl
