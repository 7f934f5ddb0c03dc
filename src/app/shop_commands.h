// The shop screens' script support: the `shop` field of `state` and the `wallet` command.
#pragma once

namespace hayride {

void RegisterShopCommands();

}  // namespace hayride
