#include "Game/Python/ObjectFilters.h"

#include <list>

#include "Game/Python/ObjectHandles.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv::python {

bool TemplatePredicator::predicate(world::IObject* object) {
    return object && object->getTemplate() == m_template;
}

bool PCOPredicator::predicate(world::IObject* object) {
    if (!object || !object->queryInterface(world::IID_IPlayerControlObject)) return false;
    std::list<world::IPlayer*> players;
    getAllPlayers(object, players);
    return !players.empty();
}

} // namespace kelo::ruv::python
