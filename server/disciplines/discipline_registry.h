#pragma once

#include "discipline.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvra::server {

// The disciplines this server offers, found by discipline path or type name.
class DisciplineRegistry
{
public:
    // All disciplines implemented so far.
    static DisciplineRegistry standard();

    void add(std::unique_ptr<Discipline> discipline);
    const Discipline* byPath(const std::string& path) const;
    const Discipline* byType(const std::string& typeName) const;
    std::vector<const Discipline*> all() const;

private:
    std::vector<std::shared_ptr<Discipline>> m_disciplines;
};

} // namespace kelvra::server
