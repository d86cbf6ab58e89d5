// SPDX-License-Identifier: MIT
#include "ui/desktop/child_environment.h"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace pelmora {
namespace {

// Written only before other threads exist, read-only afterwards.
std::vector<ChildVariable>& variables()
{
    // Kept in order of first change, one entry per name, since SetForThisProcessOnly adds a name
    // only when find misses it.
    static std::vector<ChildVariable> list;
    return list;
}

const ChildVariable* find(std::string_view name)
{
    const auto& list = variables();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [name](const ChildVariable& v) { return v.name == name; });
    return found == list.end() ? nullptr : &*found;
}

} // namespace

void SetForThisProcessOnly(const char* name, const char* value)
{
    // Only the first change of a name records its value from before, so later calls cannot
    // overwrite the user's value with one set here.
    if (!find(name)) {
        const char* user = std::getenv(name);
        variables().push_back({name, user ? std::optional<std::string>(user) : std::nullopt});
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

const std::vector<ChildVariable>& ChildVariables()
{
    return variables();
}

std::optional<std::string> ValueForChildren(std::string_view name)
{
    if (const ChildVariable* variable = find(name))
        return variable->value;
    // A name never changed here reaches children as this process has it.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> EnvironmentForChildren()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        // Drops each entry this process changed; an entry without '=' is matched by its whole
        // text, since find('=') then gives npos.
        if (!find(variable.substr(0, variable.find('='))))
            environment.emplace_back(variable);
    }
    for (const ChildVariable& child : variables()) {
        // A variable the user had not set stays absent rather than empty.
        if (child.value)
            environment.push_back(child.name + '=' + *child.value);
    }
    return environment;
}

} // namespace pelmora
