#pragma once
// The project's text description of ".collisionMesh" files (docs/collision-mesh.md):
// compile turns a description into file bytes (any version form, optionally broken on
// purpose), dump turns file bytes back into a description.
#include <string>

namespace kzr::collmesh {

// false with a message naming the line when the description does not parse.
bool compileCollisionMeshText(const std::string& text, std::string& bytes, std::string& error);
// false with a message when the bytes are not a well-formed collision mesh file.
bool dumpCollisionMesh(const std::string& bytes, std::string& text, std::string& error);

} // namespace kzr::collmesh
