/*
 * Rejects a null repository at construction, because GetValue and Fetch dereference the pointer
 * without checking it.
 */
#include "kel/remote_config/remote_config.hpp"

#include <stdexcept>

namespace Kel::RemoteConfig {

SimpleRemoteConfig::SimpleRemoteConfig(std::shared_ptr<IConfig> repository) : repository_(std::move(repository)) {
  if (!repository_) throw std::invalid_argument("SimpleRemoteConfig needs a repository");
}

}  // namespace Kel::RemoteConfig
