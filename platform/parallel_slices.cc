#include "platform/parallel_slices.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace dos {

void for_each_slice(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body) {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::size_t threads = std::min<std::size_t>({kMaxSliceThreads, cores, count / kSliceMinimum});
  if (threads <= 1) {
    if (count > 0) body(0, count);
    return;
  }
  std::size_t slice = (count + threads - 1) / threads;
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  // The calling thread takes the first slice itself.
  for (std::size_t t = 1; t < threads; ++t) {
    std::size_t begin = t * slice, end = std::min(count, begin + slice);
    if (begin >= end) break;
    try {
      helpers.emplace_back([&body, begin, end] { body(begin, end); });
    } catch (const std::system_error&) {
      body(begin, end);  // no thread to be had: do it here
    }
  }
  body(0, std::min(count, slice));
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace dos
