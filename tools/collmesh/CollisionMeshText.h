#pragma once
// The project's text description of ".collisionMesh" files (docs/collision-mesh.md):
// compile turns a description into file bytes (any version form, optionally broken on
// purpose), dump turns file bytes back into a description, convert rewrites a file as 0.8.
#include <string>

namespace kzr::collmesh {

// false with a message naming the line when the description does not parse.
bool compileCollisionMeshText(const std::string& text, std::string& bytes, std::string& error);
// false with a message when the bytes are not a well-formed collision mesh file.
bool dumpCollisionMesh(const std::string& bytes, std::string& text, std::string& error);
// Reads a file of any version the server reads, as the collision manager does (templates
// in order; failed templates at the end dropped), and writes it again as a version 0.8
// file: header 0 8 and the template count, then each template's 0.8 body (trees kept or
// built, no adjacency). false with a message when the file is refused or a template cannot
// be written.
bool convertCollisionMesh(const std::string& bytes, std::string& converted, std::string& error);

} // namespace kzr::collmesh
