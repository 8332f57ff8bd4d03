#pragma once
// The home screen's line of the screen description (--ui-dump), for scripted checks:
//   home coins=1,234 daily=1 wheel=1 ready=1 spinning=0 nobat=1 prize=200 probe=540,1525
//        probe2=540,1355     (one line)
// coins: the balance as shown; daily: the daily offer is shown; wheel: the wheel dialog is open;
// ready: a spin may start; prize: the pending prize; probe, probe2: canvas points of the prize
// ring and of the multiplier disc just under the pointer (their colours name the sectors there).
// Empty without a home screen.
#include <string>

namespace hokm {

std::string DescribeHome();

}  // namespace hokm
