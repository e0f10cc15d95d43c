/*
 * Holds the server's disciplines and finds one by path or type name with a linear scan. A lookup
 * returns the first match in the order the disciplines were added, so standard() fixes that order.
 */
#include "discipline_registry.h"

#include "binary_discipline.h"
#include "cards_discipline.h"
#include "heads_discipline.h"
#include "history_discipline.h"
#include "images_discipline.h"
#include "numbers_discipline.h"
#include "spoken_discipline.h"
#include "words_discipline.h"

namespace kelvra::server {

DisciplineRegistry DisciplineRegistry::standard()
{
    DisciplineRegistry registry;
    registry.add(std::make_unique<NumbersDiscipline>());
    registry.add(std::make_unique<BinaryDiscipline>());
    registry.add(std::make_unique<SpokenDiscipline>());
    registry.add(std::make_unique<CardsDiscipline>());
    registry.add(std::make_unique<WordsDiscipline>());
    registry.add(std::make_unique<HistoryDiscipline>());
    registry.add(std::make_unique<HeadsDiscipline>());
    // Images is registered twice, as two separate instances, one for each kind.
    registry.add(std::make_unique<ImagesDiscipline>(ImagesDiscipline::Kind::Concrete));
    registry.add(std::make_unique<ImagesDiscipline>(ImagesDiscipline::Kind::Abstract));
    return registry;
}

void DisciplineRegistry::add(std::unique_ptr<Discipline> discipline)
{
    // The registry takes ownership. Because the vector holds shared_ptr, copies of the registry
    // share the same discipline objects.
    m_disciplines.push_back(std::move(discipline));
}

const Discipline* DisciplineRegistry::byPath(const std::string& path) const
{
    for (const auto& d : m_disciplines)
        if (d->path() == path)
            return d.get();
    // An unknown path gives nullptr, which callers must check.
    return nullptr;
}

const Discipline* DisciplineRegistry::byType(const std::string& typeName) const
{
    for (const auto& d : m_disciplines)
        if (d->typeName() == typeName)
            return d.get();
    return nullptr;
}

std::vector<const Discipline*> DisciplineRegistry::all() const
{
    std::vector<const Discipline*> list;
    // The raw pointers stay valid as long as any registry holding these shared_ptrs lives.
    for (const auto& d : m_disciplines)
        list.push_back(d.get());
    return list;
}

} // namespace kelvra::server
