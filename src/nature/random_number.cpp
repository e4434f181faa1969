#include "nature/random_number.h"

#include <algorithm>
#include <memory>
#include <random>

#include "runtime/runtime.h"

namespace nature {

UniformSource systemSource() {
  if (auto* r = rt::Runtime::currentOrNull(); r && r->uniform) return [r] { return r->uniform(); };
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::vector<int> randomNumber::generateRandom(int a, int b, const UniformSource& next) {
  std::vector<int> pool, out;
  if (b < a) return out;
  for (long long v = a; v <= b; ++v) pool.push_back(static_cast<int>(v));
  out.reserve(pool.size());
  while (!pool.empty()) {
    const double m = static_cast<double>(pool.size());
    double u = next();
    if (!(u >= 0)) u = 0;  // a broken source (negative or NaN) takes the first element
    // Rounded to the nearest position, halves upward; never past the last element.
    double k = std::floor(u * (m - 1) + 0.5);
    auto at = static_cast<std::size_t>(std::min(k, m - 1));
    out.push_back(pool[at]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return out;
}

}  // namespace nature
