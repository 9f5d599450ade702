#pragma once
// The computer's display name, which names the runners hosted here. Read from the environment
// and the system's files; no child process is started.
#include <optional>
#include <string>
#include <string_view>

namespace velmor_client::hosting {

// COMPUTERNAME, else PRETTY_HOSTNAME of /etc/machine-info, else the host name without its
// ".local" endings, else "This computer"; at most 100 characters.
std::string computer();

// The rule itself, over the three sources (none where a source gave nothing).
std::string computer_from(const std::optional<std::string>& env, const std::optional<std::string>& machine_info,
                          const std::optional<std::string>& host_name);

// PRETTY_HOSTNAME's value in the text of a machine-info file (shell-style assignments).
std::optional<std::string> pretty_hostname(std::string_view machine_info);

} // namespace velmor_client::hosting
