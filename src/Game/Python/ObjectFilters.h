#pragma once
// Object filters that the radius triggers give to the object manager: objects of one
// template (the same template instance), or player-controlled objects with a living
// occupant somewhere in their tree.
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {
class IObjectTemplate;
}

namespace kelo::ruv::python {

class TemplatePredicator : public world::ObjectPredicator {
public:
    explicit TemplatePredicator(const world::IObjectTemplate* t) : m_template(t) {}
    bool predicate(world::IObject* object) override;

private:
    const world::IObjectTemplate* m_template;
};

class PCOPredicator : public world::ObjectPredicator {
public:
    bool predicate(world::IObject* object) override;
};

} // namespace kelo::ruv::python
