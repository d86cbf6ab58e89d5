// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// A variable that the programs this one starts see otherwise than this process does: the value
// the user gave, or none where the user set none.
struct ChildVariable
{
    std::string name;
    std::optional<std::string> value;
};

// Sets `name` to `value`, or removes it where `value` is null, for this process alone: the
// programs it starts later (the browser behind the author link) get the user's own value, or
// none. Setting the same variable again keeps what the user gave the first time.
//
// Changes the environment, so call it only while the process has no other thread: before the
// application object exists.
void SetForThisProcessOnly(const char* name, const char* value);

// Each variable that started programs must get back, in the order they were first set.
[[nodiscard]] const std::vector<ChildVariable>& ChildVariables();

// What a program started now finds in `name`.
[[nodiscard]] std::optional<std::string> ValueForChildren(std::string_view name);

// The whole environment a program started now gets, as "name=value" entries: this process's
// own, with each of ChildVariables as the user gave it. Reads the environment, so call it only
// while no other thread changes it.
[[nodiscard]] std::vector<std::string> EnvironmentForChildren();

} // namespace pelmora
