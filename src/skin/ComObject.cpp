/*
 * Keeps the process-wide count of live ComObject instances in a static made on first use.
 */
#include "skin/ComObject.h"

namespace vespera {

namespace detail {
std::atomic<long>& LiveComObjectCounter() {
  static std::atomic<long> counter{0};
  return counter;
}
}  // namespace detail

long LiveComObjects() { return detail::LiveComObjectCounter().load(); }

}  // namespace vespera
