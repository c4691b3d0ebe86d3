#pragma once

namespace n {

int Shared(int v);

}  // namespace n
