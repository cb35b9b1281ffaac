#pragma once
// What collision meshes need of the object template administration: the template being
// defined by the scripts, and a template's material map (entry i pairs a material name with
// a game material number). Until the scene's template manager provides it, the link is
// absent and both answers are null.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelo::ruv::world {

class IObjectTemplate;
using MaterialVector = std::vector<std::pair<std::string, std::uint32_t>>;

class ObjectTemplateLink {
public:
    virtual ~ObjectTemplateLink() = default;
    virtual const IObjectTemplate* getActiveObjectTemplate() = 0;
    virtual const MaterialVector* getMaterialVector(const IObjectTemplate* objectTemplate) = 0;
};

// Null until the template administration installs itself (tests install fakes).
extern ObjectTemplateLink* objectTemplateLink;

} // namespace kelo::ruv::world
